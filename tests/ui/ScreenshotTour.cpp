// Not a test: a tour that saves a picture of every window in every shipped language, at its default
// size and at the smallest size it allows (and the main window in touch mode), for people to look
// at. Runs only when TRELVANI_SCREENSHOTS names a folder; use a real display (Xvfb) for real fonts.
// TRELVANI_SCREENSHOT_THEME=dark takes the pictures in the dark theme:
//   TRELVANI_SCREENSHOTS=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -s "-screen 0 1600x1000x24"
//   build/bin/test_ui --gtest_filter='ScreenshotTour.*'
#include "UiTestSupport.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "db/Blobs.h"
#include "db/PelloraCard.h"
#include "db/PelloraMain.h"
#include "ui/card/CardIcons.h"
#include "ui/card/NewCreditCardForm.h"
#include "ui/common/AppLook.h"
#include "ui/common/StoredPicture.h"
#include "ui/dbsettings/ChangeDbPasswordForm.h"
#include "ui/dialogs/AboutForm.h"
#include "ui/dialogs/LogonForm.h"
#include "ui/dialogs/NewDatabaseForm.h"
#include "ui/dialogs/WaitForm.h"
#include "ui/entry/EntryIcons.h"
#include "ui/entry/GeneratePasswordForm.h"
#include "ui/entry/NewPelloraForm.h"
#include "ui/import/ImportPreviewForm.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/options/OptionsForm.h"
#include "ui/reports/HealthReportForm.h"
#include "ui/ribbon/RibbonBar.h"
#include "ui/ribbon/RibbonKeyTips.h"
#include "ui/theme/Theme.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One window to photograph: the name part of its file names and a factory that makes the widget
// without showing it.
struct Shot
{
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

// Shows and raises the widget, then runs five rounds of event processing, each followed by a 30 ms
// wait, so layout and painting can finish. It then grabs the widget's pixels and saves them to the
// .png path.
void save(QWidget* widget, const QString& path)
{
    widget->show();
    widget->raise();
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(30);
    }
    widget->grab().save(path);
}

class ScreenshotTour : public UiDbTest
{
protected:
    // Returns before UiDbTest::SetUp when no folder is set, so no database is made. Any value of
    // TRELVANI_SCREENSHOT_THEME other than "dark" (in any letter case) gives the light theme.
    void SetUp() override
    {
        folder = qEnvironmentVariable("TRELVANI_SCREENSHOTS");
        if (folder.isEmpty())
            GTEST_SKIP() << "TRELVANI_SCREENSHOTS is not set";
        QDir().mkpath(folder);
        UiDbTest::SetUp();
        const bool dark = qEnvironmentVariable("TRELVANI_SCREENSHOT_THEME")
                              .compare(QLatin1String("dark"), Qt::CaseInsensitive) == 0;
        ThemeManager::instance().apply(dark ? ThemeChoice::Dark : ThemeChoice::Light);
        path = CreateTestDatabase();
        const std::vector<QPixmap> icons = BuiltInEntryIcons();
        // Six sample entries. The entry at the same position in iconOf picks each entry's icon
        // from BuiltInEntryIcons(), so each of those numbers must be lower than the number of
        // built-in icons.
        const char* const titles[][4] = {{"Online banking", "ann.smith", "Bank", "bank.example"},
                                         {"Mail", "ann@mail.example", "Mail", "mail.example"},
                                         {"Photo cloud", "ann", "Web", "photos.example"},
                                         {"Work laptop", "asmith", "Work", ""},
                                         {"Router", "admin", "Home", "192.168.1.1"},
                                         {"Shop", "ann.smith", "Web", "shop.example"}};
        const int iconOf[] = {2, 1, 25, 11, 21, 64};
        for (size_t i = 0; i < std::size(titles); ++i) {
            TPellora_Main entry;
            // Saving sets the index, which is then read back. The first saved entry's key becomes
            // entryKey, which the entry-editor shot opens.
            entry.SetPelloraIndex(-1);
            entry.SetTitle(QString::fromUtf8(titles[i][0]));
            entry.SetUserName(QString::fromUtf8(titles[i][1]));
            // The passwords differ per entry: "pw-0-x!" through "pw-5-x!".
            entry.SetPass(QStringLiteral("pw-%1-x!").arg(i));
            entry.SetGroupName(QString::fromUtf8(titles[i][2]));
            entry.SetUrl(QString::fromUtf8(titles[i][3]));
            entry.SetComment(QStringLiteral("Notes"));
            ASSERT_TRUE(entry.SaveToDatabase(true));
            if (entryKey < 0)
                entryKey = entry.PelloraIndex();
            // Stores the chosen icon as a 16×16 BMP in that row's FAVICON_BLOB.
            WriteBlobColumn(PictureToBmp(icons[size_t(iconOf[i])], QSize(16, 16)),
                            QStringLiteral("PELLORA_MAIN"), QStringLiteral("PELLORAINDEX"),
                            entry.PelloraIndex(), QStringLiteral("FAVICON_BLOB"));
        }
        TPellora_Card card;
        card.SetPelloraCardIndex(-1);
        card.SetCardName(QStringLiteral("Travel card"));
        card.SetNameOnCard(QStringLiteral("Ann Smith"));
        card.SetCardNumber(QStringLiteral("4111 1111 1111 1111"));
        card.SetPin(QStringLiteral("1234"));
        card.SetSecurityCode(QStringLiteral("987"));
        card.SetExpirationMonth(QStringLiteral("12"));
        card.SetExpirationYear(QStringLiteral("2030"));
        card.SetCity(QStringLiteral("Springfield"));
        ASSERT_TRUE(card.SaveToDatabase());
        cardKey = card.PelloraCardIndex();
        WriteBlobColumn(PictureToBmp(CardIcons()[0], CardIconSize()), QStringLiteral("PELLORA_CARD"),
                        QStringLiteral("PELLORACARDINDEX"), card.PelloraCardIndex(),
                        QStringLiteral("FAVICON_BLOB"));
        // Closes the session and opens it again with the test master password, so the windows
        // start from a session that holds the rows saved above.
        Session::Close();
        ASSERT_TRUE(Session::Open(path, QString::fromLatin1(kTestMasterPassword)));
    }

