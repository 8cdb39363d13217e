/*
 * Tests the sync file writer and reader on their own, with no database. Items are written into an
 * in-memory buffer. The bytes are compared exactly with the expected layout, or parsed back and
 * compared with the items. Parametrised suites check three things: awkward plain values
 * round-trip, malformed or entity-bearing documents are refused with a reason and no items, and
 * ParseSyncInteger accepts only plain decimal text within int range. One further test checks that
 * an oversized file is refused by size alone.
 */
#include "CaseText.h"
#include "TestEnv.h"
#include "sync/SyncFileReader.h"
#include "sync/SyncFileWriter.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Returns the bytes written. finish() must come after the last writeItem, and the EXPECT records a
// finish that fails.
QByteArray writeFile(const std::vector<SyncItem>& items)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    SyncFileWriter writer(&buffer, QStringLiteral("8.1.0"));
    for (const SyncItem& item : items)
        writer.writeItem(item);
    EXPECT_TRUE(writer.finish());
    return data;
}

// Builds the eight sections in file order. The plain value goes into the first, fourth and fifth
// sections. The second and third hold fixed Base64-style text, and the last is left empty, to test
// an empty section.
SyncItem makeItem(const QString& id, const QString& plain)
{
    SyncItem item;
    item.id = id;
    item.sections = {plain, QStringLiteral("VXNlcg=="), QStringLiteral("UGFzcw=="), plain,
                     plain, QStringLiteral("30"),       QStringLiteral("4"),        QString()};
    return item;
}

// Every node is on its own line with two spaces per level, and the empty last section still
// appears as an empty CDATA node.
TEST(SyncFileTest, LayoutIsOneNodePerLineTwoSpacesPerLevel)
{
    SyncItem item = makeItem(QStringLiteral("7"), QStringLiteral("Bank"));
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<ZRX version=\"8.1.0\">\n"
                                "  <Item ID=\"7\">\n"
                                "    <![CDATA[Bank]]>\n"
                                "    <![CDATA[VXNlcg==]]>\n"
                                "    <![CDATA[UGFzcw==]]>\n"
                                "    <![CDATA[Bank]]>\n"
                                "    <![CDATA[Bank]]>\n"
                                "    <![CDATA[30]]>\n"
                                "    <![CDATA[4]]>\n"
                                "    <![CDATA[]]>\n"
                                "  </Item>\n"
                                "</ZRX>\n";
    // Comparing as std::string makes a failure print both texts.
    EXPECT_EQ(writeFile({item}).toStdString(), expected.toStdString());
}

// A writer that was given no items still writes the root and its version, and the reader accepts
// it.
TEST(SyncFileTest, EmptyRootReadsAsNoItems)
{
    SyncFileContent content;
    QString error;
    ASSERT_TRUE(ParseSyncFile(writeFile({}), content, error)) << error.toStdString();
    EXPECT_EQ(content.version, QStringLiteral("8.1.0"));
    EXPECT_TRUE(content.items.empty());
}

class SyncFileRoundTrip : public ::testing::TestWithParam<const char*>
{
};

// Plain values come back exactly, whatever markup or CDATA markers they hold.
TEST_P(SyncFileRoundTrip, PlainValueComesBackUnchanged)
{
    const QString value = QString::fromUtf8(GetParam());
    SyncItem item = makeItem(QStringLiteral("12"), value);
    SyncFileContent content;
    QString error;
    // A second item follows, so a value that ended its CDATA section early would show up as damage
    // to the next item or to the item count.
    ASSERT_TRUE(ParseSyncFile(writeFile({item, makeItem(QStringLiteral("13"), QStringLiteral("next"))}),
                              content, error))
        << error.toStdString();
    ASSERT_EQ(content.items.size(), 2u);
    EXPECT_EQ(content.items[0].id, QStringLiteral("12"));
    EXPECT_EQ(content.items[0].sections, item.sections);
    EXPECT_EQ(content.items[1].sections[kSyncTitle], QStringLiteral("next"));
}

INSTANTIATE_TEST_SUITE_P(Values, SyncFileRoundTrip,
                         ::testing::Values("", "   ", "a]]>b", "]]>", "]]>]]>x]]>", "end]]", ">start", "]]",
                                           "<b>&amp;'\"</b>", "Grüße – Ωμέγα 日本 😀", "tab\there\nnext line",
                                           "<![CDATA[inner]]>"));

// Code points that XML 1.0 does not allow (C0 controls other than tab, newline and carriage
// return, an unpaired surrogate, and U+FFFF) are dropped. The remaining text survives and the file
// still parses.
TEST(SyncFileTest, CharactersNoXmlMayHoldAreLeftOutAndTheFileStaysReadable)
{
    // The literal is split because a C++ hex escape takes every following hex digit, so "\x01b"
    // would be read as one escape.
    QString value = QStringLiteral("a\x01"
                                   "b\x1f"
                                   "c");
    value += QChar(0xD800); // unpaired surrogate
    value += QChar(0xFFFF);
    SyncFileContent content;
    QString error;
    ASSERT_TRUE(ParseSyncFile(writeFile({makeItem(QStringLiteral("1"), value)}), content, error))
        << error.toStdString();
    EXPECT_EQ(content.items[0].sections[kSyncTitle], QStringLiteral("abc"));
}

