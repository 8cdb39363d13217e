// An import killed at any write of the database (kill -9, a power cut) leaves the database as it was
// before the import or with every row, never part of them, although the rows are written a batch at a
// time. The next open finds a sound database.
#include "CliRunner.h"
#include "TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QString kMaster = QStringLiteral("Killed import 1");
// More than one batch of the import (2000 entries), so that a cut can fall between two of them.
constexpr int kRows = 2600;

int entriesOf(const QString& db)
{
    const CliResult info = RunCli({"info", db}, Lines({kMaster}));
    EXPECT_EQ(info.status, 0) << info.err.toStdString();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Entries: +(\\d+)")).match(info.out);
    EXPECT_TRUE(match.hasMatch()) << info.out.toStdString();
    return match.captured(1).toInt();
}

} // namespace

TEST(CliImportKilled, AtAnyWriteTheDatabaseHoldsNoneOrAllOfTheRows)
{
    const QString folder = MakeTestFolder(QStringLiteral("importkill"));
    const QString pristine = folder + QStringLiteral("/pristine.fdb");
    const QString db = folder + QStringLiteral("/vault.fdb");
    ASSERT_EQ(RunCli({"create", pristine}, Lines({kMaster})).status, 0);
    ASSERT_EQ(RunCli({"add", pristine, "--title", "Before"}, Lines({kMaster, "pw"})).status, 0);
    const QString csv = folder + QStringLiteral("/in.csv");
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("name,url,username,password,note\n");
    for (int i = 0; i < kRows; ++i)
        file.write(QStringLiteral("Site %1,https://site%1.example,user%1,Pw-%1,note %1\n").arg(i).toUtf8());
    file.close();

    // Cuts spread over the writes (every write would take too long): 1, 2, 3, 5, 8, 13, ...
    long previous = 1;
    long killAt = 1;
    int cuts = 0;
    for (;;) {
        SCOPED_TRACE("killed before write " + std::to_string(killAt));
        QFile::remove(db);
        ASSERT_TRUE(QFile::copy(pristine, db));
        const bool killed = RunKilledAtWrite(QString(), {"import", db, csv}, Lines({kMaster}),
                                             QFileInfo(db).canonicalFilePath(), killAt, false);
        const int entries = entriesOf(db);
        if (!killed) {
            EXPECT_EQ(entries, 1 + kRows);
            break;
        }
        ++cuts;
        EXPECT_TRUE(entries == 1 || entries == 1 + kRows) << entries << " entries";
        if (HasFailure())
            break;
        const long next = killAt + previous;
        previous = killAt;
        killAt = next;
    }
    // The import wrote to the file at all, so the cuts fell inside its work.
    EXPECT_GT(cuts, 1);
}
