/*
 * Checks that RemoveKnownServiceLeftovers deletes hidden restore and backup folders of processes
 * that have ended, but only beside a database known from the known-databases file or the "DB
 * Location" setting. Folders named for a running process, with another name pattern or beside an
 * unknown database survive, and so do the databases themselves.
 */
#include "db/ServiceLeftovers.h"
#include "TestEnv.h"
#include "app/KnownDatabaseList.h"
#include "app/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Runs /bin/true to the end so the returned id belongs to a process that has already finished.
qint64 idOfAGoneProcess()
{
    QProcess gone;
    gone.start(QStringLiteral("/bin/true"));
    EXPECT_TRUE(gone.waitForStarted());
    const qint64 id = gone.processId();
    EXPECT_TRUE(gone.waitForFinished());
    return id;
}

// Beside the database of the list and the last one logged on to, only the private folders of gone
// processes go; those of running processes, other names and the folders of unknown databases stay.
TEST(ServiceLeftovers, FoldersOfGoneProcessesBesideKnownDatabasesAreRemoved)
{
    const QString gone = QString::number(idOfAGoneProcess());
    const QString running = QString::number(QCoreApplication::applicationPid());
    const QString listed = MakeTestFolder(QStringLiteral("listed"));
    const QString last = MakeTestFolder(QStringLiteral("last"));
    const QString unknown = MakeTestFolder(QStringLiteral("unknown"));
    for (const QString& folder : {listed, last, unknown})
        WriteTextFile(folder + QStringLiteral("/vault.fdb"), "database");
    WriteTextFile(KnownDatabasesFile(), (listed + QStringLiteral("/vault.fdb\n")).toUtf8());
    ASSERT_TRUE(
        WriteSettingStr(QStringLiteral("DB Location"), QString(), last + QStringLiteral("/vault.fdb")));

    // The name before the suffix need not be the database's: ".other.bak" beside a listed database
    // goes too, while an id with a letter, a missing leading dot or "copy" keeps a folder.
    const struct
    {
        QString path;
        bool removed;
    } cases[] = {
        {listed + QStringLiteral("/.vault.fdb.restore-%1-aB3xYz").arg(gone), true},
        {listed + QStringLiteral("/.other.bak.backup-%1-Qw12er").arg(gone), true},
        {last + QStringLiteral("/.vault.fdb.backup-%1-zz99AA").arg(gone), true},
        {listed + QStringLiteral("/.vault.fdb.restore-%1-aB3xYz").arg(running), false},
        {listed + QStringLiteral("/.vault.fdb.restore-x%1-aB3xYz").arg(gone), false},
        {listed + QStringLiteral("/vault.fdb.restore-%1-aB3xYz").arg(gone), false},
        {listed + QStringLiteral("/.vault.fdb.copy-%1-aB3xYz").arg(gone), false},
        {unknown + QStringLiteral("/.vault.fdb.restore-%1-aB3xYz").arg(gone), false},
    };
    for (const auto& c : cases) {
        // Each leftover is a folder holding a file, so removal has to take non-empty folders.
        QDir().mkpath(c.path);
        WriteTextFile(c.path + QStringLiteral("/vault.fdb"), "half a file");
    }

    RemoveKnownServiceLeftovers();
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(c.path), !c.removed) << c.path.toStdString();
    for (const QString& folder : {listed, last, unknown})
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/vault.fdb")));
}

} // namespace
