// The details panel lays out only the first lines of long notes, so that a note of megabytes (from an
// old database or another build) cannot freeze the window.
#include "db/NotesLimit.h"
#include "ui/mainwindow/NotesPreview.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(LongNotes, OneHugeLineIsShownInPart)
{
    const QString huge(1 << 20, QLatin1Char('x'));
    const NotesPreview preview = PreviewOfNotes(huge, false);
    EXPECT_TRUE(preview.cut);
    EXPECT_EQ(preview.text.size(), kPreviewCharacters);
    const NotesPreview whole = PreviewOfNotes(huge, true);
    EXPECT_EQ(whole.text.size(), kMaxNotesLength) << "all there may be, up to the limit of every note";
}

TEST(LongNotes, ManyLinesAreShownUpToTheFirstOnes)
{
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << QStringLiteral("line %1").arg(i);
    const NotesPreview preview = PreviewOfNotes(lines.join(QLatin1Char('\n')), false);
    EXPECT_TRUE(preview.cut);
    EXPECT_EQ(preview.text, lines.mid(0, kPreviewLines).join(QLatin1Char('\n')));
}

TEST(LongNotes, ShortNotesAreShownWhole)
{
    const QString notes = QStringLiteral("PIN of the door: 1234\nsecond line\n");
    EXPECT_EQ(PreviewOfNotes(notes, false).text, notes);
    EXPECT_FALSE(PreviewOfNotes(notes, false).cut);
    // Exactly the first lines, no more: nothing is hidden.
    QStringList lines;
    for (int i = 0; i < kPreviewLines; ++i)
        lines << QStringLiteral("l");
    EXPECT_FALSE(PreviewOfNotes(lines.join(QLatin1Char('\n')), false).cut);
}

TEST(LongNotes, ACutNeverSplitsASurrogatePair)
{
    QString notes(kPreviewCharacters - 1, QLatin1Char('a'));
    notes += QString::fromUtf8("\xF0\x9F\x94\x91") + QString(10, QLatin1Char('b'));
    const NotesPreview preview = PreviewOfNotes(notes, false);
    EXPECT_EQ(preview.text.size(), kPreviewCharacters - 1);
}
