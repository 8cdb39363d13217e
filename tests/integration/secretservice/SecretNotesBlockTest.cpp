/*
 * Tests SecretNotesBlock, which stores a keyring item's attributes, content type, times, allowed
 * programs and an optional long secret as prefixed lines after an entry's own notes. WriteInto
 * appends the block or replaces an existing one while keeping the user's text, Read parses it
 * back, and Strip removes it. The long-secret helpers manage a separate "secret-value:" line that
 * rewriting the block leaves in place. The cases check round trips with awkward characters,
 * tolerance of hand-edited lines, and that malformed values read as empty or zero.
 */
#include "integration/secretservice/SecretNotesBlock.h"

#include <gtest/gtest.h>

TEST(SecretNotesBlock, RoundTripKeepsAwkwardNamesAndValuesAndTheUsersOwnNotes)
{
    SecretNotesBlock block;
    // Names and values containing "=", "%", padding, line breaks, empty text and non-ASCII text
    // must all survive the round trip, so the line format has to encode them.
    block.attributes = {{"service", "mail"}, {"a=b", "x=y"},
                        {"percent%", "50%"}, {" padded ", " two\nlines\r\n "},
                        {"empty", ""},       {"umlaut", QString::fromUtf8("gr\xc3\xbc\xc3\x9f")}};
    block.contentType = "application/octet-stream";
    // The times are nonzero, because zero is what an unreadable time reads as.
    block.created = 1765630000;
    block.modified = 1765630100;
    block.allowedPrograms = {"/usr/bin/secret-tool", "/opt/my app/bin/app"};

    const QString notes = block.WriteInto("my own notes\r\nsecond line");
    // The block follows the user's notes, joined with the notes' own CRLF break.
    EXPECT_TRUE(notes.startsWith("my own notes\r\nsecond line\r\nsecret-attribute: "));
    const SecretNotesBlock read = SecretNotesBlock::Read(notes);
    EXPECT_EQ(read.attributes, block.attributes);
    EXPECT_EQ(read.contentType, block.contentType);
    EXPECT_EQ(read.created, block.created);
    EXPECT_EQ(read.modified, block.modified);
    EXPECT_EQ(read.allowedPrograms, block.allowedPrograms);
    EXPECT_EQ(SecretNotesBlock::Strip(notes), "my own notes\r\nsecond line");

    // Writing again replaces the block instead of adding a second one.
    SecretNotesBlock changed = read;
    changed.attributes.remove("a=b");
    // Writing into notes that already hold a block replaces that block; the count of
    // "secret-created:" below proves there is only one.
    const QString again = changed.WriteInto(notes);
    EXPECT_EQ(SecretNotesBlock::Read(again).attributes, changed.attributes);
    EXPECT_EQ(again.count("secret-created:"), 1);
    // A default block writes nothing, so WriteInto with it removes the block and leaves only the
    // user's notes.
    EXPECT_EQ(SecretNotesBlock().WriteInto(again), "my own notes\r\nsecond line");
}

struct HandEditCase
{
    const char* name;
    const char* notes;
    // The expected result is the attribute pairs as the test loop joins them, or empty when
    // nothing was read.
    const char* attributes; // name=value pairs joined by ";" as read
};

class SecretNotesBlockHandEdits : public ::testing::TestWithParam<HandEditCase>
{
};

TEST_P(SecretNotesBlockHandEdits, ReadsWhatIsWellFormedAndNothingElse)
{
    const SecretNotesBlock block = SecretNotesBlock::Read(QString::fromUtf8(GetParam().notes));
    QStringList pairs;
    for (auto it = block.attributes.cbegin(); it != block.attributes.cend(); ++it)
        pairs.append(it.key() + "=" + it.value());
    EXPECT_EQ(pairs.join(";"), QString::fromUtf8(GetParam().attributes));
}

