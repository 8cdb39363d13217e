/*
 * Holds the application's one theme state and turns a ThemeChoice into an applied palette. apply()
 * settles light or dark and keeps a portal watcher only while following the desktop; show() pushes
 * the colours to the palette and to themed widgets, then announces the change.
 */
#include "ui/theme/Theme.h"

#include "ui/theme/DesktopColorScheme.h"
#include "ui/theme/ThemeRole.h"

#include <QApplication>

ThemeManager& ThemeManager::instance()
{
    // Created on first use and kept for the rest of the run.
    static ThemeManager* manager = new ThemeManager;
    return *manager;
}

ThemeManager::ThemeManager() : m_bus(QDBusConnection::sessionBus()) {}

const ThemeColours& ThemeManager::colours() const
{
    return m_dark ? DarkColours() : LightColours();
}

void ThemeManager::setDesktopBus(const QDBusConnection& bus)
{
    m_bus = bus;
    // The old watcher listens on the old bus; dropping it lets the next apply() with FollowDesktop
    // create one on the new bus.
    delete m_watcher;
    m_watcher = nullptr;
}

void ThemeManager::apply(ThemeChoice choice)
{
    m_choice = choice;
    if (choice == ThemeChoice::FollowDesktop) {
        if (!m_watcher) {
            m_watcher = new DesktopColorSchemeWatcher(m_bus, this);
            connect(m_watcher, &DesktopColorSchemeWatcher::changed, this, &ThemeManager::desktopChanged);
        }
        show(DesktopColorScheme::DesktopPrefersDark(m_bus));
        return;
    }
    // A fixed choice no longer listens to the desktop.
    delete m_watcher;
    m_watcher = nullptr;
    show(choice == ThemeChoice::Dark);
}

void ThemeManager::desktopChanged()
{
    if (m_choice == ThemeChoice::FollowDesktop)
        show(DesktopColorScheme::DesktopPrefersDark(m_bus));
}

void ThemeManager::show(bool dark)
{
    // m_applied forces the first call through even when dark equals the default false.
    if (m_applied && dark == m_dark)
        return;
    m_applied = true;
    m_dark = dark;
    QApplication::setPalette(PaletteOf(colours()));
    // Widgets with colours of their own keep them over an application palette: they take the new ones.
    ApplyThemeRoles();
    Q_EMIT changed();
}
