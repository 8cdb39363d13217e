#pragma once

#include <QPixmap>
#include <QSize>
#include <vector>

// The built-in card pictures of the card editor's icon list.
QSize CardIconSize();
std::vector<QPixmap> CardIcons();
