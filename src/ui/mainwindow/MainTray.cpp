#include "ui/mainwindow/MainTray.h"

#include "ui/common/AppLook.h"
#include "ui/mainwindow/MainCommands.h"

#include <QMenu>
#include <QSystemTrayIcon>

TMainTray::TMainTray(TMainCommands& commands, QObject* parent) : QObject(parent)
{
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
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
            Q_EMIT doubleClicked();
    });
}

void TMainTray::setWanted(bool wanted)
{
    m_wanted = wanted;
    TrayIcon->setVisible(wanted && QSystemTrayIcon::isSystemTrayAvailable());
}
