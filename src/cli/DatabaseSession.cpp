/*
 * Opens the database of one command and keeps a flag for whether it is still open, so at most one
 * of commitAndClose and abandon acts on the connection; the destructor calls abandon, which does
 * nothing after commitAndClose. ParseItemKey accepts any int from 0 up.
 */
#include "cli/DatabaseSession.h"

#include "app/Language.h"
#include "cli/CliError.h"
#include "cli/CommandLine.h"
#include "cli/SecretInput.h"
#include "db/DataModule.h"
#include "db/FbEnvironment.h"
#include "db/OpenDatabase.h"
#include "db/ServiceLeftovers.h"

#include <limits>

void PrepareDatabaseLayer()
{
    PrepareFirebirdEnvironment();
    DataModuleCreate();
}

int ParseItemKey(const QString& text)
{
    return ParseBoundedInt(text, 0, std::numeric_limits<int>::max(), QStringLiteral("KEY"));
}

DatabaseSession::DatabaseSession(const QString& path) : m_path(path)
{
    PrepareDatabaseLayer();
    RemoveServiceLeftoversBeside({path});
    m_password = ReadSecret(GetLangText(79) + QLatin1Char(':'));
    // OpenDatabase reports its own failures (text 139 with the engine's message, text 77).
    if (!OpenDatabase(path, m_password)) {
        dm1->MainConnection.disconnect();
        throw CliError(QString());
    }
    m_open = true;
}

DatabaseSession::~DatabaseSession()
{
    abandon();
}

void DatabaseSession::commitAndClose()
{
    if (!m_open)
        return;
    // Cleared before closing, so a close that fails and throws is not followed by an abandon from
    // the destructor.
    m_open = false;
    if (!dm1->CloseDatabase())
        throw CliError(GetLangText(294));
}

void DatabaseSession::abandon()
{
    if (!m_open)
        return;
    m_open = false;
    if (dm1)
        dm1->AbandonDatabase();
}
