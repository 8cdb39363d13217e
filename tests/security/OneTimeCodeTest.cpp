/*
 * Tests the one-time code module: TotpCode against reference rows, OtpAuthUri codes against
 * oathtool run as a separate process, and parsing of otpauth addresses into issuer, account,
 * secret, digits, period and algorithm, with the error each refused address gives. Further tests
 * pin the time rules (no code before a fixed second, seconds left, handing out the next code near
 * a boundary), building an address from a pasted secret, and Base32 round trips. They also cover
 * how OtpNotesLine finds, removes, replaces and reinserts the address line inside free-form notes.
 * Most tables are value-parameterised and named through caseName.
 */
#include "security/OneTimeCode.h"
#include "security/OtpAuthUri.h"
#include "security/OtpNotesLine.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Uses each case's name field as the test name suffix, so every row of a table needs a unique name
// made of letters, digits or underscores.
template <typename Case> std::string caseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// RFC 6238, appendix B: the three reference seeds, 8 digits, 30-second steps.
struct RfcCase
{
    const char* name;
    OtpAlgorithm algorithm;
    qint64 time;
    const char* code;
};

// Repeats the ASCII digits to 70 characters and cuts them to 20, 32 or 64 bytes, the digest length
// of SHA-1, SHA-256 and SHA-512.
QByteArray rfcSeed(OtpAlgorithm algorithm)
{
    const QByteArray digits("1234567890");
    const int length = algorithm == OtpAlgorithm::Sha1 ? 20 : algorithm == OtpAlgorithm::Sha256 ? 32 : 64;
    return digits.repeated(7).left(length);
}

class RfcVectors : public testing::TestWithParam<RfcCase>
{
};

TEST_P(RfcVectors, GiveTheCodeOfTheStandard)
{
    const RfcCase& c = GetParam();
    // The code is compared as text, so leading zeros count, as in the 07081804 row.
    EXPECT_EQ(TotpCode(rfcSeed(c.algorithm), c.algorithm, 8, 30, c.time), QString::fromLatin1(c.code));
}

INSTANTIATE_TEST_SUITE_P(
    Rfc6238, RfcVectors,
    testing::Values(RfcCase{"Sha1At59", OtpAlgorithm::Sha1, 59, "94287082"},
                    RfcCase{"Sha256At59", OtpAlgorithm::Sha256, 59, "46119246"},
                    RfcCase{"Sha512At59", OtpAlgorithm::Sha512, 59, "90693936"},
                    RfcCase{"Sha1At1111111109", OtpAlgorithm::Sha1, 1111111109, "07081804"},
                    RfcCase{"Sha256At1111111109", OtpAlgorithm::Sha256, 1111111109, "68084774"},
                    RfcCase{"Sha512At1111111109", OtpAlgorithm::Sha512, 1111111109, "25091201"},
                    RfcCase{"Sha1At1111111111", OtpAlgorithm::Sha1, 1111111111, "14050471"},
                    RfcCase{"Sha256At1111111111", OtpAlgorithm::Sha256, 1111111111, "67062674"},
                    RfcCase{"Sha512At1111111111", OtpAlgorithm::Sha512, 1111111111, "99943326"},
                    RfcCase{"Sha1At1234567890", OtpAlgorithm::Sha1, 1234567890, "89005924"},
                    RfcCase{"Sha256At1234567890", OtpAlgorithm::Sha256, 1234567890, "91819424"},
                    RfcCase{"Sha512At1234567890", OtpAlgorithm::Sha512, 1234567890, "93441116"},
                    RfcCase{"Sha1At2000000000", OtpAlgorithm::Sha1, 2000000000, "69279037"},
                    RfcCase{"Sha256At2000000000", OtpAlgorithm::Sha256, 2000000000, "90698825"},
                    RfcCase{"Sha512At2000000000", OtpAlgorithm::Sha512, 2000000000, "38618901"},
                    RfcCase{"Sha1At20000000000", OtpAlgorithm::Sha1, 20000000000, "65353130"},
                    RfcCase{"Sha256At20000000000", OtpAlgorithm::Sha256, 20000000000, "77737706"},
                    RfcCase{"Sha512At20000000000", OtpAlgorithm::Sha512, 20000000000, "47863826"}),
    caseName<RfcCase>);

