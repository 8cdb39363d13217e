/*
 * Exercises the entry editor and the tools around it against a test database. Covered are the
 * strength meter and the reuse warning shown while a password is typed, the expiry line, loading
 * an entry into the form and saving it back with password history, the main window's New and Open
 * commands, the password generator dialog, and the favicon fetch that runs against LocalHttpServer
 * when the link box is left. Most cases store data through addEntry, open an editor and compare
 * its widgets or the stored rows. Parameterised suites keep their cases in small structs whose
 * name field becomes the test name; modal dialogs opened by code are answered through
 * ScriptedDialogs callbacks.
 */
#include "LocalHttpServer.h"
#include "UiTestSupport.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "db/Blobs.h"
#include "db/DataModule.h"
#include "db/ItemListModel.h"
#include "db/ItemReaders.h"
#include "db/PelloraMain.h"
#include "db/Query.h"
#include "db/SyncFlag.h"
#include "security/PasswordStrength.h"
#include "ui/entry/EntryExpiry.h"
#include "ui/entry/EntryIcons.h"
#include "ui/entry/FaviconFetch.h"
#include "ui/entry/GeneratePasswordForm.h"
#include "ui/entry/LookupLists.h"
#include "ui/entry/NewPelloraForm.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"
#include "ui/views/ItemListProxy.h"
#include "ui/widgets/ImageComboBox.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A stored entry; returns its key.
int addEntry(const QString& title, const QString& pass, const QString& user = QString(), int daysValid = 0,
             const QString& group = QString())
{
    TPellora_Main entry;
    // -1 marks the entry as new, so the save inserts a row and assigns the key returned below.
    entry.SetPelloraIndex(-1);
    entry.SetTitle(title);
    entry.SetPass(pass);
    entry.SetUserName(user);
    entry.SetDaysValid(daysValid);
    entry.SetGroupName(group);
    // The flag is true only for a non-blank password. An entry saved without a password, like
    // noHistory in OpenEntryShowsTheExpiryOfTheNewestHistoryRow, gets no history row and shows the
    // no-history expiry text.
    EXPECT_TRUE(entry.SaveToDatabase(!pass.trimmed().isEmpty()));
    return entry.PelloraIndex();
}

// Number of password-history rows stored for the key.
int historyCount(int key)
{
    return int(ReadPasswordHistory(key).size());
}

// Reads the raw icon column. isNull tells a NULL column apart from an empty byte array, because
// asBytes alone cannot show the difference.
QByteArray storedIcon(int key, bool* isNull)
{
    DbQuery query(ConnectedMainConnection());
    query.setSql(QStringLiteral("select FAVICON_BLOB from PELLORA_MAIN where PELLORAINDEX = :KEY"));
    query.params().setInteger(QStringLiteral("KEY"), key);
    query.open();
    *isNull = query.firstField().isNull();
    return query.firstField().asBytes();
}

class EntryEditorTest : public DbFixture
{
protected:
    // Database first, then English, so the GetLangText comparisons use the English texts.
    void SetUp() override
    {
        DbFixture::SetUp();
        UseEnglish();
    }
};

// ----- strength meter -----

struct StrengthCase
{
    const char* name;
    const char* password;
    // Expected bar value, compared with barStrength->value().
    int score;
    // Language id of the level text that the bar shows as its format.
    int textId;
    // True when the alarm image replaces the info image; this also picks which lInfo text is
    // expected.
    bool alarm;
    // Expected highlight colour as 0xRRGGBB.
    unsigned rgb;
};

// Test listings name the case, not its bytes.
void PrintTo(const StrengthCase& c, std::ostream* os)
{
    *os << c.name;
}

class StrengthMeter : public EntryEditorTest, public ::testing::WithParamInterface<StrengthCase>
{
};

TEST_P(StrengthMeter, ShowsScoreTextColourAndAlarm)
{
    TNewPellora_frm editor;
    // setText alone emits textChanged, so the meter updates without any key events.
    editor.bePassword->setText(QString::fromUtf8(GetParam().password));
    EXPECT_EQ(editor.barStrength->value(), GetParam().score);
    EXPECT_EQ(editor.barStrength->format(), GetLangText(GetParam().textId));
    EXPECT_EQ(editor.barStrength->palette().color(QPalette::Highlight), QColor::fromRgb(GetParam().rgb));
    EXPECT_EQ(!editor.imgAlarm->isHidden(), GetParam().alarm);
    // The alarm and info images are shown one at a time, never both.
    EXPECT_EQ(!editor.imgInfo->isHidden(), !GetParam().alarm);
    EXPECT_EQ(editor.lInfo->text(), GetLangText(GetParam().alarm ? 192 : 36));
}

