/*
 * Tests the credit card editor against a fresh test database: saving and reading back every field,
 * taking the address from another card, refusing bad input, the show, hide and copy buttons, the
 * phone and website buttons, auto-format and the field limits. It also tests the main window's
 * commands that open the editor, plus the free functions CheckCardInput and PhoneCallAddress. The
 * fixture's RecordingMessages catches the messages the dialog would show, so each test compares
 * their texts with GetLangText ids. LinkCatcher takes over URL schemes, so links the dialog opens
 * are collected instead of going to the desktop.
 */
#include "UiTestSupport.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "db/DataModule.h"
#include "db/PelloraCard.h"
#include "db/Query.h"
#include "db/Statement.h"
#include "db/SyncFlag.h"
#include "ui/card/CardInputRules.h"
#include "ui/card/NewCreditCardForm.h"
#include "ui/common/PhoneLinks.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"
#include "ui/widgets/ImageComboBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Every text box of the editor with a value that fits its limit and its rules.
const std::vector<std::pair<const char*, const char*>>& fullCard()
{
    // Held in a static, so the returned reference stays valid. The card and phone numbers mix
    // spaces, hyphens and brackets, so the checks must accept these separators.
    static const std::vector<std::pair<const char*, const char*>> values = {
        {"eCardName", "Travel Visa"},
        {"ePIN", "4711"},
        {"eCardNumber", "4111 1111-1111 1111"},
        {"eExpirationMonth", "07"},
        {"eExpirationYear", "2029"},
        {"eSecurityCode", "123"},
        {"eNameOnCard", "Ann Example"},
        {"eAddress1", "1 Main St"},
        {"eAddress2", "Flat 2"},
        {"eCity", "Springfield"},
        {"eState", "IL"},
        {"eZipPostalCode", "62701"},
        {"eCountry", "USA"},
        {"eBankName", "First Bank"},
        {"eBankPhone", "+1 (800) 555-0100"},
        {"eBankCode", "99"},
        {"beBankWebsite", "https://bank.example/"},
    };
    return values;
}

QLineEdit* box(QWidget& dialog, const char* name)
{
    // Finds the box by object name; a missing name fails the test but still returns null to the
    // caller.
    auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
    EXPECT_NE(edit, nullptr) << name;
    return edit;
}

