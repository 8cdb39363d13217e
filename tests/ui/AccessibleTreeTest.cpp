// The main window as a screen reader reads it: through the accessibility bus (AT-SPI) with a real
// client. Needs X11 and a session bus that starts the accessibility bus; ctest runs it under Xvfb
// with a session bus of its own (dbus-run-session). Elsewhere it is skipped with the reason.
#include "UiTestSupport.h"

#include "app/Language.h"
#include "db/PelloraMain.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/ribbon/RibbonBar.h"
#include "ui/ribbon/RibbonGroup.h"

#include <QAccessible>
#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Why a screen reader could not reach this process, or empty when it can.
QString WhyNoAccessibilityBus()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("the accessibility bridge needs X11 (run under Xvfb with QT_QPA_PLATFORM=xcb)");
    // Asking for its address starts the accessibility bus where the session bus knows how.
    QDBusMessage ask =
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage answer = QDBusConnection::sessionBus().call(ask, QDBus::Block, 10000);
    if (answer.type() != QDBusMessage::ReplyMessage)
        return QStringLiteral("no accessibility bus on the session bus: ") + answer.errorMessage();
    // The bridge turns itself on once it has reached the accessibility bus.
    if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 15000))
        return QStringLiteral("the accessibility bridge is off (set QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)");
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return QStringLiteral("python3-pyatspi is not installed");
    return QString();
}

class AccessibleTreeTest : public UiDbTest
{
protected:
    void SetUp() override
    {
        UiDbTest::SetUp();
        const QString why = WhyNoAccessibilityBus();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        const QString path = CreateTestDatabase();
        TPellora_Main entry;
        entry.SetPelloraIndex(-1);
        entry.SetTitle(QStringLiteral("Mail"));
        entry.SetUserName(QStringLiteral("ann"));
        entry.SetPass(QStringLiteral("pw-x!"));
        ASSERT_TRUE(entry.SaveToDatabase(true));
        Session::Close();
        ASSERT_TRUE(Session::Open(path, QString::fromLatin1(kTestMasterPassword)));
    }

    RecordingMessages messages;
    // A dialog the window opens by itself would wait for a click: it fails the test instead.
    ScriptedDialogs noDialogs{[](QDialog& dialog) {
        ADD_FAILURE() << "unexpected dialog " << dialog.metaObject()->className();
        return int(QDialog::Rejected);
    }};
};

TEST_F(AccessibleTreeTest, ScreenReaderFindsTheGridTheFindPanelAndTheRibbonCommands)
{
    TMainFormQV_frm window;
    window.ReopenViews();
    window.resize(1100, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The reader runs while this process answers it.
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(TRELVANI_SOURCE_DIR "/tests/ui/desktop/read_accessible_tree.py"),
                  QCoreApplication::applicationName()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 120000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'));
    auto has = [&lines](const QString& role, const QString& name) {
        for (const QString& line : lines) {
            const QStringList parts = line.split(QLatin1Char('\t'));
            if (parts.size() == 2 && parts[0] == role && parts[1].simplified() == name.simplified())
                return true;
        }
        return false;
    };
    bool grid = false;
    for (const QString& line : lines)
        grid = grid || line.startsWith(QLatin1String("table\t"));
    EXPECT_TRUE(grid) << "no table in the tree";
    EXPECT_TRUE(has(QStringLiteral("text"), GetLangText(910)) ||
                has(QStringLiteral("entry"), GetLangText(910)))
        << "no find panel";
    for (RibbonGroup* group : {window.MainRibbon->tbEntry, window.MainRibbon->tbSearch,
                               window.MainRibbon->tbView, window.MainRibbon->tbSecurity}) {
        for (QAction* command : group->commands())
            // A command that stays on (Quick Filter, Unmask Passwords) is read as a check box.
            EXPECT_TRUE(has(QStringLiteral("push button"), command->iconText()) ||
                        has(QStringLiteral("check box"), command->iconText()))
                << "no ribbon command " << command->iconText().toStdString() << " in:\n"
                << lines.filter(command->iconText().left(4)).join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