// Codes compared with oathtool, an independent implementation, for secrets of the lengths sites use
// and times around step boundaries.
struct OathCase
{
    const char* name;
    const char* uri;
    qint64 time;
};

class SameAsOathtool : public testing::TestWithParam<OathCase>
{
};

QString oathtoolCode(const OtpAuthUri& uri, qint64 time)
{
    // When the program is not installed, the returned hint cannot equal any code, so each row
    // fails and shows the hint instead of passing.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("oathtool"));
    if (program.isEmpty())
        return QStringLiteral("oathtool missing: run scripts/install-deps.sh");
    // Any algorithm other than Sha1 or Sha256 is named sha512.
    const char* algorithm = uri.algorithm() == OtpAlgorithm::Sha1     ? "sha1"
                            : uri.algorithm() == OtpAlgorithm::Sha256 ? "sha256"
                                                                      : "sha512";
    QProcess oathtool;
    // The secret goes over as hex of the bytes OtpAuthUri decoded, so oathtool computes from the
    // same bytes and only code generation is compared; --now sets the time in seconds.
    oathtool.start(program,
                   {QStringLiteral("--totp=") + QLatin1String(algorithm),
                    QStringLiteral("--digits=%1").arg(uri.digits()),
                    QStringLiteral("--time-step-size=%1s").arg(uri.period()),
                    QStringLiteral("--now=@%1").arg(time), QString::fromLatin1(uri.secret().toHex())});
    // Waits at most ten seconds; output that is missing or cut short then fails the comparison.
    oathtool.waitForFinished(10000);
    // Trimmed to drop the line break after the printed code.
    return QString::fromLatin1(oathtool.readAllStandardOutput()).trimmed();
}

TEST_P(SameAsOathtool, ForTheSecretAndTime)
{
    const OathCase& c = GetParam();
    const OtpAuthUri uri = OtpAuthUri::Parse(QString::fromUtf8(c.uri));
    ASSERT_TRUE(uri.isValid()) << uri.errorText().toStdString();
    // Compares the code part of codeAt with oathtool's output for the same digits, period and
    // algorithm.
    EXPECT_EQ(uri.codeAt(c.time).code, oathtoolCode(uri, c.time));
}

// 1765623600 is a multiple of 30, so ...629 and ...630 sit on either side of a step boundary.
// 2147483647 is the largest signed 32-bit second and 4102444800 lies beyond it, so the time must
// be carried in 64 bits. Period 300 is accepted while 301 is refused below.
INSTANTIATE_TEST_SUITE_P(
    Table, SameAsOathtool,
    testing::Values(
        OathCase{"TenByteSecret", "otpauth://totp/a?secret=JBFHX9CSUMMI2IFV", 1765623600},
        OathCase{"LastSecondOfStep", "otpauth://totp/a?secret=JBFHX9CSUMMI2IFV", 1765623629},
        OathCase{"FirstSecondOfStep", "otpauth://totp/a?secret=JBFHX9CSUMMI2IFV", 1765623630},
        OathCase{"TwentyByteSecret", "otpauth://totp/a?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ", 1700000000},
        OathCase{"ThirtyTwoLetters", "otpauth://totp/a?secret=MFRGGZDFMZTWQ2LKNNWG23TPOBYXE43U", 1600000001},
        OathCase{"Sha256EightDigits",
                 "otpauth://totp/"
                 "a?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZA&algorithm=SHA256&digits=8",
                 1234567890},
        OathCase{"Sha512SevenDigits",
                 "otpauth://totp/a?secret=JBMRJ6EKCWZR0FQOGWITP2VPTILP1DCI&algorithm=SHA512&digits=7",
                 2000000000},
        OathCase{"SixtySecondPeriod", "otpauth://totp/a?secret=JBFHX9CSUMMI2IFV&period=60", 1765623659},
        OathCase{"LongestPeriod", "otpauth://totp/a?secret=JBFHX9CSUMMI2IFV&period=300", 1765623999},
        OathCase{"LeadingZeroCode", "otpauth://totp/a?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ", 1111111109},
        OathCase{"Year2038", "otpauth://totp/a?secret=KRSXG5CTMVRXEZLUKN2XAZLSKNSWG4TFOQ", 2147483647},
        OathCase{"After2038", "otpauth://totp/a?secret=KRSXG5CTMVRXEZLUKN2XAZLSKNSWG4TFOQ", 4102444800}),
    caseName<OathCase>);

