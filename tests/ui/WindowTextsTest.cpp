// Every window in German and Swedish: no caption left empty, and no text left in English where the
// language file has a translation. The window code's literals are checked by
// data/language/scan_literals.py; this test sees what the windows really show.
#include "UiTestSupport.h"

#include "app/Language.h"
#include "ui/card/NewCreditCardForm.h"
#include "ui/dbsettings/ChangeDbPasswordForm.h"
#include "ui/dialogs/AboutForm.h"
#include "ui/dialogs/LogonForm.h"
#include "ui/dialogs/NewDatabaseForm.h"
#include "ui/dialogs/WaitForm.h"
#include "ui/entry/GeneratePasswordForm.h"
#include "ui/entry/NewPelloraForm.h"
#include "ui/import/ImportPreviewForm.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/options/OptionsForm.h"
#include "ui/reports/HealthReportForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

// Texts that read the same in every language: the product's name and version ("8.1 build 147"), web
// addresses, key sequences ("Ctrl+N"), the names of other products (browsers), and the language
// selectors, which name every language in itself.
bool sameInEveryLanguage(const QString& text)
{
    // The whole text must match one alternative: \S+\+\S+ catches key sequences, \S*://\S* web
    // addresses, and the build pattern version strings.
    static const QRegularExpression fixed(QStringLiteral(
        R"(^(Trelvani.*|Firefox|Chromium|Google Chrome|HTML|XML|Excel|\d+\.\d+ build \d+|\S*://\S*|\S+\+\S+)$)"));
    if (fixed.match(text).hasMatch())
        return true;
    // Language selectors list each language by its own name, so those entries match in any
    // interface language.
    for (const LanguageItem& language : ListLanguages()) {
        if (language.ownName == text)
            return true;
    }
    return false;
}

// Makes texts comparable. It drops mnemonic ampersands, turns line breaks into spaces, collapses
// whitespace and strips trailing colons and dots. For example, "&Save..." becomes "Save...", then
// "Save".
QString normalised(QString text)
{
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text.trimmed();
}

struct Shown
{
    QString text;
    QString where; // object name and kind, for the failure message
};

// Blank texts are skipped, so empty tooltips and captions do not swell the list.
void add(std::vector<Shown>& out, const QString& text, const QObject* object, const char* kind)
{
    if (!text.trimmed().isEmpty())
        out.push_back({text, object->objectName() + QLatin1Char(' ') + QLatin1String(kind)});
}

// Everything a user can read in a window, menus and tooltips included.
std::vector<Shown> textsOf(QWidget* window)
{
    std::vector<Shown> out;
    add(out, window->windowTitle(), window, "title");
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // findChildren does not include the window itself, so it is appended for its own tooltip and
    // kind checks.
    widgets << window;
    for (QWidget* w : widgets) {
        add(out, w->toolTip(), w, "tooltip");
        if (auto* label = qobject_cast<QLabel*>(w))
            add(out, label->text(), w, "label");
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(out, button->text(), w, "button");
        if (auto* box = qobject_cast<QGroupBox*>(w))
            add(out, box->title(), w, "group");
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            add(out, edit->placeholderText(), w, "placeholder");
        if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(out, tabs->tabText(i), w, "tab");
        }
        // cbLanguage is skipped: its items are language names, which stay the same whatever the
        // interface language.
        if (auto* combo = qobject_cast<QComboBox*>(w);
            combo && combo->objectName() != QLatin1String("cbLanguage")) {
            for (int i = 0; i < combo->count(); ++i)
                add(out, combo->itemText(i), w, "item");
        }
        if (auto* table = qobject_cast<QTableView*>(w); table && table->model()) {
            for (int c = 0; c < table->model()->columnCount(); ++c)
                add(out, table->model()->headerData(c, Qt::Horizontal).toString(), w, "header");
        }
        if (auto* menu = qobject_cast<QMenu*>(w))
            add(out, menu->title(), w, "menu");
    }
    // Actions are not widgets, so menu and toolbar commands are collected in a separate pass.
    for (QAction* action : window->findChildren<QAction*>()) {
        add(out, action->text(), action, "command");
        add(out, action->toolTip(), action, "command tooltip");
    }
    return out;
}

// Visible buttons and tabs that show neither a text nor a picture.
QStringList emptyCaptions(QWidget* window)
{
    QStringList empty;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // Only named, non-internal buttons are reported; check boxes and radio buttons are
        // excluded, as are buttons with an icon.
        if (button->isVisibleTo(window) && button->text().trimmed().isEmpty() && button->icon().isNull() &&
            !button->inherits("QCheckBox") && !button->inherits("QRadioButton") &&
            !button->objectName().startsWith(QLatin1String("qt_")) && !button->objectName().isEmpty())
            empty << button->objectName();
    }
    for (QTabBar* tabs : window->findChildren<QTabBar*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->isVisibleTo(window) && tabs->tabText(i).trimmed().isEmpty() &&
                tabs->tabIcon(i).isNull())
                empty << tabs->objectName() + QStringLiteral(" tab ") + QString::number(i);
        }
    }
    return empty;
}

// The normalised texts of a language file.
std::set<QString> fileTexts(const char* file)
{
    std::set<QString> texts;
    QFile data(QStringLiteral(TRELVANI_SOURCE_DIR "/data/language/") + QLatin1String(file));
    // A missing file yields an empty set, and then no text counts as translated.
    if (!data.open(QIODevice::ReadOnly))
        return texts;
    // The first decoded line is skipped, and the first five characters of each other line are
    // dropped. Texts containing '|' also add each part, so a window showing one part still
    // matches.
    for (const QString& line : DecodeLanguageLines(data.readAll()).mid(1)) {
        const QString text = line.mid(5);
        texts.insert(normalised(text));
        for (const QString& part : text.split(QLatin1Char('|')))
            texts.insert(normalised(part));
    }
    return texts;
}

