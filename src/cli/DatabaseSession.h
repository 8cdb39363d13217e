#pragma once

#include <QString>

// The open database of one command. Opening reads the master password (the first secret of the
// command), opens the file as the logon does (the schema upgrade included) and reports failures
// through the core's messages. A session that is not closed explicitly rolls back what it has not
// committed, so a command that fails half-way leaves the database as it was.
class DatabaseSession
{
public:
    explicit DatabaseSession(const QString& path);
    ~DatabaseSession();
    DatabaseSession(const DatabaseSession&) = delete;
    DatabaseSession& operator=(const DatabaseSession&) = delete;

    // Makes the work durable and disconnects. Throws CliError when the commit failed.
    void commitAndClose();
    // Rolls back what is still open and drops the connection.
    void abandon();
    const QString& path() const { return m_path; }
    const QString& masterPassword() const { return m_password; }

private:
    QString m_path;
    QString m_password;
    bool m_open = false;
};

// Points the engine at the user's lock folder and creates the data module; every database command
// calls it before touching the engine.
void PrepareDatabaseLayer();

// An item key as given on the command line; a UsageError when it is not a whole number from 0 up.
int ParseItemKey(const QString& text);
