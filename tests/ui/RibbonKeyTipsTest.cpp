// Key tips: every command of the ribbon is reachable from the keyboard, in every language.
#include "UiTestSupport.h"

#include "ui/mainwindow/MainCommands.h"
#include "ui/ribbon/AppMenu.h"
#include "ui/ribbon/RibbonBar.h"
#include "ui/ribbon/RibbonKeyTips.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Parameterised by a language name. Each test puts the ribbon above a line edit that holds the
// focus, so any key the ribbon should have consumed would show up as text in that field.
class RibbonKeyTipsTest : public testing::TestWithParam<const char*>
{
protected:
    // The language is chosen before the commands and ribbon are built, and the captions are
    // translated once the ribbon is in the layout. The window must be active before any keys are
    // sent, because the helpers send them to QApplication::focusWidget(). The field takes the
    // focus last, so every test starts with the field focused.
    void SetUp() override
    {
        UseLanguage(QString::fromLatin1(GetParam()));
        commands = new TMainCommands(&window);
        ribbon = new TRibbonBar(*commands, &window);
        field = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(ribbon);
        layout->addWidget(field);
        ribbon->TranslateForm();
        window.resize(1000, 300);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }

    // Switches back to English so the next test in the same process does not inherit this test's
    // language.
    void TearDown() override { UseEnglish(); }

    // Sends a press and a release of Alt with no other key between them. Alt used together with
    // another key is expected to show no tips (see AltWithAnotherKeyShowsNoTips).
    void pressAltAlone()
    {
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
    }

    // The key code is the first character's Unicode value, which for A to Z is the same as
    // Qt::Key_A to Qt::Key_Z. The event text is the lower-case form. Processing events afterwards
    // lets the ribbon react before the caller checks the result.
    void type(const QString& key)
    {
        // By its text, as a keyboard of the language gives it (a key tip may be a letter like "Ä").
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(key.at(0).unicode()),
                            key.toLower(), Qt::NoModifier);
        QApplication::processEvents();
    }

    // Returns the first visible ribbon button whose default action is the command, or nullptr if
    // there is none. Buttons on tbQuickAccessToolbar are skipped because the same action can
    // appear there as well.
    QToolButton* buttonOf(QAction* command) const
    {
        for (QToolButton* button : ribbon->findChildren<QToolButton*>()) {
            if (button->defaultAction() == command && button->isVisible() &&
                button->parentWidget()->objectName() != QLatin1String("tbQuickAccessToolbar"))
                return button;
        }
        return nullptr;
    }

    RecordingMessages messages;
    // The commands, the ribbon and the field are children of this window. They are destroyed with
    // it, so the raw pointers below are never deleted on their own.
    QWidget window;
    TMainCommands* commands = nullptr;
    TRibbonBar* ribbon = nullptr;
    QLineEdit* field = nullptr;
};

// Every visible, enabled tool button under the ribbon, including those on the quick access
// toolbar, must get a tip that is not empty and not shared with any other button. The lower bound
// of 15 stops the test from passing when the loop finds almost no buttons.
TEST_P(RibbonKeyTipsTest, AltAloneLetterEveryEnabledCommandEachItsOwn)
{
    RibbonKeyTips& tips = *ribbon->KeyTips;
    EXPECT_FALSE(tips.isShown());
    pressAltAlone();
    ASSERT_TRUE(tips.isShown());
    int commandsWithTip = 0;
    QSet<QString> keys;
    for (QToolButton* button : ribbon->findChildren<QToolButton*>()) {
        if (!button->isVisible() || !button->isEnabled())
            continue;
        const QString key = tips.tipOf(button);
        EXPECT_FALSE(key.isEmpty()) << "no key tip: " << button->text().toStdString();
        EXPECT_FALSE(keys.contains(key)) << "key used twice: " << key.toStdString();
        keys << key;
        ++commandsWithTip;
    }
    EXPECT_GE(commandsWithTip, 15);
    // Alt again or Esc takes them away; the field keeps the focus.
    pressAltAlone();
    EXPECT_FALSE(tips.isShown());
    pressAltAlone();
    // Esc goes to whichever widget has the focus, which is still the field, because showing the
    // tips did not move the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(tips.isShown());
    EXPECT_TRUE(field->hasFocus());
    EXPECT_TRUE(field->text().isEmpty()) << "no key went into the field";
}

// miShowAllL is enabled explicitly, since the previous test shows that only enabled buttons are
// required to have a tip. The count must reach exactly 1, which proves that typing the tip runs
// the command and runs it once. qWaitFor allows the command to run after the tips have closed.
TEST_P(RibbonKeyTipsTest, TheLetterRunsTheCommand)
{
    RibbonKeyTips& tips = *ribbon->KeyTips;
    int triggered = 0;
    QObject::connect(commands->miShowAllL, &QAction::triggered, [&] { ++triggered; });
    commands->miShowAllL->setEnabled(true);
    pressAltAlone();
    QToolButton* showAll = buttonOf(commands->miShowAllL);
    ASSERT_NE(showAll, nullptr);
    const QString key = tips.tipOf(showAll);
    ASSERT_FALSE(key.isEmpty());
    type(key);
    EXPECT_FALSE(tips.isShown());
    EXPECT_TRUE(QTest::qWaitFor([&] { return triggered == 1; }, 2000));
    EXPECT_TRUE(field->text().isEmpty()) << "the letter went into the field";

    // The application menu opens by its tip too.
    pressAltAlone();
    type(tips.tipOf(ribbon->ApplicationButton));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ribbon->appmenuPellora->isVisible(); }, 2000));
    // Hides the menu so no popup is left open once the window is destroyed.
    ribbon->appmenuPellora->hide();
}

// Alt is held while Left is clicked with the Alt modifier set. This is Alt combined with another
// key, so releasing Alt must not bring up the tips.
TEST_P(RibbonKeyTipsTest, AltWithAnotherKeyShowsNoTips)
{
    QTest::keyPress(field, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(field, Qt::Key_Left, Qt::AltModifier);
    QTest::keyRelease(field, Qt::Key_Alt);
    EXPECT_FALSE(ribbon->KeyTips->isShown());
}

INSTANTIATE_TEST_SUITE_P(Languages, RibbonKeyTipsTest, testing::Values("English", "German", "Swedish"));

// Captions are paired with flags, and only the flagged caption "Save" gets a digit ("1"). Each
// other caption takes the first of its letters that is still free. "New" gets N and "Open" gets O.
// In "Options" the O is taken, so it gets P. In "Print Preview" the P is taken, so it gets R. The
// first "Ö" gets Ö. The second "Ö" has no free letter of its own, and the expected result for it
// is "A".
TEST(RibbonKeyTipsAssign, FirstFreeLetterOfTheCaptionDigitsForTheToolbar)
{
    const QStringList keys = RibbonKeyTips::AssignTips(
        {QStringLiteral("New"), QStringLiteral("Open"), QStringLiteral("Options"),
         QStringLiteral("Print Preview"), QStringLiteral("Ö"), QStringLiteral("Ö"), QStringLiteral("Save")},
        {false, false, false, false, false, false, true});
    EXPECT_EQ(keys,
              (QStringList{QStringLiteral("N"), QStringLiteral("O"), QStringLiteral("P"), QStringLiteral("R"),
                           QStringLiteral("Ö"), QStringLiteral("A"), QStringLiteral("1")}));
}

} // namespace
