// Several programs writing one database on a real Firebird server at once: each new entry takes
// max + 1 as its key, so all but one of a group that starts together lose the race and must try again.
#include "CliRunner.h"
#include "FirebirdServerFixture.h"
#include "TestEnv.h"
#include "app/Settings.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

const QString kMaster = QStringLiteral("master of the server test");

using ServerWriters = FirebirdServerFixture;

TEST_F(ServerWriters, SixConcurrentAddsAllLand)
{
    WriteSettingStr(QStringLiteral("DB Password"), QStringLiteral("Options"), server->password());
    const QString database = server->databasePath(QStringLiteral("shared.fdb"));
    const CliResult created = RunCli({QStringLiteral("create"), database}, Lines({kMaster}));
    ASSERT_EQ(created.status, 0) << created.err.toStdString();

    constexpr int kWriters = 6;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int i = 0; i < kWriters; ++i) {
        auto writer = std::make_unique<QProcess>();
        writer->start(
            QStringLiteral(TRELVANI_BIN_DIR "/trelvani-cli"),
            {QStringLiteral("add"), database, QStringLiteral("--title"), QStringLiteral("Writer %1").arg(i)});
        writers.push_back(std::move(writer));
    }
    for (auto& writer : writers) {
        ASSERT_TRUE(writer->waitForStarted(10000));
        writer->write(Lines({kMaster, QStringLiteral("entry password")}));
        writer->closeWriteChannel();
    }
    for (auto& writer : writers) {
        ASSERT_TRUE(writer->waitForFinished(120000));
        EXPECT_EQ(writer->exitCode(), 0) << writer->readAllStandardError().toStdString();
    }

    const CliResult listed =
        RunCli({QStringLiteral("ls"), database, QStringLiteral("--json")}, Lines({kMaster}));
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    for (int i = 0; i < kWriters; ++i)
        EXPECT_TRUE(listed.out.contains(QStringLiteral("\"Writer %1\"").arg(i))) << listed.out.toStdString();
}

} // namespace
