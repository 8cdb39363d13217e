#include "security/OneTimeCode.h"

#include <botan/base32.h>
#include <botan/exceptn.h>
#include <botan/otp.h>

namespace {

const char* hashName(OtpAlgorithm algorithm)
{
    switch (algorithm) {
    case OtpAlgorithm::Sha256:
        return "SHA-256";
    case OtpAlgorithm::Sha512:
        return "SHA-512";
    case OtpAlgorithm::Sha1:
        break;
    }
    return "SHA-1";
}

} // namespace

QString TotpCode(const QByteArray& secret, OtpAlgorithm algorithm, int digits, int period, qint64 unixTime)
{
    // RFC 6238 is HOTP over the number of the time step. The library's own TOTP class refuses a
    // step of 300 s, which authenticator apps accept, so the step is counted here.
    Botan::HOTP hotp(reinterpret_cast<const uint8_t*>(secret.constData()), size_t(secret.size()),
                     hashName(algorithm), size_t(digits));
    const uint32_t code = hotp.generate_hotp(uint64_t(unixTime / period));
    return QStringLiteral("%1").arg(code, digits, 10, QLatin1Char('0'));
}

bool DecodeBase32Secret(const QString& text, QByteArray* secret)
{
    QByteArray letters;
    for (const QChar c : text) {
        if (c.isSpace() || c == QLatin1Char('-'))
            continue;
        const char latin = c.toUpper().toLatin1();
        if ((latin >= 'A' && latin <= 'Z') || (latin >= '2' && latin <= '7'))
            letters.append(latin);
        else if (latin == '=')
            letters.append(latin);
        else
            return false;
    }
    // Padding only at the end; the library wants whole groups of eight, so it is added back.
    while (letters.endsWith('='))
        letters.chop(1);
    if (letters.isEmpty() || letters.contains('='))
        return false;
    // 1, 3 and 6 letters past the last whole group encode no whole byte.
    const int rest = letters.size() % 8;
    if (rest == 1 || rest == 3 || rest == 6)
        return false;
    if (rest != 0)
        letters.append(QByteArray(8 - rest, '='));
    try {
        const Botan::secure_vector<uint8_t> bytes =
            Botan::base32_decode(letters.constData(), size_t(letters.size()));
        *secret = QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
        return true;
    } catch (const Botan::Exception&) {
        return false;
    }
}

QString EncodeBase32Secret(const QByteArray& secret)
{
    QString text = QString::fromStdString(
        Botan::base32_encode(reinterpret_cast<const uint8_t*>(secret.constData()), size_t(secret.size())));
    while (text.endsWith(QLatin1Char('=')))
        text.chop(1);
    return text;
}