// Another writer may put the sections side by side without any whitespace.
TEST(SyncFileTest, SectionsWithoutIndentationAreReadByPosition)
{
    // The sections sit next to one another with no whitespace, and the root has a different
    // version. Sections are still assigned by their order in the file.
    const QByteArray data =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ZRX version=\"7.2.40\"><Item ID=\"3\">"
        "<![CDATA[T]]><![CDATA[U]]><![CDATA[P]]><![CDATA[G]]><![CDATA[L]]>"
        "<![CDATA[0]]><![CDATA[5]]><![CDATA[C]]></Item></ZRX>";
    SyncFileContent content;
    QString error;
    ASSERT_TRUE(ParseSyncFile(data, content, error)) << error.toStdString();
    ASSERT_EQ(content.items.size(), 1u);
    const std::array<QString, kSyncSectionCount> expected = {"T", "U", "P", "G", "L", "0", "5", "C"};
    EXPECT_EQ(content.items[0].sections, expected);
}

// name gives the test's name suffix and its printed form. data is the whole input given to the
// parser.
struct BadFile
{
    const char* name;
    const char* data;
};

// Shown in the case list instead of the case's bytes.
void PrintTo(const BadFile& c, std::ostream* os)
{
    *os << CaseText(QString::fromUtf8(c.name));
}

class SyncFileBadInput : public ::testing::TestWithParam<BadFile>
{
};

// A refused file must also leave content.items empty, so no items from before the error are handed
// back.
TEST_P(SyncFileBadInput, IsRefusedWithAReason)
{
    SyncFileContent content;
    QString error;
    EXPECT_FALSE(ParseSyncFile(QByteArray(GetParam().data), content, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(content.items.empty());
}

const char* const kSections = "<![CDATA[a]]><![CDATA[b]]><![CDATA[c]]><![CDATA[d]]><![CDATA[e]]>"
                              "<![CDATA[0]]><![CDATA[1]]>";

// Besides broken XML, this refuses a DTD with entities, an external DTD, an undeclared entity, a
// different root, an item with no ID, and an item with seven sections. The last case has
// whitespace between the sections, so sections are counted as CDATA nodes. The name lambda turns
// each case name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Files, SyncFileBadInput,
    ::testing::Values(
        BadFile{"empty", ""}, BadFile{"not_xml", "ID;TITLE\n1;Bank\n"},
        BadFile{"truncated",
                "<?xml version=\"1.0\"?>\n<ZRX version=\"1\">\n  <Item ID=\"1\">\n    <![CDATA[a"},
        BadFile{"unclosed_root", "<?xml version=\"1.0\"?><ZRX version=\"1\">"},
        BadFile{"dtd_with_entity", "<?xml version=\"1.0\"?><!DOCTYPE ZRX [<!ENTITY e \"x\">]><ZRX>&e;</ZRX>"},
        BadFile{
            "entity_expansion_bomb",
            "<?xml version=\"1.0\"?><!DOCTYPE ZRX [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
            "<ZRX>&b;</ZRX>"},
        BadFile{"external_entity",
                "<?xml version=\"1.0\"?><!DOCTYPE ZRX SYSTEM \"file:///etc/passwd\"><ZRX/>"},
        BadFile{"undeclared_entity", "<?xml version=\"1.0\"?><ZRX><Item ID=\"1\">&x;</Item></ZRX>"},
        BadFile{"other_root", "<?xml version=\"1.0\"?><Items/>"},
        BadFile{"item_without_id", "<?xml version=\"1.0\"?><ZRX><Item/></ZRX>"},
        BadFile{"seven_sections", "<?xml version=\"1.0\"?><ZRX><Item ID=\"1\">"
                                  "<![CDATA[a]]> <![CDATA[b]]> <![CDATA[c]]> <![CDATA[d]]> <![CDATA[e]]> "
                                  "<![CDATA[0]]> <![CDATA[1]]></Item></ZRX>"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// The file is one byte over kMaxSyncFileBytes. ReadSyncFile must refuse it with a "too large"
// reason.
TEST(SyncFileTest, VeryLargeFileIsRefusedBeforeItIsRead)
{
    const QString path = MakeTestFolder(QStringLiteral("large")) + QStringLiteral("/big.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(kMaxSyncFileBytes + 1)); // sparse: nothing is really written
    file.close();
    SyncFileContent content;
    QString error;
    EXPECT_FALSE(ReadSyncFile(path, content, error));
    EXPECT_TRUE(error.contains(QStringLiteral("too large")));
}

// value is checked only when ok is true.
struct IntegerCase
{
    const char* text;
    bool ok;
    int value;
};

// Shown in the case list instead of the case's bytes.
void PrintTo(const IntegerCase& c, std::ostream* os)
{
    *os << CaseText(QString::fromUtf8(c.text));
}

class SyncInteger : public ::testing::TestWithParam<IntegerCase>
{
};

TEST_P(SyncInteger, OnlyPlainDecimalIntegersAreRead)
{
    // Preset to a value no case expects. On refusal, the test does not check what ParseSyncInteger
    // left in value.
    int value = -12345;
    EXPECT_EQ(ParseSyncInteger(QString::fromLatin1(GetParam().text), value), GetParam().ok);
    if (GetParam().ok) {
        EXPECT_EQ(value, GetParam().value);
    }
}

// Accepted: 0, 42, -3 and INT_MAX. Refused: INT_MAX + 1, empty text, a lone minus, leading or
// trailing spaces, a decimal point, hex, trailing text and an overlong number.
INSTANTIATE_TEST_SUITE_P(Texts, SyncInteger,
                         ::testing::Values(IntegerCase{"0", true, 0}, IntegerCase{"42", true, 42},
                                           IntegerCase{"-3", true, -3},
                                           IntegerCase{"2147483647", true, 2147483647},
                                           IntegerCase{"2147483648", false, 0}, IntegerCase{"", false, 0},
                                           IntegerCase{"-", false, 0}, IntegerCase{" 1", false, 0},
                                           IntegerCase{"1 ", false, 0}, IntegerCase{"1.0", false, 0},
                                           IntegerCase{"0x10", false, 0}, IntegerCase{"1; drop", false, 0},
                                           IntegerCase{"99999999999", false, 0}));

} // namespace
