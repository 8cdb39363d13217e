#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

#include "ui/theme/Theme.h"

// The program's look: Fusion with the palette of the chosen theme (setting "Theme"), the desktop's UI font,
// bullets in password fields, icons drawn as vectors so that they stay crisp at any screen scale.
void ApplyAppLook();

// Touch mode: a larger font everywhere, so that rows and buttons are easier to hit with a finger.
void SetTouchMode(bool on);
bool IsTouchMode();

// The program icon (window, tray, About, desktop entry).
QIcon ProgramIcon();
// A command icon of data/icons by its file name without ".svg".
QIcon CommandIcon(const QString& name);

namespace Look {
// The current theme's colours of the ribbon's accent, the chrome around the lists, lines between
// regions and every second row of the lists.
inline QColor Accent()
{
    return CurrentColours().accent;
}
inline QColor Chrome()
{
    return CurrentColours().window;
}
inline QColor Border()
{
    return CurrentColours().border;
}
inline QColor OddRow()
{
    return CurrentColours().oddRow;
}
} // namespace Look
