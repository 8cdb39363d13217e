/*
 * Routes every message and question to the one installed IMessages implementation. When none is
 * installed, a terminal implementation created on first use serves instead. The installed pointer
 * is only borrowed, never owned.
 */
#include "app/MessageSeam.h"

#include "app/SafeText.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {
TerminalMessages& terminalMessages()
{
    static TerminalMessages instance;
    return instance;
}
IMessages* g_messages = nullptr;
} // namespace

IMessages& Messages()
{
    return g_messages ? *g_messages : terminalMessages();
}

void SetMessages(IMessages* messages)
{
    g_messages = messages;
}

void ShowPlainMessage(const QString& text)
{
    Messages().show(IMessages::Kind::Plain, text);
}
void ShowInfo(const QString& text)
{
    Messages().show(IMessages::Kind::Information, text);
}
void ShowWarning(const QString& text)
{
    Messages().show(IMessages::Kind::Warning, text);
}
void ShowError(const QString& text)
{
    Messages().show(IMessages::Kind::Error, text);
}
bool AskYesNo(const QString& text)
{
    return Messages().question(text);
}

void TerminalMessages::show(Kind, const QString& text)
{
    std::cerr << VisibleText(text, true).toStdString() << std::endl;
}

bool TerminalMessages::question(const QString& text)
{
    std::cerr << VisibleText(text, true).toStdString() << " [y/N] " << std::flush;
    // The prompt is printed even without a terminal, and the answer is then No at once, so runs
    // without a terminal never block on input.
    if (!isatty(STDIN_FILENO))
        return false;
    std::string answer;
    if (!std::getline(std::cin, answer))
        return false;
    // End of input, an empty line or any first character other than y or Y answers No.
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

QString TerminalMessages::chooseOpenFile(const QString&, const QString&, const QString&)
{
    return {};
}

QString TerminalMessages::chooseSaveFile(const QString&, const QString&, const QString&)
{
    return {};
}
