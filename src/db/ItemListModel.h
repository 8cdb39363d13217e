#pragma once

#include "db/ListDefinition.h"
#include "db/RowSet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>

class DecryptionCache;
class FoldedColumn;

// One of the two item lists of the main window (password entries or credit cards): the rows of its
// select with the stored columns, followed by the calculated columns that show each secret decrypted
// or masked. The select is a list of lines whose last line is the ordering; every filter keeps it.
class ItemListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Runs the select given as lines and returns its rows; throws on database errors.
    using Loader = std::function<RowSet(const QStringList& sql)>;
    // A loader that also calls rowAdded after each row it adds to the rows it builds (the columns are
    // known by then), so that the rows are decrypted while the select goes on.
    using RowAdded = std::function<void(const RowSet& soFar)>;
    using StreamingLoader = std::function<RowSet(const QStringList& sql, const RowAdded& rowAdded)>;
    // A select run on a thread of its own: it hands each row to the sink as it is fetched (with the
    // column names) and returns the column names; it throws on database errors. It is prepared on the
    // list's thread, where it takes what it needs of the connection.
    using RowSink = std::function<void(const QStringList& columns, QVariantList&& row)>;
    using BackgroundLoader = std::function<QStringList(const QStringList& sql, const RowSink& sink)>;
    using PrepareLoader = std::function<BackgroundLoader()>;
    // Reads one column of the row with this key (a blob the select left out); throws on database errors.
    using ColumnReader = std::function<QVariant(const QString& column, int key)>;
    enum Roles
    {
        BlobRole = Qt::UserRole + 1,
        KeyRole,
        // The text as shown, or no value while a calculated column is still being decrypted.
        ReadyTextRole
    };

    ItemListModel(const ListDefinition& definition, QObject* parent = nullptr);
    ~ItemListModel() override;

    void setLoader(Loader loader);
    void setLoader(StreamingLoader loader) { m_loader = std::move(loader); }
    // Opens load in the background: open() returns with the first page of rows and the rest arrive as
    // rows inserted at the end, page by page, while the select runs (the quick filter keeps only its
    // rows as they come). The search for entries sharing a password still reads every row first.
    // Its decryption threads then yield the processor to the window's thread when the cores are busy.
    void setBackgroundLoader(PrepareLoader prepare) { m_prepareBackground = std::move(prepare); }
    // Rows per page handed over while the select runs (the first page holds at most 100).
    void setPageSize(int rows) { m_pageSize = rows < 1 ? 1 : rows; }
    void setColumnReader(ColumnReader reader) { m_columnReader = std::move(reader); }
    // The notes come with the select and are decrypted in the background (for a caller that reads them
    // for every row); otherwise a row's notes, like its icon, are read when that row asks for them.
    // Takes effect at the next open.
    void setNotesInSelect(bool on) { m_notesInSelect = on; }
    bool notesInSelect() const { return m_notesInSelect; }
    // The masked columns are decrypted in the background too (for a caller that shows secrets whatever
    // "PassVisible" says); the list itself still shows the mask. Takes effect at the next open.
    void setDecryptMasked(bool on) { m_decryptMasked = on; }
    bool decryptsMasked() const { return m_decryptMasked; }
    // Background threads of the decryption; 0 leaves every cell to the first caller that asks.
    void setDecryptionThreads(int threads) { m_threads = threads; }
    const ListDefinition& definition() const { return m_definition; }

    QStringList sql() const { return m_sql; }
    void setSql(const QStringList& lines);
    // The default select and ordering.
    void resetSql();

    // Runs the current select under the given database key. The "PassVisible" setting is read here:
    // masked columns show the mask until the next open.
    void open(const QString& key);
    // The key for the next load, for a caller that opens the list through one of the rebuilds below.
    void setKey(const QString& key) { m_key = key; }
    // Drops every row and every decrypted text.
    void close();
    bool isOpen() const { return m_open; }
    // True while the select still adds rows.
    bool isLoading() const { return m_loading; }
    void reopen();

    // The rebuilds of the select; each opens the list again.
    void showAll();
    // A quick filter button: tag 0 takes the first two letters of the caption, tag 2 stands for "#";
    // a row is kept by the first letter of its title as QuickFilterLetter folds it.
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
    // The text of a stored or calculated column as the list shows it. A cell not yet decrypted is
    // decrypted at once: one row never waits for the rest of the list.
    QString text(int row, const QString& column) const;
    // The decrypted text of a calculated column, also of a masked one.
    QString plainText(int row, const QString& column) const;
    QVariant value(int row, const QString& column) const;
    // A stored secret column (USERNAME, PASS, PIN...) of a row decrypted now, whole and never masked.
    QString decryptedValue(int row, const QString& storedColumn) const;
    int key(int row) const;
    int rowOfKey(int key) const;
    // The value of a cell as the list shows it (a blob as an empty text), without decrypting anything:
    // false while a calculated cell is still being decrypted.
    bool readyValue(int row, int column, QVariant* value) const;
    // The case-folded texts of a column as the list shows them, kept for the find panel and extended
    // as rows arrive; null while the column is still being decrypted or is read row by row.
    const FoldedColumn* foldedColumn(int column) const;
    bool isDecryptionFinished() const;
    // Takes the rest of a background load now (for a caller that needs every row, such as an export).
    void waitUntilLoaded();
    // Until every row is in and decrypted.
    void waitForDecryption() const;
    // Until every decrypted column of the row is ready; takes the row's pending cells on the caller's
    // thread instead of waiting for them (for a caller that goes through the rows in order).
    void waitForRow(int row) const;

