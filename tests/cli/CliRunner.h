#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>

// Runs the real trelvani-cli with scripted standard input (so it is not a terminal) in the test's own
// HOME and XDG folders, and collects what it printed.
struct CliResult
{
    int status = -1;
    QString out;
    QString err;
};

CliResult RunCli(const QStringList& arguments, const QByteArray& input = {});
// Runs a program (trelvani-cli when program is empty) with a library preloaded that kills it with
// SIGKILL just before its killAt-th page write to a file whose path matches filePattern (shell
// wildcards). True when it was killed; false, and a test failure unless it ended with status 0 and
// nothing on standard error (anything, when quiet is false), when it ran to its end first.
bool RunKilledAtWrite(const QString& program, const QStringList& arguments, const QByteArray& input,
                      const QString& filePattern, long killAt, bool quiet = true);
// Lines of text input, each ended by a line feed.
QByteArray Lines(const QStringList& lines);

// Names the cases of a table after their `name` member.
struct ByName
{
    template <class Case> std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};
