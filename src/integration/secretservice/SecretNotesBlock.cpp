/*
 * Keeps keyring metadata and over-long secrets as prefixed lines inside an entry's free-text
 * notes. Read scans every line for a known prefix, WriteInto strips all block lines and appends
 * freshly written ones in a fixed order, and the long-secret functions handle the secret-value
 * line on their own so that neither kind of write disturbs the other. The helpers share one
 * matching rule (case-insensitive prefix on the trimmed line), one byte-wise percent encoding, and
 * a choice of line ending taken from the notes as given.
 */
#include "integration/secretservice/SecretNotesBlock.h"

#include <QByteArray>

#include <algorithm>

namespace {

// Each prefix is matched in any letter case after trimming, and is written with a single blank
// after the colon.
const QLatin1String kAttribute("secret-attribute:");
const QLatin1String kContentType("secret-content-type:");
const QLatin1String kCreated("secret-created:");
const QLatin1String kModified("secret-modified:");
const QLatin1String kAllowed("secret-allowed:");
const QLatin1String kValue("secret-value:");

// The escaping works on UTF-8 bytes, so each escaped byte becomes two upper-case hex digits, while
// bytes of 0x80 and above pass through unchanged; "a=b" becomes "a%3Db".
QString encodePart(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    for (int i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // Blanks at either end are escaped because valueAfter trims the value and would drop them:
        // " x " becomes "%20x%20", while an inner blank stays as it is.
        const bool edgeBlank = c == ' ' && (i == 0 || i == utf8.size() - 1);
        // "=" is escaped because Read splits at the first "=", "%" so decoding is unambiguous, and
        // control bytes because "\n" would break the line apart.
        if (c == '%' || c == '=' || c < 0x20 || c == 0x7f || edgeBlank)
            out += '%' + QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
        else
            out += static_cast<char>(c);
    }
    return QString::fromUtf8(out);
}

QString decodePart(const QString& text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
}

// The value after the prefix when the trimmed line starts with it (any letter case).
bool valueAfter(const QString& line, QLatin1String prefix, QString* value)
{
    const QString text = line.trimmed();
    if (!text.startsWith(prefix, Qt::CaseInsensitive))
        return false;
    *value = text.mid(prefix.size()).trimmed();
    return true;
}

qint64 readTime(const QString& value)
{
    bool ok = false;
    const qint64 seconds = value.toLongLong(&ok);
    // Text that is no number, zero or a negative count all give 0 (unknown): "12abc" fails to
    // parse and gives 0.
    return ok && seconds > 0 ? seconds : 0;
}

bool isValueLine(const QString& line)
{
    QString value;
    return valueAfter(line, kValue, &value);
}

// The notes without the lines that match.
QString withoutLines(const QString& notes, bool (*matches)(const QString&))
{
    // Splitting on "\n" alone leaves a trailing "\r" on each CR LF line; valueAfter's trim hides
    // it when matching.
    const QStringList lines = notes.split(QLatin1Char('\n'));
    QStringList kept;
    for (const QString& line : lines)
        if (!matches(line))
            kept.append(line);
    // Lines taken from the end take the line break before them along, so CR LF notes keep no stray CR.
    if (!kept.isEmpty() && kept.size() < lines.size() && matches(lines.last()) &&
        kept.last().endsWith(QLatin1Char('\r')))
        kept.last().chop(1);
    // With "keep\r\nsecret-created: 5", the split gives "keep\r" and the block line; the block
    // line is dropped, the chop turns "keep\r" into "keep", and the result is "keep".
    return kept.join(QLatin1Char('\n'));
}

QString lineEndOf(const QString& notes)
{
    // One CR LF anywhere makes every appended line use CR LF.
    return notes.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

QString withLinesAtEnd(QString text, const QStringList& lines, const QString& lineEnd)
{
    if (lines.isEmpty())
        return text;
    // A separator is added only when the text doesn't already end in "\n", so notes ending in a
    // break get no blank line and empty notes get no leading break.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += lineEnd;
    return text + lines.join(lineEnd);
}

} // namespace

bool SecretNotesBlock::IsBlockLine(const QString& line)
{
    QString value;
    // Only the prefix is checked; whatever follows it, the line counts.
    for (QLatin1String prefix : {kAttribute, kContentType, kCreated, kModified, kAllowed})
        if (valueAfter(line, prefix, &value))
            return true;
    return false;
}

SecretNotesBlock SecretNotesBlock::Read(const QString& notes)
{
    SecretNotesBlock block;
    QString value;
    // Every line is examined, so for repeated lines the last wins: a later created or content-type
    // line overwrites an earlier one, and a repeated attribute name keeps its last value through
    // QMap::insert.
    for (const QString& line : notes.split(QLatin1Char('\n'))) {
        if (valueAfter(line, kAttribute, &value)) {
            const int equals = value.indexOf(QLatin1Char('='));
            // -1 (no "=") and 0 (nothing before "=") both skip the line; "secret-attribute: =x"
            // adds nothing.
            if (equals <= 0)
                continue;
            const QString name = decodePart(value.left(equals));
            if (!name.isEmpty())
                block.attributes.insert(name, decodePart(value.mid(equals + 1)));
        } else if (valueAfter(line, kContentType, &value)) {
            block.contentType = decodePart(value);
        } else if (valueAfter(line, kCreated, &value)) {
            block.created = readTime(value);
        } else if (valueAfter(line, kModified, &value)) {
            block.modified = readTime(value);
        } else if (valueAfter(line, kAllowed, &value)) {
            const QString path = decodePart(value);
            // Empty or repeated paths are skipped, so duplicate allow lines collapse to one entry.
            if (!path.isEmpty() && !block.allowedPrograms.contains(path))
                block.allowedPrograms.append(path);
        }
    }
    return block;
}

QString SecretNotesBlock::Strip(const QString& notes)
{
    return withoutLines(notes, &SecretNotesBlock::IsBlockLine);
}

QString SecretNotesBlock::WriteInto(const QString& notes) const
{
    QStringList lines;
    // Attributes come out in QMap key order, sorted by name whatever order they were inserted in.
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        lines.append(kAttribute + QLatin1Char(' ') + encodePart(it.key()) + QLatin1Char('=') +
                     encodePart(it.value()));
    // Empty and text/plain are both left out; Read then leaves contentType empty, which means the
    // same thing.
    if (!contentType.isEmpty() && contentType != QLatin1String("text/plain"))
        lines.append(kContentType + QLatin1Char(' ') + encodePart(contentType));
    if (created > 0)
        lines.append(kCreated + QLatin1Char(' ') + QString::number(created));
    if (modified > 0)
        lines.append(kModified + QLatin1Char(' ') + QString::number(modified));
    for (const QString& path : allowedPrograms)
        lines.append(kAllowed + QLatin1Char(' ') + encodePart(path));

    // The line ending is taken from the notes before stripping, since stripping may remove the
    // only CR LF.
    return withLinesAtEnd(Strip(notes), lines, lineEndOf(notes));
}

bool SecretNotesBlock::HasLongSecret(const QString& notes)
{
    const QStringList lines = notes.split(QLatin1Char('\n'));
    // Any line with the prefix counts, including one whose value is empty.
    return std::any_of(lines.cbegin(), lines.cend(), isValueLine);
}

QString SecretNotesBlock::LongSecret(const QString& notes)
{
    QString value;
    for (const QString& line : notes.split(QLatin1Char('\n')))
        if (valueAfter(line, kValue, &value))
            return decodePart(value);
    return QString();
}

QString SecretNotesBlock::PutLongSecret(const QString& notes, const QString& secret)
{
    // Every existing value line is removed before at most one is appended, so repeated calls leave
    // a single line at the end.
    const QString text = withoutLines(notes, isValueLine);
    if (secret.isEmpty())
        return text;
    return withLinesAtEnd(text, {kValue + QLatin1Char(' ') + encodePart(secret)}, lineEndOf(notes));
}

QString SecretNotesBlock::MaskLongSecret(const QString& notes, const QString& mask)
{
    // Each value line is rewritten with the lower-case prefix and the mask as given (not encoded),
    // and keeps a trailing "\r" so CR LF notes keep their line ends.
    QStringList lines = notes.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (isValueLine(line))
            line = kValue + QLatin1Char(' ') + mask +
                   (line.endsWith(QLatin1Char('\r')) ? QStringLiteral("\r") : QString());
    return lines.join(QLatin1Char('\n'));
}
