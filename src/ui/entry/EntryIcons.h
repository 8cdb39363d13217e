#pragma once

#include <QIcon>
#include <QPixmap>
#include <QStringList>
#include <vector>

// The 102 built-in 16 x 16 entry icons, drawn once and kept for every later editor.
std::vector<QPixmap> BuiltInEntryIcons();
constexpr int kBuiltInEntryIconCount = 102;
// Their names in the language of the window, in the same order.
QStringList BuiltInEntryIconNames();

// A button picture of the entry editor: "generate", "copy" or "open-link".
QIcon EntryButtonIcon(const char* name);
