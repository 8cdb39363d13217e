/*
 * Works out whether the desktop wants a dark look by asking the freedesktop settings portal over
 * D-Bus and, failing that, by reading the GTK and KDE settings files. Each source returns an empty
 * optional when it cannot tell, so DesktopPrefersDark can fall through to the next one and ends at
 * light. DesktopColorSchemeWatcher listens on the same portal only for the signal that the colour
 * scheme changed, and leaves reading the new value to its user.
 */
#include "ui/theme/DesktopColorScheme.h"

#include "app/IniFile.h"
#include "ui/theme/Contrast.h"

#include <QColor>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
// An absent portal answers at once; one that hangs must not hold up the start for long.
const int kPortalTimeoutMs = 1000;

// The portal's values: 0 no preference, 1 dark, 2 light.
std::optional<bool> schemeValue(QVariant value)
{
    // The older Read wraps the value in one more variant.
    for (int depth = 0; depth < 3 && value.canConvert<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    // A value of 0 (no preference) and any other number both give an empty optional, which leaves
    // the choice to the settings files.
    if (scheme == 1)
        return true;
    if (scheme == 2)
        return false;
    return std::nullopt;
}

std::optional<QVariant> callPortal(const QDBusConnection& bus, const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalInterface, method);
    call << kAppearance << kColorScheme;
    // Blocks the calling thread until a reply comes or the timeout passes; an error reply, a
    // timeout or a reply without arguments all give an empty optional.
    const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().constFirst();
}

bool nameSaysDark(const QString& name)
{
    return name.contains(QLatin1String("dark"), Qt::CaseInsensitive);
}

std::optional<bool> gtkSettingsFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const IniFile file(path);
    const QString section = QStringLiteral("Settings");
    if (const auto prefer = file.read(section, QStringLiteral("gtk-application-prefer-dark-theme"))) {
        const QString v = prefer->trimmed().toLower();
        // Only a yes counts here: "0" or "false" does not mean light, so the theme name below
        // still decides.
        if (v == QLatin1String("1") || v == QLatin1String("true"))
            return true;
    }
    // Any non-empty theme name gives an answer: "Adwaita-dark" reads as dark, and any name without
    // "dark" reads as light.
    if (const auto theme = file.read(section, QStringLiteral("gtk-theme-name")); theme && !theme->isEmpty())
        return nameSaysDark(*theme);
    return std::nullopt;
}

} // namespace

namespace DesktopColorScheme {

std::optional<bool> PortalPrefersDark(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return std::nullopt;
    std::optional<QVariant> value = callPortal(bus, QStringLiteral("ReadOne"));
    // Portals before version 2 know only Read.
    if (!value)
        value = callPortal(bus, QStringLiteral("Read"));
    if (!value)
        return std::nullopt;
    return schemeValue(*value);
}

std::optional<bool> GtkPrefersDark(const QString& configFolder)
{
    // A set GTK_THEME overrides both settings files, so "Adwaita:dark" reads as dark.
    const QString variable = qEnvironmentVariable("GTK_THEME");
    if (!variable.isEmpty())
        return nameSaysDark(variable);
    const QDir folder(configFolder);
    // gtk-4.0 is tried before gtk-3.0; a file that is missing, or that names neither key, falls
    // through to the next.
    for (const char* file : {"gtk-4.0/settings.ini", "gtk-3.0/settings.ini"}) {
        if (const auto dark = gtkSettingsFile(folder.filePath(QLatin1String(file))))
            return dark;
    }
    return std::nullopt;
}

std::optional<bool> KdePrefersDark(const QString& configFolder)
{
    const QString path = QDir(configFolder).filePath(QStringLiteral("kdeglobals"));
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const IniFile file(path);
    // A scheme whose name contains "dark" settles it at once; a name without "dark" does not yet
    // mean light.
    if (const auto scheme = file.read(QStringLiteral("General"), QStringLiteral("ColorScheme"));
        scheme && !scheme->isEmpty() && nameSaysDark(*scheme))
        return true;
    // A scheme of another name may still be dark: its window colour tells ("49,54,59").
    if (const auto window = file.read(QStringLiteral("Colors:Window"), QStringLiteral("BackgroundNormal"))) {
        const QStringList parts = window->split(QLatin1Char(','));
        if (parts.size() >= 3) {
            bool okR = false, okG = false, okB = false;
            // Each part must be a whole number, and QColor is invalid for a channel outside 0 to
            // 255, so such a line is ignored. Traced for 49,54,59: the linear channels are about
            // 0.031, 0.036 and 0.044, the luminance is about 0.035, below 0.18, so the result is
            // dark.
            const QColor colour(parts[0].trimmed().toInt(&okR), parts[1].trimmed().toInt(&okG),
                                parts[2].trimmed().toInt(&okB));
            if (okR && okG && okB && colour.isValid())
                return RelativeLuminance(colour) < 0.18;
        }
    }
    // Reached only when the window colour gives no answer: a named scheme without "dark" counts as
    // light, and neither a name nor a colour gives nothing.
    if (const auto scheme = file.read(QStringLiteral("General"), QStringLiteral("ColorScheme"));
        scheme && !scheme->isEmpty())
        return false;
    return std::nullopt;
}

bool DesktopPrefersDark(const QDBusConnection& bus)
{
    if (const auto dark = PortalPrefersDark(bus))
        return *dark;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // On a KDE desktop its own file is the one the user's choice lands in first.
    const bool kde =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("KDE"), Qt::CaseInsensitive);
    // The KDE and GTK files are tried in the order the desktop sets, and the other kind is tried
    // only when the first gives nothing.
    const auto first = kde ? KdePrefersDark(config) : GtkPrefersDark(config);
    if (first)
        return *first;
    const auto second = kde ? GtkPrefersDark(config) : KdePrefersDark(config);
    return second.value_or(false);
}

} // namespace DesktopColorScheme

DesktopColorSchemeWatcher::DesktopColorSchemeWatcher(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
{
    // A copy is needed because connect is not a const member; copies share the one connection.
    QDBusConnection connection(bus);
    // Without a connection no signal is watched, so changed() never fires.
    if (connection.isConnected()) {
        connection.connect(kPortalService, kPortalPath, kPortalInterface, QStringLiteral("SettingChanged"),
                           this, SLOT(settingChanged(QDBusMessage)));
    }
}

void DesktopColorSchemeWatcher::settingChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // The signal carries namespace, key and new value. Only the appearance colour-scheme key
    // counts, and its value is not read here, so a listener must read the scheme again.
    if (arguments.size() >= 2 && arguments[0].toString() == kAppearance &&
        arguments[1].toString() == kColorScheme)
        Q_EMIT changed();
}
