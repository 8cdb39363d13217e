// add, edit, add-card and rm: the entry and card editors' saves and the main window's delete.
#include "app/Language.h"
#include "app/MessageSeam.h"
#include "cli/CliError.h"
#include "cli/Commands.h"
#include "cli/DatabaseSession.h"
#include "cli/Output.h"
#include "cli/SecretInput.h"
#include "db/ItemDelete.h"
#include "db/NotesLimit.h"
#include "db/PelloraCard.h"
#include "db/PelloraMain.h"
#include "db/SyncFlag.h"
#include "security/CommonPasswords.h"
#include "security/PasswordGenerator.h"

#include <algorithm>
#include <functional>

namespace {

// Blanks and control characters at both ends removed, as the editors trim.
QString trimmed(const QString& text)
{
    // Every code unit up to U+0020 counts as blank, which covers spaces, tabs, line breaks and the
    // other control characters. Example: "\t ab \n" gives "ab"; an all-blank text gives an empty
    // string.
    int start = 0;
    int end = int(text.size());
    while (start < end && text[start].unicode() <= ' ')
        ++start;
    while (end > start && text[end - 1].unicode() <= ' ')
        --end;
    return text.mid(start, end - start);
}

// The editors' boxes hold at most this many characters; longer values would not fit the columns.
void checkOptionLength(const ParsedCommand& command, const QString& option, int limit)
{
    // Length is counted in UTF-16 code units; an option that was not given has an empty value and
    // always passes.
    if (command.value(option).size() > limit)
        throw UsageError(QStringLiteral("--%1 takes at most %2 characters").arg(option).arg(limit));
}

// Unlike an option, an overlong secret is a CliError, with text 303 naming the field's caption and
// the limit.
void checkSecretLength(const QString& value, int captionId, int limit)
{
    if (value.size() > limit)
        throw CliError(GetLangTextArgs(303, {GetLangText(captionId), QString::number(limit)}));
}

void checkEntryOptions(const ParsedCommand& command)
{
    checkOptionLength(command, QStringLiteral("title"), 100);
    checkOptionLength(command, QStringLiteral("username"), 60);
    checkOptionLength(command, QStringLiteral("group"), 100);
    checkOptionLength(command, QStringLiteral("url"), 255);
    // Called for their checks only: an out-of-range --days or --generate throws here, before the
    // database is opened or any password asked for.
    command.intValue(QStringLiteral("days"), 0, 999, 0);
    command.intValue(QStringLiteral("generate"), 3, 99, 16);
    // A title that was given but is blank after trimming is refused; for add, --title is already
    // known to be present.
    if (command.has(QStringLiteral("title")) && trimmed(command.value(QStringLiteral("title"))).isEmpty())
        throw CliError(GetLangText(117));
}

// The new password of an entry: generated, or the next secret.
QString newEntryPassword(const ParsedCommand& command)
{
    // --generate wins; otherwise the password is the next secret. For edit, --password and
    // --generate have already been checked to exclude each other.
    if (command.has(QStringLiteral("generate"))) {
        const int length = command.intValue(QStringLiteral("generate"), 3, 99, 16);
        const QString password = MakePassword(length);
        if (password.size() != length)
            throw CliError(GetLangText(289));
        return password;
    }
    const QString password = ReadSecret(GetLangText(27) + QLatin1Char(':'));
    // At most 150 characters; an empty line is accepted and gives a blank password.
    checkSecretLength(password, 27, 150);
    return password;
}

QString checkedNotes(const QString& notes)
{
    if (NotesTooLong(notes))
        throw CliError(NotesTooLongText());
    return notes;
}

bool notesFromInput(const ParsedCommand& command)
{
    // Only the exact value "-" means reading from input; any other value, even " -", is stored as
    // text.
    return command.value(QStringLiteral("notes")) == QLatin1String("-");
}

void applyEntryOptions(const ParsedCommand& command, TPellora_Main& entry)
{
    // Only options that were given change the entry, so edit keeps every other field as it was
    // loaded.
    if (command.has(QStringLiteral("title")))
        entry.SetTitle(command.value(QStringLiteral("title")));
    if (command.has(QStringLiteral("username")))
        entry.SetUserName(command.value(QStringLiteral("username")));
    if (command.has(QStringLiteral("group")))
        entry.SetGroupName(command.value(QStringLiteral("group")));
    if (command.has(QStringLiteral("url")))
        entry.SetUrl(command.value(QStringLiteral("url")));
    // The range 0 to 999 was already checked by checkEntryOptions, so this cannot throw here.
    if (command.has(QStringLiteral("days")))
        entry.SetDaysValid(command.intValue(QStringLiteral("days"), 0, 999, 0));
    if (command.has(QStringLiteral("notes")) && !notesFromInput(command))
        entry.SetComment(checkedNotes(command.value(QStringLiteral("notes"))));
}

// "--notes -": the notes are the rest of standard input, after the secrets, so that private notes
// never stand in the process list.
void readNotesFromInput(const ParsedCommand& command, const std::function<void(const QString&)>& set)
{
    // Called after the password has been read, so the notes are always the last thing on standard
    // input. The read stops at three bytes per allowed character plus three; with a limit of 1000
    // characters that is 3003 bytes, and checkedNotes then applies the real limit.
    if (notesFromInput(command))
        // Three bytes of UTF-8 at most per character: more than that is over the limit for sure.
        set(checkedNotes(ReadRemainingText(GetLangText(31) + QStringLiteral(" (Ctrl-D):"),
                                           3 * std::size_t(kMaxNotesLength) + 3)));
}

// The editor's warning about a common password; the entry is saved all the same.
void warnIfCommon(const QString& password)
{
    // The trimmed password is looked up, so blanks around a common password do not hide it.
    if (IsCommonPassword(trimmed(password)))
        ShowWarning(GetLangText(192));
}

std::vector<int> parseKeys(const QStringList& texts)
{
    // Sorted and duplicates removed, so "rm DB 5 3 5" handles 3 and 5 once each; a key that is not
    // a number throws a UsageError before the database is opened.
    std::vector<int> keys;
    for (const QString& text : texts)
        keys.push_back(ParseItemKey(text));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

QString noEntry(int key)
{
    return GetLangTextFmt(290, QString::number(key));
}

QString noCard(int key)
{
    return GetLangTextFmt(291, QString::number(key));
}

} // namespace

int RunAdd(const ParsedCommand& command)
{
    if (!command.has(QStringLiteral("title")))
        throw UsageError(QStringLiteral("add needs --title"));
    checkEntryOptions(command);

    DatabaseSession session(command.args[0]);
    TPellora_Main entry;
    // Index -1 marks a new entry; the key printed at the end is read back from the entry after the
    // save.
    entry.SetPelloraIndex(-1);
    applyEntryOptions(command, entry);
    // Secrets come in a fixed order: the master password (asked when the session opened), then
    // this password, then the notes for "--notes -".
    const QString password = newEntryPassword(command);
    entry.SetPass(password);
    readNotesFromInput(command, [&entry](const QString& notes) { entry.SetComment(notes); });
    warnIfCommon(password);

    // Marked within the same session as the save, so a failed save is rolled back together with
    // the mark when the session is abandoned.
    MarkNeedsSync();
    // A new entry's first password goes into its history, unless it is blank.
    if (!entry.SaveToDatabase(!trimmed(password).isEmpty()))
        throw CliError(GetLangText(292));
    session.commitAndClose();
    PrintOut(QString::number(entry.PelloraIndex()));
    return kExitOk;
}

int RunEdit(const ParsedCommand& command)
{
    // The key and options are checked before the database is opened, so a usage mistake never
    // costs a password prompt.
    const int key = ParseItemKey(command.args[1]);
    command.exclusive(QStringLiteral("password"), QStringLiteral("generate"));
    checkEntryOptions(command);
    // Any one of these options counts as a change; with none, the edit would only rewrite the
    // entry unchanged.
    const QStringList changes = {"title", "username", "group",    "url",
                                 "days",  "notes",    "generate", "password"};
    if (std::none_of(changes.begin(), changes.end(),
                     [&command](const QString& option) { return command.has(option); }))
        throw UsageError(QStringLiteral("edit needs at least one option that changes the entry"));

    DatabaseSession session(command.args[0]);
    TPellora_Main entry;
    if (!entry.LoadFromDatabase(key))
        throw CliError(noEntry(key));
    const QString oldPassword = entry.Pass();
    applyEntryOptions(command, entry);
    bool passwordChanged = false;
    if (command.has(QStringLiteral("password")) || command.has(QStringLiteral("generate"))) {
        const QString password = newEntryPassword(command);
        entry.SetPass(password);
        // Compared after trimming the new password, so the same password with blanks around it is
        // not a change and skips both the reuse check and the history row.
        passwordChanged = trimmed(password) != oldPassword;
        // A password the entry has had before is refused, and nothing is written.
        if (passwordChanged && !entry.CheckPassword())
            throw CliError(GetLangText(87));
        if (passwordChanged)
            warnIfCommon(password);
    }
    readNotesFromInput(command, [&entry](const QString& notes) { entry.SetComment(notes); });

    MarkNeedsSync();
    // passwordChanged decides whether the new password goes into the history; an edit of other
    // fields writes no history row.
    if (!entry.SaveToDatabase(passwordChanged))
        throw CliError(GetLangText(292));
    session.commitAndClose();
    return kExitOk;
}

int RunAddCard(const ParsedCommand& command)
{
    if (!command.has(QStringLiteral("name")))
        throw UsageError(QStringLiteral("add-card needs --name"));
    // The longest value each card box holds; an option that is too long is a UsageError before the
    // database is opened.
    const std::pair<const char*, int> limits[] = {
        {"name", 100},      {"name-on-card", 100}, {"month", 2},      {"year", 4},       {"bank", 100},
        {"bank-phone", 20}, {"bank-website", 255}, {"address1", 100}, {"address2", 100}, {"city", 70},
        {"state", 25},      {"postal-code", 8},    {"country", 50}};
    for (const auto& [option, limit] : limits)
        checkOptionLength(command, QString::fromLatin1(option), limit);
    // --name is known to be present here; a name that is blank after trimming is refused.
    if (trimmed(command.value(QStringLiteral("name"))).isEmpty())
        throw CliError(GetLangText(117));

    DatabaseSession session(command.args[0]);
    TPellora_Card card;
    card.SetPelloraCardIndex(-1);
    card.SetCardName(command.value(QStringLiteral("name")));
    card.SetNameOnCard(command.value(QStringLiteral("name-on-card")));
    card.SetExpirationMonth(command.value(QStringLiteral("month")));
    card.SetExpirationYear(command.value(QStringLiteral("year")));
    card.SetBank(command.value(QStringLiteral("bank")));
    card.SetBankPhone(command.value(QStringLiteral("bank-phone")));
    card.SetBankWebsite(command.value(QStringLiteral("bank-website")));
    card.SetAddress1(command.value(QStringLiteral("address1")));
    card.SetAddress2(command.value(QStringLiteral("address2")));
    card.SetCity(command.value(QStringLiteral("city")));
    card.SetState_Province(command.value(QStringLiteral("state")));
    card.SetZip_PostalCode(command.value(QStringLiteral("postal-code")));
    card.SetCountry(command.value(QStringLiteral("country")));
    // With "--notes -" the comment is set later from input; otherwise it is set now, empty when
    // --notes was not given.
    if (!notesFromInput(command))
        card.SetComment(checkedNotes(command.value(QStringLiteral("notes"))));

    // The secrets of a card, in this order; empty lines leave them empty.
    const QString number = ReadSecret(GetLangText(201) + QLatin1Char(':'));
    // Each secret is checked right after it is read: 20 characters for the number, 5 for each of
    // the codes.
    checkSecretLength(number, 201, 20);
    const QString pin = ReadSecret(GetLangText(199) + QLatin1Char(':'));
    checkSecretLength(pin, 199, 5);
    const QString securityCode = ReadSecret(GetLangText(202) + QLatin1Char(':'));
    checkSecretLength(securityCode, 202, 5);
    const QString phoneCode = ReadSecret(GetLangText(214) + QLatin1Char(':'));
    checkSecretLength(phoneCode, 214, 5);
    card.SetCardNumber(number);
    card.SetPin(pin);
    card.SetSecurityCode(securityCode);
    card.SetBankPhoneCode(phoneCode);
    readNotesFromInput(command, [&card](const QString& notes) { card.SetComment(notes); });

    // Cards take no part in the sync: no sync mark.
    if (!card.SaveToDatabase())
        throw CliError(GetLangText(314));
    session.commitAndClose();
    PrintOut(QString::number(card.PelloraCardIndex()));
    return kExitOk;
}

int RunRemove(const ParsedCommand& command)
{
    const bool cards = command.has(QStringLiteral("cards"));
    // Everything after DB is a key; all of them are parsed before the database is opened.
    const std::vector<int> keys = parseKeys(command.args.mid(1));

    DatabaseSession session(command.args[0]);
    // Every key must exist before anything is deleted.
    for (const int key : keys) {
        if (cards) {
            TPellora_Card card;
            // A missing key throws, and the destructor abandons the session, so no key of the list
            // is deleted.
            if (!card.LoadFromDatabase(key))
                throw CliError(noCard(key));
        } else {
            TPellora_Main entry;
            if (!entry.LoadFromDatabase(key))
                throw CliError(noEntry(key));
        }
    }
    if (cards) {
        // Card deletions get no sync mark, like add-card.
        DeletePelloraCards(keys);
    } else {
        // A deletion is a change the other machines must get: without the mark, the next download
        // would bring the entries back from the server's older file.
        MarkNeedsSync();
        DeletePelloraEntries(keys);
    }
    session.commitAndClose();
    return kExitOk;
}
