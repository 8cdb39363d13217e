#include "cli/CliMessages.h"

#include "cli/Output.h"

void CliMessages::show(Kind, const QString& text)
{
    // Texts of the window side use a lone carriage return as a line break.
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    PrintErr(lines);
}

bool CliMessages::question(const QString& text)
{
    if (m_answer)
        return *m_answer;
    return TerminalMessages::question(text);
}

CliMessages& CliSeam()
{
    static CliMessages seam;
    return seam;
}