// Common and CommonAnyCase both score 5 with the alarm, so the common-password match ignores case.
// PoundSignIsASymbol swaps the ';' of SixteenAllClasses for the escaped character and keeps score
// 100, so that character counts as a symbol. The UTF-8 escapes keep the source ASCII.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrengthMeter,
    ::testing::Values(
        StrengthCase{"Common", "password", 5, 157, true, 0xFF0000},
        StrengthCase{"CommonAnyCase", "PassWord", 5, 157, true, 0xFF0000},
        StrengthCase{"FourClassesShortHalved", "aB1;", 32, 157, false, 0xFF0000},
        StrengthCase{"LowerAndDigitNine", "xqzvkwpt7", 40, 158, false, 0xFF8000},
        StrengthCase{"ThirteenLetters", "QwkzvBnmtrplx", 65, 159, false, 0xFFFF00},
        StrengthCase{"SixteenLettersDigits", "Xq7vKw2pTz9mRb4n", 85, 160, false, 0xC0DCC0},
        StrengthCase{"SixteenAllClasses", "Xq7vKw2p;z9mRb4n", 100, 161, false, 0xC0DCC0},
        StrengthCase{"PoundSignIsASymbol", "Xq7vKw2p\xC2\xA3z9mRb4n", 100, 161, false, 0xC0DCC0},
        StrengthCase{"NonLatinHasNoClass", "\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C\xF0\x9F\x94\x91",
                     10, 157, false, 0xFF0000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EntryEditorTest, BlankPasswordClearsTheBarAndKeepsTheInfoPanel)
{
    TNewPellora_frm editor;
    editor.bePassword->setText(QStringLiteral("password"));
    // A box of spaces counts as blank, even straight after a rated password.
    editor.bePassword->setText(QStringLiteral("    "));
    EXPECT_EQ(editor.barStrength->value(), 0);
    EXPECT_TRUE(editor.barStrength->format().isEmpty());
    // A blank box still shows the info text that goes with the alarm.
    EXPECT_EQ(editor.lInfo->text(), GetLangText(192));
}

TEST_F(EntryEditorTest, TheLevelLabelComesBackAfterTheBoxWasEmptied)
{
    TNewPellora_frm editor;
    editor.bePassword->setText(QStringLiteral("password"));
    editor.bePassword->clear();
    // Another password of the same level as the one before the box was emptied.
    editor.bePassword->setText(QStringLiteral("PassWord"));
    EXPECT_EQ(editor.barStrength->format(), GetLangText(157));
    EXPECT_EQ(editor.barStrength->palette().color(QPalette::Highlight), QColor::fromRgb(0xFF0000));
}

TEST_F(EntryEditorTest, AnEarlierPasswordOfTheEntryIsReportedWhileTyped)
{
    TPellora_Main entry;
    entry.SetPelloraIndex(-1);
    entry.SetTitle(QStringLiteral("Mail"));
    entry.SetPass(QStringLiteral("first-Pass#1234"));
    // Saved twice, so the history holds the first password as well as the current one.
    ASSERT_TRUE(entry.SaveToDatabase(true));
    entry.SetPass(QStringLiteral("second-Pass#1234"));
    ASSERT_TRUE(entry.SaveToDatabase(true));
    TNewPellora_frm editor;
    ASSERT_TRUE(editor.OpenEntry(entry.PelloraIndex()));
    // The stored password itself is no reuse.
    EXPECT_NE(editor.lInfo->text(), GetLangText(87));
    // The earlier password is reported with text 87 and the alarm while it is typed.
    editor.bePassword->setText(QStringLiteral("first-Pass#1234"));
    EXPECT_EQ(editor.lInfo->text(), GetLangText(87));
    EXPECT_FALSE(editor.imgAlarm->isHidden());
    // A password the entry never had goes back to the normal info text.
    editor.bePassword->setText(QStringLiteral("third-Pass#1234"));
    EXPECT_EQ(editor.lInfo->text(), GetLangText(36));
    EXPECT_TRUE(editor.imgAlarm->isHidden());
    // A new entry has no history to reuse.
    TNewPellora_frm fresh;
    // A new editor has index -1 and no history, so the same text is no reuse there.
    fresh.bePassword->setText(QStringLiteral("first-Pass#1234"));
    EXPECT_EQ(fresh.lInfo->text(), GetLangText(36));
}

// ----- expiry line -----

struct ExpiryCase
{
    const char* name;
    // Counted back from the fixed date in ChoosesTheText.
    int changedDaysAgo; // -1: no history row
    int daysValid;
    int textId;
};

// Test listings name the case, not its bytes.
void PrintTo(const ExpiryCase& c, std::ostream* os)
{
    *os << c.name;
}

// ExpiryInfoText takes every date as an argument, so these cases need no database.
class ExpiryLine : public ::testing::TestWithParam<ExpiryCase>
{
protected:
    void SetUp() override { UseEnglish(); }
};

TEST_P(ExpiryLine, ChoosesTheText)
{
    // A fixed day makes the results independent of the clock.
    const QDate today(2026, 3, 10);
    // A null QDate stands for an entry without a history row.
    const QDate changed = GetParam().changedDaysAgo < 0 ? QDate() : today.addDays(-GetParam().changedDaysAgo);
    EXPECT_EQ(ExpiryInfoText(changed, GetParam().daysValid, today), GetLangText(GetParam().textId));
}

// Expired: changed 31 days ago and valid for 30, so the date is past. ExpiresToday: changed 30
// days ago and valid for 30, so it ends today. NoValidityPeriod: with 0 days valid even a
// 400-day-old change gives text 85.
INSTANTIATE_TEST_SUITE_P(Cases, ExpiryLine,
                         ::testing::Values(ExpiryCase{"NoValidityPeriod", 400, 0, 85},
                                           ExpiryCase{"NoHistoryCountsAsExpired", -1, 30, 83},
                                           ExpiryCase{"Expired", 31, 30, 83},
                                           ExpiryCase{"ExpiresToday", 30, 30, 119}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExpiryLineFuture, NamesTheDayAndTheDaysLeft)
{
    UseEnglish();
    const QDate today(2026, 3, 10);
    // Changed 10 days ago and valid for 30: the expiry is 2026-03-30, which is today + 20 days.
    // The text holds that date in the locale's short format and ends "(in 20 days)".
    const QString text = ExpiryInfoText(today.addDays(-10), 30, today);
    EXPECT_TRUE(text.startsWith(GetLangText(84) + QLatin1Char(' ')));
    EXPECT_TRUE(text.contains(QLocale().toString(QDate(2026, 3, 30), QLocale::ShortFormat)));
    EXPECT_TRUE(text.endsWith(QStringLiteral("(in 20 days)")));
}

TEST_F(EntryEditorTest, OpenEntryShowsTheExpiryOfTheNewestHistoryRow)
{
    // Saving with a password writes a history row dated today; with 0 days valid the line shows
    // text 85.
    const int today = addEntry(QStringLiteral("Mail"), QStringLiteral("pw-one"), QString(), 0);
    TNewPellora_frm editor;
    ASSERT_TRUE(editor.OpenEntry(today));
    EXPECT_EQ(editor.lInfo->text(), GetLangText(85));
    EXPECT_EQ(editor.LastModified().date(), QDate::currentDate());

    // No password means no history row, and 10 days valid then counts as expired.
    const int noHistory = addEntry(QStringLiteral("Bank"), QString(), QString(), 10);
    TNewPellora_frm second;
    ASSERT_TRUE(second.OpenEntry(noHistory));
    EXPECT_EQ(second.lInfo->text(), GetLangText(83));
}

// ----- creating and loading -----

TEST_F(EntryEditorTest, NewEditorProposesAStrongPasswordInClear)
{
    // "Work" and "work" differ only in case and count as one group; "Home" is the second.
    addEntry(QStringLiteral("A"), QStringLiteral("x1"), QString(), 0, QStringLiteral("Work"));
    addEntry(QStringLiteral("B"), QStringLiteral("x2"), QString(), 0, QStringLiteral("work"));
    addEntry(QStringLiteral("C"), QStringLiteral("x3"), QString(), 0, QStringLiteral("Home"));
    TNewPellora_frm editor;
    EXPECT_EQ(editor.windowTitle(), GetLangText(32));
    // -1 marks the editor as holding a new entry.
    EXPECT_EQ(editor.PelloraIndex(), -1);
    const QString proposal = editor.bePassword->text();
    EXPECT_EQ(proposal.size(), 16);
    // The proposal is exactly 16 characters, all letters or digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{16}$")).match(proposal).hasMatch());
    // A new entry's proposal is shown in clear, and the show button carries the matching text, 35.
    EXPECT_EQ(editor.bePassword->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(editor.bShowPassword->text(), GetLangText(35));
    EXPECT_GE(editor.barStrength->value(), 60);
    EXPECT_EQ(editor.icbIcon->count(), kBuiltInEntryIconCount);
    // The list holds only the built-in icons, and none of them is selected.
    EXPECT_FALSE((editor.icbIcon->currentIndex() >= 0));
    EXPECT_EQ(editor.icbIcon->itemData(101).toInt(), 102);
    // The group list holds each group once, letter case ignored.
    EXPECT_EQ(editor.cbGroup->count(), 2);

    editor.SelectGroup(QStringLiteral("Home"));
    EXPECT_EQ(editor.cbGroup->currentText(), QStringLiteral("Home"));
    // A group name not in the list leaves the current text empty instead of keeping "Home".
    editor.SelectGroup(QStringLiteral("Nowhere"));
    EXPECT_TRUE(editor.cbGroup->currentText().isEmpty());
}

TEST_F(EntryEditorTest, UserNamesArriveDecryptedOnceEachAndSorted)
{
    // The list has "alice" twice, "bob" and "Bob" differing only in case, and a blank name. Only
    // three names are expected, so the duplicates and the blank are dropped.
    for (const char* user : {"bob", "Bob", "alice", "  ", "carol", "alice"})
        addEntry(QStringLiteral("T"), QStringLiteral("p"), QString::fromLatin1(user));
    TNewPellora_frm editor;
    QTest::keyClicks(editor.cbUserName->lineEdit(), QStringLiteral("typed"));
    // Blocks until the lookup has filled the list. The text typed before must survive the fill.
    editor.UserNameLookup()->WaitUntilReady();
    // "bob" and "Bob" are one name: whichever is met first stands for both.
    QStringList items;
    for (int i = 0; i < editor.cbUserName->count(); ++i)
        items << editor.cbUserName->itemText(i).toLower();
    EXPECT_EQ(items, (QStringList{QStringLiteral("alice"), QStringLiteral("bob"), QStringLiteral("carol")}));
    EXPECT_EQ(editor.cbUserName->currentText(), QStringLiteral("typed"));
}

TEST_F(EntryEditorTest, OpenEntryLoadsDecryptedValuesMasked)
{
    TPellora_Main entry;
    entry.SetPelloraIndex(-1);
    entry.SetTitle(QStringLiteral("Bank"));
    entry.SetUserName(QStringLiteral("jane"));
    entry.SetPass(QStringLiteral("s3cret!"));
    entry.SetDaysValid(90);
    entry.SetGroupName(QStringLiteral("Money"));
    entry.SetUrl(QStringLiteral("https://bank.example"));
    entry.SetComment(QStringLiteral("line 1\nline 2"));
    ASSERT_TRUE(entry.SaveToDatabase(true));

    TNewPellora_frm editor;
    ASSERT_TRUE(editor.OpenEntry(entry.PelloraIndex()));
    EXPECT_EQ(editor.eTitle->text(), QStringLiteral("Bank"));
    EXPECT_EQ(editor.cbUserName->currentText(), QStringLiteral("jane"));
    EXPECT_EQ(editor.bePassword->text(), QStringLiteral("s3cret!"));
    // The loaded password is also kept as OldPassword.
    EXPECT_EQ(editor.OldPassword(), QStringLiteral("s3cret!"));
    EXPECT_EQ(editor.seDaysValid->value(), 90);
    EXPECT_EQ(editor.cbGroup->currentText(), QStringLiteral("Money"));
    EXPECT_EQ(editor.beUrl->text(), QStringLiteral("https://bank.example"));
    EXPECT_EQ(editor.memoNotes->toPlainText(), QStringLiteral("line 1\nline 2"));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Bank - ") + GetLangText(33));
    // An opened entry's password starts masked, unlike a new entry's proposal.
    EXPECT_EQ(editor.bePassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(editor.bShowPassword->text(), GetLangText(34));
    EXPECT_FALSE((editor.icbIcon->currentIndex() >= 0));

    // The button toggles the mask and its own text.
    editor.bShowPassword->click();
    EXPECT_EQ(editor.bePassword->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(editor.bShowPassword->text(), GetLangText(35));

    TNewPellora_frm missing;
    // A missing key makes OpenEntry return false, but the editor still keeps that key.
    EXPECT_FALSE(missing.OpenEntry(4711));
    EXPECT_EQ(missing.PelloraIndex(), 4711);
}

TEST_F(EntryEditorTest, CopyButtonPutsThePasswordOnTheClipboard)
{
    TNewPellora_frm editor;
    editor.bePassword->setText(QStringLiteral("copy me"));
    editor.bCopyPassword->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("copy me"));
}

TEST_F(EntryEditorTest, AutoFormatCapitalisesWordsWhileOn)
{
    // With the setting not written, typed text stays as typed.
    TNewPellora_frm plain;
    QTest::keyClicks(plain.eTitle, QStringLiteral("my bank"));
    EXPECT_EQ(plain.eTitle->text(), QStringLiteral("my bank"));

    // Written before the second editor is built, so only that editor sees it.
    WriteSettingInt(QStringLiteral("UseAutoFormat"), QStringLiteral("Options"), 1);
    TNewPellora_frm editor;
    QTest::keyClicks(editor.eTitle, QStringLiteral("my bank-online"));
    QTest::keyClicks(editor.cbGroup->lineEdit(), QStringLiteral("home office"));
    QTest::keyClicks(editor.cbUserName->lineEdit(), QStringLiteral("jane doe"));
    QTest::keyClicks(editor.bePassword, QStringLiteral(" x"));
    // A letter after a space or a hyphen is capitalised.
    EXPECT_EQ(editor.eTitle->text(), QStringLiteral("My Bank-Online"));
    EXPECT_EQ(editor.cbGroup->currentText(), QStringLiteral("Home Office"));
    EXPECT_EQ(editor.cbUserName->currentText(), QStringLiteral("Jane Doe"));
    // The password box is not formatted.
    EXPECT_TRUE(editor.bePassword->text().endsWith(QStringLiteral(" x")));
}

TEST_F(EntryEditorTest, BackspaceClearsTheIcon)
{
    TNewPellora_frm editor;
    editor.icbIcon->setCurrentIndex(4);
    editor.icbIcon->setFocus();
    // Backspace in the icon box leaves no icon selected.
    QTest::keyClick(editor.icbIcon, Qt::Key_Backspace);
    EXPECT_FALSE((editor.icbIcon->currentIndex() >= 0));
}

// ----- saving -----

TEST_F(EntryEditorTest, SavingANewEntryStoresExactlyWhatWasTyped)
{
    // The prefix is 17 characters, so with 83 more the title is 100, the length asserted below.
    // The quote characters must pass through storage unchanged.
    const QString title = QStringLiteral("O'Brien \"quoted\" ") + QString(83, QLatin1Char('t'));
    // The escaped prefix plus 54 characters makes 60 UTF-16 code units, the length asserted below.
    const QString user =
        QString::fromUtf8("\xE5\xB1\xB1\xE7\x94\xB0 \xF0\x9F\x94\x91 ") + QString(54, QLatin1Char('u'));
    const QString pass = QString(150, QLatin1Char('p'));
    TNewPellora_frm editor;
    editor.eTitle->setText(title);
    editor.cbUserName->setEditText(user);
    editor.bePassword->setText(pass);
    editor.seDaysValid->setValue(999);
    // Leading and trailing spaces are stored, not trimmed.
    editor.cbGroup->setEditText(QStringLiteral(" Spaced "));
    // The link is stored as typed, without any check.
    editor.beUrl->setText(QStringLiteral("not a url"));
    editor.memoNotes->setPlainText(QString::fromUtf8("Notizen \xC3\xA4\xC3\xB6\xC3\xBC"));
    editor.icbIcon->setCurrentIndex(5);
    // Both asserts show that the boxes accepted the full lengths, so nothing was cut before
    // saving.
    ASSERT_EQ(editor.eTitle->text().size(), 100);
    ASSERT_EQ(editor.cbUserName->currentText().size(), 60);
    editor.bOk->click();
    ASSERT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.entries.empty());

    TPellora_Main stored;
    ASSERT_TRUE(stored.LoadFromDatabase(editor.PelloraIndex()));
    // The first entry in the empty test database gets key 0.
    EXPECT_EQ(editor.PelloraIndex(), 0);
    EXPECT_EQ(stored.Title(), title);
    EXPECT_EQ(stored.UserName(), user);
    // The closed editor has overwritten the password it showed, and `pass` shared its text.
    EXPECT_EQ(stored.Pass(), QString(150, QLatin1Char('p')));
    EXPECT_EQ(stored.DaysValid(), 999);
    EXPECT_EQ(stored.GroupName(), QStringLiteral(" Spaced "));
    EXPECT_EQ(stored.Url(), QStringLiteral("not a url"));
    EXPECT_EQ(stored.Comment(), QString::fromUtf8("Notizen \xC3\xA4\xC3\xB6\xC3\xBC"));
    // A new entry with a password gets one history row and sets the sync flag.
    EXPECT_EQ(historyCount(0), 1);
    EXPECT_TRUE(ReadNeedsSync());

    // The icon is kept as a 16 x 16 BMP file that reads back as the chosen picture.
    bool isNull = true;
    const QByteArray blob = storedIcon(0, &isNull);
    ASSERT_FALSE(isNull);
    // "BM" starts every BMP file.
    EXPECT_TRUE(blob.startsWith("BM"));
    const QImage icon = QImage::fromData(blob, "BMP");
    EXPECT_EQ(icon.size(), QSize(16, 16));
}

TEST_F(EntryEditorTest, BlankTitleIsRefusedAndNothingStored)
{
    TNewPellora_frm editor;
    editor.eTitle->setText(QStringLiteral("   "));
    editor.bOk->click();
    EXPECT_NE(editor.result(), QDialog::Accepted);
    // A blank title brings exactly one message, text 117, and nothing is stored.
    EXPECT_EQ(messages.texts(), QStringList{GetLangText(117)});
    EXPECT_EQ(CountItems().entries, 0);
}

TEST_F(EntryEditorTest, EmptyPasswordSavesWithoutHistory)
{
    TNewPellora_frm editor;
    editor.eTitle->setText(QStringLiteral("No password"));
    editor.bePassword->clear();
    editor.bOk->click();
    ASSERT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(historyCount(editor.PelloraIndex()), 0);
    bool isNull = false;
    // With no icon chosen the column stays NULL rather than holding an empty picture.
    storedIcon(editor.PelloraIndex(), &isNull);
    EXPECT_TRUE(isNull);
}

TEST_F(EntryEditorTest, EditingKeepsHistoryExactlyForChangedPasswords)
{
    const int key = addEntry(QStringLiteral("Mail"), QStringLiteral("first-pass"));
    {
        TNewPellora_frm editor;
        ASSERT_TRUE(editor.OpenEntry(key));
        editor.eTitle->setText(QStringLiteral("Mail renamed"));
        // A change to the title alone adds no history row.
        editor.bOk->click();
        ASSERT_EQ(editor.result(), QDialog::Accepted);
        EXPECT_EQ(historyCount(key), 1);
    }
    {
        TNewPellora_frm editor;
        ASSERT_TRUE(editor.OpenEntry(key));
        editor.bePassword->setText(QStringLiteral("second-pass"));
        editor.bOk->click();
        ASSERT_EQ(editor.result(), QDialog::Accepted);
        EXPECT_EQ(historyCount(key), 2);
    }
    {
        // Back to a password of the history: refused, and nothing of the edit is stored.
        TNewPellora_frm editor;
        ASSERT_TRUE(editor.OpenEntry(key));
        editor.eTitle->setText(QStringLiteral("Should not be stored"));
        editor.bePassword->setText(QStringLiteral("first-pass"));
        // The password from the history is refused with text 87, and the title change in the same
        // save is lost as well.
        editor.bOk->click();
        EXPECT_NE(editor.result(), QDialog::Accepted);
        EXPECT_EQ(messages.texts(), QStringList{GetLangText(87)});
    }
    TPellora_Main stored;
    ASSERT_TRUE(stored.LoadFromDatabase(key));
    EXPECT_EQ(stored.Title(), QStringLiteral("Mail renamed"));
    EXPECT_EQ(stored.Pass(), QStringLiteral("second-pass"));
    EXPECT_EQ(historyCount(key), 2);
}

TEST_F(EntryEditorTest, EntryDeletedUnderTheEditorIsOfferedAsNewAndStoresNothingOnNo)
{
    const int key = addEntry(QStringLiteral("Gone soon"), QStringLiteral("old"));
    TNewPellora_frm editor;
    ASSERT_TRUE(editor.OpenEntry(key));
    {
        DbQuery remove(ConnectedMainConnection());
        remove.setSql(QStringLiteral("delete from PELLORA_MAIN where PELLORAINDEX = :KEY"));
        remove.params().setInteger(QStringLiteral("KEY"), key);
        // The row is removed while the editor still holds it open.
        remove.execSql();
    }
    editor.bePassword->setText(QStringLiteral("new one"));
    editor.icbIcon->setCurrentIndex(1);
    editor.bOk->click();
    EXPECT_NE(editor.result(), QDialog::Accepted);
    // Asked whether to save it as new; the answer No keeps the editor and what was typed.
    EXPECT_EQ(messages.questions, QStringList{GetLangText(874)});
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(editor.bePassword->text(), QStringLiteral("new one"));
    // The history row of the deleted entry stays, while no entry row remains.
    EXPECT_EQ(historyCount(key), 1);
    EXPECT_EQ(CountItems().entries, 0);
}

TEST_F(EntryEditorTest, StoredIconIsShownFirstAndKeptOnSave)
{
    const int key = addEntry(QStringLiteral("Icon"), QStringLiteral("pw"));
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // The top-left pixel is fully transparent, to check the transparency round trip below.
    red.setPixel(0, 0, qRgba(0, 0, 0, 0));
    WriteBlobColumn(PictureToBmp(QPixmap::fromImage(red), QSize(16, 16)), QStringLiteral("PELLORA_MAIN"),
                    QStringLiteral("PELLORAINDEX"), key, QStringLiteral("FAVICON_BLOB"));
    TNewPellora_frm editor;
    ASSERT_TRUE(editor.OpenEntry(key));
    // The stored icon is put in front of the built-in ones as item 0 and selected.
    ASSERT_EQ(editor.icbIcon->currentIndex(), 0);
    EXPECT_EQ(editor.icbIcon->count(), kBuiltInEntryIconCount + 1);
    EXPECT_EQ(editor.icbIcon->selectedImage().toImage().pixel(5, 5), qRgb(255, 0, 0));
    // Black stands for transparent in the stored form.
    EXPECT_EQ(qAlpha(editor.icbIcon->selectedImage().toImage().pixel(0, 0)), 0);

    editor.bOk->click();
    ASSERT_EQ(editor.result(), QDialog::Accepted);
    bool isNull = true;
    // Saving without touching the icon stores the same picture again.
    EXPECT_EQ(PictureFromBlob(storedIcon(key, &isNull)).toImage().pixel(5, 5), qRgb(255, 0, 0));
}

// ----- main window -----

TEST_F(EntryEditorTest, MainWindowNewStartsInTheCurrentGroupAndEditOpensTheCurrentEntry)
{
    const int key =
        addEntry(QStringLiteral("Mail"), QStringLiteral("pw"), QString(), 0, QStringLiteral("Work"));
    TMainFormQV_frm window;
    // Loads the grids from the database.
    window.ReopenViews();
    ItemGridView* entries = window.cxgPellora->view(TItemGrid::Passwords);
    ASSERT_EQ(entries->model()->rowCount(), 1);
    entries->setCurrentIndex(entries->model()->index(0, 1));

    QString group;
    {
        // Records the group the new editor starts with, fills the title, presses OK and returns
        // the editor's result to the command.
        ScriptedDialogs script([&group](QDialog& dialog) {
            auto& editor = dynamic_cast<TNewPellora_frm&>(dialog);
            group = editor.cbGroup->currentText();
            editor.eTitle->setText(QStringLiteral("Bank"));
            editor.bOk->click();
            return editor.result();
        });
        window.Commands->miNewL->trigger();
    }
    EXPECT_EQ(group, QStringLiteral("Work"));
    // The grid shows the new entry after the command.
    EXPECT_EQ(entries->model()->rowCount(), 2);

    // The grid was refilled, so the row of the first entry is looked up again by key and mapped
    // through the sort proxy to a view index.
    const int row = window.qryPellora->rowOfKey(key);
    entries->setCurrentIndex(
        entries->sortProxy()->mapFromSource(entries->sortProxy()->sourceModel()->index(row, 1)));
    // -2 differs from every value the editor can report, including -1 for a new entry.
    int opened = -2;
    {
        ScriptedDialogs script([&opened](QDialog& dialog) {
            opened = dynamic_cast<TNewPellora_frm&>(dialog).PelloraIndex();
            // Rejected, so nothing is saved.
            return int(QDialog::Rejected);
        });
        window.Commands->miOpenL->trigger();
    }
    EXPECT_EQ(opened, key);
}

// ----- generator -----

TEST_F(EntryEditorTest, GeneratorButtonWritesItsPasswordIntoTheEditor)
{
    TNewPellora_frm editor;
    QString offered;
    ScriptedDialogs answer([&offered](QDialog& dialog) {
        auto& generator = dynamic_cast<TGeneratePassword_frm&>(dialog);
        // The generator opens at length 16.
        EXPECT_EQ(generator.seLength->value(), 16);
        generator.seLength->setValue(24);
        generator.cbSigns->setChecked(true);
        // Taken before OK, so it is the exact text offered to the editor.
        offered = generator.ePassword->text();
        generator.bOk->click();
        return dialog.result();
    });
    editor.bGeneratePassword->click();
    EXPECT_EQ(offered.size(), 24);
    EXPECT_EQ(editor.bePassword->text(), offered);
    // The meter is updated for the text written in by the generator.
    EXPECT_EQ(editor.barStrength->value(), RatePassword(offered).score);
}

TEST_F(EntryEditorTest, GeneratorCancelLeavesTheEditorAlone)
{
    TNewPellora_frm editor;
    editor.bePassword->setText(QStringLiteral("mine"));
    ScriptedDialogs answer([](QDialog& dialog) {
        auto& generator = dynamic_cast<TGeneratePassword_frm&>(dialog);
        // Cancel leaves "mine" in place.
        generator.bCancel->click();
        return dialog.result();
    });
    editor.bGeneratePassword->click();
    EXPECT_EQ(editor.bePassword->text(), QStringLiteral("mine"));
}

struct StartLengthCase
{
    const char* name;
    const char* latest; // nullptr: a new entry
    // Expected length of the first proposal.
    int length;
};

// Test listings name the case, not its bytes.
void PrintTo(const StartLengthCase& c, std::ostream* os)
{
    *os << c.name;
}

class GeneratorStartLength : public EntryEditorTest, public ::testing::WithParamInterface<StartLengthCase>
{
};

TEST_P(GeneratorStartLength, FollowsTheLatestPassword)
{
    int key = -1;
    // The second save makes "latest" the newest password, with the older one in the history.
    if (GetParam().latest) {
        key = addEntry(QStringLiteral("E"), QStringLiteral("an older password"));
        TPellora_Main entry;
        ASSERT_TRUE(entry.LoadFromDatabase(key));
        entry.SetPass(QString::fromLatin1(GetParam().latest));
        ASSERT_TRUE(entry.SaveToDatabase(true));
    }
    TGeneratePassword_frm generator;
    generator.SetPelloraIndex(key);
    // FormShow is where the entry's key is used, so SetPelloraIndex has to come before it.
    generator.FormShow();
    EXPECT_EQ(generator.ePassword->text().size(), GetParam().length);
    // The spin box stops at 99. "ab" falls back to 16, twelve characters give 12, and the
    // 120-character password gives a 120-character proposal while the box shows 99.
    EXPECT_EQ(generator.seLength->value(), std::min(GetParam().length, 99));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GeneratorStartLength,
    ::testing::Values(StartLengthCase{"NewEntry", nullptr, 16}, StartLengthCase{"TwoCharacters", "ab", 16},
                      StartLengthCase{"TwelveCharacters", "abcdefghijkl", 12},
                      StartLengthCase{"LongerThanTheBox",
                                      "0123456789012345678901234567890123456789012345678901234567890123456789"
                                      "01234567890123456789012345678901234567890123456789",
                                      120}),
    [](const auto& info) { return std::string(info.param.name); });

struct SetsCase
{
    const char* name;
    bool upper, lower, digits, signs;
    const char* pattern;
};

// Test listings name the case, not its bytes.
void PrintTo(const SetsCase& c, std::ostream* os)
{
    *os << c.name;
}

class GeneratorSets : public ::testing::TestWithParam<SetsCase>
{
protected:
    void SetUp() override { UseEnglish(); }
};

TEST_P(GeneratorSets, DrawsOnlyFromTheTickedSets)
{
    TGeneratePassword_frm generator;
    // Shown first, then the sets are changed and a new password is drawn.
    generator.FormShow();
    generator.cbAlphaUpper->setChecked(GetParam().upper);
    generator.cbAlphaLower->setChecked(GetParam().lower);
    generator.cbNumeric->setChecked(GetParam().digits);
    generator.cbSigns->setChecked(GetParam().signs);
    // At 60 characters, a draw from an unticked set would very likely show up in the match.
    generator.seLength->setValue(60);
    generator.bGenerateNew->click();
    EXPECT_EQ(generator.ePassword->text().size(), 60);
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8(GetParam().pattern))
                    .match(generator.ePassword->text())
                    .hasMatch())
        << generator.ePassword->text().toStdString();
}

// In SignsOnly the '-' is last inside the bracket, so the regular expression takes it literally.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeneratorSets,
    ::testing::Values(SetsCase{"DigitsOnly", false, false, true, false, "^[0-9]+$"},
                      SetsCase{"SignsOnly", false, false, false, true, "^[!\"#\xC2\xA4%&/()=?_-]+$"},
                      SetsCase{"UpperAndLower", true, true, false, false, "^[A-Za-z]+$"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EntryEditorTest, GeneratorWithoutAKindOfCharacterMakesNothingAndSaysWhy)
{
    QLineEdit target;
    target.setText(QStringLiteral("kept"));
    TGeneratePassword_frm generator;
    generator.SetTarget(&target);
    generator.show();
    const QString proposed = generator.ePassword->text();
    for (QCheckBox* box :
         {generator.cbAlphaUpper, generator.cbAlphaLower, generator.cbNumeric, generator.cbSigns})
        box->setChecked(false);
    EXPECT_FALSE(generator.bGenerateNew->isEnabled());
    EXPECT_FALSE(generator.bOk->isEnabled());
    EXPECT_TRUE(generator.lNoCharSets->isVisible());
    EXPECT_EQ(generator.lNoCharSets->text(), GetLangText(465));
    // Calling the slots directly must also do nothing: the target keeps its text and the dialog is
    // not accepted.
    generator.bGenerateNewClick();
    generator.bOkClick();
    EXPECT_EQ(target.text(), QStringLiteral("kept"));
    EXPECT_NE(generator.result(), int(QDialog::Accepted));

    generator.cbSigns->setChecked(true);
    EXPECT_TRUE(generator.bGenerateNew->isEnabled());
    EXPECT_TRUE(generator.bOk->isEnabled());
    EXPECT_FALSE(generator.lNoCharSets->isVisible());
    // Ticking a set again enables the buttons and draws a new proposal.
    EXPECT_NE(generator.ePassword->text(), proposed);
}

TEST_F(EntryEditorTest, GeneratorGivesUpAfterTheDrawLimitWithAMessage)
{
    TGeneratePassword_frm generator;
    // Digits only, and a draw that spells "007" again and again: a common password every time.
    int next = 0;
    // Replaces the random index source, which cycles 0, 0, 7. next counts the calls made to it.
    generator.SetRandomIndex([&next](int) {
        static const int spell[] = {0, 0, 7};
        return spell[next++ % 3];
    });
    generator.cbAlphaUpper->setChecked(false);
    generator.cbAlphaLower->setChecked(false);
    generator.cbSigns->setChecked(false);
    generator.FormShow();
    // Reset after FormShow, so only the draws caused by the length change are counted.
    next = 0;
    generator.seLength->setValue(3);
    EXPECT_EQ(next, kMakePasswordDrawLimit);
    // The generator stops at the draw limit without a 3-character password and reports text 280.
    EXPECT_LT(generator.ePassword->text().size(), 3);
    EXPECT_EQ(messages.texts().last(), GetLangText(280));
}

TEST_F(EntryEditorTest, GeneratorOkPassesAHandEditedPassword)
{
    QLineEdit target;
    TGeneratePassword_frm generator;
    generator.SetTarget(&target);
    generator.FormShow();
    generator.ePassword->setText(QStringLiteral("typed by hand"));
    generator.bOk->click();
    // OK passes on the text in the box, even if it was edited by hand.
    EXPECT_EQ(target.text(), QStringLiteral("typed by hand"));
    EXPECT_EQ(generator.result(), QDialog::Accepted);
}

// ----- icon fetch -----

struct CandidateCase
{
    const char* name;
    const char* link;
    // Expected addresses, in the order they are tried.
    std::vector<const char*> addresses;
};

// Test listings name the case, not its bytes.
void PrintTo(const CandidateCase& c, std::ostream* os)
{
    *os << c.name;
}

class FaviconAddresses : public ::testing::TestWithParam<CandidateCase>
{
};

TEST_P(FaviconAddresses, WalkUpThePath)
{
    QStringList expected;
    for (const char* address : GetParam().addresses)
        expected << QString::fromLatin1(address);
    EXPECT_EQ(FaviconCandidates(QString::fromUtf8(GetParam().link)), expected);
}

// "example.com/a/b" becomes http and walks from the deepest folder up to the root: 3 addresses.
// Query and fragment are dropped and "login" counts as a folder. Scheme and host come out
// lower-case. ftp, blank and non-link input give an empty list.
INSTANTIATE_TEST_SUITE_P(
    Cases, FaviconAddresses,
    ::testing::Values(
        CandidateCase{"BareHost", "example.com", {"http://example.com/favicon.ico"}},
        CandidateCase{"HostAndPath",
                      "example.com/a/b",
                      {"http://example.com/a/b/favicon.ico", "http://example.com/a/favicon.ico",
                       "http://example.com/favicon.ico"}},
        CandidateCase{"HttpsKept",
                      "https://example.com/x/",
                      {"https://example.com/x/favicon.ico", "https://example.com/favicon.ico"}},
        CandidateCase{"UpperCaseScheme", "HTTP://Example.com", {"http://example.com/favicon.ico"}},
        CandidateCase{"QueryDropped",
                      "https://example.com/login?next=/a/b#top",
                      {"https://example.com/login/favicon.ico", "https://example.com/favicon.ico"}},
        CandidateCase{"OtherScheme", "ftp://example.com/", {}}, CandidateCase{"Blank", "   ", {}},
        CandidateCase{"NotAUrl", "not a url", {}}),
    [](const auto& info) { return std::string(info.param.name); });

class IconFetchTest : public EntryEditorTest
{
protected:
    // Leaves the link box with the link and waits for the fetch to end; true when it found an icon.
    bool fetch(TNewPellora_frm& editor, const QString& link)
    {
        // The spy is attached before the fetch starts, so a quick finished signal is not missed.
        QSignalSpy done(editor.IconFetch(), &TFaviconFetch::finished);
        editor.beUrl->setText(link);
        // Calls the leave handler directly, which starts the fetch.
        editor.beUrlExit();
        EXPECT_TRUE(done.wait(15000));
        // finished carries a QImage; a null image means nothing was found.
        return !done.isEmpty() && !done.first().first().value<QImage>().isNull();
    }

    // Each test gets its own server.
    LocalHttpServer server;
};

TEST_F(IconFetchTest, FoundAtTheRootAfterTheFoldersOfTheLink)
{
    server.set(QStringLiteral("/favicon.ico"),
               {LocalHttpServer::Kind::Ok, PictureBytes("ICO", 16, 0x00FF00)});
    TNewPellora_frm editor;
    ASSERT_TRUE(fetch(editor, server.base() + QStringLiteral("/a/b")));
    // Tried deepest first; the fetch stops at the root, where the icon is.
    EXPECT_EQ(server.requests,
              (QStringList{QStringLiteral("/a/b/favicon.ico"), QStringLiteral("/a/favicon.ico"),
                           QStringLiteral("/favicon.ico")}));
    // The fetched icon is inserted as item 0 and selected.
    ASSERT_EQ(editor.icbIcon->currentIndex(), 0);
    EXPECT_EQ(editor.icbIcon->count(), kBuiltInEntryIconCount + 1);
    EXPECT_EQ(editor.icbIcon->selectedImage().toImage().pixel(8, 8), qRgb(0, 255, 0));
    EXPECT_TRUE(messages.entries.empty());

    // The icon is kept with the entry.
    editor.eTitle->setText(QStringLiteral("Site"));
    editor.bOk->click();
    ASSERT_EQ(editor.result(), QDialog::Accepted);
    bool isNull = true;
    EXPECT_EQ(PictureFromBlob(storedIcon(editor.PelloraIndex(), &isNull)).toImage().pixel(8, 8),
              qRgb(0, 255, 0));
}

TEST_F(IconFetchTest, FoundOneLevelUpScaledTo16)
{
    server.set(QStringLiteral("/a/favicon.ico"),
               {LocalHttpServer::Kind::Ok, PictureBytes("PNG", 64, 0x0000FF)});
    TNewPellora_frm editor;
    ASSERT_TRUE(fetch(editor, server.base() + QStringLiteral("/a/b/")));
    // The search stopped at the first hit, so the root was never asked.
    EXPECT_EQ(server.requests.last(), QStringLiteral("/a/favicon.ico"));
    EXPECT_EQ(editor.icbIcon->selectedImage().toImage().size(), QSize(16, 16));
}

TEST_F(IconFetchTest, RedirectsAreFollowedWithinTheLimit)
{
    server.set(QStringLiteral("/favicon.ico"), {LocalHttpServer::Kind::Redirect, "/real/icon.png"});
    server.set(QStringLiteral("/real/icon.png"),
               {LocalHttpServer::Kind::Ok, PictureBytes("PNG", 16, 0xFF0000)});
    TNewPellora_frm editor;
    EXPECT_TRUE(fetch(editor, server.base()));
}

struct FailingAnswer
{
    const char* name;
    LocalHttpServer::Kind kind;
    QByteArray body;
};

// Test listings name the case, not its bytes.
void PrintTo(const FailingAnswer& c, std::ostream* os)
{
    *os << c.name;
}

class IconFetchFails : public IconFetchTest, public ::testing::WithParamInterface<FailingAnswer>
{
};

TEST_P(IconFetchFails, NoIconAndNoMessage)
{
    // The case's answer sits at the root. /loop0 to /loop9 each redirect to the next one; only
    // RedirectLoop uses them.
    server.set(QStringLiteral("/favicon.ico"), {GetParam().kind, GetParam().body});
    // A redirect loop: every step points to the next one.
    for (int i = 0; i < 10; ++i)
        server.set(QStringLiteral("/loop%1").arg(i),
                   {LocalHttpServer::Kind::Redirect, QStringLiteral("/loop%1").arg(i + 1).toLatin1()});
    TNewPellora_frm editor;
    EXPECT_FALSE(fetch(editor, server.base()));
    EXPECT_FALSE((editor.icbIcon->currentIndex() >= 0));
    EXPECT_EQ(editor.icbIcon->count(), kBuiltInEntryIconCount);
    // A failed fetch leaves the list as it was and shows no message.
    EXPECT_TRUE(messages.entries.empty());
}

// NotFound answers Ok with an empty body. Garbage is 5000 bytes that are not a picture, TooSmall
// is cut after 100 bytes, and RedirectToFtp leaves http.
INSTANTIATE_TEST_SUITE_P(
    Cases, IconFetchFails,
    ::testing::Values(
        FailingAnswer{"NotFound", LocalHttpServer::Kind::Ok, QByteArray()},
        FailingAnswer{"Garbage", LocalHttpServer::Kind::Ok, QByteArray(5000, '\x17')},
        FailingAnswer{"TooSmall", LocalHttpServer::Kind::Ok, PictureBytes("PNG", 1, 0xFF0000).left(100)},
        FailingAnswer{"FiftyMegabytes", LocalHttpServer::Kind::Endless, QByteArray()},
        FailingAnswer{"RedirectToFtp", LocalHttpServer::Kind::Redirect, "ftp://127.0.0.1/favicon.ico"},
        FailingAnswer{"RedirectLoop", LocalHttpServer::Kind::Redirect, "/loop0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IconFetchTest, HostThatNeverAnswersIsCancelledByClosing)
{
    server.set(QStringLiteral("/favicon.ico"), {LocalHttpServer::Kind::Silent, QByteArray()});
    TNewPellora_frm editor;
    QSignalSpy done(editor.IconFetch(), &TFaviconFetch::finished);
    editor.beUrl->setText(server.base());
    editor.beUrlExit();
    // Waits until the silent server has received the request, so the fetch is surely running.
    QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 1, 5000);
    EXPECT_TRUE(editor.IconFetch()->IsRunning());
    // Cancel stops the fetch, the server sees the connection closed, and finished is never
    // emitted.
    editor.bCancel->click();
    EXPECT_FALSE(editor.IconFetch()->IsRunning());
    QTRY_COMPARE_WITH_TIMEOUT(server.disconnections, 1, 5000);
    EXPECT_TRUE(done.isEmpty());
}

TEST_F(IconFetchTest, OkRightAfterTheLinkWaitsForTheIconAndSavesIt)
{
    server.set(QStringLiteral("/favicon.ico"),
               {LocalHttpServer::Kind::Ok, PictureBytes("ICO", 16, 0x00FF00)});
    TNewPellora_frm editor;
    editor.eTitle->setText(QStringLiteral("Site"));
    editor.beUrl->setText(server.base());
    // A mouse click on OK: the link box loses the focus, then OK is pressed at once.
    editor.beUrlExit();
    editor.bOk->click();
    // OK pressed straight after leaving the link box waits for the fetch. It shows text 464 and
    // disables OK but not Cancel.
    EXPECT_TRUE(editor.WaitingForIcon());
    EXPECT_EQ(editor.lInfo->text(), GetLangText(464));
    EXPECT_FALSE(editor.bOk->isEnabled());
    EXPECT_TRUE(editor.bCancel->isEnabled());
    // Once the icon arrives, the editor accepts and saves it.
    QTRY_COMPARE_WITH_TIMEOUT(editor.result(), int(QDialog::Accepted), 5000);
    bool isNull = true;
    EXPECT_EQ(PictureFromBlob(storedIcon(editor.PelloraIndex(), &isNull)).toImage().pixel(8, 8),
              qRgb(0, 255, 0));
}

TEST_F(IconFetchTest, OkSavesWithoutTheIconWhenTheSiteTakesTooLong)
{
    server.set(QStringLiteral("/favicon.ico"), {LocalHttpServer::Kind::Silent, QByteArray()});
    TNewPellora_frm editor;
    editor.eTitle->setText(QStringLiteral("Slow site"));
    editor.beUrl->setText(server.base());
    editor.beUrlExit();
    editor.bOk->click();
    // Still waiting: result() keeps its initial Rejected value.
    EXPECT_EQ(editor.result(), int(QDialog::Rejected)) << "still waiting";
    // After kIconWaitMs the editor stops waiting, stops the fetch and saves without an icon.
    QTRY_COMPARE_WITH_TIMEOUT(editor.result(), int(QDialog::Accepted), TNewPellora_frm::kIconWaitMs + 3000);
    EXPECT_FALSE(editor.IconFetch()->IsRunning());
    bool isNull = false;
    storedIcon(editor.PelloraIndex(), &isNull);
    EXPECT_TRUE(isNull);
}

TEST_F(IconFetchTest, CancelWhileWaitingForTheIconSavesNothing)
{
    server.set(QStringLiteral("/favicon.ico"), {LocalHttpServer::Kind::Silent, QByteArray()});
    TNewPellora_frm editor;
    editor.eTitle->setText(QStringLiteral("Slow site"));
    editor.beUrl->setText(server.base());
    editor.beUrlExit();
    editor.bOk->click();
    ASSERT_TRUE(editor.WaitingForIcon());
    // Cancel during the wait rejects the dialog and ends the wait.
    editor.bCancel->click();
    EXPECT_EQ(editor.result(), int(QDialog::Rejected));
    EXPECT_FALSE(editor.WaitingForIcon());
    // Even after the wait time has run out, nothing is saved and the key stays -1.
    QTest::qWait(TNewPellora_frm::kIconWaitMs + 200);
    EXPECT_EQ(editor.result(), int(QDialog::Rejected));
    EXPECT_EQ(editor.PelloraIndex(), -1);
}

TEST_F(IconFetchTest, NothingIsFetchedWhileAnIconIsChosen)
{
    server.set(QStringLiteral("/favicon.ico"),
               {LocalHttpServer::Kind::Ok, PictureBytes("ICO", 16, 0x00FF00)});
    TNewPellora_frm editor;
    // With an icon chosen, leaving the link box starts no fetch and keeps the choice.
    editor.icbIcon->setCurrentIndex(3);
    editor.beUrl->setText(server.base());
    editor.beUrlExit();
    EXPECT_FALSE(editor.IconFetch()->IsRunning());
    EXPECT_EQ(editor.icbIcon->currentIndex(), 3);
}

} // namespace
