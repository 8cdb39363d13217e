/*
 * Gives one process-wide master interface, made on first use after the lock-file environment is
 * set, and the util interface taken from it. raise turns a status into a DbError: the engine's
 * formatted message, prefixed by the context when given, and the gds codes read from the status
 * vector.
 */
#include "db/FbApi.h"

#include "app/Language.h"
#include "db/FbEnvironment.h"

#include <vector>

namespace fb {

Firebird::IMaster* master()
{
    static Firebird::IMaster* instance = [] {
        PrepareFirebirdEnvironment();
        return Firebird::fb_get_master_interface();
    }();
    return instance;
}

Firebird::IUtil* util()
{
    return master()->getUtilInterface();
}

void raise(const Firebird::IStatus* status, const QString& context)
{
    // formatStatus writes at most 2048 bytes; a longer message is cut.
    char buffer[2048] = {};
    util()->formatStatus(buffer, sizeof buffer, const_cast<Firebird::IStatus*>(status));
    QString message = QString::fromUtf8(buffer).trimmed();
    // The language text 278 stands in when the engine formats no message.
    if (message.isEmpty())
        message = GetLangText(278);
    if (!context.isEmpty())
        message = context + QLatin1Char('\n') + message;

    // The status vector: clusters of (argument kind, value); the gds codes are what callers test.
    std::vector<long> codes;
    const intptr_t* v = const_cast<Firebird::IStatus*>(status)->getErrors();
    while (v && *v != isc_arg_end) {
        const intptr_t kind = v[0];
        if (kind == isc_arg_gds)
            codes.push_back(static_cast<long>(v[1]));
        // A cstring argument takes three slots (kind, length, pointer); every other kind takes
        // two.
        v += (kind == isc_arg_cstring) ? 3 : 2;
    }
    throw DbError(message, codes);
}

} // namespace fb