// Addresses as authenticator apps and sites write them.
struct UriCase
{
    const char* name;
    const char* uri;
    const char* issuer;
    const char* account;
    const char* secretHex;
    int digits;
    int period;
    OtpAlgorithm algorithm;
};

class ReadsUri : public testing::TestWithParam<UriCase>
{
};

// Each field is checked on its own, so a failing row shows which one was read wrongly; the secret
// is compared as hex of the decoded bytes.
TEST_P(ReadsUri, WithItsParameters)
{
    const UriCase& c = GetParam();
    const OtpAuthUri uri = OtpAuthUri::Parse(QString::fromUtf8(c.uri));
    ASSERT_TRUE(uri.isValid()) << uri.errorText().toStdString();
    EXPECT_EQ(uri.issuer(), QString::fromUtf8(c.issuer));
    EXPECT_EQ(uri.account(), QString::fromUtf8(c.account));
    EXPECT_EQ(uri.secret().toHex(), QByteArray(c.secretHex));
    EXPECT_EQ(uri.digits(), c.digits);
    EXPECT_EQ(uri.period(), c.period);
    EXPECT_EQ(uri.algorithm(), c.algorithm);
}

// The rows show that an issuer parameter overrides the issuer in the label, and an encoded colon
// splits the label, with the blank after it dropped. Algorithm names are read regardless of case
// or a dash. Blanks and lower case in the secret are accepted, and so is trailing '=' padding.
// Scheme and type also match in upper case. Unknown parameters are ignored, even one without '='.
// Without a label, issuer and account are empty, and blanks around the address are trimmed.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadsUri,
    testing::Values(
        UriCase{"Defaults", "otpauth://totp/alice?secret=JBFHX9CSUMMI2IFV", "", "alice",
                "482e311b19f1873d4a09", 6, 30, OtpAlgorithm::Sha1},
        UriCase{"IssuerInLabel", "otpauth://totp/Example:alice@example.com?secret=JBFHX9CSUMMI2IFV",
                "Example", "alice@example.com", "482e311b19f1873d4a09", 6, 30, OtpAlgorithm::Sha1},
        UriCase{"IssuerEncodedColonAndSpace", "otpauth://totp/Big%20Bank%3A%20alice?secret=JBFHX9CSUMMI2IFV",
                "Big Bank", "alice", "482e311b19f1873d4a09", 6, 30, OtpAlgorithm::Sha1},
        UriCase{"IssuerParameterWins", "otpauth://totp/Old:alice?secret=JBFHX9CSUMMI2IFV&issuer=New%20Name",
                "New Name", "alice", "482e311b19f1873d4a09", 6, 30, OtpAlgorithm::Sha1},
        UriCase{"IssuerParameterOnly", "otpauth://totp/alice?issuer=Example&secret=JBFHX9CSUMMI2IFV",
                "Example", "alice", "482e311b19f1873d4a09", 6, 30, OtpAlgorithm::Sha1},
        UriCase{"AllParameters",
                "otpauth://totp/ACME:bob?secret=JBFHX9CSUMMI2IFV&algorithm=SHA512&digits=8&period=60", "ACME",
                "bob", "482e311b19f1873d4a09", 8, 60, OtpAlgorithm::Sha512},
        UriCase{"LowerCaseAlgorithmAndDash",
                "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&algorithm=sha-256&digits=7", "", "x",
                "482e311b19f1873d4a09", 7, 30, OtpAlgorithm::Sha256},
        UriCase{"LowerCaseSecretWithSpaces", "otpauth://totp/x?secret=jbsw%20y3dp%20ehpk%203pxp", "", "x",
                "482e311b19f1873d4a09", 6, 30, OtpAlgorithm::Sha1},
        UriCase{"PaddedSecret", "otpauth://totp/x?secret=JBROZ3TXTNFO7IKFAA%3D%3D%3D%3D%3D%3D", "", "x",
                "482e311b19f1873d4a0921", 6, 30, OtpAlgorithm::Sha1},
        UriCase{"UpperCaseSchemeAndUnknownParameters",
                "OTPAUTH://TOTP/x?image=https%3A%2F%2Fa.example%2Fi.png&secret=JBFHX9CSUMMI2IFV&foo", "", "x",
                "482e311b19f1873d4a09", 6, 30, OtpAlgorithm::Sha1},
        UriCase{"Utf8Label", "otpauth://totp/B%C3%BCro:j%C3%B6rg?secret=JBFHX9CSUMMI2IFV", "Büro", "jörg",
                "482e311b19f1873d4a09", 6, 30, OtpAlgorithm::Sha1},
        UriCase{"NoLabel", "otpauth://totp?secret=JBFHX9CSUMMI2IFV", "", "", "482e311b19f1873d4a09", 6, 30,
                OtpAlgorithm::Sha1},
        UriCase{"SurroundingBlanks", "  otpauth://totp/x?secret=JBFHX9CSUMMI2IFV \t", "", "x",
                "482e311b19f1873d4a09", 6, 30, OtpAlgorithm::Sha1}),
    caseName<UriCase>);

