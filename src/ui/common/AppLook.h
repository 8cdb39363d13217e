#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The program's look: Fusion with a light palette, the desktop's UI font, bullets in password fields,
// icons drawn as vectors so that they stay crisp at any screen scale.
void ApplyAppLook();

// Touch mode: a larger font everywhere, so that rows and buttons are easier to hit with a finger.
void SetTouchMode(bool on);
bool IsTouchMode();

// The program icon (window, tray, About, desktop entry).
QIcon ProgramIcon();
// A command icon of data/icons by its file name without ".svg".
QIcon CommandIcon(const QString& name);

namespace Look {
// The accent of the ribbon's application button and of headings.
inline QColor Accent()
{
    return QColor(0xc8, 0x56, 0x0f);
}
// The ribbon's and the status bar's background, a shade off the white of the grid.
inline QColor Chrome()
{
    return QColor(0xf5, 0xf6, 0xf8);
}
inline QColor Border()
{
    return QColor(0xd6, 0xd9, 0xde);
}
// Every second row of the lists.
inline QColor OddRow()
{
    return QColor(0xee, 0xee, 0xee);
}
} // namespace Look
