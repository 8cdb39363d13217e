// Files with secrets must not leak through the folder they are written to: private from the first
// byte, and a link planted at the chosen path is replaced instead of followed.
#include "app/Language.h"
#include "app/SafeText.h"
#include "ui/common/GuiMessages.h"
#include "ui/reports/ExportFile.h"
#include "ui/reports/ReportPrinter.h"
#include "ui/reports/ReportWriters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Uses lstat, so the mode is read from the directory entry itself and a symlink reports its own
// mode rather than its target's. The mask 07777 keeps the permission, setuid, setgid and sticky
// bits. A path lstat cannot read gives 0, which fails every mode expected below.
mode_t modeOf(const QString& path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Two columns, the second flagged true, and one row whose second cell holds a clear password; the
// control-character tests overwrite the first cell, the title, in a copy of this row.
ReportTable oneRow()
{
    ReportTable report;
    report.title = QStringLiteral("Report");
    report.view = QStringLiteral("Passwords");
    report.columns = {{QStringLiteral("TITLE"), QStringLiteral("Title"), 100, false},
                      {QStringLiteral("PASS"), QStringLiteral("Password"), 100, true}};
    report.rows = {{false, QString(), {QStringLiteral("Bank"), QStringLiteral("clear-secret")}}};
    return report;
}

// The trap: a file in a folder that isn't ours with known text and mode 0644, and at the path we
// write to a symlink pointing at it, so a writer that followed the link would change the victim's
// bytes or mode.
class PlantedLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mine.isValid() && theirs.isValid());
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("someone else's file");
        file.close();
        ::chmod(QFile::encodeName(victim).constData(), 0644);
        ASSERT_TRUE(QFile::link(victim, chosen));
    }
    // Passing needs all four: the victim keeps its bytes and mode, and the chosen path is now a
    // regular file of its own with mode 0600, checked by lstat and not through any link.
    void expectVictimUntouched()
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "someone else's file");
        EXPECT_EQ(modeOf(victim), mode_t(0644));
        EXPECT_FALSE(QFileInfo(chosen).isSymLink());
        EXPECT_EQ(modeOf(chosen), mode_t(0600));
    }

    // Declared before victim and chosen because those initialisers call filePath, and members are
    // initialised in declaration order.
    QTemporaryDir mine, theirs;
    const QString victim = theirs.filePath(QStringLiteral("victim"));
    const QString chosen = mine.filePath(QStringLiteral("report.pdf"));
};

} // namespace

TEST_F(PlantedLink, AnExportReplacesTheLink)
{
    for (ExportFormat format :
         {ExportFormat::Text, ExportFormat::Html, ExportFormat::Xml, ExportFormat::Excel}) {
        QString error;
        ASSERT_TRUE(ExportReport(oneRow(), format, chosen, &error)) << error.toStdString();
        expectVictimUntouched();
        // The link is planted again after each format, so every format meets a fresh link and not
        // the previous format's output.
        QFile::remove(chosen);
        ASSERT_TRUE(QFile::link(victim, chosen));
    }
}

TEST_F(PlantedLink, ThePrintedPdfIsPrivateAndReplacesTheLink)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(chosen);
    const ReportTable report = oneRow();
    SetUpReportPrinter(printer, report);
    QString error;
    ASSERT_GT(PrintReportToTarget(report, printer, &error), 0) << error.toStdString();
    expectVictimUntouched();
    QFile pdf(chosen);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
    // Printing must leave the printer naming the chosen path.
    EXPECT_EQ(printer.outputFileName(), chosen);
}

TEST(PlainMessages, MarkupAndControlCharactersOfAQuotedTitleShowAsText)
{
    GuiMessages gui;
    const QString title =
        QStringLiteral("<b style=\"font-size:60px;color:red\">Bank</b>\x1b[2J") + QString(300, 'x');
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    // A zero timer fires only once the modal box's own event loop runs, so the box is the active
    // modal widget by then; clicking Yes ends it, and question returns true.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        format = box->textFormat();
        box->button(QMessageBox::Yes)->click();
    });
    // A 300-character tail is cut to under 120 characters, the markup stays literal in plain text,
    // and the escape character is gone.
    EXPECT_TRUE(gui.question(QStringLiteral("Delete \"%1\"?").arg(CutForMessage(title))));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Delete \"<b style=")));
    EXPECT_FALSE(shown.contains(QChar(0x1b)));
    EXPECT_LT(shown.size(), 120);
}

TEST(ExportControlCharacters, HtmlStaysWellFormedAndShowsThem)
{
    ReportTable report = oneRow();
    report.rows[0].cells[0] = QStringLiteral("a\x01"
                                             "b\x0b\x1b[31mc\rd<e>");
    const QString html = QString::fromUtf8(ReportAsHtml(report));
    for (const QChar c : html)
        EXPECT_FALSE(c.unicode() < 0x20 && c != QLatin1Char('\n')) << "raw control " << c.unicode();
    // Each control character becomes its Unicode control picture (0x01 to U+2401, 0x0B to U+240B,
    // 0x1B to U+241B), carriage return becomes &#13;, and the angle brackets are escaped.
    EXPECT_TRUE(html.contains(QStringLiteral("<td>a\u2401b\u240b\u241b[31mc&#13;d&lt;e&gt;</td>")))
        << html.toStdString();
}

TEST(ExportControlCharacters, XmlMarksAValueItCannotHoldInsteadOfDroppingThem)
{
    ReportTable report = oneRow();
    report.rows[0].cells[0] = QStringLiteral("a\x01"
                                             "b\x1b");
    const QByteArray data = ReportAsXml(report, QStringLiteral("8.1.0.1"));
    QXmlStreamReader xml(data);
    QString value;
    QString mark;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Value") &&
            xml.attributes().value(QLatin1String("field")) == QLatin1String("TITLE")) {
            mark = xml.attributes().value(QLatin1String("controls")).toString();
            value = xml.readElementText();
        }
    }
    // Checked after the loop, so the whole document must parse and not just the part up to the
    // Value element.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(value, QStringLiteral("a\u2401b\u241b"));
    // The controls attribute marks a value whose control characters were swapped for pictures.
    EXPECT_EQ(mark, QStringLiteral("shown"));
}
