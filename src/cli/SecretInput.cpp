#include "cli/SecretInput.h"

#include "app/Language.h"
#include "cli/CliError.h"

#include <QStringDecoder>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <iterator>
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

// Bytes that are not UTF-8 are refused, never replaced: two different byte strings must not
// become the same secret. The copy the standard library holds is wiped either way; QString's own
// storage is freed normally.
QString decodeAndWipe(std::string& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    const bool valid = !decoder.hasError();
    std::fill(bytes.begin(), bytes.end(), '\0');
    if (!valid) {
        text.fill(QLatin1Char('\0'));
        throw CliError(GetLangText(380));
    }
    return text;
}

std::optional<QString> readLine()
{
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return decodeAndWipe(line);
}

} // namespace

void RestoreTerminalEcho()
{
    if (g_echoOff)
        tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
}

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

QString ReadRemainingText(const QString& prompt, std::size_t maxBytes)
{
    if (StdinIsTerminal())
        std::cerr << prompt.toStdString() << std::endl;
    std::string all;
    char block[4096];
    // Never more than maxBytes + 1: what comes after is not read at all.
    while (all.size() <= maxBytes &&
           std::cin.read(block, std::streamsize(std::min(sizeof block, maxBytes + 1 - all.size()))).gcount() >
               0)
        all.append(block, size_t(std::cin.gcount()));
    if (all.size() > maxBytes) {
        // Cut short: end on a whole character, so the text reads as too long rather than as bad UTF-8.
        while (!all.empty() && (static_cast<unsigned char>(all.back()) & 0xC0) == 0x80)
            all.pop_back();
        if (!all.empty() && static_cast<unsigned char>(all.back()) >= 0xC0)
            all.pop_back();
    }
    if (!all.empty() && all.back() == '\n')
        all.pop_back();
    if (!all.empty() && all.back() == '\r')
        all.pop_back();
    return decodeAndWipe(all);
}

QString ReadSecret(const QString& prompt)
{
    std::optional<QString> secret = ReadSecretLine(prompt);
    if (!secret)
        throw CliError(GetLangText(295));
    return *secret;
}
