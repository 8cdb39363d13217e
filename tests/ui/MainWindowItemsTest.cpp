/*
 * Drives the main window of the item database through its widgets and commands, and checks what
 * its two grid views, the details panel, the quick filter buttons, the find panel, grouping,
 * deletion and the clipboard show and do. The fixture writes nine entries and three cards to a
 * fresh test database, reopens the session and sets ClearClipboardSeconds to 0. Each test then
 * calls open() to build and show the window before it touches anything, and TearDown destroys the
 * window before the base fixture's teardown runs. Helpers read the shown texts of a column, find a
 * quick filter button by its caption, count history rows with a query, and wait for background
 * decryption of a list model. Two parameterised suites repeat one check over both views and over
 * each card value row. messages records every message and question the window raises, and answers
 * pushed into it are used for the questions asked.
 */
#include "UiTestSupport.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "db/DataModule.h"
#include "db/ItemListModel.h"
#include "db/PelloraCard.h"
#include "db/PelloraMain.h"
#include "db/Query.h"
#include "ui/common/SecretClipboard.h"
#include "ui/entry/NewPelloraForm.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/DetailsRegion.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/QuickFilterPanel.h"
#include "ui/views/FindPanel.h"
#include "ui/views/GroupRowsModel.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"
#include "ui/widgets/DragValueLabel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// A password entry as the fixture writes it: title, user name, password and group, each as UTF-8
// text, where an empty string stores an empty field.
struct Entry
{
    const char* title;
    // Zeta has no user name, and yak's user name holds the characters %, _ and quotes that the
    // find panel test searches for literally.
    const char* user;
    const char* pass;
    // The groups come out as four Web, two Mail, two Bank and one empty, and the grouping tests
    // count exactly these.
    const char* group;
};

// Titles that begin with letters of both cases, an apostrophe, digits and a non-Latin letter.
const Entry kEntries[] = {{"apple", "ann", "pw-apple", "Web"},      {"Banana", "bob", "", "Web"},
                          {"cherry", "carl", "pw-cherry", "Mail"},  {"'quoted", "dora", "pw-quoted", ""},
                          {"9lives", "eve", "pw-9", "Mail"},        {"Ölberg", "finn", "pw-öl", "Web"},
                          {"yak", "50%_off 'x'", "pw-yak", "Bank"}, {"Zeta", "", "pw-zeta", "Bank"},
                          {"123", "gus", "pw-123", "Web"}};

// A card as the fixture writes it; only these three values differ between cards, and every other
// card value is the same constant for all of them.
struct Card
{
    const char* name;
    const char* nameOnCard;
    const char* address2;
};
// Amex and 7eleven have no second address line while bank card has one, which the card panel test
// uses to hide and show that row; the names fall under the ab, ab and # buttons.
const Card kCards[] = {
    {"Amex", "Ann Smith", ""}, {"bank card", "Bob Brown", "Flat 2"}, {"7eleven", "Ann Smith", ""}};

// Fixture that fills a test database with kEntries and kCards and builds the main window on
// demand; window stays null until open(), so each test must call it before using window, view or
// filterButton.
class MainWindowItemsTest : public UiDbTest
{
protected:
    void SetUp() override
    {
        UiDbTest::SetUp();
        // An empty path stops the test here, before any row is written.
        path = CreateTestDatabase();
        ASSERT_FALSE(path.isEmpty());
        // Each entry is saved with index -1, and every save must succeed or the test stops with
        // the database only partly filled.
        for (const Entry& e : kEntries) {
            TPellora_Main entry;
            entry.SetPelloraIndex(-1);
            entry.SetTitle(QString::fromUtf8(e.title));
            entry.SetUserName(QString::fromUtf8(e.user));
            entry.SetPass(QString::fromUtf8(e.pass));
            entry.SetGroupName(QString::fromUtf8(e.group));
            // Every entry has the same URL, so no search or filter can tell entries apart by it.
            entry.SetUrl(QStringLiteral("www.example.org"));
            // The comment holds the title, so a search that also looked at the hidden comment
            // column would match every entry.
            entry.SetComment(QStringLiteral("notes of ") + QString::fromUtf8(e.title));
            ASSERT_TRUE(entry.SaveToDatabase(true));
        }
        for (const Card& c : kCards) {
            TPellora_Card card;
            card.SetPelloraCardIndex(-1);
            card.SetCardName(QString::fromUtf8(c.name));
            card.SetNameOnCard(QString::fromUtf8(c.nameOnCard));
            // Number, PIN, security code, expiry and address are the same for all cards; the panel
            // tests compare against these literal values, such as PIN 1234 and security code 987.
            card.SetCardNumber(QStringLiteral("4111 1111 1111 1111"));
            card.SetPin(QStringLiteral("1234"));
            card.SetSecurityCode(QStringLiteral("987"));
            card.SetExpirationMonth(QStringLiteral("12"));
            card.SetExpirationYear(QStringLiteral("2030"));
            card.SetAddress1(QStringLiteral("1 Main Street"));
            card.SetAddress2(QString::fromUtf8(c.address2));
            card.SetCity(QStringLiteral("Springfield"));
            card.SetState_Province(QStringLiteral("SP"));
            card.SetZip_PostalCode(QStringLiteral("12345"));
            card.SetCountry(QStringLiteral("Nowhere"));
            ASSERT_TRUE(card.SaveToDatabase());
        }
        // The session is closed and opened again with the test master password before any window
        // exists; a failed open stops the test.
        Session::Close();
        ASSERT_TRUE(Session::Open(path, QString::fromLatin1(kTestMasterPassword)));
        // With 0, copied values stay on the clipboard, so tests that copy are not raced by a
        // clearing timer; the clipboard test writes its own value.
        WriteSettingStr(QStringLiteral("ClearClipboardSeconds"), QStringLiteral("Options"),
                        QStringLiteral("0"));
    }

    void TearDown() override
    {
        // The window is destroyed first, so it never outlives the session and database that the
        // base teardown closes.
        window.reset();
        UiDbTest::TearDown();
    }

    // The window as a user sees it after the logon.
    TMainFormQV_frm& open()
    {
        // Each call replaces the window; it is shown and its posted events delivered before
        // ReopenViews runs, and messages raised while opening are dropped so tests see only what
        // their own steps raise.
        window = std::make_unique<TMainFormQV_frm>();
        window->show();
        QCoreApplication::sendPostedEvents();
        window->ReopenViews();
        messages.clear();
        return *window;
    }

