// Import files are outside input: limits that hold on every path, messages that tell the truth.
#include "DbFixture.h"
#include "app/Language.h"
#include "db/DataModule.h"
#include "db/NotesLimit.h"
#include "db/Query.h"
#include "db/import/ImportError.h"
#include "db/import/Importer.h"
#include "sync/ImportSource.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes the given bytes to import.csv in a temporary folder, overwriting it on each call, then
// opens that file with automatic format detection and imports it.
class HostileImport : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // Loads the English texts that the messages below are compared against.
        LoadEnglishForTests();
        ASSERT_TRUE(folder.isValid());
    }
    QString write(const QByteArray& data)
    {
        QFile file(folder.filePath(QStringLiteral("import.csv")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return file.fileName();
    }
    ImportReport import(const QByteArray& data)
    {
        return ImportItems(*OpenImportFile(write(data), ImportFormat::Auto, {}), {});
    }
    QTemporaryDir folder;
};

const QByteArray kHeader = "name,url,username,password,note\n";

} // namespace

TEST_F(HostileImport, NotesOverTheLimitAreRefusedPerRowWithTheReason)
{
    const QByteArray longest(kMaxNotesLength, 'n');
    const QByteArray tooLong(kMaxNotesLength + 1, 'n');
    const ImportReport report = import(kHeader + "Fits,https://a.example,u,p," + longest +
                                       "\nHuge,https://b.example,u,p," + tooLong + "\n");
    EXPECT_EQ(report.entries, 1);
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_EQ(report.skipped[0].line, 3);
    EXPECT_EQ(report.skipped[0].title, QStringLiteral("Huge"));
    EXPECT_EQ(report.skipped[0].reason, NotesTooLongText());
    EXPECT_TRUE(NotesTooLongText().contains(QString::number(kMaxNotesLength)));
}

TEST_F(HostileImport, LinesEndedByCarriageReturnsAloneAreCounted)
{
    try {
        import("name,url,username,password\rA,,u,p\rB,,u\r");
        FAIL() << "a row with too few fields";
    } catch (const ImportError& error) {
        EXPECT_EQ(error.message(), GetLangTextFmt(426, QStringLiteral("3")));
    }
    const ImportReport report = import("name,url,username,password\r\rA,,u,p\rA,,u,q\r");
    ASSERT_EQ(report.duplicates.size(), 1u);
    EXPECT_EQ(report.duplicates[0].line, 4);
}

TEST_F(HostileImport, DuplicatesWithinTheFileAreNotCalledDuplicatesOfTheDatabase)
{
    ImportReport report =
        import(kHeader + "Mail,https://m.example,ann,p1,\nMail,https://m.example,ann,p2,\n");
    ASSERT_EQ(report.duplicates.size(), 1u);
    EXPECT_EQ(report.duplicates[0].reason, GetLangTextFmt(670, QStringLiteral("2")));
    // Imported once, the same row is now a duplicate of the database.
    report = import(kHeader + "Mail,https://m.example,ann,p1,\n");
    ASSERT_EQ(report.duplicates.size(), 1u);
    EXPECT_EQ(report.duplicates[0].reason, GetLangText(428));
}

TEST_F(HostileImport, AUtf16FileIsNamedAsSuch)
{
    const QString text = QString::fromUtf8(kHeader + "Mail,https://m.example,ann,p1,\n");
    // The same text as raw UTF-16 in the machine's byte order, once after a FF FE mark and once
    // without one. Both must be refused with text 672 instead of being read as CSV.
    for (const QByteArray& bytes :
         {QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2),
          QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)}) {
        try {
            import(bytes);
            FAIL() << "UTF-16 read as CSV";
        } catch (const ImportError& error) {
            EXPECT_EQ(error.message(), GetLangText(672));
        }
    }
}
