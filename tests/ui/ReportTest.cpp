/*
 * Drives the main window's list export and print commands end to end and checks what they write.
 * Each test logs on to a freshly made database, queues the file names and yes/no answers the
 * command will ask for in the fixture's recording message sink, and triggers a menu action. The
 * written file is then read back into rows by a reader per format, so every format is compared
 * against one expected table. Text, XML and HTML are parsed in process; the workbook and the PDF
 * need python3, pdftotext and pdfinfo. Export cases run over the FormatCase table and print
 * preview cases over PrintCase.
 */
#include "UiTestSupport.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "db/ItemListModel.h"
#include "ui/dialogs/KnownDatabases.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/reports/ReportCommands.h"
#include "ui/reports/ReportPrinter.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The rows of an exported file as read back: the captions first, then one list of cells per row; a
// group row is a list with its caption alone.
using Rows = QList<QStringList>;

// Eight U+2022 bullets, the text every masked secret must show in each format and in the printed
// page.
const QString kMask = QStringLiteral("\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");

// Drops the byte-order mark, splits on CR LF, then splits each line on tabs. For "a\tb\r\nc\r\n"
// the split gives "a\tb", "c" and a final empty piece, which the loop skips, so the rows are [a,b]
// and [c].
Rows readText(const QString& path)
{
    QByteArray data = ReadFileBytes(path);
    EXPECT_TRUE(data.startsWith("\xEF\xBB\xBF")) << "UTF-8 with a byte-order mark";
    // The three bytes go whether or not the mark was there, so the first caption is read whole
    // only when the check above holds.
    data.remove(0, 3);
    Rows rows;
    const QStringList lines = QString::fromUtf8(data).split(QStringLiteral("\r\n"));
    // A trailing CR LF leaves one empty piece after the split; anything else there means the last
    // line lacks its end.
    EXPECT_TRUE(lines.last().isEmpty()) << "every line ends in CR LF";
    for (int i = 0; i + 1 < lines.size(); ++i)
        rows << lines[i].split(QLatin1Char('\t'));
    return rows;
}

// Walks start and end tags only. Column texts become the caption row, each Group start adds a
// one-cell row from its caption attribute, and Value texts fill the current Item until its end tag
// emits it. readElementText consumes an element through its end tag, so Column and Value ends
// never reach the end-tag branch.
Rows readXml(const QString& path)
{
    const QByteArray data = ReadFileBytes(path);
    Rows rows;
    QXmlStreamReader xml(data);
    QStringList captions;
    QStringList item;
    while (!xml.atEnd()) {
        xml.readNext();
        // Text, comments and the document start carry nothing the rows need.
        if (!xml.isStartElement() && !xml.isEndElement())
            continue;
        const QString name = xml.name().toString();
        if (xml.isStartElement()) {
            // The root's version attribute must start with "8.1."; any other root or attribute
            // value fails here.
            if (name == QLatin1String("TrelvaniExport"))
                EXPECT_TRUE(
                    xml.attributes().value(QStringLiteral("version")).startsWith(QStringLiteral("8.1.")));
            else if (name == QLatin1String("Column"))
                captions << xml.readElementText();
            else if (name == QLatin1String("Group"))
                rows << QStringList{xml.attributes().value(QStringLiteral("caption")).toString()};
            else if (name == QLatin1String("Item"))
                item.clear();
            else if (name == QLatin1String("Value"))
                item << xml.readElementText();
        } else if (name == QLatin1String("Columns")) {
            // Prepended so the captions lead the rows even if group or item rows came before the
            // Columns block closed.
            rows.prepend(captions);
        } else if (name == QLatin1String("Item")) {
            rows << item;
        }
    }
    // A parse error, such as an unescaped "&" from the "Tom & <Jerry>" title, fails the test here.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return rows;
}

