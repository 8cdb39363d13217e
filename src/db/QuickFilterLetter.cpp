#include "db/QuickFilterLetter.h"

namespace {

// Latin letters that no decomposition takes apart, with the letter they are sorted under.
QChar foldedSpecial(QChar c)
{
    switch (c.toLower().unicode()) {
    case 0x00DF: // ß
        return QLatin1Char('s');
    case 0x00E6: // æ
        return QLatin1Char('a');
    case 0x00F8: // ø
    case 0x0153: // œ
        return QLatin1Char('o');
    case 0x0111: // đ
    case 0x00F0: // ð
        return QLatin1Char('d');
    case 0x0142: // ł
        return QLatin1Char('l');
    case 0x00FE: // þ
        return QLatin1Char('t');
    case 0x0131: // dotless i
        return QLatin1Char('i');
    default:
        return QChar();
    }
}

} // namespace

QChar QuickFilterLetter(const QString& title)
{
    // Quotes, brackets and the like in front are no letter: "'quoted" is a q.
    int at = 0;
    while (at < title.size() && !title.at(at).isLetterOrNumber() && !title.at(at).isSurrogate())
        ++at;
    if (at == title.size() || title.at(at).isSurrogate())
        return QLatin1Char('#');
    const QChar first = title.at(at);
    const QChar special = foldedSpecial(first);
    if (!special.isNull())
        return special;
    // The compatibility decomposition puts the base letter first and its accents after it.
    const QChar base = QString(first).normalized(QString::NormalizationForm_KD).at(0).toLower();
    if (base >= QLatin1Char('a') && base <= QLatin1Char('z'))
        return base;
    return QLatin1Char('#');
}
