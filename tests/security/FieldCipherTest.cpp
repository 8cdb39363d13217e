#include "security/FieldCipher.h"
#include "CaseText.h"

#include "security/Base64Decoders.h"
#include "security/KDFx.h"
#include "security/cmCTSx.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <thread>
#include <vector>

namespace {

QString U(const char16_t* text)
{
    return QString::fromUtf16(text);
}

QString Latin(const char* text)
{
    return QString::fromLatin1(text);
}

// The verification constant encrypted under "correct horse battery staple" with the fixed seed: the
// database key of that master password, and a realistic 168-character key for item fields.
const char* const kDatabaseKey = "7fASfaUhgiPTbC8p+yxhe6oSbiWrAnhq9CCW4mfkDWWQhJm/"
                                 "tMsi2ds65GtEXKz+WWhIbNvVPE3hKniAlILMtPWY3hfzm/NbPrgLlmc4oh"
                                 "LWJNYgklRuP0CE70tXR2ZUT//giNhWWh4HVp3rk0kWqNsAKHhazcYK3SGoAQjz";

std::size_t StoredLength(int codeUnits)
{
    return 4 * ((2 * codeUnits + 48 + 2) / 3);
}

// Fixed-seed results, computed once by a separate implementation written from the format's
// description; any change to these is a change of the stored format.
struct KnownAnswer
{
    const char16_t* text;
    const char16_t* key;
    const char* stored;
};

// Shown in the case list instead of the case's bytes.
void PrintTo(const KnownAnswer& c, std::ostream* os)
{
    *os << CaseText(QString::fromUtf16(c.text));
}

const KnownAnswer kKnownAnswers[] = {
    {u"", u"", "7fASfaUhgiPTbC8p+yxhe3bmP9e5jRQFKqHlkue0W2DZwOdz7DDOJVoTp8181C5V"},
    {u"hello", u"pw", "7fASfaUhgiPTbC8p+yxhe7pilds/HAXjGtE7VqKqIqMEaTXZs1jLUVVL0sN2gs1knnlsskJLLOwTiw=="},
    {u"12345678", u"k",
     "7fASfaUhgiPTbC8p+yxheyjg739vCdjL+w3WIlFmezY8kzBphH7HJRDlVPV0+LerXmcvvUgULv2K4mr870zu3A=="},
    {u"Grüße 😀 it's", u"Schlüssel",
     "7fASfaUhgiPTbC8p+yxhe7ADJ2FpqbGHvLLOi8aU0vb2YMbrEhoKiDohtpxNw8vF82tuP8K5NkGaBe4q2RZcWnAuhUz8nuDP8To="},
    {u"Trelvani database key verification text", u"",
     "7fASfaUhgiPTbC8p+yxhey+h09+38xPqvREXVH2XlGREsNAIXO/04YAndHLHyUIqMnY/"
     "CJzAMMzlD7VbKz3sc43sIxqV5uBJfW+KL0CgcUrg"
     "6vVIdvDIdjX0HZOi0vkFhVp3ASbZOV8YR9P+IlNEFU99dRgG8oGuwn1atzni"},
    {u"O'Brien's 17 unit", nullptr,
     "7fASfaUhgiPTbC8p+yxheyDLyINun0YWO2IhWOtsgwJYPfPXmlDcywk+qaSnXkAGBGTbRFP+"
     "hmECAR4Ka3tCsAq4XCGeSzXFBfVvx8v5LPBd"
     "DA=="},
};

QString KeyOf(const KnownAnswer& answer)
{
    return answer.key ? U(answer.key) : Latin(kDatabaseKey);
}

class FieldCipherKnownAnswers : public testing::TestWithParam<KnownAnswer>
{
};

TEST_P(FieldCipherKnownAnswers, FixedSeedGivesPinnedTextThatDecryptsAndVerifies)
{
    const KnownAnswer& answer = GetParam();
    const QString stored = Latin(answer.stored);
    EXPECT_EQ(EncryptText(U(answer.text), KeyOf(answer), false), stored);
    EXPECT_EQ(DecryptText(stored, KeyOf(answer)), U(answer.text));
    EXPECT_TRUE(CheckDecryptText(stored, KeyOf(answer)));
}

INSTANTIATE_TEST_SUITE_P(Pinned, FieldCipherKnownAnswers, testing::ValuesIn(kKnownAnswers));

TEST(FieldCipher, DatabaseKeyIsTheVerificationConstantUnderTheMasterPassword)
{
    const QString constant = Latin(kVerificationConstant);
    ASSERT_EQ(constant.size(), 39);
    for (const QChar c : constant)
        EXPECT_TRUE(c.unicode() >= 0x20 && c.unicode() < 0x7F);
    const QString key = EncryptText(constant, QStringLiteral("correct horse battery staple"), false);
    EXPECT_EQ(key, Latin(kDatabaseKey));
    EXPECT_EQ(key.size(), 168);
}

// Round trips over every tail length (0 to 17 code units) under an empty, a short and a 168-character
// key. The texts mix apostrophes, Latin-1 letters and surrogate pairs.
QString SampleText(int units)
{
    const QString pattern = U(u"'a😀é\"b𝄞'Ω");
    QString text;
    while (text.size() < units)
        text += pattern;
    text.truncate(units);
    if (!text.isEmpty() && text.back().isHighSurrogate())
        text.back() = QLatin1Char('\'');
    return text;
}

struct RoundTripCase
{
    int units;
    const char* keyName;
    const char* key;
};

// Shown in the case list instead of the key's address.
void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.units << " units " << c.keyName;
}

