/*
 * Reads and writes the keyring items of one group as rows of PELLORA_MAIN. List selects the
 * group's rows in key order, decrypts each notes column with the database key and parses its notes
 * block, and Search filters that list in memory. Create and Save both go through Save, which
 * merges the block into the notes, checks the result against the notes limit, marks the database
 * for sync and writes the row. PutSecret and SecretOf decide whether a secret lives in the
 * password column or on the notes' long-secret line, so PutSecret must run before Save, which
 * builds on the comment PutSecret leaves.
 */
#include "integration/secretservice/SecretItemStore.h"

#include "db/DataModule.h"
#include "db/ItemDelete.h"
#include "db/NotesLimit.h"
#include "db/Query.h"
#include "db/SyncFlag.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"

#include <QDateTime>

namespace {

// PELLORA_MAIN.PASS and PELLORA_HISTORY.PASS are varchar(600) of encrypted text.
constexpr int kPasswordColumnWidth = 600;

} // namespace

std::vector<SecretItemStore::Summary> SecretItemStore::List() const
{
    // The group is bound as the GROUPNAME parameter rather than written into the SQL text.
    DbQuery query(ConnectedMainConnection());
    query.setSql(
        QStringLiteral("select PELLORAINDEX, TITLE, COMMENT from PELLORA_MAIN where GROUPNAME = :GROUPNAME "
                       "order by PELLORAINDEX"));
    query.params().setText(QStringLiteral("GROUPNAME"), m_group);
    query.open();
    // The key is fetched once and reused for every row's notes; titles are used as read, only the
    // comment column is decrypted.
    const QString dbKey = GetDbKey();
    std::vector<Summary> items;
    for (; !query.eof(); query.next())
        items.push_back({query.field(0).asInteger(), query.field(1).asString(),
                         SecretNotesBlock::Read(DecryptText(query.field(2).asString(), dbKey))});
    return items;
}

std::vector<SecretItemStore::Summary> SecretItemStore::Search(const QMap<QString, QString>& attributes) const
{
    std::vector<Summary> found;
    // Search loads the whole group through List and filters it; with an empty attribute map
    // nothing fails, so every item is returned.
    for (Summary& item : List()) {
        bool all = true;
        for (auto it = attributes.cbegin(); all && it != attributes.cend(); ++it) {
            const auto own = item.block.attributes.constFind(it.key());
            // Matching is exact QString comparison: asking for service=mail finds an item holding
            // {service=mail, user=a} but not one with service=Mail or no service key.
            all = own != item.block.attributes.cend() && *own == it.value();
        }
        if (all)
            found.push_back(std::move(item));
    }
    return found;
}

bool SecretItemStore::Load(int key, TPellora_Main* entry) const
{
    // The group check follows the load, so a key from another group reports false just like a
    // missing key.
    return entry->LoadFromDatabase(key) && entry->GroupName() == m_group;
}

int SecretItemStore::Create(const QString& label, const QByteArray& secret, const SecretNotesBlock& block,
                            QString* error, SaveResult* result)
{
    TPellora_Main entry;
    entry.SetPelloraIndex(-1);
    entry.SetTitle(label);
    // The return value is ignored: a new entry has no earlier password to put in the history.
    PutSecret(entry, QString::fromUtf8(secret));
    entry.SetGroupName(m_group);
    SecretNotesBlock stamped = block;
    // Both times get the same current second, replacing whatever the caller's block held.
    stamped.created = stamped.modified = QDateTime::currentSecsSinceEpoch();
    *result = Save(entry, stamped, true, error);
    // TooLong and Failed both give -1; *result tells them apart.
    return *result == SaveResult::Saved ? entry.PelloraIndex() : -1;
}

SecretItemStore::SaveResult SecretItemStore::Save(TPellora_Main& entry, const SecretNotesBlock& block,
                                                  bool passwordChanged, QString* error)
{
    // WriteInto replaces only block lines, so the long-secret line that PutSecret wrote stays in
    // the notes.
    const QString notes = block.WriteInto(entry.Comment());
    // Every other writer (editor, import, sync merge, command line) refuses longer notes.
    if (NotesTooLong(notes)) {
        *error =
            QStringLiteral("The secret and attributes are longer than the %1 characters an item's notes hold")
                .arg(kMaxNotesLength);
        return SaveResult::TooLong;
    }
    // The comment is set only after the length check, so a TooLong result leaves the entry's notes
    // as they were.
    entry.SetComment(notes);
    // The sync mark is set before the database write and stays set when that write fails.
    MarkNeedsSync();
    if (!entry.SaveToDatabase(passwordChanged)) {
        *error = entry.LastError();
        return SaveResult::Failed;
    }
    return SaveResult::Saved;
}

QString SecretItemStore::SecretOf(const TPellora_Main& entry)
{
    // An empty password means the secret, if any, is the notes' long-secret line; with neither
    // present the result is empty.
    return entry.Pass().isEmpty() ? SecretNotesBlock::LongSecret(entry.Comment()) : entry.Pass();
}

bool SecretItemStore::PutSecret(TPellora_Main& entry, const QString& secret)
{
    const QString before = entry.Pass();
    const bool fits = FitsPasswordColumn(secret);
    entry.SetPass(fits ? secret : QString());
    // A secret that fits passes an empty string here, which removes any earlier long-secret line,
    // so the two places never both hold a secret.
    entry.SetComment(SecretNotesBlock::PutLongSecret(entry.Comment(), fits ? QString() : secret));
    // A long secret has no room in the history; an empty password is no password to keep there.
    return !before.isEmpty() && before != entry.Pass();
}

// The plain-length test runs first, so text over 600 characters is rejected without being
// encrypted.
bool SecretItemStore::FitsPasswordColumn(const QString& secret)
{
    // The encrypted form's length depends on the text's length alone.
    return secret.size() <= kPasswordColumnWidth &&
           EncryptText(secret, QString(), false).size() <= kPasswordColumnWidth;
}

void SecretItemStore::Delete(int key)
{
    // The key goes through as a one-element list, with no group check here.
    DeletePelloraEntries({key});
}
