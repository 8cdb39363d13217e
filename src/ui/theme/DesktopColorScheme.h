#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <optional>

// The desktop's choice between a light and a dark look, where the desktop publishes it: the
// freedesktop appearance portal first, then the GTK or KDE settings files, else light.
namespace DesktopColorScheme {

// The portal's "color-scheme" of "org.freedesktop.appearance": true for dark, false for light,
// nothing when no portal answers or it has no preference.
std::optional<bool> PortalPrefersDark(const QDBusConnection& bus);
// GTK_THEME, then gtk-4.0 and gtk-3.0 settings.ini under the configuration folder.
std::optional<bool> GtkPrefersDark(const QString& configFolder);
// kdeglobals under the configuration folder: the colour scheme's name, else its window colour.
std::optional<bool> KdePrefersDark(const QString& configFolder);

// The whole chain on the given bus and the user's configuration folder.
bool DesktopPrefersDark(const QDBusConnection& bus);

} // namespace DesktopColorScheme

// Tells when the portal announces another colour scheme, so that a window following the desktop
// changes with it.
class DesktopColorSchemeWatcher : public QObject
{
    Q_OBJECT
public:
    explicit DesktopColorSchemeWatcher(const QDBusConnection& bus, QObject* parent = nullptr);

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void settingChanged(const QDBusMessage& message);
};
