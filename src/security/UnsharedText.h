#pragma once

#include <QString>

// Overwrites a text that its holder made for itself before the memory is given back, so that a copy
// of a secret made on the way (a trimmed or folded password) does not stay in freed memory. A text
// that shares its buffer with another one is left alone: that buffer is its other holder's.
void WipeUnsharedText(QString& text);