QToolButton* button(QWidget& dialog, const char* name)
{
    auto* b = dialog.findChild<QToolButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

void fill(TNewCreditCard_frm& dialog, const std::vector<std::pair<const char*, const char*>>& values)
{
    // Values are set with setText rather than typed, unlike the auto-format test, which uses key
    // clicks.
    for (const auto& [name, value] : values)
        box(dialog, name)->setText(QString::fromUtf8(value));
}

int cardCount()
{
    // Counts rows in PELLORA_CARD directly, independent of the editor and the main window's
    // models.
    DbQuery query(ConnectedMainConnection());
    query.setSql(QStringLiteral("select count(*) from PELLORA_CARD"));
    query.open();
    return query.firstField().asInteger();
}

// Receives the links the desktop would open.
class LinkCatcher : public QObject
{
    Q_OBJECT
public:
    // Registers this object's open slot for each scheme, so QDesktopServices hands those URLs here
    // instead of to the desktop. The destructor unregisters them, so later tests are unaffected;
    // the catcher must outlive the clicks it should see.
    explicit LinkCatcher(const QStringList& schemes) : m_schemes(schemes)
    {
        for (const QString& scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~LinkCatcher() override
    {
        for (const QString& scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }

private:
    QStringList m_schemes;
};

class CardEditorTest : public UiDbTest
{
protected:
    void SetUp() override
    {
        UiDbTest::SetUp();
        // An empty path from CreateTestDatabase stops the test.
        ASSERT_FALSE(CreateTestDatabase().isEmpty());
    }
    void TearDown() override
    {
        // Clears any phone-handler check a test installed, so it does not leak into later tests.
        SetPhoneCallHandlerCheck({});
        UiDbTest::TearDown();
    }

    // Saves a card through the editor and returns its key.
    int saveCard(const std::vector<std::pair<const char*, const char*>>& values, const QString& notes = {})
    {
        TNewCreditCard_frm dialog;
        fill(dialog, values);
        dialog.findChild<QPlainTextEdit*>(QStringLiteral("memoNotes"))->setPlainText(notes);
        dialog.findChild<QPushButton*>(QStringLiteral("bOk"))->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted)
            << messages.texts().join(QLatin1Char('|')).toStdString();
        return dialog.PelloraCardIndex();
    }

    RecordingMessages messages;
};

TEST_F(CardEditorTest, CardSavedWithEveryFieldReadsBackInTheEditor)
{
    {
        TNewCreditCard_frm dialog;
        // A new card uses text 32 as its title; an opened card shows its name, " - ", then text
        // 32's counterpart 33.
        EXPECT_EQ(dialog.windowTitle(), GetLangText(32));
        fill(dialog, fullCard());
        dialog.findChild<QPlainTextEdit*>(QStringLiteral("memoNotes"))
            ->setPlainText(QStringLiteral("line 1\nline 2"));
        dialog.findChild<TImageComboBox*>(QStringLiteral("icbIcon"))->setCurrentIndex(3);
        dialog.findChild<QPushButton*>(QStringLiteral("bOk"))->click();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    ASSERT_EQ(cardCount(), 1);
    // Cards take no part in synchronisation.
    EXPECT_FALSE(ReadNeedsSync());

    DbQuery raw(ConnectedMainConnection());
    raw.setSql(QStringLiteral("select PELLORACARDINDEX, NAME, CARDNUMBER, BANKWEBSITE from PELLORA_CARD"));
    raw.open();
    const int key = raw.fieldByName(QStringLiteral("PELLORACARDINDEX")).asInteger();
    EXPECT_EQ(raw.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Travel Visa"));
    EXPECT_EQ(raw.fieldByName(QStringLiteral("BANKWEBSITE")).asString(),
              QStringLiteral("https://bank.example/"));
    // The stored card number column must not contain its digits as typed.
    EXPECT_FALSE(raw.fieldByName(QStringLiteral("CARDNUMBER")).asString().contains(QStringLiteral("4111")));

    TNewCreditCard_frm edit;
    ASSERT_TRUE(edit.OpenEntry(key));
    for (const auto& [name, value] : fullCard())
        EXPECT_EQ(box(edit, name)->text(), QString::fromUtf8(value)) << name;
    EXPECT_EQ(edit.findChild<QPlainTextEdit*>(QStringLiteral("memoNotes"))->toPlainText(),
              QStringLiteral("line 1\nline 2"));
    EXPECT_EQ(edit.windowTitle(), QStringLiteral("Travel Visa - ") + GetLangText(33));
    // The stored picture comes first and is selected; the built-in ones follow.
    auto* icons = edit.findChild<TImageComboBox*>(QStringLiteral("icbIcon"));
    EXPECT_EQ(icons->currentIndex(), 0);
    // 13 entries means the stored picture plus 12 built-in ones; the stored picture is 27 by 16
    // pixels.
    EXPECT_EQ(icons->count(), 13);
    EXPECT_EQ(icons->selectedImage().size(), QSize(27, 16));
    // A stored card opens with its secrets masked.
    EXPECT_EQ(box(edit, "ePIN")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(box(edit, "eBankCode")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(button(edit, "bShowPIN")->text(), GetLangText(34));

    // Saving the edited card updates the row; Backspace in the picture list clears the blob.
    box(edit, "eCardName")->setText(QStringLiteral("Renamed"));
    // Backspace clears the selection to -1, and saving then writes NULL into FAVICON_BLOB.
    QTest::keyClick(icons, Qt::Key_Backspace);
    EXPECT_EQ(icons->currentIndex(), -1);
    edit.findChild<QPushButton*>(QStringLiteral("bOk"))->click();
    ASSERT_EQ(edit.result(), QDialog::Accepted);
    // Still one row: saving an opened card updates it rather than inserting a copy.
    EXPECT_EQ(cardCount(), 1);
    DbQuery after(ConnectedMainConnection());
    after.setSql(QStringLiteral("select NAME, FAVICON_BLOB from PELLORA_CARD"));
    after.open();
    EXPECT_EQ(after.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Renamed"));
    EXPECT_TRUE(after.fieldByName(QStringLiteral("FAVICON_BLOB")).isNull());
}

TEST_F(CardEditorTest, NewCardTakesOnlyNameOnCardAndAddressOfAnother)
{
    const int other = saveCard(fullCard(), QStringLiteral("private note"));
    TNewCreditCard_frm dialog;
    // A key with no card returns false, and the dialog is then checked only after a real copy.
    EXPECT_FALSE(dialog.GetAddressFromSelected(other + 100));
    ASSERT_TRUE(dialog.GetAddressFromSelected(other));
    // Only these seven boxes are copied; card number, PIN, bank details, name and notes stay
    // empty.
    const QStringList copied = {"eNameOnCard", "eAddress1",      "eAddress2", "eCity",
                                "eState",      "eZipPostalCode", "eCountry"};
    for (const auto& [name, value] : fullCard()) {
        const QString expected =
            copied.contains(QString::fromLatin1(name)) ? QString::fromUtf8(value) : QString();
        EXPECT_EQ(box(dialog, name)->text(), expected) << name;
    }
    EXPECT_TRUE(dialog.findChild<QPlainTextEdit*>(QStringLiteral("memoNotes"))->toPlainText().isEmpty());
    // The index stays -1 and the title stays the new-card one, so OK inserts a new card.
    EXPECT_EQ(dialog.PelloraCardIndex(), -1);
    EXPECT_EQ(dialog.windowTitle(), GetLangText(32));
}

TEST_F(CardEditorTest, OpeningAMissingCardLeavesTheBoxesEmpty)
{
    TNewCreditCard_frm dialog;
    // Key 42 does not exist in the fresh database, so opening it fails and every box stays empty.
    EXPECT_FALSE(dialog.OpenEntry(42));
    for (const auto& [name, value] : fullCard())
        EXPECT_TRUE(box(dialog, name)->text().isEmpty()) << name;
    // What the user types then is not lost on OK: it becomes a new card.
    box(dialog, "eCardName")->setText(QStringLiteral("Typed anyway"));
    dialog.findChild<QPushButton*>(QStringLiteral("bOk"))->click();
    // OK after a failed open inserts a new row instead of updating a missing one.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(cardCount(), 1);
}

// name labels the test case, field is the box that gets the bad value, value is the text and
// textId is the message expected.
struct BadCardCase
{
    const char* name;
    const char* field;
    const char* value;
    int textId;
};

// Test listings name the case, not its bytes.
void PrintTo(const BadCardCase& c, std::ostream* os)
{
    *os << c.name;
}

class CardEditorBadInput : public CardEditorTest, public ::testing::WithParamInterface<BadCardCase>
{
};

// Each case starts from a valid full card and breaks one field, so exactly one message, naming
// that field's check, is expected and no row is written.
TEST_P(CardEditorBadInput, IsRefusedWithItsMessageAndNothingStored)
{
    TNewCreditCard_frm dialog;
    fill(dialog, fullCard());
    box(dialog, GetParam().field)->setText(QString::fromUtf8(GetParam().value));
    dialog.findChild<QPushButton*>(QStringLiteral("bOk"))->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(messages.texts(), QStringList{GetLangText(GetParam().textId)});
    EXPECT_EQ(cardCount(), 0);
}

// The blank name case shows that whitespace-only text is treated like empty text; the last
// argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Fields, CardEditorBadInput,
                         ::testing::Values(BadCardCase{"EmptyName", "eCardName", "", 117},
                                           BadCardCase{"BlankName", "eCardName", "   ", 117},
                                           BadCardCase{"LettersInCardNumber", "eCardNumber", "4111 ABCD",
                                                       305},
                                           BadCardCase{"PinOfLetters", "ePIN", "abcd", 306},
                                           BadCardCase{"Month13", "eExpirationMonth", "13", 307},
                                           BadCardCase{"Month0", "eExpirationMonth", "0", 307},
                                           BadCardCase{"ThreeDigitYear", "eExpirationYear", "202", 308},
                                           BadCardCase{"LettersInSecurityCode", "eSecurityCode", "12a", 309}),
                         [](const auto& info) { return std::string(info.param.name); });

// The stored card holds PIN, month and security code that the editor's checks would refuse.
// Changing only the bank name still saves, and the old values stay as they were, so only fields
// the user changed are checked.
TEST_F(CardEditorTest, FreeTextAnEarlierVersionStoredIsKeptUntilTheUserChangesIt)
{
    TPellora_Card stored;
    stored.SetPelloraCardIndex(-1);
    stored.SetCardName(QStringLiteral("Old card"));
    stored.SetPin(QStringLiteral("n/a"));
    stored.SetExpirationMonth(QStringLiteral("XI"));
    stored.SetSecurityCode(QStringLiteral("none"));
    ASSERT_TRUE(stored.SaveToDatabase());
    {
        TNewCreditCard_frm dialog;
        ASSERT_TRUE(dialog.OpenEntry(stored.PelloraCardIndex()));
        box(dialog, "eBankName")->setText(QStringLiteral("New Bank"));
        dialog.findChild<QPushButton*>(QStringLiteral("bOk"))->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted)
            << messages.texts().join(QLatin1Char('|')).toStdString();
    }
    TPellora_Card read;
    ASSERT_TRUE(read.LoadFromDatabase(stored.PelloraCardIndex()));
    EXPECT_EQ(read.Bank(), QStringLiteral("New Bank"));
    EXPECT_EQ(read.Pin(), QStringLiteral("n/a"));
    EXPECT_EQ(read.ExpirationMonth(), QStringLiteral("XI"));

    // A field the user changes is checked as always, and the values typed stay in the dialog.
    TNewCreditCard_frm dialog;
    ASSERT_TRUE(dialog.OpenEntry(stored.PelloraCardIndex()));
    // Changing the PIN makes it subject to the check again: the save is refused with the same
    // message as the PinOfLetters case, and the typed text stays in the box.
    box(dialog, "ePIN")->setText(QStringLiteral("n/a2"));
    dialog.findChild<QPushButton*>(QStringLiteral("bOk"))->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(messages.texts(), QStringList{GetLangText(306)});
    EXPECT_EQ(box(dialog, "ePIN")->text(), QStringLiteral("n/a2"));
}

TEST_F(CardEditorTest, ACardWhosePictureCannotBeWrittenIsNotStoredAtAll)
{
    // A database exception and a trigger make any update that sets FAVICON_BLOB fail. Each DDL is
    // committed so the editor's save sees it.
    DbStatement ddl(dm1->MainConnection);
    ddl.setSql(QStringLiteral("create exception E_NO_PICTURE 'no picture today'"));
    ddl.execute();
    dm1->MainConnection.commitRetaining();
    ddl.setSql(QStringLiteral("create trigger T_NO_PICTURE for PELLORA_CARD before update as begin "
                              "if (new.FAVICON_BLOB is not null) then exception E_NO_PICTURE; end"));
    ddl.execute();
    dm1->MainConnection.commitRetaining();

    TNewCreditCard_frm dialog;
    fill(dialog, fullCard());
    dialog.findChild<TImageComboBox*>(QStringLiteral("icbIcon"))->setCurrentIndex(0);
    dialog.findChild<QPushButton*>(QStringLiteral("bOk"))->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_TRUE(messages.entries[0].text.contains(QStringLiteral("no picture today")))
        << messages.entries[0].text.toStdString();
    // The trigger fires on update only, so a count of zero shows that the row written before the
    // picture is not kept when the picture fails.
    EXPECT_EQ(cardCount(), 0);
    EXPECT_EQ(box(dialog, "eCardName")->text(), QStringLiteral("Travel Visa"));

    // Once the picture can be written, the same OK stores the card once, with it.
    ddl.setSql(QStringLiteral("drop trigger T_NO_PICTURE"));
    ddl.execute();
    dm1->MainConnection.commitRetaining();
    messages.clear();
    dialog.findChild<QPushButton*>(QStringLiteral("bOk"))->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << messages.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(cardCount(), 1);
}

TEST(CardInputRules, AcceptTypicalWritingsAndEmptyFields)
{
    // Mixed hyphens and spaces, leading zeros, a one-digit and a two-digit value and an empty last
    // field are all accepted; so is a name with every other field empty.
    EXPECT_EQ(CheckCardInput({QStringLiteral("Visa"), QStringLiteral("4111-1111 1111-1111"),
                              QStringLiteral("0042"), QStringLiteral("1"), QStringLiteral("29"), QString()})
                  .field,
              CardField::None);
    EXPECT_EQ(CheckCardInput({QStringLiteral("Only a name"), {}, {}, {}, {}, {}}).field, CardField::None);
}

TEST_F(CardEditorTest, ShowHideAndCopyButtons)
{
    TNewCreditCard_frm dialog;
    fill(dialog, fullCard());
    // A new card shows what is typed; the button offers to hide it.
    EXPECT_EQ(box(dialog, "ePIN")->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(button(dialog, "bShowPIN")->text(), GetLangText(35));
    button(dialog, "bShowPIN")->click();
    EXPECT_EQ(box(dialog, "ePIN")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(button(dialog, "bShowPIN")->text(), GetLangText(34));
    button(dialog, "bShowBankCode")->click();
    EXPECT_EQ(box(dialog, "eBankCode")->echoMode(), QLineEdit::Password);
    button(dialog, "bShowBankCode")->click();
    EXPECT_EQ(box(dialog, "eBankCode")->echoMode(), QLineEdit::Normal);

    const std::pair<const char*, const char*> copies[] = {{"bCopyPIN", "4711"},
                                                          {"bCopyCardNumber", "4111 1111-1111 1111"},
                                                          {"bCopySecurityCode", "123"},
                                                          {"bCopyNameOnCard", "Ann Example"},
                                                          {"bCopyBankPhone", "+1 (800) 555-0100"},
                                                          {"bCopyBankCode", "99"}};
    // Each copy button puts its box's text on the clipboard exactly as typed, separators included.
    for (const auto& [name, text] : copies) {
        button(dialog, name)->click();
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(text)) << name;
    }
}

TEST(PhoneLinks, DialsTheDigitsOnly)
{
    // Every character but the digits is dropped, so "+1 (800) 555-0100" becomes tel:18005550100;
    // text with no digits gives an invalid URL.
    EXPECT_EQ(PhoneCallAddress(QStringLiteral("+1 (800) 555-0100")).toString(),
              QStringLiteral("tel:18005550100"));
    EXPECT_EQ(PhoneCallAddress(QStringLiteral("0049-30/12 34")).toString(), QStringLiteral("tel:0049301234"));
    EXPECT_FALSE(PhoneCallAddress(QStringLiteral("call me")).isValid());
}

TEST_F(CardEditorTest, PhoneButtonHandsTheNumberToTheDesktopOrSaysNothingHandlesIt)
{
    LinkCatcher catcher({QStringLiteral("tel")});
    TNewCreditCard_frm dialog;
    box(dialog, "eBankPhone")->setText(QStringLiteral("+1 (800) 555-0100"));

    // The check reports that no handler exists for tel links: the dialog shows text 528 and opens
    // nothing.
    SetPhoneCallHandlerCheck([] { return false; });
    button(dialog, "bCallBank")->click();
    EXPECT_EQ(messages.texts(), QStringList{GetLangText(528)});
    EXPECT_TRUE(catcher.opened.isEmpty());

    messages.clear();
    // With a handler reported, the digits-only tel URL reaches the desktop services and no message
    // appears.
    SetPhoneCallHandlerCheck([] { return true; });
    button(dialog, "bCallBank")->click();
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("tel:18005550100"))});
}

TEST_F(CardEditorTest, WebSiteButtonOpensWebAddressesOnly)
{
    LinkCatcher catcher({QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                         QStringLiteral("javascript")});
    TNewCreditCard_frm dialog;
    // Blank text opens nothing and shows no message, since exactly one message is expected after
    // the file URL that follows.
    box(dialog, "beBankWebsite")->setText(QStringLiteral("  "));
    button(dialog, "bOpenBankWebsite")->click();
    box(dialog, "beBankWebsite")->setText(QStringLiteral("file:///etc/passwd"));
    // A file URL is refused with text 313; the javascript scheme is also caught, so nothing of it
    // may reach the desktop.
    button(dialog, "bOpenBankWebsite")->click();
    EXPECT_EQ(messages.texts(), QStringList{GetLangText(313)});
    box(dialog, "beBankWebsite")->setText(QStringLiteral("bank.example/login"));
    button(dialog, "bOpenBankWebsite")->click();
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("http://bank.example/login"))});
}

TEST_F(CardEditorTest, AutoFormatCapitalisesNamesAndAddressesWhenOn)
{
    WriteSettingInt(QStringLiteral("UseAutoFormat"), QStringLiteral("Options"), 1);
    TNewCreditCard_frm dialog;
    for (const char* name :
         {"eCardName", "eBankName", "eAddress1", "eAddress2", "eCity", "eCountry", "eState", "eNameOnCard"}) {
        // Real key clicks are used, because capitalising happens while typing.
        QTest::keyClicks(box(dialog, name), QStringLiteral("new york-west"));
    }
    // These six boxes capitalise each word, including the part after the hyphen; state and name on
    // card stay as typed.
    for (const char* name : {"eCardName", "eBankName", "eAddress1", "eAddress2", "eCity", "eCountry"})
        EXPECT_EQ(box(dialog, name)->text(), QStringLiteral("New York-West")) << name;
    for (const char* name : {"eState", "eNameOnCard"})
        EXPECT_EQ(box(dialog, name)->text(), QStringLiteral("new york-west")) << name;

    // The setting is read while typing, so switching it off affects the dialog that is already
    // open.
    WriteSettingInt(QStringLiteral("UseAutoFormat"), QStringLiteral("Options"), 0);
    box(dialog, "eCity")->clear();
    QTest::keyClicks(box(dialog, "eCity"), QStringLiteral("new york"));
    EXPECT_EQ(box(dialog, "eCity")->text(), QStringLiteral("new york"));
}

TEST_F(CardEditorTest, FieldLimits)
{
    TNewCreditCard_frm dialog;
    // The maximum length each box must enforce.
    const std::pair<const char*, int> limits[] = {
        {"eCardName", 100},     {"ePIN", 5},          {"eCardNumber", 20},  {"eExpirationMonth", 2},
        {"eExpirationYear", 4}, {"eSecurityCode", 5}, {"eNameOnCard", 100}, {"eAddress1", 100},
        {"eAddress2", 100},     {"eCity", 70},        {"eState", 25},       {"eZipPostalCode", 8},
        {"eCountry", 50},       {"eBankName", 100},   {"eBankPhone", 20},   {"eBankCode", 5},
        {"beBankWebsite", 255}};
    for (const auto& [name, limit] : limits)
        EXPECT_EQ(box(dialog, name)->maxLength(), limit) << name;
}

TEST_F(CardEditorTest, MainWindowNewCardStartsWithTheSelectedCardsAddressAndEditOpensIt)
{
    const int first = saveCard(fullCard());
    TMainFormQV_frm window;
    // The card saved before the window opened must show in the credit card level of the grid.
    window.ReopenViews();
    window.cxgPellora->setFocusedLevel(TItemGrid::CreditCards);
    ItemGridView* cards = window.cxgPellora->view(TItemGrid::CreditCards);
    ASSERT_EQ(cards->model()->rowCount(), 1);
    cards->setCurrentIndex(cards->model()->index(0, 0));

    QString prefilled;
    {
        // The handler saves whatever new card the command opens, after reading the city it was
        // given.
        ScriptedDialogs script([&](QDialog& dialog) {
            auto* card = qobject_cast<TNewCreditCard_frm*>(&dialog);
            EXPECT_NE(card, nullptr);
            if (!card)
                return int(QDialog::Rejected);
            prefilled = box(*card, "eCity")->text();
            box(*card, "eCardName")->setText(QStringLiteral("Second"));
            card->findChild<QPushButton*>(QStringLiteral("bOk"))->click();
            return card->result();
        });
        // With a card selected, the new-card command starts from that card's address: here its
        // city, Springfield.
        window.Commands->miNewL->trigger();
    }
    EXPECT_EQ(prefilled, QStringLiteral("Springfield"));
    EXPECT_EQ(cardCount(), 2);
    // The grid shows the second card without a reopen.
    EXPECT_EQ(cards->model()->rowCount(), 2);

    cards->setCurrentIndex(cards->model()->index(0, 0));
    // -2 stays if no dialog appears at all; -3 means a dialog of another type.
    int opened = -2;
    {
        ScriptedDialogs script([&](QDialog& dialog) {
            auto* card = qobject_cast<TNewCreditCard_frm*>(&dialog);
            opened = card ? card->PelloraCardIndex() : -3;
            return int(QDialog::Rejected);
        });
        // The open command loads the card at row 0, whose key must be at least the first card's.
        window.Commands->miOpenL->trigger();
    }
    EXPECT_GE(opened, first);
}

} // namespace

#include "CardEditorTest.moc"
