#pragma once

#include "ui/theme/ThemeChoice.h"
#include "ui/theme/ThemeColours.h"

#include <QDBusConnection>
#include <QObject>

class DesktopColorSchemeWatcher;

// The look in use: light or dark, chosen by the user or by the desktop. Applying a choice changes the
// application palette at once; windows with colours of their own listen to changed() and paint again.
class ThemeManager : public QObject
{
    Q_OBJECT
public:
    static ThemeManager& instance();

    void apply(ThemeChoice choice);
    ThemeChoice choice() const { return m_choice; }
    bool isDark() const { return m_dark; }
    const ThemeColours& colours() const;

    // The bus the desktop's preference is read from and watched on (the session bus unless a test
    // gives its own). Takes effect at the next apply().
    void setDesktopBus(const QDBusConnection& bus);

Q_SIGNALS:
    void changed();

private:
    ThemeManager();
    void desktopChanged();
    void show(bool dark);

    ThemeChoice m_choice = ThemeChoice::Light;
    bool m_dark = false;
    bool m_applied = false;
    QDBusConnection m_bus;
    DesktopColorSchemeWatcher* m_watcher = nullptr;
};

inline const ThemeColours& CurrentColours()
{
    return ThemeManager::instance().colours();
}
inline bool IsDarkTheme()
{
    return ThemeManager::instance().isDark();
}
