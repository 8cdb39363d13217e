#pragma once

#include <QPixmap>
#include <QSize>
#include <QStringList>
#include <vector>

// The built-in card pictures of the card editor's icon list.
QSize CardIconSize();
std::vector<QPixmap> CardIcons();
// Their names in the language of the window, in the same order.
QStringList CardIconNames();