// Key matching ignores letter case and surrounding spaces. A line without "=" or with an empty
// name is skipped. "%20" decodes to a space while a lone "%" stays as written. A later line for
// the same name replaces the earlier one.
INSTANTIATE_TEST_SUITE_P(
    Lines, SecretNotesBlockHandEdits,
    ::testing::Values(HandEditCase{"MovedBetweenOtherLines",
                                   "top\nsecret-attribute: user=ann\nmiddle\n"
                                   "  Secret-Attribute:service=mail  \nend",
                                   "service=mail;user=ann"},
                      HandEditCase{"WithoutEquals", "secret-attribute: justaname", ""},
                      HandEditCase{"EmptyName", "secret-attribute: =value\nsecret-attribute: %20=x", " =x"},
                      HandEditCase{"LonePercentSign", "secret-attribute: %=50%", "%=50%"},
                      HandEditCase{"NotAtLineStart", "see secret-attribute: a=b", ""},
                      HandEditCase{"LaterLineWins", "secret-attribute: a=1\nsecret-attribute: a=2", "a=2"}),
    [](const ::testing::TestParamInfo<HandEditCase>& info) { return std::string(info.param.name); });

TEST(SecretNotesBlock, ALongSecretHasALineOfItsOwnThatTheBlockLeavesAlone)
{
    // The secret mixes CRLF, LF, "%", "=" and trailing spaces, all of which have to come back
    // unchanged.
    const QString secret =
        QString::fromUtf8("-----BEGIN KEY-----\r\n 50% = gr\xc3\xbc\xc3\x9f \n-----END KEY----- ");
    const QString notes = SecretNotesBlock::PutLongSecret("my notes\r\nsecret-attribute: a=b", secret);
    // There are two line breaks: the one already inside the notes and the one before the secret's
    // line. The secret's own breaks are encoded.
    EXPECT_EQ(notes.count('\n'), 2) << "the secret's line breaks are encoded";
    EXPECT_TRUE(SecretNotesBlock::HasLongSecret(notes));
    EXPECT_EQ(SecretNotesBlock::LongSecret(notes), secret);

    // Rewriting the block keeps the secret; putting another replaces it; an empty one removes it.
    SecretNotesBlock block = SecretNotesBlock::Read(notes);
    block.attributes.insert("c", "d");
    const QString rewritten = block.WriteInto(notes);
    EXPECT_EQ(SecretNotesBlock::LongSecret(rewritten), secret);
    EXPECT_EQ(SecretNotesBlock::Read(rewritten).attributes.size(), 2);
    // Putting a new secret replaces the old line, and putting an empty one removes the line
    // entirely.
    EXPECT_EQ(SecretNotesBlock::LongSecret(SecretNotesBlock::PutLongSecret(rewritten, "other")), "other");
    EXPECT_EQ(SecretNotesBlock::PutLongSecret(rewritten, QString()).count("secret-value:"), 0);
    EXPECT_EQ(SecretNotesBlock::PutLongSecret(notes, QString()), "my notes\r\nsecret-attribute: a=b");

    // Shown notes carry the mask in place of the value, the line breaks as they were.
    const QString shown =
        SecretNotesBlock::MaskLongSecret(SecretNotesBlock::PutLongSecret("a\r\nb", "xyz") + "\r\nc", "***");
    EXPECT_EQ(shown, "a\r\nb\r\nsecret-value: ***\r\nc");
    // The key must start its line to count, just as with attribute lines.
    EXPECT_FALSE(SecretNotesBlock::HasLongSecret("see secret-value: x"));
}

TEST(SecretNotesBlock, MalformedTimesReadAsUnknown)
{
    // A non-numeric time and a negative one both read as 0, and an allowed list of only spaces
    // reads as empty.
    const SecretNotesBlock block =
        SecretNotesBlock::Read("secret-created: yesterday\nsecret-modified: -5\nsecret-allowed:   ");
    EXPECT_EQ(block.created, 0);
    EXPECT_EQ(block.modified, 0);
    EXPECT_TRUE(block.allowedPrograms.isEmpty());
}
