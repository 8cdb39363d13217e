#pragma once

#include "db/PelloraMain.h"
#include "integration/secretservice/SecretNotesBlock.h"

#include <QMap>
#include <QString>
#include <vector>

// The keyring's one collection over the open database: its items are the password entries of one
// group (the title is the label, the password the secret, the rest lives in the notes block). A secret
// longer than the password column holds (about 200 characters) goes on its own notes line instead, so
// that the notes limit, which every writer keeps, bounds it. Only that group's notes are decrypted to
// list or search. Everything throws DbError on a database error.
class SecretItemStore
{
public:
    explicit SecretItemStore(const QString& group) : m_group(group) {}

    QString group() const { return m_group; }

    enum class SaveResult
    {
        Saved,
        TooLong, // the notes with the block would pass the notes limit
        Failed
    };

    struct Summary
    {
        int key = 0;
        QString label;
        SecretNotesBlock block;
    };
    // Every entry of the group, by key.
    std::vector<Summary> List() const;
    // The entries of the group whose attributes hold every pair asked for (all of them for none).
    std::vector<Summary> Search(const QMap<QString, QString>& attributes) const;
    // The entry with this key when it lies in the group.
    bool Load(int key, TPellora_Main* entry) const;

    // A new entry in the group, made and changed now; its key on success, -1 otherwise (*error says
    // why and nothing is stored).
    int Create(const QString& label, const QByteArray& secret, const SecretNotesBlock& block, QString* error,
               SaveResult* result);
    // Stores the entry with its notes block; a changed password goes into its history. Marks the
    // database for the next sync upload. Nothing is stored unless Saved; *error then says why.
    SaveResult Save(TPellora_Main& entry, const SecretNotesBlock& block, bool passwordChanged,
                    QString* error);
    // Deletes the entry with its history.
    void Delete(int key);

    // The item's secret: the password, or the long secret of the notes while the password is empty.
    static QString SecretOf(const TPellora_Main& entry);
    // Puts the secret into the password when it fits the column, else into the notes' long-secret
    // line (the password then stays empty). True when the password changed from one it had before,
    // which then goes into the history.
    static bool PutSecret(TPellora_Main& entry, const QString& secret);
    // True when the password column holds this text once encrypted.
    static bool FitsPasswordColumn(const QString& secret);
    // The longest label an entry's title holds.
    static int MaxLabelLength() { return 100; }

private:
    QString m_group;
};
