// The main window's minimising to the tray, its return, and the inactivity lock.
#include "ui/mainwindow/MainForm.h"

#include "app/Settings.h"
#include "ui/common/SecretClipboard.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainTray.h"

#include <QAction>
#include <QApplication>
#include <QWindowStateChangeEvent>

namespace {
// Reads a flag setting of that name from the Options section.
bool optionOn(const char* name)
{
    return ReadSettingFlag(QString::fromLatin1(name), QStringLiteral("Options"));
}

} // namespace

void TMainFormQV_frm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Only window-state changes count, and none while the window closes or after the program has
    // ended.
    if (event->type() != QEvent::WindowStateChange || m_closing || m_ended)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // The old state tells a fresh minimise apart from a return from one.
    const bool wasMinimized = change->oldState().testFlag(Qt::WindowMinimized);
    // Queued: the window system finishes its state change before the window hides or asks.
    if (isMinimized() && !wasMinimized)
        QMetaObject::invokeMethod(this, &TMainFormQV_frm::MinimizedByUser, Qt::QueuedConnection);
    else if (!isMinimized() && wasMinimized && isVisible())
        QMetaObject::invokeMethod(this, &TMainFormQV_frm::RestoredByUser, Qt::QueuedConnection);
}

void TMainFormQV_frm::MinimizedByUser()
{
    // The call is queued, so the state is checked again: the window may have been restored before
    // it ran.
    if (!isMinimized() || m_closing || m_ended)
        return;
    if (optionOn("ClearClipboardOnMinimize"))
        SecretClipboard::instance().clearIfOurs();
    if (optionOn("LockDatabaseOnMinimize") && Session::IsLoggedOn())
        LockPellora(false);
    // The window hides only when the tray can be used; otherwise it stays minimised. The restore
    // command shows in both cases.
    if (Tray->isUsable()) {
        hide();
        Tray->showBalloonOnce();
    }
    Commands->miRestoreWindow->setVisible(true);
}

void TMainFormQV_frm::RestoredByUser()
{
    // A return during FormShow is left to FormShow.
    if (isMinimized() || !isVisible() || m_inShow || m_closing || m_ended)
        return;
    Commands->miRestoreWindow->setVisible(false);
    if (!Session::IsLoggedOn()) {
        // Stay-on-top is dropped during the logon and taken back only when the logon succeeds.
        DropStayOnTop();
        if (LogonAgain())
            TakeStayOnTopBack();
    }
}

void TMainFormQV_frm::UpdateInactivityLock()
{
    // The timer runs only while logged on, with the option set and the window not closing; in
    // every other case it is stopped.
    if (Session::IsLoggedOn() && optionOn("LockWhenInactive") && !m_closing)
        timerTimeout.start();
    else
        timerTimeout.stop();
}
