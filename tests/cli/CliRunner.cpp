/*
 * Starts the built trelvani-cli as a child process, feeds it scripted standard input and collects
 * what it printed. RunCli runs it in the test's inherited environment. RunKilledAtWrite adds a
 * preloaded library and variables that choose a file and a write at which the library kills the
 * program, and then reports whether the kill happened. Lines builds the standard input both of
 * them take. Every wait is unbounded, so a program that hangs holds up the test.
 */
#include "CliRunner.h"

#include "db/FbEnvironment.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <gtest/gtest.h>

// If the program does not start, the result keeps status -1 and empty text.
CliResult RunCli(const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    // The test environment put the fresh HOME and XDG folders into this process's environment.
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process.start(QString::fromUtf8(TRELVANI_BIN_DIR) + QStringLiteral("/trelvani-cli"), arguments);
    CliResult result;
    if (!process.waitForStarted(-1)) {
        ADD_FAILURE() << "trelvani-cli did not start: " << process.errorString().toStdString();
        return result;
    }
    process.write(input);
    // Closing standard input after writing everything makes any further read by the program see
    // end of file instead of waiting.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    // After a crash, status stays -1 and the test is marked failed.
    if (process.exitStatus() == QProcess::NormalExit)
        result.status = process.exitCode();
    else
        ADD_FAILURE() << "trelvani-cli crashed: " << result.err.toStdString();
    return result;
}

bool RunKilledAtWrite(const QString& program, const QStringList& arguments, const QByteArray& input,
                      const QString& filePattern, long killAt, bool quiet)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The preloaded library reads the target path pattern and the write number from these two
    // variables; FIREBIRD_LOCK points the program at FirebirdLockFolder().
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TRELVANI_KILL_AT_WRITE_LIBRARY));
    environment.insert(QStringLiteral("TRELVANI_KILL_FILE"), filePattern);
    environment.insert(QStringLiteral("TRELVANI_KILL_AT_WRITE"), QString::number(killAt));
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), FirebirdLockFolder());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program.isEmpty() ? QString::fromUtf8(TRELVANI_BIN_DIR) + QStringLiteral("/trelvani-cli")
                                    : program,
                  arguments);
    if (!process.waitForStarted(-1)) {
        ADD_FAILURE() << "the program did not start: " << process.errorString().toStdString();
        return false;
    }
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    if (process.exitStatus() == QProcess::CrashExit) {
        // A kill counts only when the exit code equals SIGKILL.
        EXPECT_EQ(process.exitCode(), SIGKILL) << errors.toStdString();
        return true;
    }
    EXPECT_EQ(process.exitCode(), 0) << errors.toStdString();
    // With quiet false, any output on standard error is accepted after a normal end.
    EXPECT_TRUE(errors.isEmpty() || !quiet) << errors.toStdString();
    return false;
}

QByteArray Lines(const QStringList& lines)
{
    // Each line is turned into UTF-8 and followed by a line feed, so {"a", "b"} gives "a\nb\n".
    QByteArray data;
    for (const QString& line : lines)
        data += line.toUtf8() + '\n';
    return data;
}
