#include "ui/mainwindow/StayOnTop.h"

#include "app/Settings.h"

#include <QWidget>
#include <QWindow>

void SetWindowStayOnTop(QWidget* window, bool on)
{
    if (IsWindowStayOnTop(window) == on)
        return;
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    if (QWindow* handle = window->windowHandle()) {
        // The widget learns the flags without re-creating its native window; the window system
        // learns them from the native window.
        window->overrideWindowFlags(flags);
        handle->setFlags(flags);
    } else {
        window->setWindowFlags(flags);
    }
}

bool IsWindowStayOnTop(const QWidget* window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

bool StayOnTopSetting()
{
    return ReadSettingFlag(QStringLiteral("StayOnTop"), QStringLiteral("Options"));
}