// Every tr starts a row and its th and td texts are appended, so the header row and data rows read
// alike and a group row comes out as one cell.
Rows readHtml(const QString& path)
{
    // The page is read by an XML parser, which refuses anything not closed or not escaped.
    Rows rows;
    QXmlStreamReader xml(ReadFileBytes(path));
    QStringList row;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("tr"))
            row.clear();
        else if (xml.isStartElement() &&
                 (xml.name() == QLatin1String("td") || xml.name() == QLatin1String("th")))
            row << xml.readElementText();
        else if (xml.isEndElement() && xml.name() == QLatin1String("tr"))
            rows << row;
    }
    // The line number helps find an unclosed tag or unescaped character in the written page.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
    return rows;
}

// The script resolves shared strings (cells with t="s" hold an index into them) and skips cells
// without a value element, so an empty cell leaves no entry and later cells move left.
Rows readWorkbook(const QString& path)
{
    // Unpacked with Python's zip reader; the sheet's cells come back one row per line, tab-separated.
    const char* script = R"(
import sys, zipfile, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
shared = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns):
        shared.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])))
sheet = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
out = []
for row in sheet.find('m:sheetData', ns).findall('m:row', ns):
    cells = []
    for c in row.findall('m:c', ns):
        v = c.find('m:v', ns)
        if v is None:
            continue
        cells.append(shared[int(v.text)] if c.get('t') == 's' else v.text)
    out.append('\t'.join(cells))
sys.stdout.buffer.write('\n'.join(out).encode('utf-8'))
)";
    // Runs the script with the file path as its argument, reading the sheet from the standard
    // output.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(script), path});
    // Sixty seconds at most; on a nonzero exit the script's error output is shown with the
    // failure.
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    Rows rows;
    // The script writes no trailing newline, so splitting yields no empty last row.
    for (const QString& line : QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n')))
        rows << line.split(QLatin1Char('\t'));
    return rows;
}

// One export format: its name for test listings, the menu action that exports it, the extension
// the command appends and the reader that turns the file back into rows.
struct FormatCase
{
    const char* name;
    // A pointer to member, so each case picks its action from the Commands of whichever window a
    // test builds.
    QAction* TMainCommands::*item;
    const char* extension;
    std::function<Rows(const QString&)> read;
};

// Test listings name the case, not its bytes.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

// The text case is first on purpose: the tests that need a plain readable format use kFormats[0].
const FormatCase kFormats[] = {
    {"Textfile", &TMainCommands::miTextfile, "txt", readText},
    {"Xml", &TMainCommands::miXml, "xml", readXml},
    {"Excel", &TMainCommands::miExcel, "xlsx", readWorkbook},
    {"Html", &TMainCommands::miHtml, "html", readHtml},
};

// Adds log-on and export helpers to the database UI fixture, with a message sink every test reads
// from.
class ReportTest : public UiDbTest
{
protected:
    // The titles include "&" and "<" so each writer's escaping is exercised. The ASSERT ends only
    // this helper, so a test goes on after a failed log-on.
    void logOn(TMainFormQV_frm& window)
    {
        const QString path =
            MakeDatabaseFile(QStringLiteral("mine.fdb"), {QStringLiteral("Mail"), QStringLiteral("bank"),
                                                          QStringLiteral("Tom & <Jerry>")});
        AddKnownDatabase(path);
        ScriptedDialogs script(
            [](QDialog& dialog) { return AnswerLogon(dialog, QString::fromLatin1(kTestMasterPassword)); });
        window.show();
        // Showing the window posts the log-on; delivering posted events now runs it, with the
        // scripted dialog answering, before the query is checked.
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(window.qryPellora->isOpen());
    }

    // Queues the path without extension as the answer to the save dialog, then triggers the
    // format's action. The command adds the extension, so "…/out/list" for Xml gives
    // "…/out/list.xml", the path returned.
    QString exportTo(TMainFormQV_frm& window, const FormatCase& format, const QString& name)
    {
        const QString path = MakeTestFolder(QStringLiteral("out")) + QLatin1Char('/') + name;
        messages.fileNames.push_back(path);
        (window.Commands->*format.item)->trigger();
        return path + QLatin1Char('.') + QLatin1String(format.extension);
    }

