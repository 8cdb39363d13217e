// The questions that guard something lost for good, asked with the real message box: No is the
// default button, so Enter keeps everything as it was.
#include "UiTestSupport.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "db/DataModule.h"
#include "db/ItemListModel.h"
#include "db/PelloraMain.h"
#include "db/Query.h"
#include "ui/common/GuiMessages.h"
#include "ui/dialogs/KnownDatabases.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/options/OptionsForm.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The shared test master password, as a QString for AnswerLogon.
const QString kPassword = QString::fromLatin1(kTestMasterPassword);

// The desktop's questions, with the file choices scripted and the other messages recorded.
class RealQuestions : public GuiMessages
{
public:
    // Installs itself through SetMessages when constructed and removes itself when destroyed, so
    // it has to be alive for the whole time a command runs.
    RealQuestions() { SetMessages(this); }
    ~RealQuestions() override { SetMessages(nullptr); }
    // Records the text instead of displaying it. The questions under test are real QMessageBox
    // windows and are handled by EnterPresser, not here.
    void show(Kind, const QString& text) override { shown << text; }
    // The open and save choices both take the next queued name, in the order the names were
    // pushed.
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return next(); }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return next(); }

    std::deque<QString> fileNames;
    QStringList shown;

private:
    // Takes names from the front of the queue. Once the queue is empty it returns an empty
    // QString.
    QString next()
    {
        if (fileNames.empty())
            return {};
        QString name = fileNames.front();
        fileNames.pop_front();
        return name;
    }
};

// Presses Enter in every message box that comes up, noting its text and whether No was the default.
class EnterPresser
{
public:
    // Every 5 ms it looks for a visible QMessageBox as the active modal widget. For each one it
    // records the text, whether a default button exists and is the No button, and whether the text
    // format is plain. It then presses Return, which answers with the default button. The timer
    // keeps running until the presser is destroyed.
    EnterPresser()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts << box->text();
            noIsDefault << (box->defaultButton() != nullptr &&
                            box->defaultButton() == box->button(QMessageBox::No));
            plainText << (box->textFormat() == Qt::PlainText);
            QTest::keyClick(box, Qt::Key_Return);
        });
        m_timer.start();
    }

    QStringList texts;
    QList<bool> noIsDefault;
    QList<bool> plainText;

private:
    QTimer m_timer;
};

// Counts every row of PELLORA_HISTORY through the main connection.
int historyRows()
{
    DbQuery query(ConnectedMainConnection());
    query.setSql(QStringLiteral("select count(*) from PELLORA_HISTORY"));
    query.open();
    return query.firstField().asInteger();
}

// The window logged on to a database with two entries, each with a history row.
struct Stage
{
    RealQuestions& messages;
    TMainFormQV_frm& window;
    QString databasePath;
    QString folder;
};

// textId is a language text ID. The part of that text before its first "%s" must start the
// question that gets asked.
struct QuestionCase
{
    const char* name;
    int textId;
    // Prepares what the question is about (after the logon).
    std::function<void(Stage&)> prepare;
    // Runs the command that asks.
    std::function<void(Stage&)> ask;
    // Checks that nothing was lost.
    std::function<void(Stage&)> unchanged;
};

