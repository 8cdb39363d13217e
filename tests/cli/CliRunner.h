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