struct BadCase
{
    const char* name;
    const char* uri;
    OtpAuthUri::Error error;
};

class RefusesUri : public testing::TestWithParam<BadCase>
{
};

// A refused address must report its specific reason and yield no valid code, even at a time that
// works for valid addresses.
TEST_P(RefusesUri, WithTheReason)
{
    const OtpAuthUri uri = OtpAuthUri::Parse(QString::fromUtf8(GetParam().uri));
    EXPECT_FALSE(uri.isValid());
    EXPECT_EQ(uri.error(), GetParam().error);
    EXPECT_FALSE(uri.codeAt(1765623600).valid());
}

// An empty string, another scheme, hotp, a type that merely starts with totp and a second line all
// count as NotTotp, and an empty secret counts as missing, not bad. A '1' (outside the Base32
// alphabet), '=' inside the secret, or 17 characters (a length Base32 cannot end on) are bad.
// Thirteen characters, 8 bytes, are too short, while the 16-character secret of 10 bytes passes.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusesUri,
    testing::Values(
        BadCase{"Empty", "", OtpAuthUri::Error::NotTotp},
        BadCase{"CounterBased", "otpauth://hotp/x?secret=JBFHX9CSUMMI2IFV&counter=1",
                OtpAuthUri::Error::NotTotp},
        BadCase{"OtherScheme", "https://example.com/?secret=JBFHX9CSUMMI2IFV", OtpAuthUri::Error::NotTotp},
        BadCase{"TypeRunsOn", "otpauth://totpx/a?secret=JBFHX9CSUMMI2IFV", OtpAuthUri::Error::NotTotp},
        BadCase{"TwoLines", "otpauth://totp/a?secret=JBFHX9CSUMMI2IFV\nmore", OtpAuthUri::Error::NotTotp},
        BadCase{"NoSecret", "otpauth://totp/a?issuer=x", OtpAuthUri::Error::NoSecret},
        BadCase{"EmptySecret", "otpauth://totp/a?secret=&issuer=x", OtpAuthUri::Error::NoSecret},
        BadCase{"NotBase32", "otpauth://totp/a?secret=JBRUF4RFHVWA9RB8", OtpAuthUri::Error::BadSecret},
        BadCase{"ImpossibleLength", "otpauth://totp/a?secret=JBIQC4DYCQGB3JBMA",
                OtpAuthUri::Error::BadSecret},
        BadCase{"PaddingInside", "otpauth://totp/a?secret=JBSW%3DY3DPEHPK3PXP", OtpAuthUri::Error::BadSecret},
        BadCase{"ShortSecret", "otpauth://totp/a?secret=JBSWY3DPEHPK3", OtpAuthUri::Error::ShortSecret},
        BadCase{"FiveDigits", "otpauth://totp/a?secret=JBFHX9CSUMMI2IFV&digits=5",
                OtpAuthUri::Error::BadDigits},
        BadCase{"NineDigits", "otpauth://totp/a?secret=JBFHX9CSUMMI2IFV&digits=9",
                OtpAuthUri::Error::BadDigits},
        BadCase{"DigitsNotANumber", "otpauth://totp/a?secret=JBFHX9CSUMMI2IFV&digits=six",
                OtpAuthUri::Error::BadDigits},
        BadCase{"PeriodZero", "otpauth://totp/a?secret=JBFHX9CSUMMI2IFV&period=0",
                OtpAuthUri::Error::BadPeriod},
        BadCase{"PeriodOver300", "otpauth://totp/a?secret=JBFHX9CSUMMI2IFV&period=301",
                OtpAuthUri::Error::BadPeriod},
        BadCase{"PeriodNegative", "otpauth://totp/a?secret=JBFHX9CSUMMI2IFV&period=-30",
                OtpAuthUri::Error::BadPeriod},
        BadCase{"Md5", "otpauth://totp/a?secret=JBFHX9CSUMMI2IFV&algorithm=MD5",
                OtpAuthUri::Error::BadAlgorithm},
        BadCase{"BrokenEscapeInLabel", "otpauth://totp/a%2?secret=JBFHX9CSUMMI2IFV",
                OtpAuthUri::Error::BadEncoding},
        BadCase{"BrokenEscapeInValue", "otpauth://totp/a?secret=JBFHX9CSUMMI2IFV&issuer=%zz",
                OtpAuthUri::Error::BadEncoding},
        BadCase{"NotUtf8", "otpauth://totp/%FF%FE?secret=JBFHX9CSUMMI2IFV", OtpAuthUri::Error::BadEncoding}),
    caseName<BadCase>);