    // The captions of the columns the list shows at first.
    static QStringList header()
    {
        // Language texts 25 to 28 in the list's initial column order; the shaped test expects 28,
        // 25 and 27 after moving one column and hiding another.
        return {GetLangText(25), GetLangText(26), GetLangText(27), GetLangText(28)};
    }

    // Records the messages and questions shown, and hands out queued file names and answers in
    // order.
    RecordingMessages messages;
};

class ExportFormats : public ReportTest, public ::testing::WithParamInterface<FormatCase>
{
};

// Rows are expected in the list's display order, here "bank" before "Mail", with every password
// masked because nothing unmasked them.
TEST_P(ExportFormats, WriteTheListAsDisplayedWithMaskedSecretsForTheUserOnly)
{
    TMainFormQV_frm window;
    logOn(window);
    const QString path = exportTo(window, GetParam(), QStringLiteral("list"));
    ASSERT_TRUE(QFileInfo::exists(path)) << messages.texts().join(QLatin1Char('\n')).toStdString();
    // All group and other rights, and below both owner rights, so the file is readable and
    // writable by its owner alone.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(path).permissions() & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFileInfo(path).permissions().testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_TRUE(messages.questions.isEmpty()) << "masked secrets need no question";
    const Rows expected{
        header(),
        {QStringLiteral("bank"), QStringLiteral("bank@example.org"), kMask, QStringLiteral("Web")},
        {QStringLiteral("Mail"), QStringLiteral("mail@example.org"), kMask, QStringLiteral("Web")},
        {QStringLiteral("Tom & <Jerry>"), QStringLiteral("tom & <jerry>@example.org"), kMask,
         QStringLiteral("Web")}};
    EXPECT_EQ(GetParam().read(path), expected);
    // Status pane 1 reports message 368 with the path in native separators.
    EXPECT_EQ(window.StatusText(1), GetLangTextFmt(368, QDir::toNativeSeparators(path)));
}

TEST_P(ExportFormats, FollowTheColumnsFilterAndGroupingOfTheView)
{
    TMainFormQV_frm window;
    logOn(window);
    ItemGridView* view = window.cxgPellora->cxgPelloraDBTableView1;
    QHeaderView* columns = view->horizontalHeader();
    // Group moved before Title, User Name hidden, rows holding "a" in a shown column, grouped by Group.
    columns->moveSection(columns->visualIndex(view->columnOf(QStringLiteral("GROUPNAME"))),
                         columns->visualIndex(view->columnOf(QStringLiteral("TITLE"))));
    columns->hideSection(view->columnOf(QStringLiteral("USERNAME_CALC")));
    // With "ai" only the Mail row matches, so the export holds the captions, one group row and one
    // item: three rows.
    view->setFindText(QStringLiteral("ai"));
    view->setGroupBy(QStringLiteral("GROUPNAME"));
    const QString path = exportTo(window, GetParam(), QStringLiteral("shaped"));
    const Rows rows = GetParam().read(path);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (QStringList{GetLangText(28), GetLangText(25), GetLangText(27)}));
    EXPECT_EQ(rows[1].size(), 1);
    // Only "Web" is required in the group caption, leaving room for any count or prefix it
    // carries.
    EXPECT_TRUE(rows[1].first().contains(QStringLiteral("Web")))
        << rows[1].join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rows[2], (QStringList{QStringLiteral("Web"), QStringLiteral("Mail"), kMask}));
}

// Names each instance after its case, such as Formats/ExportFormats.WriteTheList…/Xml.
INSTANTIATE_TEST_SUITE_P(Formats, ExportFormats, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ReportTest, UnmaskedSecretsLeaveInClearOnlyWhenConfirmed)
{
    // PassVisible 1 shows passwords in the list, which is what makes the export ask before writing
    // them in clear.
    WriteSettingInt(QStringLiteral("PassVisible"), QString(), 1);
    TMainFormQV_frm window;
    logOn(window);
    // The password column's index in each row: title, user name, password, group.
    const int password = 2;
    messages.answers.push_back(true);
    // The queued "yes" answers question 365, so the bank row's password is written in clear.
    Rows rows = readText(exportTo(window, kFormats[0], QStringLiteral("clear")));
    EXPECT_EQ(messages.questions, QStringList{GetLangText(365)});
    EXPECT_EQ(rows[1][password], QStringLiteral("pw-bank"));

    messages.answers.push_back(false);
    // The "no" answer must still export, now masked; rows 1 and 3 are bank and the "Tom & <Jerry>"
    // entry.
    rows = readText(exportTo(window, kFormats[0], QStringLiteral("masked")));
    EXPECT_EQ(messages.questions.size(), 2);
    EXPECT_EQ(rows[1][password], kMask);
    EXPECT_EQ(rows[3][password], kMask);
}

