#pragma once

#include <QString>
#include <stdexcept>

// A file that cannot be imported at all: the message names the line where that is known. Nothing has
// been written when it is thrown.
class ImportError : public std::runtime_error
{
public:
    explicit ImportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};
