#pragma once

#include <QString>
#include <stdexcept>
#include <vector>

// Every failure of the database layer: carries the server's own message text and the engine's error
// codes (the "gds" numbers of the status vector), so callers can tell a wrong file from a file in use.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString& message, std::vector<long> codes = {});

    QString message() const { return m_message; }
    const std::vector<long>& codes() const { return m_codes; }
    bool hasCode(long code) const;
    // The file is held open by another process (the engine opens a database exclusively).
    bool isDatabaseInUse() const;
    // A server refused the user name or password.
    bool isLoginRefused() const;
    // The server's host name could not be resolved.
    bool isUnknownHost() const;
    // No server answered at the address (nothing listening, refused, timed out), or the link to it
    // broke: a network error that is not an unknown host.
    bool isServerUnreachable() const;
    // The attachment is gone (the link broke or the server shut it down): only a new connection helps.
    bool isConnectionLost() const;

private:
    QString m_message;
    std::vector<long> m_codes;
};

// A failure message with the engine's reason under it ("Error details:", text 141); `text` alone when
// there is no reason.
QString WithErrorDetails(const QString& text, const QString& reason);
