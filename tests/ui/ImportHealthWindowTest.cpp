// File ▸ Import and Password Health from the main window, on a real database.
#include "UiTestSupport.h"

#include "app/Language.h"
#include "db/ItemListModel.h"
#include "ui/import/ImportPreviewForm.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/reports/HealthReportForm.h"
#include "ui/views/ItemGrid.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Each test starts with a database that is empty at first and a CSV with two rows that share one
// password and a third, with a 256-character url, that the preview lists as left out.
class ImportHealthWindow : public UiDbTest
{
protected:
    void SetUp() override
    {
        UiDbTest::SetUp();
        ASSERT_FALSE(CreateTestDatabase().isEmpty());
        csv = MakeTestFolder(QStringLiteral("import")) + QStringLiteral("/chrome.csv");
        WriteTextFile(csv, "name,url,username,password\n"
                           "Mail,https://mail.example,ann,Same-Pw#1\n"
                           "Shop,http://shop.example,ann,Same-Pw#1\n"
                           "Too long," +
                               QByteArray(256, 'u') + ",x,y\n");
        window.ReopenViews();
    }
    // Going by the tests, fileNames are queued answers to file dialogs, answers are queued replies
    // to questions, and questions records what was asked.
    RecordingMessages messages;
    TMainFormQV_frm window;
    QString csv;
};

TEST_F(ImportHealthWindow, PreviewThenImportReopensTheListAndOffersToDeleteTheFile)
{
    QStringList previewRows;
    QString summary;
    int leftOut = 0;
    {
        // The queued name answers the file dialog, and true answers the later question about
        // deleting the file.
        messages.fileNames.push_back(csv);
        messages.answers.push_back(true); // delete the file afterwards
        // The braces limit the script to this import, so the checks after them run without it.
        ScriptedDialogs script([&](QDialog& dialog) {
            auto* preview = qobject_cast<TImportPreview_frm*>(&dialog);
            EXPECT_NE(preview, nullptr);
            if (!preview)
                return int(QDialog::Rejected);
            summary = preview->lSummary->text();
            // Columns 0 and 2 of each row; the expected list shows column 2 as the mask rather
            // than the password.
            for (int row = 0; row < preview->tvItems->rowCount(); ++row)
                previewRows << preview->tvItems->item(row, 0)->text() + QLatin1Char('|') +
                                   preview->tvItems->item(row, 2)->text();
            leftOut = preview->tvLeftOut->rowCount();
            // Nothing is written while the preview is open.
            EXPECT_EQ(window.ListOf(0)->rowCount(), 0);
            return int(QDialog::Accepted);
        });
        window.Commands->miImport->trigger();
    }
    // Text 436 formatted with 2, matching the two importable rows.
    EXPECT_TRUE(summary.contains(GetLangTextFmt(436, QStringLiteral("2")))) << summary.toStdString();
    EXPECT_EQ(previewRows, (QStringList{"Mail|" + MaskText(), "Shop|" + MaskText()}));
    EXPECT_EQ(leftOut, 1);
    EXPECT_EQ(window.ListOf(0)->rowCount(), 2);
    // Exactly one question, text 434, is asked after the import; because it was answered true, the
    // file is gone.
    EXPECT_EQ(messages.questions, QStringList{GetLangText(434)});
    EXPECT_FALSE(QFile::exists(csv));
}

TEST_F(ImportHealthWindow, CancelledPreviewWritesNothingAndAFaultyFileSaysWhy)
{
    messages.fileNames.push_back(csv);
    {
        ScriptedDialogs script([](QDialog&) { return int(QDialog::Rejected); });
        window.Commands->miImport->trigger();
    }
    EXPECT_EQ(window.ListOf(0)->rowCount(), 0);
    EXPECT_TRUE(QFile::exists(csv));

    // This second import runs without a dialog script, and its fault is expected as text 425
    // formatted with 1 in the recorded messages.
    WriteTextFile(csv, "a;b\n1;2\n");
    messages.fileNames.push_back(csv);
    window.Commands->miImport->trigger();
    EXPECT_TRUE(messages.contains(GetLangTextFmt(425, QStringLiteral("1"))));
}

