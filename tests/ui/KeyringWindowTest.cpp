// The window's side of the desktop keyring: its Options page and the question about a program.
#include "app/Language.h"
#include "app/Settings.h"
#include "ui/options/OptionsForm.h"
#include "ui/secretservice/KeyringAccessDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <optional>

void LoadEnglishForTests();

namespace {

const QString kOptions = QStringLiteral("Options");

// Looks a widget up by object name. A missing widget is recorded as a failure naming it, but the
// test goes on and the caller gets null.
template <typename T> T* control(QWidget& dialog, const char* name)
{
    auto* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

} // namespace

TEST(KeyringOptionsPage, OffByDefaultAndOkStoresTheSwitchAndTheTrimmedGroup)
{
    LoadEnglishForTests();
    {
        // The block ends this dialog before the settings are read back.
        TOptions_frm dialog;
        auto* tabs = control<QTabWidget>(dialog, "pcOptions");
        auto* page = control<QWidget>(dialog, "pageSecretService");
        // The page's tab title comes from the language texts loaded above.
        EXPECT_EQ(tabs->tabText(tabs->indexOf(page)), GetLangText(800));
        EXPECT_FALSE(control<QCheckBox>(dialog, "cbSecretService")->isChecked());
        EXPECT_EQ(control<QLineEdit>(dialog, "eSecretServiceGroup")->text(), "Secret Service");
        // No window serves the keyring here.
        EXPECT_EQ(control<QLabel>(dialog, "lSecretServiceState")->text(), GetLangText(806));
        control<QCheckBox>(dialog, "cbSecretService")->setChecked(true);
        // The surrounding spaces must be trimmed on save, giving "Keys".
        control<QLineEdit>(dialog, "eSecretServiceGroup")->setText("  Keys ");
        control<QPushButton>(dialog, "bOK")->click();
    }
    EXPECT_EQ(ReadSettingInt("SecretService", kOptions), 1);
    EXPECT_EQ(ReadSettingStr("SecretServiceGroup", kOptions), "Keys");

    // A second dialog must load the values that the first one stored.
    TOptions_frm again;
    EXPECT_TRUE(control<QCheckBox>(again, "cbSecretService")->isChecked());
    EXPECT_EQ(control<QLineEdit>(again, "eSecretServiceGroup")->text(), "Keys");
    // An emptied group falls back to the default instead of serving the entries without a group.
    control<QLineEdit>(again, "eSecretServiceGroup")->setText("   ");
    // A group of only spaces trims to empty, and the stored value then becomes "Secret Service".
    control<QPushButton>(again, "bOK")->click();
    EXPECT_EQ(ReadSettingStr("SecretServiceGroup", kOptions), "Secret Service");
}

// One way of ending the access dialog; name becomes the suffix of the test's name through the
// lambda at the end of the instantiation.
struct AccessCase
{
    const char* name;
    const char* button; // empty: the dialog is closed
    SecretServiceHost::Answer answer;
};

class KeyringAccessDialogTest : public ::testing::TestWithParam<AccessCase>
{
};

TEST_P(KeyringAccessDialogTest, GivesTheAnswerOnceAndClosingDenies)
{
    LoadEnglishForTests();
    auto* dialog = new TKeyringAccessDialog("/usr/bin/secret-tool", {"Mail", "Git"});
    std::vector<SecretServiceHost::Answer> answers;
    // Each emitted answer is collected, so the size check proves that exactly one answer is given
    // for each way of ending the dialog.
    QObject::connect(dialog, &TKeyringAccessDialog::answered,
                     [&answers](SecretServiceHost::Answer answer) { answers.push_back(answer); });
    dialog->show();
    EXPECT_TRUE(control<QLabel>(*dialog, "lQuestion")->text().contains("/usr/bin/secret-tool"));
    EXPECT_TRUE(control<QLabel>(*dialog, "lItems")->text().contains("Git"));
    // With autoDefault off, neither allow button becomes the default button when it has focus.
    EXPECT_FALSE(dialog->bAllowOnce->autoDefault());
    EXPECT_FALSE(dialog->bAllowAlways->autoDefault());
    // An empty button name is a string whose first character is the terminator, so this case
    // closes the dialog instead of clicking.
    if (*GetParam().button)
        control<QPushButton>(*dialog, GetParam().button)->click();
    else
        dialog->close();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], GetParam().answer);
}

// Four cases, where closing the window must give the same Deny answer as the Deny button.
INSTANTIATE_TEST_SUITE_P(
    Answers, KeyringAccessDialogTest,
    ::testing::Values(AccessCase{"AllowOnce", "bAllowOnce", SecretServiceHost::Answer::AllowOnce},
                      AccessCase{"AllowAlways", "bAllowAlways", SecretServiceHost::Answer::AllowAlways},
                      AccessCase{"Deny", "bDeny", SecretServiceHost::Answer::Deny},
                      AccessCase{"Closed", "", SecretServiceHost::Answer::Deny}),
    [](const ::testing::TestParamInfo<AccessCase>& info) { return std::string(info.param.name); });

TEST(KeyringAccessDialog, AProgramWhosePathIsUnknownIsNamedSo)
{
    LoadEnglishForTests();
    // An empty program path must be replaced by the language text for an unknown program.
    TKeyringAccessDialog dialog(QString(), {"Mail"});
    EXPECT_TRUE(control<QLabel>(dialog, "lQuestion")->text().contains(GetLangText(812)));
}