    // Level 0 is the password view and 1 the card view, the same values as TItemGrid::Passwords
    // and TItemGrid::CreditCards.
    ItemGridView* view(int level) const { return window->cxgPellora->view(level); }

    // Events are processed after the focus change, so the window has updated its count, commands
    // and details panel before the test reads them.
    void focusLevel(int level)
    {
        window->cxgPellora->setFocusedLevel(level);
        QCoreApplication::processEvents();
    }

    // The shown texts of a column, top to bottom (group rows as their caption).
    QStringList shown(int level, const QString& field) const
    {
        ItemGridView* v = view(level);
        QStringList texts;
        // Reads the model the view shows, so filters, find texts, sorting and collapsed groups are
        // all reflected in the list returned.
        const int column = v->columnOf(field);
        for (int row = 0; row < v->model()->rowCount(); ++row)
            texts << v->model()->index(row, v->isGroupRow(row) ? 0 : column).data().toString();
        return texts;
    }

    // Returns the quick filter button whose text equals caption, or null when no button has that
    // text.
    QToolButton* filterButton(const QString& caption) const
    {
        for (QToolButton* button : window->QuickFilterPanel->Buttons()) {
            if (button->text() == caption)
                return button;
        }
        return nullptr;
    }

    int historyRows() const
    {
        // Counts every history row through the main connection, so a deletion can be compared
        // before and after.
        DbQuery query(dm1->MainConnection);
        query.setSql(QStringLiteral("select count(*) from PELLORA_HISTORY"));
        query.open();
        return query.field(0).asInteger();
    }

    static void waitForDecryption(ItemListModel* list)
    {
        // A spy is made only while decryption is still running, since one made after the signal
        // was sent would time out; events are processed in both cases so the views take up the
        // decrypted values.
        if (!list->isDecryptionFinished()) {
            QSignalSpy finished(list, &ItemListModel::decryptionFinished);
            ASSERT_TRUE(finished.wait(20000));
        }
        QCoreApplication::processEvents();
    }

    // Messages and questions the window raises are collected here; answers pushed into it reply to
    // the questions.
    RecordingMessages messages;
    QString path;
    std::unique_ptr<TMainFormQV_frm> window;
};

// The button each title of the fixture is listed under: its first letter with accents folded, "#"
// for digits.
const std::map<QString, QString>& buttonOf()
{
    // Every entry and card title must be a key here, because expectedForButton uses at, which
    // throws for a missing key; for example "'quoted" is listed under qr and "Ölberg" under op.
    static const std::map<QString, QString> buttons = {{QStringLiteral("apple"), QStringLiteral("ab")},
                                                       {QStringLiteral("Banana"), QStringLiteral("ab")},
                                                       {QStringLiteral("cherry"), QStringLiteral("cd")},
                                                       {QStringLiteral("'quoted"), QStringLiteral("qr")},
                                                       {QStringLiteral("9lives"), QStringLiteral("#")},
                                                       {QString::fromUtf8("Ölberg"), QStringLiteral("op")},
                                                       {QStringLiteral("yak"), QStringLiteral("yz")},
                                                       {QStringLiteral("Zeta"), QStringLiteral("yz")},
                                                       {QStringLiteral("123"), QStringLiteral("#")},
                                                       {QStringLiteral("Amex"), QStringLiteral("ab")},
                                                       {QStringLiteral("bank card"), QStringLiteral("ab")},
                                                       {QStringLiteral("7eleven"), QStringLiteral("#")}};
    return buttons;
}

// Keeps the titles of all, in their shown order, whose button is caption; for example "yz" applied
// to the full password list keeps yak and Zeta in the order all holds them.
QStringList expectedForButton(const QStringList& all, const QString& caption)
{
    QStringList kept;
    for (const QString& title : all) {
        if (buttonOf().at(title) == caption)
            kept << title;
    }
    return kept;
}

// Runs the quick filter check once for each view level given as the parameter.
class QuickFilterTest : public MainWindowItemsTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(QuickFilterTest, EveryButtonListsTheMatchingTitlesInOrderAndShowAllRestoresThem)
{
    const int level = GetParam();
    open();
    focusLevel(level);
    // The password view is read by its TITLE column and the card view by NAME, the values buttonOf
    // maps.
    const QString field = level == TItemGrid::Passwords ? QStringLiteral("TITLE") : QStringLiteral("NAME");
    const QStringList all = shown(level, field);
    // The full list must hold every fixture row: 9 entries at level 0, or 3 cards at level 1.
    ASSERT_EQ(all.size(), level == TItemGrid::Passwords ? int(std::size(kEntries)) : int(std::size(kCards)));
    int listed = 0;
    // Filters are clicked one after another with no Show All in between, so each click must
    // replace the previous filter rather than narrow it.
    for (const TQuickFilterPanel::Filter& filter : TQuickFilterPanel::Filters()) {
        SCOPED_TRACE(filter.caption.toStdString());
        filterButton(filter.caption)->click();
        EXPECT_EQ(shown(level, field), expectedForButton(all, filter.caption));
        // For the password view the sum is ab 2, cd 1, qr 1, # 2, op 1 and yz 2, which makes 9; a
        // button with no title adds 0.
        listed += int(shown(level, field).size());
        // The status count follows each filter's expected size, for example 2 for "ab" in the
        // password view.
        EXPECT_EQ(window->StatusText(0),
                  GetLangTextCount(520, 521, expectedForButton(all, filter.caption).size()));
    }
    // Every title is under exactly one button.
    EXPECT_EQ(listed, all.size());
    // No filter click may raise a message; if one does, the recorded texts are printed with the
    // failure.
    EXPECT_TRUE(messages.entries.empty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    // Show All must bring back every row in its original order.
    window->Commands->miShowAllL->trigger();
    EXPECT_EQ(shown(level, field), all);
}

// Names the two runs Passwords and CreditCards after the level parameter 0 and 1.
INSTANTIATE_TEST_SUITE_P(Views, QuickFilterTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? "Passwords" : "CreditCards";
                         });