struct WindowCase
{
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

// The report data is built once and captured by value, so each factory call builds a fresh window
// from the same content.
std::vector<WindowCase> windows()
{
    HealthReport report;
    report.entries = 2;
    report.findings.push_back({1, QStringLiteral("Mail"), HealthIssue::Weak, 0});
    report.findings.push_back({2, QStringLiteral("Shop"), HealthIssue::Reused, 2});
    ImportReport import;
    import.entries = 1;
    import.skipped.push_back({3, QStringLiteral("Too long"), QStringLiteral("-")});
    return {
        {"MainWindow", [] { return std::make_unique<TMainFormQV_frm>(); }},
        {"Logon", [] { return std::make_unique<TLogon_frm>(); }},
        {"NewDatabase", [] { return std::make_unique<TNewDatabase_frm>(); }},
        {"Options", [] { return std::make_unique<TOptions_frm>(); }},
        {"ChangeDbPassword", [] { return std::make_unique<TChangeDbPassword_frm>(); }},
        {"EntryEditor", [] { return std::make_unique<TNewPellora_frm>(); }},
        {"CardEditor", [] { return std::make_unique<TNewCreditCard_frm>(); }},
        {"Generator", [] { return std::make_unique<TGeneratePassword_frm>(); }},
        {"About", [] { return std::make_unique<TAbout_frm>(); }},
        {"Wait", [] { return std::make_unique<TWait_frm>(); }},
        {"HealthReport",
         [report] {
             auto form = std::make_unique<THealthReport_frm>();
             form->ShowReport(report);
             return std::unique_ptr<QWidget>(std::move(form));
         }},
        {"ImportPreview",
         [import] { return std::make_unique<TImportPreview_frm>(QStringLiteral("/tmp/list.csv"), import); }},
    };
}

struct LanguageCase
{
    const char* language; // display name, as the selectors store it
    const char* file;
    const char* december; // the month's name in dates the window writes
};

class WindowTexts : public UiDbTest, public ::testing::WithParamInterface<LanguageCase>
{
protected:
    void SetUp() override
    {
        UiDbTest::SetUp();
        const QString path = CreateTestDatabase();
        ASSERT_FALSE(path.isEmpty());
        // Logged on, as the windows are used.
        Session::Close();
        ASSERT_TRUE(Session::Open(path, QString::fromLatin1(kTestMasterPassword)));
    }

    std::vector<Shown> shownIn(const char* language, const WindowCase& window)
    {
        // The language is switched before the window is built, so texts set in constructors use
        // it.
        UseLanguage(QString::fromLatin1(language));
        std::unique_ptr<QWidget> widget = window.make();
        widget->show();
        // Processes events so texts filled in on show are in place before they are read.
        QCoreApplication::processEvents();
        std::vector<Shown> texts = textsOf(widget.get());
        // Empty captions are checked only in the translated languages; the English pass serves
        // only as the reference.
        if (QString::fromLatin1(language) != QLatin1String("English")) {
            const QStringList empty = emptyCaptions(widget.get());
            EXPECT_TRUE(empty.isEmpty())
                << window.name << " in " << language
                << ": captions without text: " << empty.join(QStringLiteral(", ")).toStdString();
        }
        widget->hide();
        return texts;
    }

    RecordingMessages messages;
};

TEST_P(WindowTexts, EveryWindowSpeaksTheLanguage)
{
    const std::set<QString> translated = fileTexts(GetParam().file);
    for (const WindowCase& window : windows()) {
        std::set<QString> english;
        for (const Shown& shown : shownIn("English", window))
            english.insert(normalised(shown.text));
        QStringList leftInEnglish;
        // A text is reported only if the English pass showed it too, the language file lacks it,
        // it is not a fixed text and it has three letters in a row. "OK" is skipped for having two
        // letters; an untranslated "Cancel" missing from german.dat is reported.
        for (const Shown& shown : shownIn(GetParam().language, window)) {
            const QString text = normalised(shown.text);
            if (!english.count(text) || translated.count(text) || sameInEveryLanguage(text) ||
                !text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3}"))))
                continue;
            leftInEnglish << QStringLiteral("\"%1\" (%2)").arg(shown.text, shown.where);
        }
        leftInEnglish.removeDuplicates();
        EXPECT_TRUE(leftInEnglish.isEmpty()) << window.name << " in " << GetParam().language << ":\n  "
                                             << leftInEnglish.join(QStringLiteral("\n  ")).toStdString();
    }
    // Restores English so later tests start from the default language.
    UseEnglish();
}

TEST_P(WindowTexts, DatesTakeTheWindowsLanguage)
{
    const QDate date(2026, 12, 13);
    UseLanguage(QString::fromLatin1(GetParam().language));
    // QLocale() is the default locale, so this checks that UseLanguage also sets the locale dates
    // are written with.
    EXPECT_EQ(QLocale().toString(date, QStringLiteral("MMMM")), QString::fromUtf8(GetParam().december));
    UseEnglish();
    EXPECT_EQ(QLocale().toString(date, QStringLiteral("MMMM")), QStringLiteral("December"));
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowTexts,
                         ::testing::Values(LanguageCase{"German", "german.dat", "Dezember"},
                                           LanguageCase{"Swedish", "swedish.dat", "december"}),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) {
                             // Test names carry the language's display name.
                             return std::string(info.param.language);
                         });

} // namespace
