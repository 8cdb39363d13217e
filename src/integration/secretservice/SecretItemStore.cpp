#include "integration/secretservice/SecretItemStore.h"

#include "db/DataModule.h"
#include "db/ItemDelete.h"
#include "db/Query.h"
#include "db/SyncFlag.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"

#include <QDateTime>

std::vector<SecretItemStore::Summary> SecretItemStore::List() const
{
    DbQuery query(ConnectedMainConnection());
    query.setSql(
        QStringLiteral("select PELLORAINDEX, TITLE, COMMENT from PELLORA_MAIN where GROUPNAME = :GROUPNAME "
                       "order by PELLORAINDEX"));
    query.params().setText(QStringLiteral("GROUPNAME"), m_group);
    query.open();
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
    for (Summary& item : List()) {
        bool all = true;
        for (auto it = attributes.cbegin(); all && it != attributes.cend(); ++it) {
            const auto own = item.block.attributes.constFind(it.key());
            all = own != item.block.attributes.cend() && *own == it.value();
        }
        if (all)
            found.push_back(std::move(item));
    }
    return found;
}

bool SecretItemStore::Load(int key, TPellora_Main* entry) const
{
    return entry->LoadFromDatabase(key) && entry->GroupName() == m_group;
}

int SecretItemStore::Create(const QString& label, const QByteArray& secret, const SecretNotesBlock& block,
                            QString* error)
{
    TPellora_Main entry;
    entry.SetPelloraIndex(-1);
    entry.SetTitle(label);
    entry.SetPass(QString::fromUtf8(secret));
    entry.SetGroupName(m_group);
    SecretNotesBlock stamped = block;
    stamped.created = stamped.modified = QDateTime::currentSecsSinceEpoch();
    if (!Save(entry, stamped, true, error))
        return -1;
    return entry.PelloraIndex();
}

bool SecretItemStore::Save(TPellora_Main& entry, const SecretNotesBlock& block, bool passwordChanged,
                           QString* error)
{
    entry.SetComment(block.WriteInto(entry.Comment()));
    MarkNeedsSync();
    if (!entry.SaveToDatabase(passwordChanged)) {
        *error = entry.LastError();
        return false;
    }
    return true;
}

void SecretItemStore::Delete(int key)
{
    DeletePelloraEntries({key});
}
