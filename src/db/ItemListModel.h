#pragma once

#include "db/ListDefinition.h"
#include "db/RowSet.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <memory>

class DecryptionCache;

// One of the two item lists of the main window (password entries or credit cards): the rows of its
// select with the stored columns, followed by the calculated columns that show each secret decrypted
// or masked. The select is a list of lines whose last line is the ordering; every filter keeps it.
class ItemListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Runs the select given as lines and returns its rows; throws on database errors.
    using Loader = std::function<RowSet(const QStringList& sql)>;
    enum Roles
    {
        BlobRole = Qt::UserRole + 1,
        KeyRole,
        // The text as shown, or no value while a calculated column is still being decrypted.
        ReadyTextRole
    };

    ItemListModel(const ListDefinition& definition, QObject* parent = nullptr);
    ~ItemListModel() override;

    void setLoader(Loader loader) { m_loader = std::move(loader); }
    const ListDefinition& definition() const { return m_definition; }

    QStringList sql() const { return m_sql; }
    void setSql(const QStringList& lines);
    // The default select and ordering.
    void resetSql();

    // Runs the current select under the given database key. The "PassVisible" setting is read here:
    // masked columns show the mask until the next open.
    void open(const QString& key);
    // Drops every row and every decrypted text.
    void close();
    bool isOpen() const { return m_open; }
    void reopen();

    // The rebuilds of the select; each opens the list again.
    void showAll();
    // A quick filter button: tag 0 takes the first two letters of the caption, tag 2 stands for digits.
    void quickFilter(const QString& caption, int tag);
    // Entries whose validity period has run out since their newest history row.
    void findExpiredPasswords();
    // Entries whose decrypted, non-empty password is held by another entry too.
    void findNotUniquePasswords();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int columnOf(const QString& name) const { return m_columns.indexOf(name); }
    QStringList columnNames() const { return m_columns; }
    // The text of a stored or calculated column as the list shows it.
    QString text(int row, const QString& column) const;
    QVariant value(int row, const QString& column) const;
    // A stored secret column (USERNAME, PASS, PIN...) of a row decrypted now, whole and never masked.
    QString decryptedValue(int row, const QString& storedColumn) const;
    int key(int row) const;
    int rowOfKey(int key) const;
    bool isDecryptionFinished() const;
    void waitForDecryption() const;

Q_SIGNALS:
    // Every calculated column of every row is ready (searches no longer wait).
    void decryptionFinished();

private:
    void load();
    // The last line of the select: the ordering every rebuild keeps.
    QString orderLine() const;
    QString calcText(int row, int calcIndex) const;

    const ListDefinition& m_definition;
    Loader m_loader;
    QStringList m_sql;
    QString m_key;
    bool m_open = false;
    bool m_notUnique = false;
    bool m_passVisible = false;
    RowSet m_rows;
    QStringList m_columns;
    std::vector<int> m_calcSource; // stored column index of each calculated column
    std::unique_ptr<DecryptionCache> m_cache;
    quint64 m_generation = 0;
};
