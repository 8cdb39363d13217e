/*
 * Teaches QtDBus the keyring's own types. The two stream operators write and read a SecretStruct
 * as one (oayays) structure, and RegisterSecretDbusTypes registers it and the container aliases
 * with the meta-type system once per process.
 */
#include "integration/secretservice/SecretDbusTypes.h"

#include <QDBusMetaType>

QDBusArgument& operator<<(QDBusArgument& argument, const SecretStruct& secret)
{
    argument.beginStructure();
    // The field order must follow the (oayays) signature and match operator>> exactly.
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, SecretStruct& secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

void RegisterSecretDbusTypes()
{
    // A function-local static is initialised only once, so repeated calls do not register again.
    static const bool registered = [] {
        qDBusRegisterMetaType<SecretStruct>();
        qDBusRegisterMetaType<SecretAttributeMap>();
        qDBusRegisterMetaType<SecretsByItem>();
        qDBusRegisterMetaType<ObjectPathList>();
        return true;
    }();
    (void)registered;
}