TEST_F(MainWindowItemsTest, FindPanelMatchesDecryptedValuesInAnyCaseEvenWhileTheyAreDecrypted)
{
    open();
    ItemGridView* passwords = view(TItemGrid::Passwords);
    // Typed at once after opening: what is still being decrypted is found once it is ready.
    window->cxgPellora->FindPanel1->setText(QStringLiteral("CARL"));
    waitForDecryption(window->qryPellora);
    // carl is cherry's user name, so cherry is found by a decrypted value typed in a different
    // case.
    EXPECT_EQ(shown(0, QStringLiteral("TITLE")), QStringList{QStringLiteral("cherry")});
    EXPECT_EQ(window->StatusText(0), QStringLiteral("1 item"));
    // The details panel follows the only row that is left.
    EXPECT_EQ(window->Details->lTitle->text(), QStringLiteral("cherry"));

    // Wildcards and quotes are plain characters.
    for (const auto& [text, count] : {std::pair{"%_off", 1}, std::pair{"'x'", 1}, std::pair{"_", 1},
                                      std::pair{"%", 1}, std::pair{"öL", 1}, std::pair{"no such", 0}}) {
        // yak's user name "50%_off 'x'" is the only value holding %, _ or quotes, so each of those
        // texts finds one row; "öL" finds Ölberg without regard to case, and "no such" finds none.
        window->cxgPellora->FindPanel1->setText(QString::fromUtf8(text));
        EXPECT_EQ(passwords->model()->rowCount(), count) << text;
    }
    // A view emptied by the find text shows the empty title; Esc brings every row back.
    EXPECT_EQ(window->Details->lTitle->text(), QLatin1Char('<') + GetLangText(191) + QLatin1Char('>'));
    // With no row focused, the user name copy button is disabled.
    EXPECT_FALSE(window->Details->bUsernameToClipboard->isEnabled());
    QTest::keyClick(window->cxgPellora->FindPanel1, Qt::Key_Escape);
    EXPECT_EQ(passwords->model()->rowCount(), int(std::size(kEntries)));
    // After Esc the status shows the count of all nine entries again.
    EXPECT_EQ(window->StatusText(0), GetLangTextCount(520, 521, std::size(kEntries)));
    // Hidden columns are not searched: the comments hold every title.
    window->cxgPellora->FindPanel1->setText(QStringLiteral("notes of"));
    EXPECT_EQ(passwords->model()->rowCount(), 0);

    window->Commands->miInstantSearchL->trigger();
    // When the window is not the active one, focus cannot land in it, so that case passes without
    // checking focus.
    EXPECT_TRUE(window->cxgPellora->FindPanel1->hasFocus() || !window->isActiveWindow());
}

// Deletes three selected entries with one yes answer, then checks a refused question and the
// ConfirmDelete setting.
TEST_F(MainWindowItemsTest, DeletingThreeEntriesAsksOnceAndTakesTheirHistory)
{
    open();
    ItemGridView* passwords = view(TItemGrid::Passwords);
    // The history count is taken before the deletion, for comparison with the count after it.
    const int historyBefore = historyRows();
    // Rows 0, 2 and 4 of the ungrouped view are selected as whole rows through their cells in
    // column 1.
    passwords->selectionModel()->clearSelection();
    for (int row : {0, 2, 4})
        passwords->selectionModel()->select(passwords->model()->index(row, 1),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QStringList all = shown(0, QStringLiteral("TITLE"));
    // One yes answer is queued for the single question, whose text is formatted with the count 3.
    messages.answers.push_back(true);
    window->Commands->miDeleteL->trigger();
    EXPECT_EQ(messages.questions, QStringList{GetLangTextFmt(62, QStringLiteral("3"))});
    QStringList left = all;
    // Removing from the highest row down keeps the lower row numbers valid: taking 4, then 2, then
    // 0 from nine titles leaves six.
    for (int row : {4, 2, 0})
        left.removeAt(row);
    EXPECT_EQ(shown(0, QStringLiteral("TITLE")), left);
    // Every entry with a password had one history row.
    EXPECT_LT(historyRows(), historyBefore);
    // No history row may point at an entry that no longer exists, so the history of each deleted
    // entry went with it.
    DbQuery orphans(dm1->MainConnection);
    orphans.setSql(QStringLiteral("select count(*) from PELLORA_HISTORY where PELLORAINDEX not in "
                                  "(select PELLORAINDEX from PELLORA_MAIN)"));
    orphans.open();
    EXPECT_EQ(orphans.field(0).asInteger(), 0);
    // The status count follows the six entries that are left.
    EXPECT_EQ(window->StatusText(0), GetLangTextCount(520, 521, left.size()));

    // No is no; with ConfirmDelete off nothing is asked.
    messages.clear();
    // No answer is queued this time, so the one question asked does not get a yes, and the list
    // must stay as it was.
    window->Commands->miDeleteL->trigger();
    EXPECT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(shown(0, QStringLiteral("TITLE")), left);
    // The setting takes effect at the next delete, which removes the focused row without asking.
    WriteSettingInt(QStringLiteral("ConfirmDelete"), QStringLiteral("Options"), 0);
    messages.clear();
    window->Commands->miDeleteL->trigger();
    EXPECT_TRUE(messages.questions.isEmpty());
    // Five of the six rows remain.
    EXPECT_EQ(shown(0, QStringLiteral("TITLE")).size(), left.size() - 1);
}

TEST_F(MainWindowItemsTest, DeletingWhileSearchingAndTheLastRowLeavesTheRightRows)
{
    open();
    // Confirmation is off, so both deletes below run without queued answers.
    WriteSettingInt(QStringLiteral("ConfirmDelete"), QStringLiteral("Options"), 0);
    window->cxgPellora->FindPanel1->setText(QStringLiteral("apple"));
    ASSERT_EQ(shown(0, QStringLiteral("TITLE")), QStringList{QStringLiteral("apple")});
    window->Commands->miDeleteL->trigger();
    EXPECT_TRUE(shown(0, QStringLiteral("TITLE")).isEmpty());
    // With the only matching row gone, the panel shows the empty title text instead of a row that
    // the find text hides.
    EXPECT_EQ(window->Details->lTitle->text(), QLatin1Char('<') + GetLangText(191) + QLatin1Char('>'));
    // Delete in an emptied view does nothing.
    window->Commands->miDeleteL->trigger();
    window->cxgPellora->FindPanel1->clear();
    // The underlying list, not the view, holds eight of the nine entries, so only apple was
    // deleted.
    EXPECT_EQ(window->qryPellora->rowCount(), int(std::size(kEntries)) - 1);
    // Neither delete raised a message, including the one made with nothing to delete.
    EXPECT_TRUE(messages.entries.empty());

    // Cards: one question with the name, no history touched.
    WriteSettingInt(QStringLiteral("ConfirmDelete"), QStringLiteral("Options"), 1);
    focusLevel(TItemGrid::CreditCards);
    const int history = historyRows();
    // Focuses the card of the first key, on whatever view row that card is shown.
    view(1)->focusListRow(window->qryPelloraCard->rowOfKey(window->qryPelloraCard->key(0)));
    // The question is expected to name this card, read from the current list row.
    const QString name = window->qryPelloraCard->text(view(1)->currentListRow(), QStringLiteral("NAME"));
    messages.answers.push_back(true);
    window->Commands->miDeleteL->trigger();
    EXPECT_EQ(messages.questions, QStringList{GetLangTextFmt(61, name)});
    // The card list loses exactly one of its three cards.
    EXPECT_EQ(window->qryPelloraCard->rowCount(), int(std::size(kCards)) - 1);
    EXPECT_EQ(historyRows(), history);
}

TEST_F(MainWindowItemsTest, ARefusedDeleteShowsTheEngineMessageAndDeletesNothing)
{
    open();
    WriteSettingInt(QStringLiteral("ConfirmDelete"), QStringLiteral("Options"), 0);
    // The first row is focused so that the delete has an entry to act on.
    view(0)->focusFirstRow();
    // The database goes away under the window: the deletion cannot be made.
    dm1->CloseDatabase();
    window->Commands->miDeleteL->trigger();
    // Exactly one error is raised, and its text must start with language text 250; what follows it
    // is not checked.
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, IMessages::Kind::Error);
    EXPECT_TRUE(messages.entries[0].text.startsWith(GetLangText(250)));
    // All nine entries are still listed.
    EXPECT_EQ(window->qryPellora->rowCount(), int(std::size(kEntries)));
}