// The save fails because a path component is a file; one error message is expected and the
// existing file must keep its one byte.
TEST_F(ReportTest, AFolderThatCannotBeWrittenGetsAClearMessageAndNoFile)
{
    TMainFormQV_frm window;
    logOn(window);
    // A "folder" that is a file cannot take a new file, whatever rights the tests run with.
    const QString notAFolder = MakeTestFolder(QStringLiteral("out")) + QStringLiteral("/file");
    WriteTextFile(notAFolder, "x");
    messages.fileNames.push_back(notAFolder + QStringLiteral("/list.txt"));
    window.Commands->miTextfile->trigger();
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, IMessages::Kind::Error);
    EXPECT_TRUE(messages.entries[0].text.startsWith(GetLangTextFmt(367, QString())))
        << messages.entries[0].text.toStdString();
    EXPECT_EQ(ReadFileBytes(notAFolder), QByteArray("x"));
}

QString pdfText(const QString& path)
{
    // -layout keeps each printed row on one text line and "-" sends the text to standard output.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(pdftotext.waitForFinished(60000));
    EXPECT_EQ(pdftotext.exitCode(), 0) << pdftotext.readAllStandardError().toStdString();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Print Preview with the Unmask Passwords button up or down and the answer to the question.
struct PrintCase
{
    const char* name;
    // Sets PassVisible before the window opens.
    bool unmaskDown;
    // The answer queued for the question about printing passwords.
    bool answer;
    // Whether that question (text 231) must be asked; it is only when passwords start masked.
    bool asked;
    // Whether the PDF must show passwords in clear rather than masked.
    bool clear;
};

// Test listings name the case, not its bytes.
void PrintTo(const PrintCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrintPreview : public ReportTest, public ::testing::WithParamInterface<PrintCase>
{
};

TEST_P(PrintPreview, PrintsAPdfAndLeavesThePasswordsAsTheyWere)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const PrintCase& c = GetParam();
    WriteSettingInt(QStringLiteral("PassVisible"), QString(), c.unmaskDown ? 1 : 0);
    TMainFormQV_frm window;
    logOn(window);
    messages.answers.push_back(c.answer);
    const QString pdf = MakeTestFolder(QStringLiteral("print")) + QStringLiteral("/report.pdf");
    // Stays -1 if the preview dialog never opens, which fails the check on it.
    int passVisibleWhilePrinting = -1;
    QString printerDocument;
    ScriptedDialogs script([&](QDialog& dialog) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(&dialog);
        EXPECT_NE(preview, nullptr);
        if (!preview)
            return int(QDialog::Rejected);
        // Read while the dialog is up, this is the setting the printout is painted with.
        passVisibleWhilePrinting = ReadSettingInt(QStringLiteral("PassVisible"), QString());
        QPrinter* printer = preview->printer();
        printerDocument = printer->docName();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        // Emitting the signal makes the command paint the report into the PDF printer, as the real
        // dialog would for its preview.
        Q_EMIT preview->paintRequested(printer);
        return int(QDialog::Accepted);
    });
    window.Commands->miPrintPreviewL->trigger();

    EXPECT_EQ(messages.questions, c.asked ? QStringList{GetLangText(231)} : QStringList());
    EXPECT_EQ(passVisibleWhilePrinting, c.clear ? 1 : 0);
    EXPECT_EQ(printerDocument, QStringLiteral("Trelvani Report"));
    // Afterwards the setting and the list are as before the preview.
    EXPECT_EQ(ReadSettingInt(QStringLiteral("PassVisible"), QString()), c.unmaskDown ? 1 : 0);
    ItemGridView* view = window.cxgPellora->cxgPelloraDBTableView1;
    EXPECT_EQ(view->model()->index(0, view->columnOf(QStringLiteral("PASS_CALC"))).data().toString(),
              c.unmaskDown ? QStringLiteral("pw-bank") : kMask);

    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Trelvani Report"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Tom & <Jerry>"))) << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("pw-bank")), c.clear) << text.toStdString();
    EXPECT_EQ(text.contains(kMask), !c.clear) << text.toStdString();
    // The page footer, text 373, with "1/1" for a one-page report.
    EXPECT_TRUE(text.contains(GetLangTextFmt(373, QStringLiteral("1/1")))) << text.toStdString();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    // pdfinfo reports the page size; the report is expected on A4.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("(A4)")));
}