TEST(OneTimeCode, ClockBeforeTheYear2000GivesNoCode)
{
    const OtpAuthUri uri = OtpAuthUri::Parse(QStringLiteral("otpauth://totp/a?secret=JBFHX9CSUMMI2IFV"));
    ASSERT_TRUE(uri.isValid());
    // 946684799 is the last refused second and 946684800 the first accepted one; zero and negative
    // times are refused as well.
    EXPECT_FALSE(uri.codeAt(946684799).valid());
    EXPECT_FALSE(uri.codeAt(0).valid());
    EXPECT_FALSE(uri.codeAt(-5).valid());
    EXPECT_TRUE(uri.codeAt(946684800).valid());
}

TEST(OneTimeCode, SecondsLeftCountDownToTheStepBoundary)
{
    const OtpAuthUri uri = OtpAuthUri::Parse(QStringLiteral("otpauth://totp/a?secret=JBFHX9CSUMMI2IFV"));
    // secondsLeft counts down within a step: the first second has all 30 left and the last second
    // has 1.
    EXPECT_EQ(uri.codeAt(1765623600).secondsLeft, 30);
    EXPECT_EQ(uri.codeAt(1765623629).secondsLeft, 1);
    // The next code is the one the step after the boundary gives.
    const OtpAuthUri::Code last = uri.codeAt(1765623629);
    // Adding secondsLeft reaches the next step's first second, whose code differs from this one
    // and matches the code at that step's last second, 1765623659.
    EXPECT_NE(uri.codeAt(1765623629 + last.secondsLeft).code, last.code);
    EXPECT_EQ(uri.codeAt(1765623629 + last.secondsLeft).code, uri.codeAt(1765623659).code);
}

TEST(OneTimeCode, ACopyInTheLastFourSecondsHandsOutTheNextCode)
{
    const OtpAuthUri uri = OtpAuthUri::Parse(QStringLiteral("otpauth://totp/a?secret=JBFHX9CSUMMI2IFV"));
    // stepStart is a multiple of 30, so stepStart + 25 leaves 5 seconds and stepStart + 26 leaves
    // 4; the switch lies between them.
    const qint64 stepStart = 1765623600;
    const OtpAuthUri::Code early = uri.codeToCopy(stepStart + 25); // 5 s left: still this one
    EXPECT_FALSE(early.next);
    EXPECT_EQ(early.code, uri.codeAt(stepStart).code);
    EXPECT_EQ(early.secondsLeft, 5);
    const OtpAuthUri::Code late = uri.codeToCopy(stepStart + 26); // 4 s left: the next one
    EXPECT_TRUE(late.next);
    // The handed-out code is the one codeAt gives 30 seconds after stepStart, with next set so the
    // caller can tell the two apart.
    EXPECT_EQ(late.code, uri.codeAt(stepStart + 30).code);
    // Cleared when the copied code's own period ends: 4 s of this one and the 30 of the next.
    EXPECT_EQ(late.secondsLeft, 34);
}

