/*
 * Replaces control characters with visible symbols so that user text cannot drive a terminal.
 * CutForMessage runs VisibleText and then shortens the result for quoting in a message.
 */
#include "app/SafeText.h"

QString VisibleText(const QString& text, bool keepLineBreaks)
{
    QString visible;
    visible.reserve(text.size());
    for (const QChar c : text) {
        const ushort code = c.unicode();
        // Only codes below 0x20 map into the control pictures block, so escape 0x1B becomes
        // U+241B. C1 codes become seven-character text, so the result can be longer than the
        // input.
        if (keepLineBreaks && (code == '\n' || code == '\t'))
            visible += c;
        else if (code < 0x20)
            visible += QChar(0x2400 + code);
        else if (code == 0x7F)
            visible += QChar(0x2421);
        else if (code >= 0x80 && code <= 0x9F)
            visible += QStringLiteral("<U+%1>").arg(
                QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0')));
        else
            visible += c;
    }
    return visible;
}

QString CutForMessage(const QString& text, int maxLength)
{
    QString visible = VisibleText(text);
    if (visible.size() > maxLength) {
        // Keeps maxLength - 1 characters to leave room for the ellipsis: a 100-character text with
        // maxLength 80 ends as 79 characters plus "…".
        visible.truncate(maxLength - 1);
        // Not between the two halves of a surrogate pair.
        if (!visible.isEmpty() && visible.back().isHighSurrogate())
            visible.chop(1);
        visible += QChar(0x2026);
    }
    return visible;
}
