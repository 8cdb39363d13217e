/*
 * Prints the current one-time code of one entry: the entry is loaded by its key, its notes are
 * searched for an OTP line, that line's URI is parsed, and the code for the present second is
 * computed and shown as JSON or as aligned fields.
 */
#include "app/Language.h"
#include "cli/CliError.h"
#include "cli/Commands.h"
#include "cli/DatabaseSession.h"
#include "cli/Output.h"
#include "db/PelloraMain.h"
#include "security/OtpAuthUri.h"
#include "security/OtpNotesLine.h"

#include <QDateTime>

int RunTotp(const ParsedCommand& command)
{
    const int key = ParseItemKey(command.args[1]);
    DatabaseSession session(command.args[0]);
    TPellora_Main entry;
    const bool found = entry.LoadFromDatabase(key);
    const QString error = entry.LastError();
    // The database is committed and closed right after loading; everything that follows works on
    // the loaded entry alone.
    session.commitAndClose();
    if (!found)
        throw CliError(error.isEmpty() ? GetLangTextFmt(290, QString::number(key)) : error);

    const OtpNotesLine line = OtpNotesLine::Find(entry.Comment());
    if (!line.found())
        throw CliError(GetLangTextFmt(745, QString::number(key)));
    const OtpAuthUri uri = OtpAuthUri::Parse(line.uri());
    if (!uri.isValid())
        throw CliError(GetLangText(720) + QStringLiteral(": ") + uri.errorText());
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Refused when ClockUsable rejects the current time, so that no code is computed from it.
    if (!OtpAuthUri::ClockUsable(now))
        throw CliError(GetLangText(729));
    const OtpAuthUri::Code code = uri.codeAt(now);

    // JSON adds the key and the period; the plain form shows only the code and the seconds left.
    if (command.has(QStringLiteral("json"))) {
        OutRecord record;
        record.add(QStringLiteral("PELLORAINDEX"), OutValue::number(key));
        record.add(QStringLiteral("CODE"), OutValue::text(code.code));
        record.add(QStringLiteral("SECONDS_LEFT"), OutValue::number(code.secondsLeft));
        record.add(QStringLiteral("PERIOD"), OutValue::number(uri.period()));
        PrintText(ToJson({record}));
        return kExitOk;
    }
    PrintText(
        FormatFields({{GetLangText(730), code.code}, {GetLangText(746), QString::number(code.secondsLeft)}}));
    return kExitOk;
}