// The file is read again for the import: a file changed while the preview was open is not imported,
// since the preview showed something else.
TEST_F(ImportHealthWindow, AFileChangedAfterThePreviewIsNotImported)
{
    messages.fileNames.push_back(csv);
    {
        ScriptedDialogs script([&](QDialog&) {
            // The file is rewritten from inside the callback, that is, while the preview is still
            // open.
            WriteTextFile(csv, "name,url,username,password\nOther,https://other.example,bob,Pw\n");
            return int(QDialog::Accepted);
        });
        window.Commands->miImport->trigger();
    }
    EXPECT_TRUE(messages.contains(GetLangText(675)));
    EXPECT_EQ(window.ListOf(0)->rowCount(), 0);
    EXPECT_TRUE(messages.questions.isEmpty()); // no offer to delete a file that was not imported
}

// Past the listed left-out rows the preview says how many more there are.
TEST_F(ImportHealthWindow, ThePreviewCountsTheLeftOutRowsItDoesNotList)
{
    // kListedLeftOut + 5 rows with no name and no url, followed by one good row.
    QByteArray data = "name,url,username,password\n";
    for (size_t i = 0; i < kListedLeftOut + 5; ++i)
        data += ",,nobody,pw\n";
    WriteTextFile(csv, data + "Mail,https://mail.example,ann,Pw\n");
    messages.fileNames.push_back(csv);
    QString last;
    int rows = 0;
    {
        ScriptedDialogs script([&](QDialog& dialog) {
            auto* preview = qobject_cast<TImportPreview_frm*>(&dialog);
            rows = preview->tvLeftOut->rowCount();
            last = preview->tvLeftOut->item(rows - 1, 2)->text();
            return int(QDialog::Rejected);
        });
        window.Commands->miImport->trigger();
    }
    // The listed left-out rows plus one closing row, whose third column gives the unlisted count:
    // text 674 formatted with 5.
    EXPECT_EQ(rows, int(kListedLeftOut) + 1);
    EXPECT_EQ(last, GetLangTextFmt(674, QStringLiteral("5")));
}

TEST_F(ImportHealthWindow, HealthReportListsFindingsWithoutPasswords)
{
    messages.fileNames.push_back(csv);
    {
        ScriptedDialogs script([](QDialog&) { return int(QDialog::Accepted); });
        window.Commands->miImport->trigger();
    }
    QStringList rows;
    QString summary;
    {
        ScriptedDialogs script([&](QDialog& dialog) {
            auto* report = qobject_cast<THealthReport_frm*>(&dialog);
            EXPECT_NE(report, nullptr);
            if (!report)
                return int(QDialog::Rejected);
            summary = report->lSummary->text();
            for (int row = 0; row < report->tvFindings->rowCount(); ++row)
                rows << report->tvFindings->item(row, 0)->text() + QLatin1Char('|') +
                            report->tvFindings->item(row, 1)->text();
            return int(QDialog::Accepted);
        });
        window.Commands->miPasswordHealth->trigger();
    }
    // Sorted, so the comparison does not depend on the order in which the report lists its
    // findings.
    rows.sort();
    // Mail and Shop share a password, so each gets 443 formatted with 2, and Shop also gets 447.
    EXPECT_EQ(rows,
              (QStringList{"Mail|" + GetLangTextFmt(443, QStringLiteral("2")), "Shop|" + GetLangText(447),
                           "Shop|" + GetLangTextFmt(443, QStringLiteral("2"))}));
    EXPECT_FALSE(summary.contains(QStringLiteral("Same-Pw")));
    EXPECT_TRUE(summary.contains(GetLangTextFmt(453, QStringLiteral("2"))));
}

} // namespace
