#pragma once

#include "ui/views/ViewColumns.h"

#include <QMenu>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

class ColumnSelectModel;
class GroupRowsModel;
class ItemSortProxy;
class QAction;

// One level of the item grid: a read-only table of whole rows, several of which can be selected,
// sorted by clicking a column header, with a column chooser on the header, rows that can be pinned to
// the top or bottom, and a text in place of rows when there are none. The rows can be filtered by a
// find text and grouped by a column; a check box on every row (group rows too) can select rows.
class ItemGridView : public QTableView
{
    Q_OBJECT
public:
    ItemGridView(const QString& name, const std::vector<ViewColumn>& columns, const QString& searchField,
                 QWidget* parent = nullptr);

    void setListModel(QAbstractItemModel* list);
    QAbstractItemModel* listModel() const;
    ItemSortProxy* sortProxy() const { return m_sort; }
    ColumnSelectModel* columnModel() const { return m_columns; }
    int columnOf(const QString& field) const;
    // The number of rows of the list (not only those left by a search).
    int recordCount() const;
    // The number of rows left by the find text.
    int filteredCount() const;

    // The find panel's text: rows holding it in one of the shown columns, in any case.
    void setFindText(const QString& text);
    QString findText() const;
    // Groups the rows by the column of a field; an empty field ends the grouping.
    void setGroupBy(const QString& field);
    QString groupBy() const { return m_groupField; }
    GroupRowsModel* groupModel() const { return m_groups; }
    bool isGroupRow(int viewRow) const;
    void setGroupCollapsed(int viewRow, bool collapsed);
    // CheckboxSelect: a check box on every row that adds it to the selection or takes it out.
    void setCheckboxSelect(bool on);
    bool checkboxSelect() const { return m_checkboxes; }
    // The column that holds the check boxes: the first one shown.
    int checkColumn() const;

    // Rows of the list model behind the view: the focused one (-1 for none or a group row), the
    // selected ones (the rows of selected group rows included, in the view's order).
    int listRow(const QModelIndex& index) const;
    int currentListRow() const;
    // The value and size of the focused group row; empty when no group row has the focus.
    QString currentGroupTitle() const;
    QList<int> selectedListRows() const;
    // The view's index (first column) of the row showing a list row; invalid when it is not shown.
    QModelIndex viewIndexOfListRow(int listRow) const;
    // Focuses and selects the view row showing a list row; false when it is not shown.
    bool focusListRow(int listRow);
    // The same; when the find text leaves the row out only because its values are still being
    // decrypted, the first row is focused for now and this one once the search can tell (unless the
    // focus has moved meanwhile).
    bool focusListRowWhenFound(int listRow);
    void focusFirstRow();

    // The commands of the view's pop-up menu (the window's view menu); the pin commands follow them.
    void setPopupMenu(QMenu* menu) { m_popup = menu; }
    QAction* PinToTop = nullptr;
    QAction* PinToBottom = nullptr;
    QAction* Unpin = nullptr;
    // The text shown in place of rows; the column captions follow the loaded language.
    void TranslateForm();
    QString emptyText() const { return m_emptyText; }
    // The Find All filter the rows were chosen by, as the text id of its command (0 for none): an
    // empty result names it and says how to see every row again.
    void setFindAllFilter(int textId);
    QString emptyHint() const;
    QMenu* ColumnChooser();
    QMenu* PopupMenu();

Q_SIGNALS:
    // Enter on a row, or a double-click on a row (not on a header).
    void editRequested();
    // The focused row changed (or the rows were reopened, filtered or regrouped).
    void focusedRowChanged();

public Q_SLOTS:
    void reset() override;

protected Q_SLOTS:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyboardSearch(const QString& search) override;

private:
    void applyColumns();
    void fitColumnsToCaptions();
    void updateRowHeight();
    void pinSelected(int pin);
    void useModel(QAbstractItemModel* model);
    void updateSpans();
    void updateGroupCaption();
    QRect checkRect(const QModelIndex& index) const;
    QRect arrowRect(const QModelIndex& index) const;
    void toggleChecked(const QModelIndex& index);

    const std::vector<ViewColumn>& m_columnSpecs;
    ColumnSelectModel* m_columns;
    ItemSortProxy* m_sort;
    GroupRowsModel* m_groups;
    QString m_groupField;
    bool m_checkboxes = false;
    // The row focusListRowWhenFound waits for, and the row focused in its place meanwhile.
    int m_focusWhenFound = -1;
    int m_focusForNow = -1;
    QPointer<QMenu> m_popup;
    QMenu* m_chooser = nullptr;
    QMenu* m_context = nullptr;
    QString m_searchField;
    QString m_emptyText;
    int m_findAllFilter = 0;
};

// Cells of a list whose rows are selected whole: no focus frame around a single cell.
class RowCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    // Paints the check box and the group row's arrow and text where they apply; returns the rest of
    // the cell for its own content, or an empty rectangle when the row is done.
    QRect paintFrame(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

// Paints the site icon stored in a row's blob.
class IconColumnDelegate : public RowCellDelegate
{
public:
    using RowCellDelegate::RowCellDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
