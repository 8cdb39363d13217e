// libFuzzer target for the one-time-code set-up: otpauth addresses and bare secrets as users paste
// them or other programs export them, and the notes line that holds the address. The input is UTF-8
// text; what reads as a working code must give codes, and what the program writes must read back.
#include "FuzzSupport.h"
#include "security/OneTimeCode.h"
#include "security/OtpAuthUri.h"
#include "security/OtpNotesLine.h"

#include <QByteArray>

namespace {

// 2026-12-13 12:00 UTC: a usable clock.
constexpr qint64 kNow = 1797163200;

void checkWorking(const OtpAuthUri& uri)
{
    if (!uri.isValid()) {
        uri.errorText();
        Require(!uri.codeAt(kNow).valid());
        return;
    }
    Require(uri.secret().size() >= 10);
    Require(uri.digits() >= 6 && uri.digits() <= 8);
    Require(uri.period() >= 1 && uri.period() <= 300);
    const OtpAuthUri::Code code = uri.codeAt(kNow);
    Require(code.valid() && code.code.size() == uri.digits());
    Require(code.secondsLeft >= 1 && code.secondsLeft <= uri.period());
    uri.codeToCopy(kNow);
    // The address stored for it reads back as the same code.
    const OtpAuthUri again = OtpAuthUri::Parse(uri.text());
    Require(again.isValid() && again.secret() == uri.secret() && again.codeAt(kNow).code == code.code);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    LoadEnglishTexts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    checkWorking(OtpAuthUri::Parse(text));
    checkWorking(OtpAuthUri::FromInput(text, QStringLiteral("Issuer"), QStringLiteral("ann@example.org")));

    // An exported value becomes a notes line, kept even when malformed.
    checkWorking(OtpAuthUri::Parse(
        OtpAuthUri::LineFromExport(text, QStringLiteral("Is:suer"), QStringLiteral("a b"))));

    QByteArray secret;
    if (DecodeBase32Secret(text, &secret)) {
        QByteArray back;
        Require(DecodeBase32Secret(EncodeBase32Secret(secret), &back) && back == secret);
    }

    // The text as notes: the line is found, replaced, removed and masked where it stands.
    const OtpNotesLine found = OtpNotesLine::Find(text);
    const QString address = QStringLiteral("otpauth://totp/x?secret=JBSWY3DPEHPK3PXPJBSWY3DP");
    const QString put = OtpNotesLine::Put(text, address);
    Require(OtpNotesLine::Find(put).uri() == address);
    const QString removed = OtpNotesLine::Remove(text);
    Require(!found.found() || removed.size() < text.size());
    OtpNotesLine::InsertAt(removed, found.uri(), found.lineIndex());
    const QString masked = OtpNotesLine::Masked(text, QStringLiteral("****"));
    Require(!OtpNotesLine::Find(masked).uri().contains(QStringLiteral("secret")));
    return 0;
}
