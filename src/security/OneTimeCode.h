#pragma once

#include <QByteArray>
#include <QString>

// Time-based one-time codes (RFC 6238) over the HMAC of the crypto library, and the Base32 form in
// which sites hand out their secrets.

enum class OtpAlgorithm
{
    Sha1,
    Sha256,
    Sha512
};

// The code of the time step that holds unixTime: digits 6 to 8, period in seconds (above 0), the
// secret as raw bytes. Leading zeros are kept ("004217").
QString TotpCode(const QByteArray& secret, OtpAlgorithm algorithm, int digits, int period, qint64 unixTime);

// Decodes a secret as sites show it: upper or lower case, blanks and dashes between groups, with or
// without "=" padding. False for any other character or a length no Base32 text can have.
bool DecodeBase32Secret(const QString& text, QByteArray* secret);
// The secret in upper-case Base32 without padding, the form authenticator apps write.
QString EncodeBase32Secret(const QByteArray& secret);
