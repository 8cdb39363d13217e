#include "CliRunner.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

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
    process.closeWriteChannel();
    process.waitForFinished(-1);
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    if (process.exitStatus() == QProcess::NormalExit)
        result.status = process.exitCode();
    else
        ADD_FAILURE() << "trelvani-cli crashed: " << result.err.toStdString();
    return result;
}

QByteArray Lines(const QStringList& lines)
{
    QByteArray data;
    for (const QString& line : lines)
        data += line.toUtf8() + '\n';
    return data;
}