Q_SIGNALS:
    // Every calculated column of every row is ready (searches no longer wait).
    void decryptionFinished();
    // A background load has added its last row.
    void loadFinished();
    // A background load failed after its first page: the list is empty again.
    void loadFailed(const QString& message);

private:
    struct LoadJob;
    void load();
    // Starts the select on its own thread and takes its first page; false when the list loads at once.
    bool loadInBackground();
    // Takes the rows fetched so far (inside the reset of the load, the first page) as rows at the end.
    void takeRows(const std::shared_ptr<LoadJob>& job, bool insideReset);
    void startDecryption(const QStringList& columns);
    void finishDecryption();
    // Once every row is decrypted: the encrypted values behind the decrypted columns go, as the texts
    // answer for them (about a third of what a row of entries holds).
    void dropDecryptedSources();
    // Stops a background load and waits for its thread.
    void stopLoading();
    // The model's columns for a select of these columns; which calculated columns are decrypted.
    std::vector<bool> prepareColumns(const QStringList& selected);
    // A fetched row's stored values behind the calculated columns.
    std::vector<QString> storedCells(const QVariantList& row) const;
    // The last line of the select: the ordering every rebuild keeps.
    QString orderLine() const;
    QString calcText(int row, int calcIndex) const;
    QString decrypted(int row, int calcIndex) const;
    // A blob column that the select left out, read for one row on first use.
    QVariant lazyCell(int row, int lazyIndex) const;
    void clearLazy();
    void clearFolded();
    int threads() const;

    const ListDefinition& m_definition;
    StreamingLoader m_loader;
    ColumnReader m_columnReader;
    bool m_notesInSelect = false;
    bool m_decryptMasked = false;
    PrepareLoader m_prepareBackground;
    int m_pageSize = 2000;
    std::shared_ptr<LoadJob> m_job;
    int m_threads = -1;
    QStringList m_sql;
    QString m_key;
    bool m_open = false;
    bool m_loading = false;
    bool m_notUnique = false;
    QString m_firstLetters; // the quick filter's letters ('#' for the rest), empty for none
    bool m_passVisible = false;
    RowSet m_rows;
    QStringList m_columns;
    std::vector<int> m_calcSource;   // stored column index of each calculated column, -1 when absent
    std::vector<bool> m_calcDropped; // whose stored values went once decrypted
    std::vector<int> m_calcLazy;     // for a source left out of the select: its lazy column, else -1
    QStringList m_lazyColumns;       // blob columns the select left out, shown after the stored ones
    mutable std::vector<QHash<int, QVariant>> m_lazyCells; // per lazy column: row → value read
    mutable QHash<qint64, QString> m_lazyPlain;            // row * calc count + calc → decrypted text
    std::unique_ptr<DecryptionCache> m_cache;
    mutable std::vector<std::unique_ptr<FoldedColumn>> m_folded; // per column, built when first asked
    quint64 m_generation = 0;
};
