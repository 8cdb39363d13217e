/*
 * Checks the Browser page of the options dialog and the browser questions. Ticking the integration
 * and some browsers, then OK, stores the setting and writes manifests for the chosen browsers
 * only; reopening shows that state, and unticking a browser removes its manifest. The site and
 * save questions of TBrowserPrompts must offer Deny as the default, and a box closed without a
 * button press counts as deny, without remembering.
 */
#include "UiTestSupport.h"

#include "app/Settings.h"
#include "integration/browser/BrowserManifests.h"
#include "ui/dialogs/BrowserPrompts.h"
#include "ui/options/BrowserOptionsPage.h"
#include "ui/options/OptionsForm.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Settings section that holds BrowserIntegration.
const QString kOptions = QStringLiteral("Options");

// Saves a picture of the widget for the manual when TRELVANI_SCREENSHOT_DIR names a folder.
void Picture(QWidget& widget, const char* name)
{
    // Without the variable set nothing is written, so normal test runs leave no files behind.
    const QString folder = qEnvironmentVariable("TRELVANI_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        widget.grab().save(QDir(folder).filePath(QString::fromLatin1(name)));
}

class BrowserOptionsTest : public UiDbTest
{
};

} // namespace

TEST_F(BrowserOptionsTest, BrowserPageSwitchesTheIntegrationAndWritesOrRemovesTheChosenBrowsersSetUp)
{
    using BrowserManifests::Browser;
    const QString proxy = BrowserManifests::DefaultProxyPath();
    {
        TOptions_frm dialog;
        auto* page = dialog.findChild<TBrowserOptionsPage*>();
        ASSERT_NE(page, nullptr);
        auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("pcOptions"));
        // The page is found by type and must sit in the pcOptions tab widget under the title
        // Browser.
        EXPECT_EQ(tabs->tabText(tabs->indexOf(page)), "Browser");
        // Off by default, and the browsers wait for it.
        EXPECT_FALSE(page->cbBrowserIntegration->isChecked());
        // Browser checkboxes stay disabled until the integration box is ticked.
        EXPECT_FALSE(page->cbBrowsers.at(int(Browser::Firefox))->isEnabled());
        page->cbBrowserIntegration->setChecked(true);
        page->cbBrowsers.at(int(Browser::Firefox))->setChecked(true);
        page->cbBrowsers.at(int(Browser::Chromium))->setChecked(true);
        tabs->setCurrentWidget(page);
        dialog.show();
        Picture(dialog, "browser-options.png");
        // OK applies the page; the dialog then goes out of scope before the setting and manifests
        // are read below.
        dialog.bOKClick();
    }
    EXPECT_EQ(ReadSettingInt(QStringLiteral("BrowserIntegration"), kOptions), 1);
    EXPECT_TRUE(BrowserManifests::Installed(Browser::Firefox, proxy));
    EXPECT_TRUE(BrowserManifests::Installed(Browser::Chromium, proxy));
    // Chrome was not ticked, so no manifest file may exist for it.
    EXPECT_FALSE(QFile::exists(BrowserManifests::ManifestPath(Browser::Chrome)));

    TOptions_frm again;
    auto* page = again.findChild<TBrowserOptionsPage*>();
    // A fresh dialog reads back both the setting and the installed Firefox manifest.
    EXPECT_TRUE(page->cbBrowserIntegration->isChecked());
    EXPECT_TRUE(page->cbBrowsers.at(int(Browser::Firefox))->isChecked());
    page->cbBrowsers.at(int(Browser::Firefox))->setChecked(false);
    again.bOKClick();
    // Unticking Firefox removes its manifest, while the Chromium one stays installed.
    EXPECT_FALSE(QFile::exists(BrowserManifests::ManifestPath(Browser::Firefox)));
    EXPECT_TRUE(BrowserManifests::Installed(Browser::Chromium, proxy));
}

TEST_F(BrowserOptionsTest, SiteQuestionDefaultsToDenyAndClosingItDenies)
{
    TBrowserPrompts prompts(nullptr);
    bool sawDefault = false;
    ScriptedDialogs script([&](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        EXPECT_NE(box, nullptr);
        if (box == nullptr)
            return int(QDialog::Rejected);
        // Records whether Deny is the default button, so pressing Enter would deny.
        sawDefault = box->defaultButton() == box->findChild<QPushButton*>(QStringLiteral("bDeny"));
        if (box->checkBox() != nullptr) {
            EXPECT_TRUE(box->text().contains("login.example.com"));
            box->show();
            Picture(*box, "browser-site.png");
            // The remember box is ticked before the box is rejected; the answer must still not
            // remember, so closing the box drops that choice.
            box->checkBox()->setChecked(true);
        }
        return int(QDialog::Rejected);
    });
    const IBrowserPrompts::SiteAnswer answer =
        prompts.allowSite("login.example.com", {"Example", "Example login"});
    EXPECT_TRUE(sawDefault);
    EXPECT_FALSE(answer.allow);
    EXPECT_FALSE(answer.remember);
    sawDefault = false;
    // The save question is also rejected, must return false and must likewise default to Deny.
    EXPECT_FALSE(prompts.allowSave("shop.example", "frank", "shop.example", false));
    EXPECT_TRUE(sawDefault);
}
