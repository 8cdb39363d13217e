#pragma once

#include <QString>
#include <string>

// A table case as the case list shows it: its describing text, cut short, with every character other
// than letters, digits, blanks, "-" and "." made "_" (test runners take the list apart at the others).
inline std::string CaseText(const QString& text)
{
    QString shown = text.left(40);
    for (QChar& c : shown) {
        if (!c.isLetterOrNumber() && c != QLatin1Char(' ') && c != QLatin1Char('-') && c != QLatin1Char('.'))
            c = QLatin1Char('_');
    }
    return shown.toStdString();
}