    void TearDown() override
    {
        // Switches back to the light theme so later tests do not start in the dark one.
        ThemeManager::instance().apply(ThemeChoice::Light);
        UiDbTest::TearDown();
    }

    // Builds its list anew on each call, so the language texts read here come from the language
    // current at that time. The health and import reports are captured by value in their
    // factories.
    std::vector<Shot> shots()
    {
        HealthReport report;
        report.entries = 6;
        report.findings.push_back({1, QStringLiteral("Online banking"), HealthIssue::Weak, 0});
        report.findings.push_back({2, QStringLiteral("Mail"), HealthIssue::Reused, 2});
        report.findings.push_back({3, QStringLiteral("Photo cloud"), HealthIssue::NotHttps, 0});
        ImportReport import;
        import.entries = 1;
        ImportItem item;
        item.title = QStringLiteral("Forum");
        item.userName = QStringLiteral("ann");
        item.password = QStringLiteral("x");
        import.imported.push_back(item);
        import.skipped.push_back({4,
                                  QStringLiteral("A title that goes on and on for quite a long while indeed"),
                                  GetLangTextFmt(427, GetLangText(30))});
        import.duplicates.push_back({5, QStringLiteral("Mail"), GetLangText(428)});
        // The factories make the widgets unshown. save() shows them.
        return {
            {"logon", [] { return std::make_unique<TLogon_frm>(); }},
            {"new-database", [] { return std::make_unique<TNewDatabase_frm>(); }},
            {"options", [] { return std::make_unique<TOptions_frm>(); }},
            {"change-password", [] { return std::make_unique<TChangeDbPassword_frm>(); }},
            {"entry-editor",
             [this] {
                 auto editor = std::make_unique<TNewPellora_frm>();
                 editor->OpenEntry(entryKey);
                 return std::unique_ptr<QWidget>(std::move(editor));
             }},
            {"card-editor",
             [this] {
                 auto editor = std::make_unique<TNewCreditCard_frm>();
                 editor->OpenEntry(cardKey);
                 return std::unique_ptr<QWidget>(std::move(editor));
             }},
            {"generator", [] { return std::make_unique<TGeneratePassword_frm>(); }},
            {"about", [] { return std::make_unique<TAbout_frm>(); }},
            {"wait",
             [] {
                 auto wait = std::make_unique<TWait_frm>();
                 wait->ShowWaitForm(GetLangText(58), 0);
                 return std::unique_ptr<QWidget>(std::move(wait));
             }},
            {"health",
             [report] {
                 auto form = std::make_unique<THealthReport_frm>();
                 form->ShowReport(report);
                 return std::unique_ptr<QWidget>(std::move(form));
             }},
            {"message",
             [] {
                 return std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("Trelvani"),
                                                      GetLangText(58), QMessageBox::Yes | QMessageBox::No);
             }},
            {"import-preview",
             [import] {
                 return std::make_unique<TImportPreview_frm>(QStringLiteral("/home/ann/export.csv"), import);
             }},
        };
    }

    // The touch setting and mode are set before the window is constructed, and defaultSize is
    // taken right after construction. focus picks the scene: "cards" switches to the card level,
    // "group" groups by GROUPNAME and selects the first row, and "find-all" triggers
    // miExpiredPasswords. Only "entries" also saves a picture of the key tips.
    void mainWindow(const QString& prefix, bool touch, const QString& focus)
    {
        // As at a start of the program: the look is set before the window is made.
        WriteSettingBool(QStringLiteral("TouchMode"), QStringLiteral("Options"), touch);
        SetTouchMode(touch);
        TMainFormQV_frm window;
        const QSize defaultSize = window.size();
        window.ReopenViews();
        window.show();
        QApplication::processEvents();
        if (focus == QLatin1String("cards"))
            window.cxgPellora->setFocusedLevel(TItemGrid::CreditCards);
        ItemGridView* view = window.cxgPellora->focusedView();
        view->focusFirstRow();
        if (focus == QLatin1String("group")) {
            view->setGroupBy(QStringLiteral("GROUPNAME"));
            view->setCurrentIndex(view->model()->index(0, 0));
        }
        if (focus == QLatin1String("find-all")) {
            window.Commands->miExpiredPasswords->trigger();
        }
        QApplication::processEvents();
        window.resize(defaultSize);
        save(&window, prefix + QStringLiteral("-default.png"));
        if (focus == QLatin1String("entries")) {
            // The keys over the ribbon's commands, as Alt shows them.
            window.MainRibbon->KeyTips->show();
            save(&window, prefix + QStringLiteral("-keytips.png"));
            window.MainRibbon->KeyTips->hide();
        }
        // Takes the larger of the hint and the minimum in each dimension. For example, a hint of
        // 600×400 with a minimum of 640×300 gives 640×400.
        window.resize(window.minimumSizeHint().expandedTo(window.minimumSize()));
        save(&window, prefix + QStringLiteral("-smallest.png"));
        // Removes the grouping so it does not carry over to the next scene.
        if (focus == QLatin1String("group"))
            view->setGroupBy(QString());
        if (touch) {
            // Touch mode switched off again in the same window.
            window.Commands->miTouchMouseModeL->trigger();
            window.resize(defaultSize);
            save(&window, prefix + QStringLiteral("-switched-off.png"));
        }
        // Resets touch mode so the next scene starts in mouse mode unless it asks for touch.
        WriteSettingBool(QStringLiteral("TouchMode"), QStringLiteral("Options"), false);
        SetTouchMode(false);
    }

    QString folder;
    QString path;
    // Keys of the first saved entry and of the card, which the two editor shots open.
    int entryKey = -1;
    int cardKey = -1;
    RecordingMessages messages;
};

