#pragma once

#include <QString>
#include <stdexcept>

// A command that cannot go on: the message goes to standard error and the program ends with the status.
class CliError : public std::runtime_error
{
public:
    explicit CliError(const QString& message, int status = 1)
        : std::runtime_error(message.toStdString()), m_message(message), m_status(status)
    {
    }
    QString message() const { return m_message; }
    int status() const { return m_status; }

private:
    QString m_message;
    int m_status;
};

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;
