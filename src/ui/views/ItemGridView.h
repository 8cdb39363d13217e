#pragma once

#include "ui/views/ViewColumns.h"

#include <QMenu>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

class ColumnSelectModel;
class ItemSortProxy;
class QAction;

// One level of the item grid: a read-only table of whole rows, several of which can be selected,
// sorted by clicking a column header, with a column chooser on the header, rows that can be pinned to
// the top or bottom, and a text in place of rows when there are none.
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

    // The commands of the view's pop-up menu (the window's view menu); the pin commands follow them.
    void setPopupMenu(QMenu* menu) { m_popup = menu; }
    QAction* PinToTop = nullptr;
    QAction* PinToBottom = nullptr;
    QAction* Unpin = nullptr;
    // The text shown in place of rows; the column captions follow the loaded language.
    void TranslateForm();
    QString emptyText() const { return m_emptyText; }
    QMenu* ColumnChooser();
    QMenu* PopupMenu();

Q_SIGNALS:
    // Enter on a row, or a double-click on a row (not on a header).
    void editRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyboardSearch(const QString& search) override;

private:
    void applyColumns();
    void updateRowHeight();
    void pinSelected(int pin);

    const std::vector<ViewColumn>& m_columnSpecs;
    ColumnSelectModel* m_columns;
    ItemSortProxy* m_sort;
    QPointer<QMenu> m_popup;
    QMenu* m_chooser = nullptr;
    QMenu* m_context = nullptr;
    QString m_searchField;
    QString m_emptyText;
};

// Cells of a list whose rows are selected whole: no focus frame around a single cell.
class RowCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// Paints the site icon stored in a row's blob.
class IconColumnDelegate : public RowCellDelegate
{
public:
    using RowCellDelegate::RowCellDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
