// scripts/server.sh: a Firebird server for trying a shared database, in a folder of its own, that the
// programs reach with the path and password it gives, and that stops on request without a trace on
// the system's server.
#include "CliRunner.h"
#include "FirebirdServerFixture.h"
#include "TestEnv.h"
#include "app/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Path of the script in the source tree, fixed when the tests are built.
const QString kScript = QStringLiteral(TRELVANI_SOURCE_DIR "/scripts/server.sh");

struct ScriptRun
{
    // Stays -1 when the script did not start or finish in time, so any status check fails on such
    // a run.
    int status = -1;
    QString out;
};

// Runs the script with up to 10 s to start and 120 s to finish, returning its exit code and
// output.
ScriptRun runScript(const QStringList& arguments)
{
    QProcess process;
    process.start(kScript, arguments);
    ScriptRun run;
    if (!process.waitForStarted(10000) || !process.waitForFinished(120000))
        return run;
    run.status = process.exitCode();
    // Standard output comes first, then standard error; they are joined, not interleaved, and used
    // only for failure messages.
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
    return run;
}

TEST(ServerScript, StartsAServerTheProgramsUseAndStopsIt)
{
    // Without the server binary the test is skipped, not failed.
    if (!QFile::exists(QStringLiteral("/usr/sbin/firebird")))
        GTEST_SKIP() << "the Firebird server (package firebird3.0-server) is not installed";
    // The system server's state before the script runs, compared at the end to show the script
    // left it as it was.
    const QString systemBefore = SystemFirebirdState();
    const QString folder = MakeTestFolder(QStringLiteral("try-server")) + QStringLiteral("/server");

    const ScriptRun started = runScript({QStringLiteral("start"), folder});
    ASSERT_EQ(started.status, 0) << started.out.toStdString();
    const QString password =
        QString::fromUtf8(ReadFileBytes(folder + QStringLiteral("/sysdba-password"))).trimmed();
    EXPECT_GE(password.size(), 20);
    // The mask 0x0077 covers the group and other permission bits, so the password file must be
    // open to its owner alone.
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/sysdba-password")).permissions() & 0x0077, 0);
    const QString port = QString::fromUtf8(ReadFileBytes(folder + QStringLiteral("/port"))).trimmed();
    // Database address in the host/port:folder form; the script's own output must show the same
    // prefix.
    const QString database = QStringLiteral("127.0.0.1/%1:%2/data/family.fdb").arg(port, folder);
    EXPECT_TRUE(started.out.contains(QStringLiteral("127.0.0.1/%1:%2/data/").arg(port, folder)))
        << started.out.toStdString();
    // Started twice, it says so and keeps its password.
    EXPECT_EQ(runScript({QStringLiteral("start"), folder}).status, 0);
    // The second start must leave the password file unchanged.
    EXPECT_EQ(QString::fromUtf8(ReadFileBytes(folder + QStringLiteral("/sysdba-password"))).trimmed(),
              password);

    // The command line presents this password to the script's server.
    WriteSettingStr(QStringLiteral("DB Password"), QStringLiteral("Options"), password);
    const CliResult created =
        RunCli({QStringLiteral("create"), database}, Lines({QStringLiteral("family master")}));
    EXPECT_EQ(created.status, 0) << created.err.toStdString();
    // add reads the master password, then the new entry's password, from standard input.
    const CliResult added =
        RunCli({QStringLiteral("add"), database, QStringLiteral("--title"), QStringLiteral("Shared")},
               Lines({QStringLiteral("family master"), QStringLiteral("pw")}));
    EXPECT_EQ(added.status, 0) << added.err.toStdString();

    const ScriptRun stopped = runScript({QStringLiteral("stop"), folder});
    EXPECT_EQ(stopped.status, 0) << stopped.out.toStdString();
    // After stop, status must report failure.
    EXPECT_NE(runScript({QStringLiteral("status"), folder}).status, 0);
    // A listing after stop must fail, which shows the server really is gone and not only reported
    // stopped.
    const CliResult refused =
        RunCli({QStringLiteral("ls"), database}, Lines({QStringLiteral("family master")}));
    EXPECT_NE(refused.status, 0);
    EXPECT_EQ(SystemFirebirdState(), systemBefore);
}

} // namespace
