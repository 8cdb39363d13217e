#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

class ParsedCommand;

// One option of a command: a flag, or an option that takes the next argument (or "=value") as its value.
struct OptionDefinition
{
    QString name; // without the leading "--"
    bool takesValue = false;
};

struct CommandDefinition
{
    QString name;     // one word, or two for the sync commands ("sync export")
    QString synopsis; // the usage line after the program name
    int minArgs = 0;
    int maxArgs = 0; // -1: no limit
    std::vector<OptionDefinition> options;
    int (*run)(const ParsedCommand&) = nullptr;
};

// A wrong command line: the message says what is wrong; the program ends with status 2.
class UsageError : public std::runtime_error
{
public:
    explicit UsageError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

class ParsedCommand
{
public:
    const CommandDefinition* definition = nullptr;
    QStringList args;

    bool has(const QString& option) const { return m_options.contains(option); }
    QString value(const QString& option, const QString& fallback = QString()) const
    {
        return m_options.value(option, fallback);
    }
    // The value as a whole number in [min, max]; a UsageError otherwise.
    int intValue(const QString& option, int min, int max, int fallback) const;
    // Two options that exclude each other; a UsageError when both are given.
    void exclusive(const QString& first, const QString& second) const;
    // An option that needs another one.
    void requires(const QString& option, const QString& needed) const;

    void set(const QString& option, const QString& value) { m_options.insert(option, value); }

private:
    QMap<QString, QString> m_options;
};

// Finds the command and checks its options and arguments. Throws UsageError.
ParsedCommand ParseCommandLine(const QStringList& arguments, const std::vector<CommandDefinition>& commands);
// A whole number in [min, max] given as text for `what`; a UsageError otherwise.
int ParseBoundedInt(const QString& text, int min, int max, const QString& what);