std::vector<RoundTripCase> RoundTripCases()
{
    std::vector<RoundTripCase> cases;
    for (int units = 0; units < 18; ++units) {
        for (const auto& [name, key] : {std::pair{"empty key", ""}, std::pair{"short key", "k"},
                                        std::pair{"database key", kDatabaseKey}})
            cases.push_back({units, name, key});
    }
    return cases;
}

class FieldCipherRoundTrip : public testing::TestWithParam<RoundTripCase>
{
protected:
    QString text() const { return SampleText(GetParam().units); }
    QString key() const { return Latin(GetParam().key); }
};

TEST_P(FieldCipherRoundTrip, RandomSeedRoundTripsWithTheStoredLength)
{
    const QString stored = EncryptText(text(), key());
    EXPECT_EQ(static_cast<std::size_t>(stored.size()), StoredLength(text().size()));
    EXPECT_EQ(DecryptText(stored, key()), text());
    EXPECT_TRUE(CheckDecryptText(stored, key()));
}

TEST_P(FieldCipherRoundTrip, WrongKeyGivesSameLengthAndFailsTheCheck)
{
    const QString stored = EncryptText(text(), key());
    const QString wrongKey = key() + QLatin1Char('x');
    const QString wrong = DecryptText(stored, wrongKey);
    EXPECT_EQ(wrong.size(), text().size());
    if (!text().isEmpty()) {
        EXPECT_NE(wrong, text());
    }
    EXPECT_FALSE(CheckDecryptText(stored, wrongKey));
}

INSTANTIATE_TEST_SUITE_P(AllTailLengths, FieldCipherRoundTrip, testing::ValuesIn(RoundTripCases()));

TEST(FieldCipher, StoredLengthsOfTheFormat)
{
    EXPECT_EQ(EncryptText(QString(), QString()).size(), 64);
    EXPECT_EQ(EncryptText(Latin(kVerificationConstant), QStringLiteral("pw")).size(), 168);
    EXPECT_EQ(EncryptText(QString(201, QLatin1Char('x')), Latin(kDatabaseKey)).size(), 600);
}

TEST(FieldCipher, SurrogatePairsAndLoneSurrogatesComeBackAsTheyWere)
{
    // Code units are stored as they are: a lone surrogate is kept too, not replaced.
    const QString pairs = U(u"😀𝄞🔑");
    const QString lone = QString(QChar(0xD800)) + QLatin1Char('a') + QChar(0xDFFF);
    for (const QString& text : {pairs, lone})
        EXPECT_EQ(DecryptText(EncryptText(text, QStringLiteral("k")), QStringLiteral("k")), text);
}

TEST(FieldCipher, FixedSeedIsDeterministicAndRandomSeedsDiffer)
{
    const QString text = QStringLiteral("same text");
    const QString key = QStringLiteral("same key");
    EXPECT_EQ(EncryptText(text, key, false), EncryptText(text, key, false));

    const QString a = EncryptText(text, key);
    const QString b = EncryptText(text, key);
    EXPECT_NE(a, b);
    // The seeds themselves differ (the first 16 bytes), and neither is the fixed one.
    const QByteArray fixedSeed = DecodeFieldBase64(EncryptText(text, key, false)).left(16);
    EXPECT_NE(DecodeFieldBase64(a).left(16), DecodeFieldBase64(b).left(16));
    EXPECT_NE(DecodeFieldBase64(a).left(16), fixedSeed);
    EXPECT_EQ(DecryptText(a, key), text);
    EXPECT_EQ(DecryptText(b, key), text);
}

