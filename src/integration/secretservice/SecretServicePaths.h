/*
 * Fixed names for the keyring API: the bus name, the object paths this service hands out, and the
 * D-Bus error names it replies with. Items sit under the collection path with their entry key as
 * the last element, and sessions and prompts carry the counter value the service gives them.
 * NoObject ("/") fills a reply's object or prompt slot when there is none.
 */
#pragma once

#include <QString>

// Object paths of the keyring API as this service lays them out.
namespace SecretPaths {

inline QString ServiceName()
{
    return QStringLiteral("org.freedesktop.secrets");
}
inline QString Service()
{
    return QStringLiteral("/org/freedesktop/secrets");
}
inline QString Collection()
{
    return QStringLiteral("/org/freedesktop/secrets/collection/trelvani");
}
inline QString DefaultAlias()
{
    return QStringLiteral("/org/freedesktop/secrets/aliases/default");
}
// The entry key becomes the last path element, so Item(12) gives Collection() followed by "/12",
// and ItemKey turns that path back into 12.
inline QString Item(int key)
{
    return Collection() + QLatin1Char('/') + QString::number(key);
}
inline QString Session(int n)
{
    // Session(3) gives ".../session/s3" and Prompt(3) gives ".../prompt/p3"; the service's
    // counters start these at 1.
    return QStringLiteral("/org/freedesktop/secrets/session/s") + QString::number(n);
}
inline QString Prompt(int n)
{
    return QStringLiteral("/org/freedesktop/secrets/prompt/p") + QString::number(n);
}
inline QString NoObject()
{
    return QStringLiteral("/");
}

// The entry key of an item path (of the collection or its alias), -1 when the path names no item.
int ItemKey(const QString& path);

} // namespace SecretPaths

namespace SecretErrors {
// The Secret-specific errors sit under org.freedesktop.Secret.Error, and the generic ones under
// org.freedesktop.DBus.Error.
inline QString IsLocked()
{
    return QStringLiteral("org.freedesktop.Secret.Error.IsLocked");
}
inline QString NoSession()
{
    return QStringLiteral("org.freedesktop.Secret.Error.NoSession");
}
inline QString NoSuchObject()
{
    return QStringLiteral("org.freedesktop.Secret.Error.NoSuchObject");
}
inline QString InvalidArgs()
{
    return QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
}
inline QString NotSupported()
{
    return QStringLiteral("org.freedesktop.DBus.Error.NotSupported");
}
inline QString AccessDenied()
{
    return QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
}
inline QString UnknownMethod()
{
    return QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
}
inline QString PropertyReadOnly()
{
    return QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly");
}
inline QString LimitsExceeded()
{
    return QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded");
}
inline QString Failed()
{
    return QStringLiteral("org.freedesktop.DBus.Error.Failed");
}
} // namespace SecretErrors
