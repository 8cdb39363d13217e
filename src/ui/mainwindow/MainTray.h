#pragma once

#include <QObject>

class QMenu;
class QSystemTrayIcon;
class TMainCommands;

// The icon in the notification area and its menu: Lock, Restore Window, Exit. It is shown when the
// "TrayIcon" setting is on and the desktop has a notification area.
class TMainTray : public QObject
{
    Q_OBJECT
public:
    TMainTray(TMainCommands& commands, QObject* parent);

    QSystemTrayIcon* TrayIcon = nullptr;
    QMenu* popupTray = nullptr;

    void setWanted(bool wanted);
    bool isWanted() const { return m_wanted; }

Q_SIGNALS:
    // TrayIconDblClick: the window is to be shown.
    void doubleClicked();

private:
    bool m_wanted = false;
};