// Changes every byte of stored values of 1 to 40 code units: seed, full blocks, tail, tag. With a tail
// of t = 2 * (L mod 8) bytes, the first t bytes of each full block do not reach the tag (the tail shifts
// them out of the feedback register before the tag is made); such a change garbles the tail, and the
// frame's end there refuses it. What neither sees: when t is 10 or more, the tail also holds text
// bytes before the frame's end, and a change in the first t - 8 bytes of a full block other than the
// first garbles that block, the same byte of the later blocks and the tail bytes up to it: text only.
// The format holds nothing else to check those against.
class FieldCipherDamage : public testing::TestWithParam<int>
{
};

bool FormatCannotSee(int units, int at)
{
    const int n = 2 * (units + 8);
    const int t = 2 * (units % 8);
    const int offset = at - 16;
    const bool inLaterFullBlock = offset >= 16 && offset < n / 16 * 16;
    return inLaterFullBlock && offset % 16 < t - 8;
}

TEST_P(FieldCipherDamage, EveryChangedByteIsRefusedWhereTagOrFrameSeesIt)
{
    const int units = GetParam();
    const QString key = QStringLiteral("tamper key");
    const QString text = SampleText(units);
    // The fixed seed keeps the table the same in every run.
    const QByteArray raw = DecodeFieldBase64(EncryptText(text, key, false));
    ASSERT_EQ(raw.size(), 16 + 2 * (units + 8) + 16);

    for (int at = 0; at < raw.size(); ++at) {
        for (const char flip : {'\x01', '\x80'}) {
            QByteArray changed = raw;
            changed[at] = static_cast<char>(changed[at] ^ flip);
            const QString stored = QString::fromLatin1(changed.toBase64());
            QString decrypted;
            const bool accepted = DecryptCheckedText(stored, key, decrypted);
            EXPECT_EQ(CheckDecryptText(stored, key), accepted) << "byte " << at;
            EXPECT_EQ(accepted, FormatCannotSee(units, at)) << "byte " << at << " flip " << int(flip);
            if (accepted) {
                EXPECT_NE(decrypted, text) << "byte " << at;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths1To40, FieldCipherDamage, testing::Range(1, 41),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "_units";
                         });

// Stored texts made by hand with the format's own mode and a valid tag around other plaintext: the
// tag verifies, so only the frame can refuse them.
QByteArray Utf16Le(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
    return bytes;
}

QString SealedByHand(const QByteArray& plain, const QString& key)
{
    const QByteArray seed(16, '\x5A');
    const QByteArray keyBytes = Utf16Le(key);
    const auto derived = KDFx(reinterpret_cast<const std::uint8_t*>(keyBytes.constData()),
                              static_cast<std::size_t>(keyBytes.size()),
                              reinterpret_cast<const std::uint8_t*>(seed.constData()), 16);
    QByteArray body(plain.size() + 16, '\0');
    auto* out = reinterpret_cast<std::uint8_t*>(body.data());
    cmCTSx mode(derived.data());
    mode.encrypt(reinterpret_cast<const std::uint8_t*>(plain.constData()), out,
                 static_cast<std::size_t>(plain.size()));
    mode.CalcMAC(out + plain.size());
    return QString::fromLatin1((seed + body).toBase64());
}

TEST(FieldCipher, CheckRequiresTheFrameAroundTheText)
{
    const QString key = QStringLiteral("k");
    const QString framed = QStringLiteral("!+1!secret?-7?");
    // The hand-made value in the right frame is what EncryptText makes: accepted.
    EXPECT_TRUE(CheckDecryptText(SealedByHand(Utf16Le(framed), key), key));

    const QByteArray wrong[] = {
        Utf16Le(QStringLiteral("!+2!secret?-7?")),  // head
        Utf16Le(QStringLiteral("!+1!secret?-7!")),  // foot
        Utf16Le(QStringLiteral("secret and more")), // no frame at all
        Utf16Le(QStringLiteral("!+1!?-7")),         // shorter than the frame
        Utf16Le(framed) + QByteArray(1, '\0'),      // half a code unit after the foot
    };
    for (const QByteArray& plain : wrong) {
        const QString stored = SealedByHand(plain, key);
        QString text;
        EXPECT_FALSE(CheckDecryptText(stored, key)) << plain.toHex().toStdString();
        EXPECT_FALSE(DecryptCheckedText(stored, key, text)) << plain.toHex().toStdString();
    }
    // The plain decryption still shows what it can.
    EXPECT_EQ(DecryptText(SealedByHand(wrong[1], key), key), QStringLiteral("secret"));
}

TEST(FieldCipher, LineBreaksBlanksAndOtherCharactersInsideBase64AreSkipped)
{
    const QString key = QStringLiteral("k");
    const QString text = QStringLiteral("wrapped value");
    const QString stored = EncryptText(text, key);
    QString wrapped;
    for (int i = 0; i < stored.size(); ++i) {
        wrapped += stored[i];
        if (i % 19 == 18)
            wrapped += QStringLiteral("\r\n");
        else if (i % 7 == 6)
            wrapped += QStringLiteral(" \t*");
    }
    EXPECT_EQ(DecryptText(wrapped, key), text);
    EXPECT_TRUE(CheckDecryptText(wrapped, key));
    // Decoding stops at the first "=": whatever follows it is not read.
    const QString unpadded = EncryptText(QString(), key);
    ASSERT_FALSE(unpadded.contains(QLatin1Char('=')));
    EXPECT_TRUE(CheckDecryptText(unpadded + QStringLiteral("=AAAA"), key));
}

// Anything that is not a stored text: DecryptText gives the empty text or arbitrary code units, as
// many as the decoded bytes allow (n div 2 minus the frame), and CheckDecryptText says no.
struct HostileInput
{
    const char* name;
    QString stored;
};

// Shown in the case list instead of the case's bytes.
void PrintTo(const HostileInput& c, std::ostream* os)
{
    *os << CaseText(QString::fromUtf8(c.name));
}

std::vector<HostileInput> HostileInputs()
{
    const QString valid = EncryptText(QStringLiteral("victim"), QStringLiteral("k"));
    return {
        {"empty", QString()},
        {"one character", QStringLiteral("A")},
        {"padding only", QStringLiteral("====")},
        {"three bytes", QStringLiteral("AAAA")},
        {"seed and tag only", QString(43, QLatin1Char('A'))},
        {"one odd ciphertext byte", QString(44, QLatin1Char('A'))},
        {"seventeen odd bytes", QString(66, QLatin1Char('/'))},
        {"odd ciphertext of 35 bytes", QString(90, QLatin1Char('q'))},
        {"not Base64 at all", U(u"äöü 😀 ?!")},
        {"truncated stored text", valid.left(valid.size() - 5)},
        {"stored text with a character cut from the middle", valid.left(30) + valid.mid(31)},
        {"nulls and controls", QString(100, QChar(0))},
        {"lone surrogates", QString(64, QChar(0xDC00))},
        {"long garbage", QString(200000, QLatin1Char('Z'))},
    };
}

class FieldCipherHostile : public testing::TestWithParam<HostileInput>
{
};

TEST_P(FieldCipherHostile, DecryptNeverFailsAndCheckSaysNo)
{
    const QString& stored = GetParam().stored;
    const qsizetype bytes = DecodeFieldBase64(stored).size();
    const qsizetype expectedUnits = bytes < 32 ? 0 : std::max<qsizetype>(0, (bytes - 32) / 2 - 8);
    EXPECT_EQ(DecryptText(stored, QStringLiteral("k")).size(), expectedUnits);
    EXPECT_FALSE(CheckDecryptText(stored, QStringLiteral("k")));
}

INSTANTIATE_TEST_SUITE_P(NotStoredTexts, FieldCipherHostile, testing::ValuesIn(HostileInputs()),
                         [](const testing::TestParamInfo<HostileInput>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// The routines share no state: many threads encrypting and decrypting at once get exactly what one
// thread gets.
TEST(FieldCipher, ThreadsDoNotDisturbEachOther)
{
    const QString key = Latin(kDatabaseKey);
    const KnownAnswer& pinned = kKnownAnswers[5];
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                const QString text = SampleText(i % 18) + QString::number(t);
                if (EncryptText(U(pinned.text), key, false) != Latin(pinned.stored) ||
                    DecryptText(EncryptText(text, key), key) != text)
                    ++failures[t];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

} // namespace
