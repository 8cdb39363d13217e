// A report whose rows are made when a writer asks for them (a long list's): every format writes the
// same as from rows held whole, across the pieces the writers flush, with secrets masked when asked.
#include "db/ListDefinition.h"
#include "ui/reports/ExportFile.h"
#include "ui/reports/ReportWriters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Enough rows that the text, XML and HTML writers flush many pieces; every tenth a group row.
constexpr int kRows = 5000;

ReportRow MadeRow(int index)
{
    if (index % 10 == 0)
        return {true, QStringLiteral("Group %1 (9 items)").arg(index / 10), {}};
    return {false,
            QString(),
            {QStringLiteral("Title %1 \u00e9\u4e2d").arg(index), QStringLiteral("secret-%1").arg(index)}};
}

ReportTable Report(bool made)
{
    ReportTable report;
    report.title = QStringLiteral("Report");
    report.view = QStringLiteral("Passwords");
    report.columns = {{QStringLiteral("TITLE"), QStringLiteral("Title"), 100, false},
                      {QStringLiteral("PASS"), QStringLiteral("Password"), 100, true}};
    if (made) {
        report.source.count = kRows;
        report.source.isGroup = [](int index) { return index % 10 == 0; };
        report.source.make = MadeRow;
    } else {
        for (int index = 0; index < kRows; ++index)
            report.rows << MadeRow(index);
    }
    return report;
}

QByteArray Exported(const ReportTable& report, ExportFormat format)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.") + ExportExtension(format));
    QString error;
    EXPECT_TRUE(ExportReport(report, format, path, &error)) << error.toStdString();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(ReportRows, MadeRowsAreWrittenAsHeldRowsInEveryStreamedFormat)
{
    for (ExportFormat format : {ExportFormat::Text, ExportFormat::Xml, ExportFormat::Html}) {
        const QByteArray held = Exported(Report(false), format);
        // More than two of the writers' pieces.
        EXPECT_GT(held.size(), 2 * 64 * 1024);
        EXPECT_EQ(Exported(Report(true), format), held) << ExportExtension(format).toStdString();
    }
    EXPECT_EQ(ReportAsText(Report(true)), ReportAsText(Report(false)));
}

TEST(ReportRows, MaskingAppliesToMadeRowsAndHoldingKeepsThem)
{
    ReportTable made = Report(true);
    EXPECT_TRUE(made.HasClearSecrets());
    made.MaskSecrets();
    EXPECT_FALSE(made.HasClearSecrets());
    EXPECT_EQ(made.row(1).cells, (QStringList{QStringLiteral("Title 1 \u00e9\u4e2d"), MaskText()}));
    EXPECT_TRUE(made.isGroupRow(10));
    EXPECT_EQ(made.row(10).caption, QStringLiteral("Group 1 (9 items)"));

    ReportTable held = Report(false);
    held.MaskSecrets();
    EXPECT_EQ(ReportAsText(made), ReportAsText(held));
    made.HoldRows();
    EXPECT_EQ(made.rows.size(), kRows);
    EXPECT_EQ(ReportAsText(made), ReportAsText(held));
}

} // namespace
