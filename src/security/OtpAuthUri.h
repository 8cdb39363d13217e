#pragma once

#include "security/OneTimeCode.h"

#include <QByteArray>
#include <QString>

// One-time-code set-up of an entry: an "otpauth://totp/ISSUER:ACCOUNT?secret=...&issuer=...&
// algorithm=...&digits=...&period=..." address, the form authenticator apps export and read. It lives
// on a line of its own in the entry's notes, so that it is encrypted with them and travels with sync
// and backup in every build of the file format.
class OtpAuthUri
{
public:
    enum class Error
    {
        None,
        NotTotp,      // not an otpauth://totp address
        BadEncoding,  // a "%" not followed by two hex digits, or text that is not UTF-8
        NoSecret,     // no secret parameter
        BadSecret,    // the secret is not Base32
        ShortSecret,  // under 10 bytes: too weak to trust
        BadDigits,    // not 6, 7 or 8
        BadPeriod,    // not 1 to 300 seconds
        BadAlgorithm, // not SHA1, SHA256 or SHA512
    };

    // Reads an address; a malformed one answers with error() set and is never a working code.
    static OtpAuthUri Parse(const QString& text);
    // What a user pastes in the editor: an otpauth address, or a bare Base32 secret (the default
    // parameters, labelled with the entry's title and user name).
    static OtpAuthUri FromInput(const QString& text, const QString& issuer, const QString& account);

    // The notes line for what another program exported as an entry's one-time code: its otpauth
    // address as it stands, or an address made from a bare secret. A malformed value is kept in an
    // address too (the secret percent-encoded), so that nothing is lost and the health report and
    // the details panel call it invalid.
    static QString LineFromExport(const QString& value, const QString& issuer, const QString& account);

    bool isValid() const { return m_error == Error::None; }
    Error error() const { return m_error; }
    // The reason for the user, in the chosen language.
    QString errorText() const;

    QString issuer() const { return m_issuer; }
    QString account() const { return m_account; }
    QByteArray secret() const { return m_secret; }
    int digits() const { return m_digits; }
    int period() const { return m_period; }
    OtpAlgorithm algorithm() const { return m_algorithm; }

    // The address to store: the text as read when it was read, otherwise built from the values.
    QString text() const { return m_text; }

    // The code at this time with the seconds left in its period; no code for a malformed address or
    // a clock before the year 2000 (which would make every code wrong).
    struct Code
    {
        QString code;
        int secondsLeft = 0;
        bool next = false; // the code of the period after the current one
        bool valid() const { return !code.isEmpty(); }
    };
    Code codeAt(qint64 unixTime) const;
    // The code to hand out for a copy: the current one, or the next one when the current one has
    // under 5 seconds left (it would expire before the user has pasted it). secondsLeft is the time
    // until the handed-out code's period ends.
    Code codeToCopy(qint64 unixTime) const;
    static bool ClockUsable(qint64 unixTime);

private:
    QString buildText() const;

    Error m_error = Error::NotTotp;
    QString m_issuer;
    QString m_account;
    QByteArray m_secret;
    int m_digits = 6;
    int m_period = 30;
    OtpAlgorithm m_algorithm = OtpAlgorithm::Sha1;
    QString m_text;
};
