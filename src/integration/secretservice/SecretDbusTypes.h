#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

// The D-Bus shapes of the keyring API that QtDBus does not know by itself.

// A secret as it crosses the bus: (oayays) = session, parameters, value, content type.
struct SecretStruct
{
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};
Q_DECLARE_METATYPE(SecretStruct)

using SecretAttributeMap = QMap<QString, QString>;         // a{ss}
using SecretsByItem = QMap<QDBusObjectPath, SecretStruct>; // a{o(oayays)}
using ObjectPathList = QList<QDBusObjectPath>;             // ao

QDBusArgument& operator<<(QDBusArgument& argument, const SecretStruct& secret);
const QDBusArgument& operator>>(const QDBusArgument& argument, SecretStruct& secret);

// Registers the types above with QtDBus; safe to call more than once.
void RegisterSecretDbusTypes();
