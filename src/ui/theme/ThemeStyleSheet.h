#pragma once

#include "ui/theme/ThemeColours.h"

#include <QString>

// The ribbon's style sheet (tab row, panel, group captions, the application button, the quick
// access toolbar) in a theme's colours, with a frame on the button that has the keyboard focus.
QString RibbonStyleSheet(const ThemeColours& colours);
