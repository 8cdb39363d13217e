/*
 * Capitalizes text the way the editors do: a character is upper-cased at the start or right after
 * one of a fixed set of Latin-1 separators. AutoFormatText applies this to a whole string,
 * AutoFormatKeyWith to one typed key at a caret, and AutoFormatKey reads the on/off state from the
 * UseAutoFormat flag.
 */
#include "app/TextFormat.h"

#include "app/Settings.h"

#include <QLocale>

namespace {

bool isSeparator(QChar c)
{
    if (c.unicode() > 255)
        return false;
    switch (c.unicode()) {
    case ' ':
    case '"':
    case '&':
    case '(':
    case ',':
    case '-':
    case '.':
    case '/':
    case ':':
    case '\\':
        return true;
    default:
        return false;
    }
}

QChar upper(QChar c)
{
    const QString up = QLocale().toUpper(QString(c));
    // A letter whose capital is longer (the sharp s) stays as it is: one key gives one character.
    return up.size() == 1 ? up[0] : c;
}

} // namespace

QString AutoFormatText(const QString& text)
{
    QString result = text;
    for (int i = 0; i < result.size(); ++i) {
        if (i == 0 || isSeparator(result[i - 1]))
            result[i] = upper(result[i]);
    }
    return result;
}

QChar AutoFormatKeyWith(bool enabled, const QString& text, QChar key, int caret)
{
    if (!enabled)
        return key;
    // A caret of 0 or below counts as the start, and a caret past the end leaves the key
    // unchanged. With the text "ab c" and caret 3, the key follows a blank and is capitalized.
    if (caret <= 0 || (caret <= text.size() && isSeparator(text[caret - 1])))
        return upper(key);
    return key;
}

QChar AutoFormatKey(const QString& text, QChar key, int caret)
{
    return AutoFormatKeyWith(ReadSettingFlag(QStringLiteral("UseAutoFormat"), QStringLiteral("Options")),
                             text, key, caret);
}

bool IsPassVisible()
{
    return ReadSettingInt(QStringLiteral("PassVisible"), QString()) == 1;
}
