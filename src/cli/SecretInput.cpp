#include "cli/SecretInput.h"

#include "cli/CliError.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// The terminal's settings while echo is off, so that an interrupt can put them back before the
// program dies; a terminal left without echo would hide everything the user types afterwards.
struct termios g_saved;
volatile sig_atomic_t g_echoOff = 0;

void restoreAndRaise(int signalNumber)
{
    if (g_echoOff)
        tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

class EchoOff
{
public:
    EchoOff()
    {
        if (tcgetattr(STDIN_FILENO, &g_saved) != 0)
            return;
        struct termios quiet = g_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
        m_previousInt = std::signal(SIGINT, restoreAndRaise);
        m_previousTerm = std::signal(SIGTERM, restoreAndRaise);
        m_previousHup = std::signal(SIGHUP, restoreAndRaise);
        if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0)
            g_echoOff = 1;
        m_active = true;
    }
    ~EchoOff()
    {
        if (!m_active)
            return;
        if (g_echoOff)
            tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
        g_echoOff = 0;
        std::signal(SIGINT, m_previousInt);
        std::signal(SIGTERM, m_previousTerm);
        std::signal(SIGHUP, m_previousHup);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    bool m_active = false;
    void (*m_previousInt)(int) = SIG_DFL;
    void (*m_previousTerm)(int) = SIG_DFL;
    void (*m_previousHup)(int) = SIG_DFL;
};

std::optional<QString> readLine()
{
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    QString text = QString::fromStdString(line);
    // Wipe the copy the standard library holds; QString's own storage is freed normally.
    std::fill(line.begin(), line.end(), '\0');
    return text;
}

} // namespace

bool StdinIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

std::optional<QString> ReadSecretLine(const QString& prompt)
{
    if (!StdinIsTerminal())
        return readLine();
    std::cerr << prompt.toStdString() << ' ' << std::flush;
    EchoOff quiet;
    return readLine();
}

QString ReadSecret(const QString& prompt)
{
    std::optional<QString> secret = ReadSecretLine(prompt);
    if (!secret)
        throw CliError(
            QStringLiteral("Standard input ended before all secrets were read; nothing was changed."));
    return *secret;
}
