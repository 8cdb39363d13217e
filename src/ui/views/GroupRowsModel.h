#pragma once

#include "ui/views/TextSortKey.h"
#include <QAbstractTableModel>

#include <QCollator>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <functional>
#include <vector>

// The rows of a list grouped by the value of one column: a group row (value and number of rows) above
// the rows of each group, in the order of the values. Groups can be collapsed and expanded; a
// collapsed value stays collapsed when the list is reopened. Sorting is passed on to the source, so
// the rows keep the list's order inside their group.
class GroupRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Roles
    {
        // True on group rows.
        GroupRowRole = Qt::UserRole + 40,
        // On group rows: true while collapsed.
        CollapsedRole
    };

    explicit GroupRowsModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source);
    QAbstractItemModel* sourceModel() const { return m_source; }
    // The column of the source that the rows are grouped by.
    void setGroupColumn(int column);
    int groupColumn() const { return m_groupColumn; }

    bool isGroupRow(int row) const;
    // The source row of a data row; -1 for a group row.
    int sourceRow(int row) const;
    int rowOfSourceRow(int sourceRow) const;
    // The source rows of the group a group row stands for (also while it is collapsed).
    QList<int> groupMembers(int row) const;
    void setCollapsed(int row, bool collapsed);
    bool isCollapsed(int row) const;
    // Nothing grouped, one caption per group row: "<caption>: <value> (<count> <items>)".
    // items turns a group's size into its text ("1 item", "2 items") in the language of the window.
    void setCaption(const QString& caption, std::function<QString(qint64)> items, const QString& empty);
    // The value and size of the group a group row stands for: "<value> (<count> <items>)".
    QString groupTitle(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    struct Group
    {
        QString value;
        TextSortKey key;
        std::vector<int> members; // source rows, in the source's order
    };
    struct Row
    {
        int group;     // index into m_groups
        int sourceRow; // -1 for the group row
        int key;       // the row's lasting key (see keyOf), -1 for the group row
    };
    // The row behind a source row that stays the same when the source orders its rows again: the row
    // of the proxy's own source, or the source row itself for a source that is no proxy.
    int keyOf(int sourceRow) const;
    // The group of a source row, made when its value is new; new groups are noted in m_fresh.
    int groupOf(int sourceRow);
    // Every source row read and grouped again, inside a reset.
    void rebuild();
    void regroupAll();
    // Source rows added at the end grouped, or the source's new order taken, as a change of layout that
    // moves the persistent indexes along: the values grouped before are not read again.
    void regroupLayout();
    // The groups' members in the source's current order; the new groups in their places.
    void collectMembers();
    QString titleOf(const Group& group) const;
    void layout();

    QPointer<QAbstractItemModel> m_source;
    QList<QMetaObject::Connection> m_connections;
    int m_groupColumn = -1;
    std::vector<Group> m_groups; // in the order they were met
    std::vector<int> m_order;    // indexes into m_groups, in the order of their values
    std::vector<int> m_fresh;    // groups met since the order was last made
    QHash<QString, int> m_groupIds;
    std::vector<int> m_groupOfKey;  // lasting key -> group, -1 while unread
    std::vector<int> m_keyOfSource; // source row -> lasting key, as the members were last collected
    std::vector<Row> m_rows;
    std::vector<int> m_rowOfSource;
    QSet<QString> m_collapsed;
    QString m_caption;
    std::function<QString(qint64)> m_items;
    QString m_empty;
    QCollator m_collator;
};
