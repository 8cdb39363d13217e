/*
 * Builds the notification-area icon with a context menu of three commands from the main commands,
 * and turns a single or double click on it into the doubleClicked signal. Whether the icon shows
 * depends on the wanted flag from setWanted and on whether the desktop offers a tray. Tests can
 * force that second answer through a file-wide override. The balloon is guarded by a settings
 * flag, so it appears once for each settings store.
 */
#include "ui/mainwindow/MainTray.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "ui/common/AppLook.h"
#include "ui/mainwindow/MainCommands.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace {
// -1: ask the desktop; 0 or 1: as a test decided.
int g_trayAvailable = -1;

bool trayAvailable()
{
    // A negative value asks Qt on every call; 0 or 1 answers without asking, so tests behave the
    // same on any desktop.
    return g_trayAvailable < 0 ? QSystemTrayIcon::isSystemTrayAvailable() : g_trayAvailable != 0;
}
} // namespace

void TMainTray::SetTrayAvailableForTesting(int available)
{
    g_trayAvailable = available;
}

TMainTray::TMainTray(TMainCommands& commands, QObject* parent) : QObject(parent)
{
    // The menu has no parent, so the destroyed connection below is what deletes it along with this
    // object.
    popupTray = new QMenu;
    popupTray->setObjectName(QStringLiteral("popupTray"));
    popupTray->addAction(commands.miLockPellora);
    popupTray->addAction(commands.miRestoreWindow);
    popupTray->addSeparator();
    popupTray->addAction(commands.miExit2);
    connect(this, &QObject::destroyed, popupTray, &QObject::deleteLater);

    TrayIcon = new QSystemTrayIcon(ProgramIcon(), this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    TrayIcon->setToolTip(QStringLiteral("Trelvani 8.1"));
    TrayIcon->setContextMenu(popupTray);
    // A single click shows the window too: many desktops pass no double-click to tray icons.
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
            Q_EMIT doubleClicked();
    });
}

void TMainTray::setWanted(bool wanted)
{
    m_wanted = wanted;
    // A wanted icon on a desktop without a tray stays hidden, matching isUsable.
    TrayIcon->setVisible(wanted && trayAvailable());
}

bool TMainTray::isUsable() const
{
    return m_wanted && trayAvailable();
}

void TMainTray::showBalloonOnce()
{
    const QString messages = QStringLiteral("Messages");
    if (ReadSettingInt(QStringLiteral("TrayIconMessageShown"), messages) != 0)
        return;
    TrayIcon->showMessage(QStringLiteral("Trelvani 8.1"), GetLangTextFmt(142, QStringLiteral("Trelvani")),
                          QSystemTrayIcon::Information, 3000);
    ++m_balloons;
    WriteSettingInt(QStringLiteral("TrayIconMessageShown"), messages, 1);
}
