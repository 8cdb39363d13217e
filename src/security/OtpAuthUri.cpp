#include "security/OtpAuthUri.h"

#include "app/Language.h"

#include <QStringDecoder>
#include <QUrl>

namespace {

const QString kPrefix = QStringLiteral("otpauth://totp");
// The earliest time whose codes a clock can be trusted for: 2000-01-01 00:00 UTC.
constexpr qint64 kYear2000 = 946684800;

bool isHex(QChar c)
{
    return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
}

// Percent-decoding that refuses what a lenient decoder would pass through silently.
bool percentDecode(const QString& text, QString* out)
{
    // Every "%" must have two hex digits after it. For example, "a%2" fails because at i = 1, i +
    // 2 equals the size 3.
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('%'))
            continue;
        if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))
            return false;
    }
    const QByteArray bytes = QByteArray::fromPercentEncoding(text.toUtf8());
    // Stateless means each call stands alone. A decoded byte that is not valid UTF-8, such as that
    // of "%FF", sets hasError, which turns into BadEncoding.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *out = utf8(bytes);
    return !utf8.hasError();
}

QString percentEncode(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

OtpAuthUri OtpAuthUri::Parse(const QString& input)
{
    OtpAuthUri uri;
    const QString text = input.trimmed();
    // The trimmed input is kept as the text even when parsing fails, so text() of a rejected
    // address is what the user gave.
    uri.m_text = text;
    // Scheme and type in any letter case; the address must not run over a line.
    if (!text.startsWith(kPrefix, Qt::CaseInsensitive) || text.contains(QLatin1Char('\n')) ||
        text.contains(QLatin1Char('\r')))
        return uri;
    QString rest = text.mid(kPrefix.size());
    if (!rest.isEmpty() && rest[0] != QLatin1Char('/') && rest[0] != QLatin1Char('?'))
        return uri;
    if (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    // The fragment is cut off before the query is split, so a "#" inside a parameter ends the
    // address there.
    const int fragment = rest.indexOf(QLatin1Char('#'));
    if (fragment >= 0)
        rest.truncate(fragment);
    const int query = rest.indexOf(QLatin1Char('?'));
    const QString rawLabel = query < 0 ? rest : rest.left(query);
    const QString rawQuery = query < 0 ? QString() : rest.mid(query + 1);

    // From here on every percent-decoding failure returns this error; the later checks overwrite
    // it, and only the final step sets None.
    uri.m_error = Error::BadEncoding;
    QString label;
    if (!percentDecode(rawLabel, &label))
        return uri;
    // The label is decoded before it is split, so an encoded colon ("%3A") separates too.
    // "ACME:alice" gives issuer "ACME" and account "alice"; a label without a colon is all
    // account.
    const int colon = label.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        uri.m_issuer = label.left(colon).trimmed();
        uri.m_account = label.mid(colon + 1).trimmed();
    } else {
        uri.m_account = label.trimmed();
    }

    QString secret, issuer, algorithm, digits, period;
    bool hasSecret = false, hasIssuer = false;
    // Empty pieces from "&&" are skipped, and a parameter without "=" gets an empty value. Names
    // are lower-cased, so "Secret=" counts. Unknown parameters are still percent-checked, so a bad
    // "%" in any of them fails the whole address.
    for (const QString& pair : rawQuery.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const int equals = pair.indexOf(QLatin1Char('='));
        const QString name = (equals < 0 ? pair : pair.left(equals)).toLower();
        QString value;
        if (!percentDecode(equals < 0 ? QString() : pair.mid(equals + 1), &value))
            return uri;
        // The first of a repeated parameter counts, as most readers do.
        if (name == QLatin1String("secret") && !hasSecret) {
            secret = value;
            hasSecret = true;
        } else if (name == QLatin1String("issuer") && !hasIssuer) {
            issuer = value.trimmed();
            hasIssuer = true;
        } else if (name == QLatin1String("algorithm") && algorithm.isNull()) {
            // Dashes are dropped and letters raised, so "sha-256" matches "SHA256" below.
            algorithm = value.trimmed().toUpper().remove(QLatin1Char('-'));
        } else if (name == QLatin1String("digits") && digits.isNull()) {
            digits = value.trimmed();
        } else if (name == QLatin1String("period") && period.isNull()) {
            period = value.trimmed();
        }
    }
    // A non-empty issuer parameter takes precedence over the issuer from the label.
    if (hasIssuer && !issuer.isEmpty())
        uri.m_issuer = issuer;

    // The order of the checks below decides which error is reported when several values are bad.
    if (!hasSecret || secret.trimmed().isEmpty()) {
        uri.m_error = Error::NoSecret;
        return uri;
    }
    if (!DecodeBase32Secret(secret, &uri.m_secret)) {
        uri.m_error = Error::BadSecret;
        return uri;
    }
    // 10 bytes are 16 Base32 letters (80 bits); a 15-letter secret decodes to 9 bytes and is
    // refused.
    if (uri.m_secret.size() < 10) {
        uri.m_error = Error::ShortSecret;
        return uri;
    }
    bool ok = true;
    if (!digits.isNull()) {
        // Only the values 6, 7 and 8 pass; text such as "six" fails toInt and gives BadDigits as
        // well.
        uri.m_digits = digits.toInt(&ok);
        if (!ok || uri.m_digits < 6 || uri.m_digits > 8) {
            uri.m_error = Error::BadDigits;
            return uri;
        }
    }
    if (!period.isNull()) {
        uri.m_period = period.toInt(&ok);
        if (!ok || uri.m_period < 1 || uri.m_period > 300) {
            uri.m_error = Error::BadPeriod;
            return uri;
        }
    }
    if (!algorithm.isNull()) {
        if (algorithm == QLatin1String("SHA1"))
            uri.m_algorithm = OtpAlgorithm::Sha1;
        else if (algorithm == QLatin1String("SHA256"))
            uri.m_algorithm = OtpAlgorithm::Sha256;
        else if (algorithm == QLatin1String("SHA512"))
            uri.m_algorithm = OtpAlgorithm::Sha512;
        else {
            uri.m_error = Error::BadAlgorithm;
            return uri;
        }
    }
    uri.m_error = Error::None;
    return uri;
}

OtpAuthUri OtpAuthUri::FromInput(const QString& input, const QString& issuer, const QString& account)
{
    const QString text = input.trimmed();
    if (text.startsWith(QStringLiteral("otpauth:"), Qt::CaseInsensitive))
        return Parse(text);
    OtpAuthUri uri;
    uri.m_issuer = issuer.trimmed();
    uri.m_account = account.trimmed();
    if (!DecodeBase32Secret(text, &uri.m_secret)) {
        // Anything that is not Base32 and not an address: say which of the two was expected.
        uri.m_error = text.contains(QLatin1String("://")) ? Error::NotTotp : Error::BadSecret;
        return uri;
    }
    uri.m_error = uri.m_secret.size() < 10 ? Error::ShortSecret : Error::None;
    // The address is built only for a usable secret, so a rejected bare secret has an empty
    // text().
    if (uri.isValid())
        uri.m_text = uri.buildText();
    return uri;
}

QString OtpAuthUri::LineFromExport(const QString& value, const QString& issuer, const QString& account)
{
    const QString text = value.trimmed();
    if (text.isEmpty())
        return QString();
    // A one-line otpauth value is kept verbatim, even when it does not parse; a multi-line one
    // falls through to the steps below.
    if (text.startsWith(QStringLiteral("otpauth:"), Qt::CaseInsensitive) && !text.contains(QLatin1Char('\n')))
        return text;
    const OtpAuthUri made = FromInput(text, issuer, account);
    if (made.isValid())
        return made.text();
    // When nothing parses, the whole value becomes the percent-encoded secret. Line breaks are
    // encoded too, so the result is one line, and it reads back as BadSecret.
    QString label = percentEncode(account.trimmed());
    if (!issuer.trimmed().isEmpty())
        label = percentEncode(issuer.trimmed()) + QLatin1Char(':') + label;
    return kPrefix + QLatin1Char('/') + label + QStringLiteral("?secret=") + percentEncode(text);
}

// Default values (SHA1, 6 digits, 30 s) are left out, so a default address comes out as just the
// label, the secret and the issuer.
QString OtpAuthUri::buildText() const
{
    QString label = percentEncode(m_account);
    if (!m_issuer.isEmpty())
        label = percentEncode(m_issuer) + QLatin1Char(':') + label;
    QString text =
        kPrefix + QLatin1Char('/') + label + QStringLiteral("?secret=") + EncodeBase32Secret(m_secret);
    if (!m_issuer.isEmpty())
        text += QStringLiteral("&issuer=") + percentEncode(m_issuer);
    if (m_algorithm == OtpAlgorithm::Sha256)
        text += QStringLiteral("&algorithm=SHA256");
    else if (m_algorithm == OtpAlgorithm::Sha512)
        text += QStringLiteral("&algorithm=SHA512");
    if (m_digits != 6)
        text += QStringLiteral("&digits=") + QString::number(m_digits);
    if (m_period != 30)
        text += QStringLiteral("&period=") + QString::number(m_period);
    return text;
}

QString OtpAuthUri::errorText() const
{
    switch (m_error) {
    case Error::None:
        return QString();
    case Error::NotTotp:
        return GetLangText(721);
    case Error::BadEncoding:
        return GetLangText(722);
    case Error::NoSecret:
        return GetLangText(723);
    case Error::BadSecret:
        return GetLangText(724);
    case Error::ShortSecret:
        return GetLangText(725);
    case Error::BadDigits:
        return GetLangText(726);
    case Error::BadPeriod:
        return GetLangText(727);
    case Error::BadAlgorithm:
        return GetLangText(728);
    }
    return QString();
}

bool OtpAuthUri::ClockUsable(qint64 unixTime)
{
    return unixTime >= kYear2000;
}

// secondsLeft runs from period down to 1, never 0. At t = 946684828 with a period of 30, t % 30 =
// 28, so 2 seconds are left.
OtpAuthUri::Code OtpAuthUri::codeAt(qint64 unixTime) const
{
    Code code;
    if (!isValid() || !ClockUsable(unixTime))
        return code;
    code.code = TotpCode(m_secret, m_algorithm, m_digits, m_period, unixTime);
    code.secondsLeft = int(m_period - unixTime % m_period);
    return code;
}

OtpAuthUri::Code OtpAuthUri::codeToCopy(qint64 unixTime) const
{
    // An invalid current code goes back unchanged, so the next code is only asked for when the
    // current one exists.
    const Code current = codeAt(unixTime);
    if (!current.valid() || current.secondsLeft >= 5)
        return current;
    // With 2 seconds left at t, this asks for the code at t + 2, the start of the next period,
    // whose secondsLeft is 30; adding 2 gives 32, counted from now.
    Code next = codeAt(unixTime + current.secondsLeft);
    next.secondsLeft += current.secondsLeft;
    next.next = true;
    return next;
}