// Prints the case's name, so gtest output names the case instead of dumping its bytes.
void PrintTo(const QuestionCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each case states what must exist beforehand, the command that asks, and what must be unchanged
// after answering No. The ClearHistory case expects both history rows to survive the click on
// bClearPasswordHistory in a fresh options form.
const QuestionCase kQuestions[] = {
    {"ClearHistory", 460, [](Stage&) { ASSERT_EQ(historyRows(), 2); },
     [](Stage&) {
         TOptions_frm options;
         options.findChild<QPushButton*>(QStringLiteral("bClearPasswordHistory"))->click();
     },
     [](Stage&) { EXPECT_EQ(historyRows(), 2); }},
    {"RestoreBackup", 461,
     [](Stage& s) {
         // The backup's save dialog uses this first name. A second copy of the same name is queued
         // for the restore's open dialog.
         s.messages.fileNames.push_back(s.folder + QStringLiteral("/mine.bak"));
         s.window.Commands->miBackupDatabaseL->trigger();
         ASSERT_TRUE(QFileInfo::exists(s.folder + QStringLiteral("/mine.bak")));
         s.messages.fileNames.push_back(s.folder + QStringLiteral("/mine.bak"));
     },
     [](Stage& s) { s.window.Commands->miRestoreBackupL->trigger(); },
     [](Stage& s) {
         EXPECT_TRUE(Session::IsLoggedOn());
         EXPECT_EQ(s.window.qryPellora->rowCount(), 2);
     }},
    {"ReplaceExport", 463,
     [](Stage& s) {
         WriteTextFile(s.folder + QStringLiteral("/list.txt"), "kept");
         s.messages.fileNames.push_back(s.folder + QStringLiteral("/list.txt"));
     },
     [](Stage& s) { s.window.Commands->miTextfile->trigger(); },
     [](Stage& s) { EXPECT_EQ(ReadFileBytes(s.folder + QStringLiteral("/list.txt")), QByteArray("kept")); }},
    {"ReplaceBackup", 55,
     [](Stage& s) {
         WriteTextFile(s.folder + QStringLiteral("/old.bak"), "kept");
         s.messages.fileNames.push_back(s.folder + QStringLiteral("/old.bak"));
     },
     [](Stage& s) { s.window.Commands->miBackupDatabaseL->trigger(); },
     [](Stage& s) { EXPECT_EQ(ReadFileBytes(s.folder + QStringLiteral("/old.bak")), QByteArray("kept")); }},
    {"PrintInClear", 231, [](Stage&) {},
     [](Stage& s) {
         // Stays -1 if the preview never opens, so the check below fails in that case too.
         int passVisible = -1;
         ScriptedDialogs preview([&passVisible](QDialog& dialog) {
             EXPECT_NE(qobject_cast<QPrintPreviewDialog*>(&dialog), nullptr);
             // Reads PassVisible while the preview is open, then rejects the preview.
             passVisible = ReadSettingInt(QStringLiteral("PassVisible"), QString());
             return int(QDialog::Rejected);
         });
         s.window.Commands->miPrintPreviewL->trigger();
         EXPECT_EQ(passVisible, 0) << "the preview showed the passwords in clear";
     },
     [](Stage&) {}},
};

class SafeQuestions : public UiDbTest, public ::testing::WithParamInterface<QuestionCase>
{
};

// Logs on, prepares the case, then runs the command with a presser answering Enter. Exactly one
// question must come up, and it must begin with the expected text, have No as its default and use
// plain text. The case's own checks then confirm that nothing was lost, and the session must still
// be logged on.
TEST_P(SafeQuestions, EnterAnswersNoAndKeepsEverything)
{
    const QuestionCase& c = GetParam();
    RealQuestions messages;
    const QString path =
        MakeDatabaseFile(QStringLiteral("mine.fdb"), {QStringLiteral("Mail"), QStringLiteral("Bank")});
    AddKnownDatabase(path);
    TMainFormQV_frm window;
    {
        // The scripted logon is only active inside this block. sendPostedEvents runs the logon
        // that showing the window posts.
        ScriptedDialogs logon([](QDialog& dialog) { return AnswerLogon(dialog, kPassword); });
        window.show();
        QCoreApplication::sendPostedEvents();
    }
    ASSERT_TRUE(Session::IsLoggedOn());
    Stage stage{messages, window, path, MakeTestFolder(QStringLiteral("files"))};
    c.prepare(stage);
    // Drops the messages recorded during logon and preparation.
    messages.shown.clear();

    QStringList otherDialogs;
    // Rejects any other dialog so it cannot block the command, and records its class name.
    ScriptedDialogs noOtherDialog([&otherDialogs](QDialog& dialog) {
        otherDialogs << dialog.metaObject()->className();
        return int(QDialog::Rejected);
    });
    EnterPresser enter;
    c.ask(stage);

    ASSERT_EQ(enter.texts.size(), 1) << enter.texts.join(QLatin1Char('\n')).toStdString();
    // For a text "Replace %s?", the expected start would be "Replace ".
    const QString expectedStart = GetLangText(c.textId).section(QStringLiteral("%s"), 0, 0);
    EXPECT_TRUE(enter.texts[0].startsWith(expectedStart)) << enter.texts[0].toStdString();
    EXPECT_TRUE(enter.noIsDefault[0]);
    EXPECT_TRUE(enter.plainText[0]) << "names in a question are shown as typed";
    c.unchanged(stage);
    EXPECT_TRUE(Session::IsLoggedOn());
}

// Uses each case's name as its test name.
INSTANTIATE_TEST_SUITE_P(Questions, SafeQuestions, ::testing::ValuesIn(kQuestions),
                         [](const ::testing::TestParamInfo<QuestionCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
