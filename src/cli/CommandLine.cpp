/*
 * Parses an argument list against a table of command definitions into a ParsedCommand and reports
 * each misuse as a UsageError. ParseCommandLine first matches the command name, trying the first
 * two words before the first word alone. It then walks the rest: words without a leading dash
 * become positional arguments, and long options are looked up in that command's own option list.
 * The ParsedCommand helpers intValue, exclusive and requires add checks that commands apply after
 * parsing.
 */
#include "cli/CommandLine.h"

namespace {

const CommandDefinition* findCommand(const QStringList& arguments,
                                     const std::vector<CommandDefinition>& commands, int* words)
{
    // The two-word name is tried first: with both "a" and "a b" defined, the arguments "a b x"
    // select "a b" and leave "x" as an argument.
    if (arguments.size() >= 2) {
        const QString two = arguments[0] + QLatin1Char(' ') + arguments[1];
        for (const CommandDefinition& definition : commands) {
            if (definition.name == two) {
                *words = 2;
                return &definition;
            }
        }
    }
    // arguments is never empty here, because ParseCommandLine throws on an empty list before
    // calling.
    for (const CommandDefinition& definition : commands) {
        if (definition.name == arguments[0]) {
            *words = 1;
            return &definition;
        }
    }
    return nullptr;
}

const OptionDefinition* findOption(const CommandDefinition& definition, const QString& name)
{
    for (const OptionDefinition& option : definition.options) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

} // namespace

int ParseBoundedInt(const QString& text, int min, int max, const QString& what)
{
    bool ok = false;
    // Surrounding blanks are allowed. With min 1 and max 10, " 5 " gives 5, while "0", "11" or
    // "5x" throw, and the message quotes the text as given.
    const int number = text.trimmed().toInt(&ok);
    if (!ok || number < min || number > max) {
        throw UsageError(QStringLiteral("%1 must be a whole number from %2 to %3, not \"%4\"")
                             .arg(what)
                             .arg(min)
                             .arg(max)
                             .arg(text));
    }
    return number;
}

int ParsedCommand::intValue(const QString& option, int min, int max, int fallback) const
{
    if (!has(option))
        return fallback;
    return ParseBoundedInt(value(option), min, max, QStringLiteral("--") + option);
}

void ParsedCommand::exclusive(const QString& first, const QString& second) const
{
    if (has(first) && has(second))
        throw UsageError(QStringLiteral("--%1 and --%2 cannot be used together").arg(first, second));
}

void ParsedCommand::requires(const QString& option, const QString& needed) const
{
    if (has(option) && !has(needed))
        throw UsageError(QStringLiteral("--%1 needs --%2").arg(option, needed));
}

ParsedCommand ParseCommandLine(const QStringList& arguments, const std::vector<CommandDefinition>& commands)
{
    if (arguments.isEmpty())
        throw UsageError(QStringLiteral("no command given"));
    int words = 0;
    const CommandDefinition* definition = findCommand(arguments, commands, &words);
    if (!definition) {
        // When the first word is sync, the message names both words, so a wrong second word is
        // reported together with the first.
        if (arguments[0] == QLatin1String("sync") && arguments.size() >= 2)
            throw UsageError(QStringLiteral("unknown command \"sync %1\"").arg(arguments[1]));
        throw UsageError(QStringLiteral("unknown command \"%1\"").arg(arguments[0]));
    }

    ParsedCommand parsed;
    parsed.definition = definition;
    bool optionsEnded = false;
    for (int i = words; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // After "--" every word is positional. A lone "-" and any word without a leading dash are
        // positional too.
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            parsed.args << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // There are no short options: any single-dash word other than "-" is rejected.
        if (!argument.startsWith(QLatin1String("--")))
            throw UsageError(QStringLiteral("unknown option \"%1\" for %2").arg(argument, definition->name));
        QString name = argument.mid(2);
        QString value;
        bool inlineValue = false;
        // Only the first equals sign splits: "--name=a=b" gives the value "a=b", and "--name="
        // gives an empty inline value.
        const int equals = int(name.indexOf(QLatin1Char('=')));
        if (equals >= 0) {
            value = name.mid(equals + 1);
            name = name.left(equals);
            inlineValue = true;
        }
        const OptionDefinition* option = findOption(*definition, name);
        if (!option)
            throw UsageError(QStringLiteral("unknown option \"--%1\" for %2").arg(name, definition->name));
        // The same option given twice is rejected, also when one use is inline and the other is
        // not.
        if (parsed.has(name))
            throw UsageError(QStringLiteral("option \"--%1\" given twice").arg(name));
        if (option->takesValue) {
            if (!inlineValue) {
                if (i + 1 >= arguments.size())
                    throw UsageError(QStringLiteral("option \"--%1\" needs a value").arg(name));
                // The next word is taken as the value even when it starts with a dash, and i moves
                // past it.
                value = arguments[++i];
            }
        } else if (inlineValue) {
            throw UsageError(QStringLiteral("option \"--%1\" takes no value").arg(name));
        }
        parsed.set(name, value);
    }

    if (parsed.args.size() < definition->minArgs)
        throw UsageError(QStringLiteral("missing argument for %1").arg(definition->name));
    // A maxArgs below zero means no upper limit. The message quotes the first surplus word, which
    // sits at index maxArgs.
    if (definition->maxArgs >= 0 && parsed.args.size() > definition->maxArgs)
        throw UsageError(QStringLiteral("surplus argument \"%1\" for %2")
                             .arg(parsed.args[definition->maxArgs], definition->name));
    return parsed;
}