// For each language: four scenes of the main window in mouse mode, two in touch mode, then every
// shot in both modes. Files are named like folder/german-options-touch-smallest.png.
TEST_F(ScreenshotTour, EveryWindowInEveryLanguage)
{
    for (const char* language : {"English", "German", "Swedish"}) {
        UseLanguage(QString::fromLatin1(language));
        const QString lang = QString::fromLatin1(language).toLower();
        for (const char* focus : {"entries", "cards", "group", "find-all"})
            mainWindow(folder + QLatin1Char('/') + lang + QStringLiteral("-main-") + QLatin1String(focus),
                       false, QString::fromLatin1(focus));
        mainWindow(folder + QLatin1Char('/') + lang + QStringLiteral("-main-touch"), true,
                   QStringLiteral("entries"));
        mainWindow(folder + QLatin1Char('/') + lang + QStringLiteral("-main-touch-cards"), true,
                   QStringLiteral("cards"));
        for (bool touch : {false, true}) {
            // Touch mode is set before shots() so each widget is built in that mode.
            SetTouchMode(touch);
            for (const Shot& shot : shots()) {
                std::unique_ptr<QWidget> widget = shot.make();
                const QString base = folder + QLatin1Char('/') + lang + QLatin1Char('-') +
                                     QLatin1String(shot.name) +
                                     (touch ? QStringLiteral("-touch") : QString());
                save(widget.get(), base + QStringLiteral("-default.png"));
                widget->resize(widget->minimumSizeHint().expandedTo(widget->minimumSize()));
                save(widget.get(), base + QStringLiteral("-smallest.png"));
            }
        }
        SetTouchMode(false);
    }
    // Leaves the process in English after the last language.
    UseEnglish();
}

} // namespace
