// Programs started while a database is open (a browser for a link, a helper) inherit none of its files.
#include "DbFixture.h"

#include "db/DataModule.h"
#include "db/FbEnvironment.h"
#include "db/OpenDatabase.h"

#include <QFileInfo>
#include <QProcess>

class ChildDescriptorsTest : public DbFixture
{
};

TEST_F(ChildDescriptorsTest, AChildHoldsNoFileOfTheOpenDatabase)
{
    QProcess child;
    // The child shell prints the target of each descriptor it holds, found as the links under
    // /proc/$$/fd, where $$ is the shell's own process id.
    child.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("for f in /proc/$$/fd/*; do readlink \"$f\"; done")});
    ASSERT_TRUE(child.waitForFinished(10000));
    const QString held = QString::fromLocal8Bit(child.readAllStandardOutput());
    EXPECT_FALSE(held.contains(QFileInfo(databasePath).fileName())) << held.toStdString();
    // Neither the database file's name nor the engine's lock folder may appear among those
    // targets.
    EXPECT_FALSE(held.contains(FirebirdLockFolder())) << "the engine's lock files: " << held.toStdString();
}

// A child started while the database is open is still running when the database is closed and
// opened again; the reopen must succeed before the child is killed and reaped.
TEST_F(ChildDescriptorsTest, TheDatabaseOpensAgainWhileAChildStartedBeforeStillRuns)
{
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(child.waitForStarted(10000));
    dm1->CloseDatabase();
    EXPECT_TRUE(OpenDatabase(databasePath, QString::fromLatin1(kTestMasterPassword)));
    child.kill();
    child.waitForFinished(5000);
}