TEST_F(MainWindowItemsTest, DetailsPanelMasksThePasswordButCopiesShowsAndDragsTheRealOne)
{
    // PassVisible 0 keeps passwords masked in both the grid and the panel when the window opens.
    WriteSettingInt(QStringLiteral("PassVisible"), QString(), 0);
    open();
    ItemGridView* passwords = view(0);
    passwords->focusListRow(0);
    // currentListRow reads back the row that is actually current, and the later lookups use it.
    const int row = passwords->currentListRow();
    const QString title = window->qryPellora->text(row, QStringLiteral("TITLE"));
    TDetailsRegion* d = window->Details;
    EXPECT_EQ(d->lTitle->text(), title);
    EXPECT_EQ(d->lPassword->text(), MaskText());
    EXPECT_FALSE(d->bShowPassword->isHidden());
    // The real password is read decrypted from the list, since the panel label shows only the
    // mask.
    const QString real = window->qryPellora->decryptedValue(row, QStringLiteral("PASS"));
    // dragValue is what copying and dragging hand out: the real value behind the mask.
    EXPECT_EQ(d->lPassword->dragValue(), real);
    EXPECT_EQ(d->lUsername->dragValue(), window->qryPellora->text(row, QStringLiteral("USERNAME_CALC")));

    // The first copy of a password brings the notice once; the clipboard holds the real password,
    // marked as a secret.
    d->bPasswordToClipboard->click();
    // The clipboard carries the password in clear text, and the mime data carries the secret hint
    // next to it.
    EXPECT_EQ(QApplication::clipboard()->text(), real);
    EXPECT_EQ(QApplication::clipboard()->mimeData()->data(QStringLiteral("x-kde-passwordManagerHint")),
              QByteArray("secret"));
    ASSERT_EQ(messages.entries.size(), 1u);
    // The notice joins two language texts with two carriage returns between them.
    EXPECT_EQ(messages.entries[0].text, GetLangText(136) + QStringLiteral("\r\r") + GetLangText(137));
    window->Commands->miCopyUsernametoClipboard->trigger();
    // Copying the user name after that raises no second notice, and the DragAndDropNotification
    // setting reads 1 afterwards.
    EXPECT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(ReadSettingInt(QStringLiteral("DragAndDropNotification"), QStringLiteral("Notifications")), 1);

    d->bShowPassword->click();
    EXPECT_EQ(d->lPassword->text(), real);
    // Once shown, the password has no Show button left.
    EXPECT_TRUE(d->bShowPassword->isHidden());

    // Unmask: grid and panel show the password, no Show button in either panel.
    window->Commands->miUnmaskPasswordsL->trigger();
    EXPECT_EQ(ReadSettingInt(QStringLiteral("PassVisible"), QString()), 1);
    // Unmasking reloads the list; the same item stays current, found again by its key rather than
    // by its old row number.
    EXPECT_EQ(passwords->currentListRow(), window->qryPellora->rowOfKey(window->qryPellora->key(row)));
    EXPECT_EQ(d->lTitle->text(), title);
    EXPECT_EQ(window->qryPellora->text(passwords->currentListRow(), QStringLiteral("PASS_CALC")), real);
    EXPECT_TRUE(d->bShowPassword->isHidden());
    // RefreshViewOnChange is true while the password view is focused and false for the card view.
    EXPECT_TRUE(window->RefreshViewOnChange());
    focusLevel(TItemGrid::CreditCards);
    EXPECT_FALSE(window->RefreshViewOnChange());
    // After unmasking, the card panel shows the PIN in clear text and has no Show button for it.
    EXPECT_EQ(d->lPIN->text(), QStringLiteral("1234"));
    EXPECT_TRUE(d->bShowPIN->isHidden());

    // The drag payload carries the text and the secret hint.
    std::unique_ptr<QMimeData> drag(DragValueLabel::MakeDragData(real));
    EXPECT_EQ(drag->text(), real);
    // A payload made straight from the value carries the same secret hint that the clipboard copy
    // carries.
    EXPECT_EQ(drag->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
}

// One card value row: its label, button, and the value the fixture stored.
struct CardValue
{
    // Object name of the DragValueLabel that shows the value; the test name is taken from it.
    const char* label;
    // Object name of the tool button that copies that value.
    const char* button;
};

// Test listings name the case, not its bytes.
void PrintTo(const CardValue& c, std::ostream* os)
{
    *os << c.label;
}

// Runs the copy check once for each card value row given as the parameter.
class CardCopyTest : public MainWindowItemsTest, public ::testing::WithParamInterface<CardValue>
{
};

TEST_P(CardCopyTest, CopyButtonIsEnabledExactlyForAValueAndCopiesItWhole)
{
    // Codes stay masked, so the PIN and security code labels show the mask while their copies must
    // carry the real value.
    WriteSettingInt(QStringLiteral("PassVisible"), QString(), 0);
    open();
    focusLevel(TItemGrid::CreditCards);
    ItemGridView* cards = view(1);
    TDetailsRegion* d = window->Details;
    // Both widgets are found by object name in the details panel, and the test stops if either is
    // missing.
    auto* label = d->findChild<DragValueLabel*>(QString::fromLatin1(GetParam().label));
    auto* button = d->findChild<QToolButton*>(QString::fromLatin1(GetParam().button));
    ASSERT_NE(label, nullptr);
    ASSERT_NE(button, nullptr);
    for (int row = 0; row < cards->model()->rowCount(); ++row) {
        // Every view row is focused in turn through its list row, and the trace names the card
        // being checked.
        cards->focusListRow(cards->listRow(cards->model()->index(row, 0)));
        SCOPED_TRACE(d->lCardName->text().toStdString());
        // Copy is enabled exactly when the label has text; for the second address line that is
        // bank card only.
        EXPECT_EQ(button->isEnabled(), !label->text().isEmpty());
        if (!button->isEnabled())
            continue;
        // Clearing first means a copy that did nothing leaves an empty clipboard, which the checks
        // below reject.
        QApplication::clipboard()->clear();
        button->click();
        EXPECT_EQ(QApplication::clipboard()->text(), label->dragValue());
        EXPECT_FALSE(label->dragValue().isEmpty());
        const QString name = QString::fromLatin1(GetParam().label);
        // Except for the masked PIN and security code, the copied value equals the text shown.
        if (name != QLatin1String("lPIN") && name != QLatin1String("lSecurityCode")) {
            EXPECT_EQ(label->dragValue(), label->text());
        }
    }
    // Card copies bring no notice.
    EXPECT_TRUE(messages.entries.empty());
}

// Test names are the label names without their leading l, for example CardNumber.
INSTANTIATE_TEST_SUITE_P(
    Values, CardCopyTest,
    ::testing::Values(CardValue{"lCardNumber", "bCardNumberToClipboard"},
                      CardValue{"lPIN", "bPINToClipboard"},
                      CardValue{"lNameOnCard", "bNameOnCardToClipboard"},
                      CardValue{"lSecurityCode", "bSecurityCodeToClipboard"},
                      CardValue{"lExpirationMonth", "bExpirationMonthToClipboard"},
                      CardValue{"lExpirationYear", "bExpirationYearToClipboard"},
                      CardValue{"lAddress1", "bAddress1ToClipboard"},
                      CardValue{"lAddress2", "bAddress2ToClipboard"}, CardValue{"lCity", "bCityToClipboard"},
                      CardValue{"lState", "bStateToClipboard"}, CardValue{"lZip", "bZipToClipboard"},
                      CardValue{"lCountry", "bCountryToClipboard"}),
    [](const ::testing::TestParamInfo<CardValue>& info) { return std::string(info.param.label + 1); });

TEST_F(MainWindowItemsTest, CardPanelLabelsEveryValueMasksTheCodesAndHidesEmptyRows)
{
    WriteSettingInt(QStringLiteral("PassVisible"), QString(), 0);
    open();
    focusLevel(TItemGrid::CreditCards);
    ItemGridView* cards = view(1);
    TDetailsRegion* d = window->Details;
    // Focuses the view row whose card NAME matches, then checks that the panel shows that name.
    const auto focusCard = [&](const QString& name) {
        for (int row = 0; row < cards->model()->rowCount(); ++row) {
            const int listRow = cards->listRow(cards->model()->index(row, 0));
            if (window->qryPelloraCard->text(listRow, QStringLiteral("NAME")) == name)
                cards->focusListRow(listRow);
        }
        ASSERT_EQ(d->lCardName->text(), name);
    };
    focusCard(QStringLiteral("Amex"));
    // Looks up a caption label by object name in the panel; findChild returns null when there is
    // none.
    const auto caption = [&](const char* name) { return d->findChild<QLabel*>(QString::fromLatin1(name)); };
    ASSERT_NE(caption("lCardNumberCaption"), nullptr);
    // Captions are language texts followed by a colon, while the copy button's tool tip has no
    // colon.
    EXPECT_EQ(caption("lCardNumberCaption")->text(), GetLangText(201) + QLatin1Char(':'));
    EXPECT_EQ(caption("lSecurityCodeCaption")->text(), GetLangText(202) + QLatin1Char(':'));
    EXPECT_EQ(caption("lExpirationMonthCaption")->text(), GetLangText(203) + QLatin1Char(':'));
    EXPECT_EQ(d->bCardNumberToClipboard->toolTip(), GetLangText(310));
    // Amex has no second address line: neither its caption nor its button shows.
    EXPECT_TRUE(d->lAddress2->isHidden());
    // The copy button for the empty second address line is hidden, not just disabled.
    EXPECT_TRUE(d->bAddress2ToClipboard->isHidden());
    EXPECT_TRUE(caption("lAddress2Caption")->isHidden());
    EXPECT_FALSE(caption("lAddress1Caption")->isHidden());
    // The security code is masked like the PIN, and shown on demand.
    EXPECT_EQ(d->lSecurityCode->text(), MaskText());
    EXPECT_EQ(d->lPIN->text(), MaskText());
    // The test stops if the security code has no Show button to click.
    ASSERT_FALSE(d->bShowSecurityCode->isHidden());
    d->bShowSecurityCode->click();
    EXPECT_EQ(d->lSecurityCode->text(), QStringLiteral("987"));
    EXPECT_TRUE(d->bShowSecurityCode->isHidden());
    // Showing the security code leaves the PIN masked.
    EXPECT_EQ(d->lPIN->text(), MaskText());
    // Showing the value in the panel does not unmask it in the list's calculated column.
    EXPECT_EQ(window->qryPelloraCard->text(cards->currentListRow(), QStringLiteral("SECURITYCODE_CALC")),
              MaskText());

    focusCard(QStringLiteral("bank card"));
    // bank card has a second address line, so that row shows, and the security code is masked
    // again for the newly focused card.
    EXPECT_FALSE(d->lAddress2->isHidden());
    EXPECT_FALSE(caption("lAddress2Caption")->isHidden());
    EXPECT_EQ(d->lSecurityCode->text(), MaskText());
}

TEST_F(MainWindowItemsTest, AFocusedGroupRowNamesItsGroupAndAnEmptyFindAllSaysHowToLeaveIt)
{
    open();
    ItemGridView* passwords = view(0);
    // Events are processed after grouping by GROUPNAME, so the group rows exist before the search.
    passwords->setGroupBy(QStringLiteral("GROUPNAME"));
    QCoreApplication::processEvents();
    int webRow = -1;
    // Keeps the last group row whose caption contains Web.
    for (int row = 0; row < passwords->model()->rowCount(); ++row) {
        if (passwords->isGroupRow(row) &&
            passwords->model()->index(row, 0).data().toString().contains(QStringLiteral("Web")))
            webRow = row;
    }
    ASSERT_GE(webRow, 0);
    passwords->setCurrentIndex(passwords->model()->index(webRow, 0));
    QCoreApplication::processEvents();
    // A focused group row puts its group name and item count into the title label.
    EXPECT_EQ(window->Details->lTitle->text(), QStringLiteral("Web (4 items)"));
    // Grouping is removed, so the expired filter below acts on plain rows.
    passwords->setGroupBy(QString());

    // No entry has expired: the empty list names the filter and the way back.
    window->Commands->miExpiredPasswords->trigger();
    ASSERT_EQ(passwords->model()->rowCount(), 0);
    EXPECT_EQ(passwords->emptyHint(),
              QStringLiteral("No item matches the filter \"Items with expired passwords\". "
                             "Choose Show All (F2) to see every item again."));
    window->Commands->miShowAllL->trigger();
    // Show All clears the hint and brings all nine rows back.
    EXPECT_TRUE(passwords->emptyHint().isEmpty());
    EXPECT_EQ(passwords->model()->rowCount(), int(std::size(kEntries)));
}

TEST_F(MainWindowItemsTest, EmptyUserNameDisablesItsCopyButton)
{
    open();
    ItemGridView* passwords = view(0);
    // Each row is focused in turn; each copy button must be enabled exactly when its label has
    // text, so Zeta's empty user name disables that button.
    for (int row = 0; row < passwords->model()->rowCount(); ++row) {
        passwords->focusListRow(passwords->listRow(passwords->model()->index(row, 0)));
        const bool empty = window->Details->lUsername->text().isEmpty();
        EXPECT_EQ(window->Details->bUsernameToClipboard->isEnabled(), !empty);
        EXPECT_EQ(window->Details->bPasswordToClipboard->isEnabled(),
                  !window->Details->lPassword->text().isEmpty());
    }
}

TEST_F(MainWindowItemsTest, ClipboardIsClearedAfterItsSecondsUnlessItHoldsSomethingElse)
{
    // Copied values are to be cleared after one second.
    WriteSettingInt(QStringLiteral("ClearClipboardSeconds"), QStringLiteral("Options"), 1);
    // DragAndDropNotification is 1 before the window opens, the value the setting read after the
    // first copy in the details test.
    WriteSettingInt(QStringLiteral("DragAndDropNotification"), QStringLiteral("Notifications"), 1);
    open();
    view(0)->focusFirstRow();
    QClipboard* clipboard = QApplication::clipboard();
    window->Commands->miCopyPasswordtoClipboard->trigger();
    EXPECT_FALSE(clipboard->text().isEmpty());
    // The countdown is reported in the second status field.
    EXPECT_EQ(window->StatusText(1), QStringLiteral("The clipboard will be cleared in 1 second."));
    // Polls for up to 5 seconds until the timer has emptied the clipboard.
    QTRY_VERIFY_WITH_TIMEOUT(clipboard->text().isEmpty(), 5000);
    // After clearing, the second status field shows language text 248.
    EXPECT_EQ(window->StatusText(1), GetLangText(248));

    // Copied over by the user: the timer leaves it alone.
    window->Commands->miCopyUsernametoClipboard->trigger();
    // The user's own text replaces this window's copy before its timer fires.
    clipboard->setText(QStringLiteral("the user's own"));
    // 1.5 seconds outlasts the 1-second timer that the user name copy started.
    QTest::qWait(1500);
    EXPECT_EQ(clipboard->text(), QStringLiteral("the user's own"));
    // Clear Clipboard likewise; it empties only what was copied here.
    window->Commands->miClearClipboardL->trigger();
    EXPECT_EQ(clipboard->text(), QStringLiteral("the user's own"));
    window->Commands->miCopyUsernametoClipboard->trigger();
    window->Commands->miClearClipboardL->trigger();
    EXPECT_TRUE(clipboard->text().isEmpty());

    // 0 means never; closing the window clears a value of ours.
    WriteSettingInt(QStringLiteral("ClearClipboardSeconds"), QStringLiteral("Options"), 0);
    window->Commands->miCopyUsernametoClipboard->trigger();
    // With 0 no countdown runs: secondsLeft stays 0 and the copied value remains.
    EXPECT_EQ(SecretClipboard::instance().secondsLeft(), 0);
    EXPECT_FALSE(clipboard->text().isEmpty());
    window->close();
    EXPECT_TRUE(clipboard->text().isEmpty());
}

TEST_F(MainWindowItemsTest, GroupingIsPerViewAndGroupsCollapse)
{
    open();
    ItemGridView* passwords = view(0);
    // Groups the password view by GROUPNAME, the value groupBy must still report at the end.
    window->miGroupByGroupNameClick();
    // Groups in order of their value, the empty value first, each above its rows.
    QStringList groups;
    for (int row = 0; row < passwords->model()->rowCount(); ++row) {
        if (passwords->isGroupRow(row))
            groups << passwords->model()->index(row, 0).data().toString();
    }
    EXPECT_EQ(groups,
              (QStringList{QStringLiteral("Group: (empty) (1 item)"), QStringLiteral("Group: Bank (2 items)"),
                           QStringLiteral("Group: Mail (2 items)"), QStringLiteral("Group: Web (4 items)")}));
    // 4 group rows plus 9 entries make 13 rows.
    EXPECT_EQ(passwords->model()->rowCount(), 4 + int(std::size(kEntries)));
    passwords->setGroupCollapsed(0, true);
    // Collapsing the empty group hides its one entry, which leaves 12 rows.
    EXPECT_EQ(passwords->model()->rowCount(), 4 + int(std::size(kEntries)) - 1);
    // Selecting a group row selects its rows for Delete.
    passwords->selectionModel()->select(passwords->model()->index(1, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // After that collapse, row 1 is the Bank group row, and selecting it selects its two entries.
    EXPECT_EQ(passwords->selectedListRows().size(), 2);
    // The record count counts items, not group rows.
    EXPECT_EQ(window->StatusText(0), GetLangTextCount(520, 521, std::size(kEntries)));

    focusLevel(TItemGrid::CreditCards);
    // Grouping the card view by name on card makes its first row a group row.
    window->Commands->miGroupByNameOnCard->trigger();
    EXPECT_TRUE(view(1)->isGroupRow(0));
    window->Commands->miGroupByNone->trigger();
    EXPECT_FALSE(view(1)->isGroupRow(0));
    // Grouping and ungrouping the cards leaves the password view grouped by GROUPNAME.
    EXPECT_EQ(passwords->groupBy(), QStringLiteral("GROUPNAME"));
}

TEST_F(MainWindowItemsTest, FocusedViewChangeSetsCountCommandsAndPanel)
{
    open();
    // From the start the card grouping belongs to the card view only.
    EXPECT_FALSE(window->Commands->miGroupByNameOnCard->isEnabled());
    focusLevel(TItemGrid::CreditCards);
    // DataControllerInUse reports 1 while the card view is focused.
    EXPECT_EQ(window->DataControllerInUse(), 1);
    EXPECT_EQ(window->StatusText(0), GetLangTextCount(520, 521, std::size(kCards)));
    EXPECT_TRUE(window->Details->showsCards());
    // Commands that act only on entries are disabled in the card view.
    for (QAction* command : {window->Commands->miFindAll, window->Commands->miGroupByGroupName,
                             window->Commands->miGroupByUserName, window->Commands->miCopyUsernametoClipboard,
                             window->Commands->miCopyPasswordtoClipboard})
        EXPECT_FALSE(command->isEnabled()) << command->objectName().toStdString();
    EXPECT_TRUE(window->Commands->miGroupByNameOnCard->isEnabled());
    // Going back to the password view enables the entry commands again and disables the card
    // grouping.
    focusLevel(TItemGrid::Passwords);
    EXPECT_TRUE(window->Commands->miFindAll->isEnabled());
    EXPECT_FALSE(window->Commands->miGroupByNameOnCard->isEnabled());
    EXPECT_FALSE(window->Details->showsCards());
}

TEST_F(MainWindowItemsTest, TheRecordCountIsThatOfTheFocusedViewWhileAFindTextIsActive)
{
    open();
    // Decryption finishes first, so the apple search result cannot change later.
    waitForDecryption(window->qryPellora);
    window->cxgPellora->FindPanel1->setText(QStringLiteral("apple"));
    QCoreApplication::processEvents();
    const QString one = QStringLiteral("1 item");
    EXPECT_EQ(window->StatusText(0), one);
    focusLevel(TItemGrid::CreditCards);
    // The card view shows its own count of three, not the one entry found.
    EXPECT_EQ(window->StatusText(0), GetLangTextCount(520, 521, std::size(kCards)));
    // A card saved meanwhile reloads the card list; the count stays that of the cards.
    window->RefreshCurrentView();
    EXPECT_EQ(window->StatusText(0), GetLangTextCount(520, 521, std::size(kCards)));
    focusLevel(TItemGrid::Passwords);
    // Back in the password view, the find text still limits the count to one.
    EXPECT_EQ(window->StatusText(0), one);
    // The entry list read again in the background of the card view does not change the cards' count.
    focusLevel(TItemGrid::CreditCards);
    window->qryPellora->reopen();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->StatusText(0), GetLangTextCount(520, 521, std::size(kCards)));
}

TEST_F(MainWindowItemsTest, SortingByAColumnHeaderFocusesTheTopRow)
{
    open();
    ItemGridView* entries = view(TItemGrid::Passwords);
    // Row 3 is focused first, so landing on row 0 shows that sorting moved the focus.
    ASSERT_TRUE(entries->focusListRow(3));
    const int userColumn = entries->columnOf(QStringLiteral("USERNAME_CALC"));
    // The click lands 5 pixels inside the user name header section.
    const QPoint header(entries->horizontalHeader()->sectionViewportPosition(userColumn) + 5, 5);
    QTest::mouseClick(entries->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier, header);
    ASSERT_EQ(entries->horizontalHeader()->sortIndicatorSection(), userColumn);
    // The current row is the top row of the sorted view.
    EXPECT_EQ(entries->currentIndex().row(), 0);
    // The details panel shows the row now on top.
    const int top = entries->currentListRow();
    EXPECT_EQ(window->Details->lTitle->text(), window->qryPellora->text(top, QStringLiteral("TITLE")));
}

TEST_F(MainWindowItemsTest, ANewEntryIsFocusedAndShownWhereverItSorts)
{
    open();
    ItemGridView* entries = view(TItemGrid::Passwords);
    ASSERT_TRUE(entries->focusListRow(0));
    // ScriptedDialogs runs this function for the dialog that opens; it fills the title of the
    // new-entry form and presses OK, and any other dialog fails the test and is rejected.
    ScriptedDialogs editor([](QDialog& dialog) {
        auto* form = qobject_cast<TNewPellora_frm*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return int(QDialog::Rejected);
        form->eTitle->setText(QStringLiteral("zzz newest"));
        form->bOk->click();
        return form->result();
    });
    window->Commands->miNewPellora->trigger();
    // The new entry must be current wherever it lands in the view, and the panel must show it.
    const int row = entries->currentListRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(window->qryPellora->text(row, QStringLiteral("TITLE")), QStringLiteral("zzz newest"));
    EXPECT_EQ(window->Details->lTitle->text(), QStringLiteral("zzz newest"));
}

TEST_F(MainWindowItemsTest, EnterAndDoubleClickOnARowAskForTheEditorButNotOnAHeaderOrGroupRow)
{
    open();
    // Each request opens the entry editor; it is closed again at once.
    ScriptedDialogs cancel([](QDialog&) { return int(QDialog::Rejected); });
    ItemGridView* passwords = view(0);
    // Counts every edit request the password view sends.
    QSignalSpy edit(passwords, &ItemGridView::editRequested);
    passwords->focusFirstRow();
    // Return on a plain row asks for the editor once.
    QTest::keyClick(passwords, Qt::Key_Return);
    EXPECT_EQ(edit.count(), 1);
    const QRect cell = passwords->visualRect(passwords->model()->index(0, 1));
    // A double click on a cell asks again, which makes two requests.
    QTest::mouseDClick(passwords->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(edit.count(), 2);
    const QHeaderView* header = passwords->horizontalHeader();
    // A double click on a header section asks for nothing.
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionPosition(1) + 5, 5));
    EXPECT_EQ(edit.count(), 2);
    window->miGroupByGroupNameClick();
    passwords->focusFirstRow();
    // Once grouped, the first row is a group row.
    ASSERT_TRUE(passwords->isGroupRow(0));
    QTest::keyClick(passwords, Qt::Key_Return);
    EXPECT_EQ(edit.count(), 2);
    // Return on a group row sends no edit request and leaves that group collapsed.
    EXPECT_TRUE(passwords->groupModel()->isCollapsed(0));
}

TEST_F(MainWindowItemsTest, CheckBoxesSelectRowsAndWholeGroups)
{
    // CheckboxSelect gives both views a check column.
    WriteSettingBool(QStringLiteral("CheckboxSelect"), QStringLiteral("Options"), true);
    open();
    ItemGridView* passwords = view(0);
    ASSERT_TRUE(passwords->checkboxSelect());
    ASSERT_TRUE(view(1)->checkboxSelect());
    passwords->selectionModel()->clearSelection();
    auto clickCheck = [&](int row) {
        const QRect cell = passwords->visualRect(passwords->model()->index(row, passwords->checkColumn()));
        // Clicks 8 pixels from the left edge of the check cell, at its vertical center.
        QTest::mouseClick(passwords->viewport(), Qt::LeftButton, {},
                          QPoint(cell.left() + 8, cell.center().y()));
    };
    clickCheck(0);
    clickCheck(2);
    EXPECT_EQ(passwords->selectedListRows().size(), 2);
    // Clicking a checked row again unchecks it, so two selected rows become one.
    clickCheck(0);
    EXPECT_EQ(passwords->selectedListRows().size(), 1);

    window->miGroupByGroupNameClick();
    passwords->selectionModel()->clearSelection();
    clickCheck(passwords->model()->rowCount() - 5); // the "Web" group row with its 4 rows
    ASSERT_TRUE(passwords->isGroupRow(passwords->model()->rowCount() - 5));
    // The grouped view has 13 rows; Web's group row is row 8, and checking it selects the four
    // entries in rows 9 to 12.
    EXPECT_EQ(passwords->selectedListRows().size(), 4);
}

TEST_F(MainWindowItemsTest, RefreshKeepsTheFocusedItemAndAFilter)
{
    open();
    // yz lists yak and Zeta.
    filterButton(QStringLiteral("yz"))->click();
    ItemGridView* passwords = view(0);
    ASSERT_EQ(passwords->model()->rowCount(), 2);
    // Focuses the second of the two rows.
    passwords->focusListRow(passwords->listRow(passwords->model()->index(1, 0)));
    const QString title = window->Details->lTitle->text();
    // After the refresh, the filter still shows two rows and the same item stays focused.
    window->RefreshCurrentView();
    EXPECT_EQ(passwords->model()->rowCount(), 2);
    EXPECT_EQ(window->Details->lTitle->text(), title);
}

// A search over a decrypted column leaves a reloaded row out until its values are decrypted; the item
// focused before the reload (after an edit, say) comes back into focus then, not the first row found.
TEST_F(MainWindowItemsTest, RefreshDuringASearchFocusesTheItemAgainOnceItIsDecrypted)
{
    open();
    ItemGridView* passwords = view(0);
    // The list model behind the view is needed to change its decryption and to find rows by value.
    auto* list = qobject_cast<ItemListModel*>(passwords->listModel());
    ASSERT_NE(list, nullptr);
    // "n": "Banana" by its title, "yak" and "Zeta" by their group, "apple" (ann) and "Ölberg" (finn)
    // by their user names.
    window->cxgPellora->FindPanel1->setText(QStringLiteral("n"));
    // The user names are decrypted in the background: on a busy machine that takes a while.
    for (int wait = 0; wait < 250 && passwords->model()->rowCount() != 5; ++wait)
        QTest::qWait(20);
    // After up to 250 waits of 20 ms, the view must show the five rows named above.
    ASSERT_EQ(passwords->model()->rowCount(), 5);
    int apple = -1;
    // apple's row in the underlying list is found by its TITLE value, since its place in the view
    // can differ.
    for (int row = 0; row < list->rowCount(); ++row) {
        if (list->value(row, QStringLiteral("TITLE")).toString() == QLatin1String("apple"))
            apple = row;
    }
    ASSERT_TRUE(passwords->focusListRow(apple));
    ASSERT_EQ(window->Details->lTitle->text(), QStringLiteral("apple"));

    list->setDecryptionThreads(0); // the reloaded values stay pending until decrypted below
    window->RefreshCurrentView();
    ASSERT_LT(passwords->model()->rowCount(), 5); // rows found by user name only are pending
    // The list's own wait lets the pending values finish, and the finished signal is sent here
    // directly, so the view and window react before the checks below.
    list->waitForDecryption();
    Q_EMIT list->decryptionFinished();
    EXPECT_EQ(passwords->model()->rowCount(), 5);
    // The item focused before the reload is focused again, not the first row the search returned.
    EXPECT_EQ(window->Details->lTitle->text().toStdString(), "apple");
}

TEST_F(MainWindowItemsTest, ClearingShownItemsEmptiesPanelsAndFindTexts)
{
    open();
    window->cxgPellora->FindPanel1->setText(QStringLiteral("a"));
    // ClearShownItems empties the find text and every value in the details panel, including the
    // drag value behind a masked password.
    window->ClearShownItems();
    EXPECT_TRUE(window->cxgPellora->FindPanel1->text().isEmpty());
    EXPECT_TRUE(window->Details->lUsername->text().isEmpty());
    EXPECT_TRUE(window->Details->memoComment->toPlainText().isEmpty());
    EXPECT_TRUE(window->Details->lPassword->dragValue().isEmpty());
}

} // namespace