// What the editor takes from a site's set-up page.
TEST(OneTimeCode, PastedSecretBecomesAnAddressThatReadsBack)
{
    // A bare secret with blanks and lower case is cleaned and combined with issuer and account
    // into a new address; the blank becomes %20, @ becomes %40, and the issuer appears both in the
    // label and as a parameter.
    const OtpAuthUri pasted =
        OtpAuthUri::FromInput(QStringLiteral(" jbsw y3dp ehpk 3pxp "), QStringLiteral("Big Bank"),
                              QStringLiteral("alice@example.com"));
    ASSERT_TRUE(pasted.isValid());
    EXPECT_EQ(pasted.text(), QStringLiteral("otpauth://totp/Big%20Bank:alice%40example.com?secret="
                                            "JBFHX9CSUMMI2IFV&issuer=Big%20Bank"));
    // Reading the built address back must give the same issuer, account and secret bytes, so
    // text() and Parse agree.
    const OtpAuthUri read = OtpAuthUri::Parse(pasted.text());
    ASSERT_TRUE(read.isValid());
    EXPECT_EQ(read.issuer(), QStringLiteral("Big Bank"));
    EXPECT_EQ(read.account(), QStringLiteral("alice@example.com"));
    EXPECT_EQ(read.secret(), pasted.secret());

    // A pasted address is kept as it was written (unknown parameters included).
    const QString address = QStringLiteral("otpauth://totp/X:y?secret=JBFHX9CSUMMI2IFV&image=z");
    // Only surrounding blanks are trimmed from a pasted address, and the empty issuer and account
    // arguments leave it as written.
    EXPECT_EQ(OtpAuthUri::FromInput(address + QStringLiteral("  "), {}, {}).text(), address);

    // Eight Base32 characters give 5 bytes, which is too short. A pasted address goes through the
    // address checks, so 10 digits is refused as BadDigits.
    EXPECT_EQ(OtpAuthUri::FromInput(QStringLiteral("JBSWY3DP"), {}, {}).error(),
              OtpAuthUri::Error::ShortSecret);
    EXPECT_EQ(OtpAuthUri::FromInput(QStringLiteral("not a secret!"), {}, {}).error(),
              OtpAuthUri::Error::BadSecret);
    EXPECT_EQ(OtpAuthUri::FromInput(QStringLiteral("https://example.com/x"), {}, {}).error(),
              OtpAuthUri::Error::NotTotp);
    EXPECT_EQ(
        OtpAuthUri::FromInput(QStringLiteral("otpauth://totp/a?secret=JBFHX9CSUMMI2IFV&digits=10"), {}, {})
            .error(),
        OtpAuthUri::Error::BadDigits);
}

TEST(OneTimeCode, Base32RoundTripsEveryLength)
{
    QByteArray bytes;
    // Each pass appends one byte, char(length * 37) wrapped, so lengths 1 to 40 cover every
    // remainder of Base32's 5-byte group; lower-casing the encoded text checks that decoding
    // ignores case.
    for (int length = 1; length <= 40; ++length) {
        bytes.append(char(length * 37));
        QByteArray back;
        ASSERT_TRUE(DecodeBase32Secret(EncodeBase32Secret(bytes).toLower(), &back)) << length;
        EXPECT_EQ(back, bytes) << length;
    }
}