// Masked and yes prints clear, masked and no prints masked, and an already unmasked list prints
// clear without asking.
INSTANTIATE_TEST_SUITE_P(Cases, PrintPreview,
                         ::testing::Values(PrintCase{"MaskedAndYes", false, true, true, true},
                                           PrintCase{"MaskedAndNo", false, false, true, false},
                                           PrintCase{"UnmaskDown", true, true, false, true}),
                         [](const ::testing::TestParamInfo<PrintCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ReportTest, TheTextsArePrintedWholeWhereThePageHasRoomAndThePageSetUpIsKept)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QString longTitle = QStringLiteral("A long title the page has room for 12");
    const QString path = MakeDatabaseFile(QStringLiteral("mine.fdb"), {longTitle, QStringLiteral("Mail")});
    AddKnownDatabase(path);
    TMainFormQV_frm window;
    {
        ScriptedDialogs script(
            [](QDialog& dialog) { return AnswerLogon(dialog, QString::fromLatin1(kTestMasterPassword)); });
        window.show();
        QCoreApplication::sendPostedEvents();
    }
    ItemGridView* view = window.cxgPellora->cxgPelloraDBTableView1;
    // Narrows the title column to 80 pixels; the long title must still print whole since the
    // landscape page has room.
    view->horizontalHeader()->resizeSection(view->columnOf(QStringLiteral("TITLE")), 80);
    const QString pdf = MakeTestFolder(QStringLiteral("print")) + QStringLiteral("/report.pdf");
    // Starts at Landscape so the check below shows the first preview really opened in portrait.
    QPageLayout::Orientation orientationAtStart = QPageLayout::Landscape;
    ScriptedDialogs script([&](QDialog& dialog) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(&dialog);
        QPrinter* printer = preview->printer();
        orientationAtStart = printer->pageLayout().orientation();
        // The user's page set-up: landscape, narrow margins.
        printer->setPageOrientation(QPageLayout::Landscape);
        printer->setPageMargins(QMarginsF(5, 6, 7, 8), QPageLayout::Millimeter);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        Q_EMIT preview->paintRequested(printer);
        return int(QDialog::Accepted);
    });
    window.Commands->miPrintPreviewL->trigger();
    EXPECT_EQ(orientationAtStart, QPageLayout::Portrait);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(longTitle)) << text.toStdString();

    // The next preview starts with the set-up chosen before.
    QPageLayout next;
    // The second preview is only inspected and rejected; its printer must already carry the
    // landscape A4 set-up and margins chosen in the first.
    ScriptedDialogs again([&](QDialog& dialog) {
        next = qobject_cast<QPrintPreviewDialog*>(&dialog)->printer()->pageLayout();
        return int(QDialog::Rejected);
    });
    window.Commands->miPrintPreviewL->trigger();
    EXPECT_EQ(next.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(next.pageSize().id(), QPageSize::A4);
    const QMarginsF margins = next.margins(QPageLayout::Millimeter);
    // Millimetre margins are compared within 0.1; left and bottom are two of the four set above.
    EXPECT_NEAR(margins.left(), 5, 0.1);
    EXPECT_NEAR(margins.bottom(), 8, 0.1);
}

} // namespace
