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
    // The window may hide in the tray: the setting is on and the desktop has a notification area.
    // Without one nothing could bring a hidden window back.
    bool isUsable() const;
    // The balloon after the first minimise to the tray, once per user ("TrayIconMessageShown").
    void showBalloonOnce();
    // The number of balloons shown by this icon.
    int balloonsShown() const { return m_balloons; }

    // Tests decide whether the desktop has a notification area: 0 or 1; -1 asks the desktop again.
    static void SetTrayAvailableForTesting(int available);

Q_SIGNALS:
    // TrayIconDblClick: the window is to be shown.
    void doubleClicked();

private:
    bool m_wanted = false;
    int m_balloons = 0;
};