TEST(NotesLineInsert, PutsTheLineBackWhereRemoveTookItFrom)
{
    const QString uri = QStringLiteral("otpauth://totp/a?secret=S");
    for (const QString& notes :
         {QStringLiteral("a\n") + uri + QStringLiteral("\nb"), uri + QStringLiteral("\na\nb"),
          QStringLiteral("a\nb\n") + uri, uri, QStringLiteral("a\r\n") + uri + QStringLiteral("\r\nb")}) {
        // The index comes from Find before removal; InsertAt must put the line back there with the
        // notes' own line breaks, CRLF included.
        const int index = OtpNotesLine::Find(notes).lineIndex();
        EXPECT_EQ(OtpNotesLine::InsertAt(OtpNotesLine::Remove(notes), uri, index), notes)
            << notes.toStdString();
    }
    // Past the end of notes that were shortened meanwhile: the last line.
    EXPECT_EQ(OtpNotesLine::InsertAt(QStringLiteral("a"), uri, 5), QStringLiteral("a\n") + uri);
    // A negative index also appends; the notes already end with a line break, so none is added.
    EXPECT_EQ(OtpNotesLine::InsertAt(QStringLiteral("a\n"), uri, -1), QStringLiteral("a\n") + uri);
}

struct NotesCase
{
    const char* name;
    const char* notes;
    const char* found; // "" when there is no line
    const char* without;
    const char* with; // the notes after Put("otpauth://totp/new?secret=X")
};

class NotesLine : public testing::TestWithParam<NotesCase>
{
};

TEST_P(NotesLine, IsFoundRemovedAndPut)
{
    const NotesCase& c = GetParam();
    const QString notes = QString::fromUtf8(c.notes);
    EXPECT_EQ(OtpNotesLine::Find(notes).uri(), QString::fromUtf8(c.found));
    // found() must be true exactly when the expected address is non-empty.
    EXPECT_EQ(OtpNotesLine::Find(notes).found(), *c.found != 0);
    EXPECT_EQ(OtpNotesLine::Remove(notes), QString::fromUtf8(c.without));
    EXPECT_EQ(OtpNotesLine::Put(notes, QStringLiteral("otpauth://totp/new?secret=X")),
              QString::fromUtf8(c.with));
    // Masking with *** must hide the secret value of a found line.
    if (OtpNotesLine::Find(notes).found()) {
        EXPECT_FALSE(OtpNotesLine::Masked(notes, QStringLiteral("***")).contains(QStringLiteral("secret=S")));
    }
}

// A found address is returned trimmed, and Remove drops its whole line with one adjoining line
// break. Put replaces a found line in place, or else appends one using the notes' LF or CRLF
// style. Only the first of two addresses counts, and upper case is found. An address after other
// text on its line, or an hotp one, is not found.
INSTANTIATE_TEST_SUITE_P(
    Table, NotesLine,
    testing::Values(NotesCase{"EmptyNotes", "", "", "", "otpauth://totp/new?secret=X"},
                    NotesCase{"NoLine", "pin 1234", "", "pin 1234", "pin 1234\notpauth://totp/new?secret=X"},
                    NotesCase{"NoLineCrLf", "a\r\nb", "", "a\r\nb", "a\r\nb\r\notpauth://totp/new?secret=X"},
                    NotesCase{"OnlyLine", "otpauth://totp/a?secret=S", "otpauth://totp/a?secret=S", "",
                              "otpauth://totp/new?secret=X"},
                    NotesCase{"MiddleLineIndented", "a\n  otpauth://totp/a?secret=S  \nb",
                              "otpauth://totp/a?secret=S", "a\nb", "a\notpauth://totp/new?secret=X\nb"},
                    NotesCase{"LastLineCrLf", "a\r\nOTPAUTH://TOTP/a?secret=S", "OTPAUTH://TOTP/a?secret=S",
                              "a", "a\r\notpauth://totp/new?secret=X"},
                    NotesCase{"FirstOfTwo", "otpauth://totp/a?secret=S\r\notpauth://totp/b?secret=T",
                              "otpauth://totp/a?secret=S", "otpauth://totp/b?secret=T",
                              "otpauth://totp/new?secret=X\r\notpauth://totp/b?secret=T"},
                    NotesCase{"InsideTextIsNoLine", "see otpauth://totp/a?secret=S", "",
                              "see otpauth://totp/a?secret=S",
                              "see otpauth://totp/a?secret=S\notpauth://totp/new?secret=X"},
                    NotesCase{"CounterBasedIsNoLine", "otpauth://hotp/a?secret=S", "",
                              "otpauth://hotp/a?secret=S",
                              "otpauth://hotp/a?secret=S\notpauth://totp/new?secret=X"}),
    caseName<NotesCase>);

} // namespace
