/*
 * Pins the legacy cipher's stored format with known answers, and checks round trips, exact output
 * sizes and determinism for texts of 0 to 33 bytes under keys of 0, 5 and 100 bytes. Damaged or
 * foreign input must decrypt without growing. The QString forms must convert text and key through
 * the legacy code page and then match the byte forms.
 */
#include "security/LegacyCipher.h"
#include "CaseText.h"

#include "app/Settings.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Results checked once against a separate implementation (its Blowfish and AES stages from another
// library); any change to these is a change of the stored format.
struct KnownAnswer
{
    QByteArray text;
    QByteArray key;
    QByteArray stored;
};

// Shown in the case list instead of the case's bytes.
void PrintTo(const KnownAnswer& c, std::ostream* os)
{
    *os << CaseText(QString::fromUtf8(c.text));
}

std::vector<KnownAnswer> KnownAnswers()
{
    return {
        {"", "", "JgXVpJ+yJRZGzKmWlcgu/g=="},
        {"s3cr3t", "", "JgXVpJ+yJV98iqCYER1k7W2qbF7jgzynCKHLDA=="},
        {"Trelvani database key verification text", "pw",
         "6kni7HczHgxcppKqN57Zm1FMyFTyyWZv5T/d+8j/"
         "bmVDfMJyWoAZk7783H0LauEkgUtRxNTDJPv+rvtYduA+xfxeXVz9MWoWHCwv1Ny7DNuH"
         "uc3ZisxPTg=="},
        {"Gr\xfc\xdf"
         "e",
         "Schl\xfcssel", "Mi16zlGEOybp93nweAuMvapd5olz13PG05uZcQ=="},
        {"The quick brown fox jumps over the lazy dog; 0123456789 abcde", QByteArray(100, 'x'),
         "61hEl4/wBFK66DB1D5tKVSNh9WMH3E3lgVAZO+QPH8gwr2PpXZP46zWsL1+mDD6mgGS64LFDNHZvDfM0eVLrxBMMF/"
         "hbpPsJQI1jjoX2PlKl"
         "n9suDZv9R9srAZbvgMb5KmFxQNeWLKKQXfwZUAMcnokUjK77vykU5NYbjw=="},
    };
}

class LegacyKnownAnswers : public testing::TestWithParam<KnownAnswer>
{
};

TEST_P(LegacyKnownAnswers, EncryptsToThePinnedTextAndBack)
{
    const KnownAnswer& answer = GetParam();
    EXPECT_EQ(LegacyEncryptText(answer.text, answer.key), answer.stored);
    EXPECT_EQ(LegacyDecryptText(answer.stored, answer.key), answer.text);
}

INSTANTIATE_TEST_SUITE_P(Pinned, LegacyKnownAnswers, testing::ValuesIn(KnownAnswers()));

// Every length up to past two AES blocks, with every byte value, under an empty, a short and a long key.
class LegacyRoundTrip : public testing::TestWithParam<int>
{
};

TEST_P(LegacyRoundTrip, DecryptsBackAndGrowsByAFourThirdPerStage)
{
    const QByteArray key = QByteArray(GetParam(), '\x9c');
    for (int size = 0; size < 34; ++size) {
        SCOPED_TRACE(size);
        QByteArray text(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            text[i] = static_cast<char>(i * 53 + 255);
        const QByteArray stored = LegacyEncryptText(text, key);

        // The expected size starts at the text length plus 8, and each of three stages turns n
        // bytes into 4 * ceil(n / 3) characters; an empty text goes 8, 12, 16, 24.
        int expected = size + 8;
        for (int stage = 0; stage < 3; ++stage)
            expected = 4 * ((expected + 2) / 3);
        EXPECT_EQ(stored.size(), expected);
        EXPECT_EQ(LegacyDecryptText(stored, key), text);
        EXPECT_EQ(LegacyEncryptText(text, key), stored); // deterministic
        if (size > 0) {
            // Only non-empty texts are tried with a wrong key, the right key with 'x' appended.
            EXPECT_NE(LegacyDecryptText(stored, key + 'x'), text);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(KeyLengths, LegacyRoundTrip, testing::Values(0, 5, 100));

TEST(LegacyCipher, StoredLengthsOfTheFormat)
{
    // By the same rule, 39 bytes go 47, 64, 88, 120, and an empty text ends at 24.
    EXPECT_EQ(LegacyEncryptText(QByteArray(), QByteArray()).size(), 24);
    EXPECT_EQ(LegacyEncryptText(QByteArray(39, 'v'), "pw").size(), 120);
}

// Stored texts damaged or foreign at some stage: decryption gives bytes or nothing, never a crash.
class LegacyHostile : public testing::TestWithParam<QByteArray>
{
};

TEST_P(LegacyHostile, DecryptNeverFails)
{
    const QByteArray out = LegacyDecryptText(GetParam(), "pw");
    // The only demand on foreign input is that the call returns and its output is no longer than
    // what was given.
    EXPECT_LE(out.size(), GetParam().size());
}

std::vector<QByteArray> HostileInputs()
{
    const QByteArray valid = LegacyEncryptText("victim", "pw");
    QByteArray changed = valid;
    // Sets character 5 to 'A' or 'B', whichever differs from it, so the change is always real.
    changed[5] = changed[5] == 'A' ? 'B' : 'A';
    QByteArray allBytes(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        allBytes[i] = static_cast<char>(i);
    // Covers empty input, padding alone, characters outside Base64, truncation, a CRLF tail, every
    // byte value and a very long run of padding.
    return {QByteArray(),  "=",     "====",         "@@@@@@@@", valid.left(valid.size() - 1),
            valid.left(3), changed, valid + "\r\n", allBytes,   QByteArray(100000, '=')};
}

INSTANTIATE_TEST_SUITE_P(NotStoredTexts, LegacyHostile, testing::ValuesIn(HostileInputs()));

// Texts and keys are converted through the legacy code page: Windows-1252 unless a setting names another.
TEST(LegacyCipher, StringFormsUseWindows1252ByDefault)
{
    const QString text = QStringLiteral("\u20acuro \u00fcber");
    const QString key = QStringLiteral("Schl\u00fcssel \u2122");
    const QString stored = LegacyEncryptString(text, key);
    // Windows-1252 puts the euro sign at 0x80, ü at 0xFC and the trade mark sign at 0x99, so the
    // string form must equal the byte form of those bytes, shown as Latin-1.
    EXPECT_EQ(stored, QString::fromLatin1(LegacyEncryptText("\x80uro \xfc"
                                                            "ber",
                                                            "Schl\xfcssel \x99")));
    EXPECT_EQ(LegacyDecryptString(stored, key), text);
}

TEST(LegacyCipher, StringFormsFollowTheLegacyCodePageSetting)
{
    // The setting is written before any conversion, and the test stops if it cannot be written.
    // Under 1251 the Cyrillic text and key become the single bytes passed to the byte form.
    ASSERT_TRUE(
        WriteSettingStr(QStringLiteral("LegacyCodePage"), QStringLiteral("Options"), QStringLiteral("1251")));
    const QString text = QStringLiteral("\u0416\u0443\u043a");
    const QString stored = LegacyEncryptString(text, QStringLiteral("\u043a\u043b\u044e\u0447"));
    EXPECT_EQ(stored, QString::fromLatin1(LegacyEncryptText("\xc6\xf3\xea", "\xea\xeb\xfe\xf7")));
    EXPECT_EQ(LegacyDecryptString(stored, QStringLiteral("\u043a\u043b\u044e\u0447")), text);
}

} // namespace
