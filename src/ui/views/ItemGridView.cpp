/*
 * A read-only table that selects whole rows and stacks three models: the list model feeds a
 * ColumnSelectModel, an ItemSortProxy sorts, filters and pins it, and a GroupRowsModel can wrap
 * the proxy to add group header rows. The view shows either the sort proxy or the group model.
 * Public row numbers are rows of the list model, so listRow, viewIndexOfListRow and
 * selectedListRows translate through the proxy and, while grouping, the group model. After a
 * filter, regroup or header sort, the same list row keeps the focus if it is still shown,
 * otherwise the first row does, and focusedRowChanged is emitted. Check boxes and group arrows are
 * hit-tested here before the base class sees a press.
 */
#include "ui/views/ItemGridView.h"

#include "app/Language.h"
#include "db/ListDefinition.h"
#include "ui/common/AppLook.h"
#include "ui/views/GroupRowsModel.h"
#include "ui/views/ItemListProxy.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>

ItemGridView::ItemGridView(const QString& name, const std::vector<ViewColumn>& columns,
                           const QString& searchField, QWidget* parent)
    : QTableView(parent), m_columnSpecs(columns), m_searchField(searchField)
{
    setObjectName(name);
    // The chain runs list model → m_columns → m_sort → m_groups; each takes the one before it as
    // source, so the list model can be set later without rebuilding the chain.
    m_columns = new ColumnSelectModel(columns, this);
    m_sort = new ItemSortProxy(this);
    m_sort->setSourceModel(m_columns);
    m_groups = new GroupRowsModel(this);
    m_groups->setSourceModel(m_sort);
    // Pages of a loading list join their groups as a change of layout: the group rows move with them.
    connect(m_groups, &QAbstractItemModel::layoutChanged, this, [this] { updateSpans(); });
    // The view starts on the sort proxy; the group model is shown only once setGroupBy names a
    // column.
    setModel(m_sort);

    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(false);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    setAlternatingRowColors(false);
    setSortingEnabled(true);
    // Tab leaves the list for the next control, as in every other window; the arrows move within it.
    setTabKeyNavigation(false);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    // Sorting by a header starts the reading again at the top of the new order.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this] {
        focusFirstRow();
        scrollToTop();
        Q_EMIT focusedRowChanged();
    });
    connect(horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint& position) {
                // The chooser is rebuilt on each request, so its checks follow the columns'
                // current visibility.
                ColumnChooser()->popup(horizontalHeader()->mapToGlobal(position));
            });

    // The pin actions belong to the view; their texts are set in TranslateForm and they are added
    // to the menu that PopupMenu builds.
    PinToTop = new QAction(this);
    PinToBottom = new QAction(this);
    Unpin = new QAction(this);
    connect(PinToTop, &QAction::triggered, this, [this] { pinSelected(ItemSortProxy::PinnedTop); });
    connect(PinToBottom, &QAction::triggered, this, [this] { pinSelected(ItemSortProxy::PinnedBottom); });
    connect(Unpin, &QAction::triggered, this, [this] { pinSelected(ItemSortProxy::Unpinned); });

    setItemDelegate(new RowCellDelegate(this));
    // Index i of the specs is also the column index of m_columns, which has exactly one column per
    // spec.
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].image)
            setItemDelegateForColumn(int(i), new IconColumnDelegate(this));
    }
    // This works before any list is set, because ColumnSelectModel reports one column per spec
    // even without a source, so the header sections already exist.
    applyColumns();
    updateRowHeight();
    // The text of an empty view comes with TranslateForm.
}

void ItemGridView::applyColumns()
{
    QHeaderView* header = horizontalHeader();
    for (size_t i = 0; i < m_columnSpecs.size(); ++i) {
        const ViewColumn& column = m_columnSpecs[i];
        // Image columns get a fixed size so the user cannot drag them narrower than their icon.
        header->resizeSection(int(i), column.width);
        header->setSectionHidden(int(i), !column.shown);
        if (column.image)
            header->setSectionResizeMode(int(i), QHeaderView::Fixed);
    }
    // The default order is by the first text column the list is searched in (title or card name).
    const int sortColumn = columnOf(m_searchField);
    // When the search field is not among the columns, the rows stay in source order until a header
    // is clicked.
    if (sortColumn >= 0)
        sortByColumn(sortColumn, Qt::AscendingOrder);
}

void ItemGridView::setListModel(QAbstractItemModel* list)
{
    // Replacing the source resets m_columns, and the reset travels up through the proxy and group
    // model.
    m_columns->setSourceModel(list);
    // A search that started while values were still being decrypted finds them once they are ready.
    if (auto* items = qobject_cast<ItemListModel*>(list)) {
        connect(items, &ItemListModel::decryptionFinished, this, [this] {
            // A sort by a decrypted column orders the rows again; the focused row stays focused.
            if (m_sort->sortPending())
                m_sort->resort();
            if (m_sort->findPending()) {
                // Example: focusListRowWhenFound was waiting for list row 42 and put row 0 in its
                // place; if row 0 still has the focus, row 42 is tried once the refilter has run;
                // if the user has moved to row 7, row 7 keeps the focus.
                int focused = currentListRow();
                if (m_focusWhenFound >= 0 && focused == m_focusForNow)
                    focused = m_focusWhenFound;
                // The wait is cleared whether or not it was used, so a later decryption cannot
                // move the focus.
                m_focusWhenFound = -1;
                m_sort->refilter();
                if (focused < 0 || !focusListRow(focused))
                    focusFirstRow();
                Q_EMIT focusedRowChanged();
            }
        });
    }
}

QAbstractItemModel* ItemGridView::listModel() const
{
    return m_columns->sourceModel();
}

int ItemGridView::columnOf(const QString& field) const
{
    return m_columns->columnOf(field);
}

int ItemGridView::recordCount() const
{
    return m_columns->rowCount();
}

int ItemGridView::filteredCount() const
{
    return m_sort->rowCount();
}

void ItemGridView::setFindText(const QString& text)
{
    QList<int> columns;
    for (size_t i = 0; i < m_columnSpecs.size(); ++i) {
        // Only shown text columns are searched, so hiding a column also takes it out of the
        // search.
        if (!m_columnSpecs[i].image && !isColumnHidden(int(i)))
            columns << int(i);
    }
    // The list row is taken before filtering, because filtering moves view rows and the current
    // index with them.
    const int focused = currentListRow();
    m_sort->setFindText(text, columns);
    if (focused < 0 || !focusListRow(focused))
        focusFirstRow();
    Q_EMIT focusedRowChanged();
}

QString ItemGridView::findText() const
{
    return m_sort->findText();
}

void ItemGridView::useModel(QAbstractItemModel* next)
{
    if (model() == next)
        return;
    // setModel installs a new selection model without deleting the old one, so it is deleted here
    // once it is no longer in use.
    QItemSelectionModel* old = selectionModel();
    setModel(next);
    delete old;
    // Spans are set for row numbers of the previous model and have to be redone for the new one.
    updateSpans();
}

void ItemGridView::setGroupBy(const QString& field)
{
    // Captured before the switch, because after useModel the view rows belong to the other model.
    const int focused = currentListRow();
    m_groupField = field;
    // A field the columns do not have gives column -1 and ends the grouping, as an empty field
    // does.
    const int column = field.isEmpty() ? -1 : columnOf(field);
    updateGroupCaption();
    m_groups->setGroupColumn(column);
    useModel(column >= 0 ? static_cast<QAbstractItemModel*>(m_groups) : m_sort);
    if (focused < 0 || !focusListRow(focused))
        focusFirstRow();
    Q_EMIT focusedRowChanged();
}

void ItemGridView::updateGroupCaption()
{
    const int column = m_groupField.isEmpty() ? -1 : columnOf(m_groupField);
    // The ToolTipRole caption is read, because for image columns the DisplayRole header is empty.
    const QString caption =
        column >= 0 ? m_columns->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString() : QString();
    m_groups->setCaption(
        caption, [](qint64 size) { return GetLangTextCount(520, 521, size); }, GetLangText(249));
}

bool ItemGridView::isGroupRow(int viewRow) const
{
    return model() == m_groups && m_groups->isGroupRow(viewRow);
}

void ItemGridView::setGroupCollapsed(int viewRow, bool collapsed)
{
    if (!isGroupRow(viewRow))
        return;
    // The group row becomes the current and only selected row, so the focus does not stay on a
    // member row that is no longer shown; rows are removed below it, so viewRow still names the
    // group row.
    m_groups->setCollapsed(viewRow, collapsed);
    const QModelIndex group = model()->index(viewRow, 0);
    selectionModel()->setCurrentIndex(group, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ItemGridView::reset()
{
    QTableView::reset();
    // A model reset leaves spans that point at rows of the old content, so they are rebuilt.
    updateSpans();
    Q_EMIT focusedRowChanged();
}

void ItemGridView::updateSpans()
{
    clearSpans();
    if (model() != m_groups)
        return;
    const int columns = model()->columnCount();
    for (int row = 0; row < model()->rowCount(); ++row) {
        if (m_groups->isGroupRow(row))
            setSpan(row, 0, 1, columns);
    }
}

void ItemGridView::setCheckboxSelect(bool on)
{
    if (on == m_checkboxes)
        return;
    m_checkboxes = on;
    // The check box sits before the icon: the icon column widens to hold both.
    for (size_t i = 0; i < m_columnSpecs.size(); ++i) {
        if (m_columnSpecs[i].image)
            setColumnWidth(int(i), m_columnSpecs[i].width + (on ? 20 : 0));
    }
    viewport()->update();
}

int ItemGridView::checkColumn() const
{
    const QHeaderView* header = horizontalHeader();
    // Sections can be moved, so the first shown column is found in visual order and returned as a
    // logical index; -1 when every column is hidden.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            return logical;
    }
    return -1;
}

int ItemGridView::listRow(const QModelIndex& index) const
{
    if (!index.isValid())
        return -1;
    int row = index.row();
    if (index.model() == m_groups) {
        // A group row has no source row and gives -1; other rows become rows of the sort proxy.
        row = m_groups->sourceRow(row);
        if (row < 0)
            return -1;
    }
    // ColumnSelectModel passes row numbers through unchanged, so a row of m_columns is also the
    // list model row.
    return m_sort->mapToSource(m_sort->index(row, 0)).row();
}

int ItemGridView::currentListRow() const
{
    return listRow(currentIndex());
}

QString ItemGridView::currentGroupTitle() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() && isGroupRow(index.row()) ? m_groups->groupTitle(index.row()) : QString();
}

QList<int> ItemGridView::selectedListRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    QModelIndexList selected = selectionModel()->selectedRows();
    // Sorted by view row so that the result follows the order on screen, not the order of
    // selection.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& index : std::as_const(selected)) {
        if (isGroupRow(index.row())) {
            // Group members are rows of the sort proxy; a member that is also selected on its own
            // is not added twice.
            for (int member : m_groups->groupMembers(index.row())) {
                const int row = m_sort->mapToSource(m_sort->index(member, 0)).row();
                if (!rows.contains(row))
                    rows << row;
            }
            continue;
        }
        const int row = listRow(index);
        if (row >= 0 && !rows.contains(row))
            rows << row;
    }
    return rows;
}

QModelIndex ItemGridView::viewIndexOfListRow(int row) const
{
    if (row < 0 || row >= m_columns->rowCount())
        return {};
    // A row filtered out by the find text maps to -1 in the proxy.
    int viewRow = m_sort->mapFromSource(m_columns->index(row, 0)).row();
    if (viewRow >= 0 && model() == m_groups)
        viewRow = m_groups->rowOfSourceRow(viewRow);
    return viewRow < 0 ? QModelIndex() : model()->index(viewRow, 0);
}

bool ItemGridView::focusListRow(int row)
{
    const QModelIndex shown = viewIndexOfListRow(row);
    if (!shown.isValid())
        return false;
    // The current column is kept, so moving the focus does not move it sideways; with no current
    // index the first column is used.
    const QModelIndex target = model()->index(shown.row(), qMax(0, currentIndex().column()));
    selectionModel()->setCurrentIndex(target,
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
    return true;
}

bool ItemGridView::focusListRowWhenFound(int row)
{
    m_focusWhenFound = -1;
    if (focusListRow(row))
        return true;
    // Only a pending find can still bring the row in; a row out of range, or one the finished
    // search left out, returns false.
    if (!m_sort->findPending() || row < 0 || row >= m_columns->rowCount())
        return false;
    focusFirstRow();
    m_focusWhenFound = row;
    // This remembers the row put in its place, so the decryption handler can tell whether the user
    // has moved since.
    m_focusForNow = currentListRow();
    return true;
}

void ItemGridView::focusFirstRow()
{
    if (model()->rowCount() == 0) {
        // An empty view has no current index left, so nothing stale reports a focused row.
        selectionModel()->clearCurrentIndex();
        return;
    }
    const QModelIndex first = model()->index(0, qMax(0, currentIndex().column()));
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ItemGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Moving between columns of the same row does not count as a new focused row.
    if (current.row() != previous.row() || current.model() != previous.model())
        Q_EMIT focusedRowChanged();
}

QRect ItemGridView::checkRect(const QModelIndex& index) const
{
    if (!m_checkboxes || !index.isValid())
        return {};
    const bool group = isGroupRow(index.row());
    // Ordinary rows have their box only in the check column; a group row has it whatever column
    // was hit.
    if (!group && index.column() != checkColumn())
        return {};
    // A group row's span starts at column 0, whose visual rect covers the whole span; its left
    // edge is then moved to where the check column is shown.
    QRect cell = visualRect(group ? model()->index(index.row(), 0) : index);
    if (group)
        cell.setLeft(columnViewportPosition(checkColumn()));
    return QRect(cell.left(), cell.top(), 20, cell.height());
}

QRect ItemGridView::arrowRect(const QModelIndex& index) const
{
    if (!index.isValid() || !isGroupRow(index.row()))
        return {};
    QRect cell = visualRect(model()->index(index.row(), 0));
    // The arrow comes right after the check box when boxes are shown, otherwise where the box
    // would be.
    cell.setLeft(columnViewportPosition(checkColumn()) + (m_checkboxes ? 20 : 0));
    return QRect(cell.left(), cell.top(), 20, cell.height());
}

void ItemGridView::toggleChecked(const QModelIndex& index)
{
    // The row's current selection state decides whether the click adds it or takes it out, and the
    // same choice is applied to the group's rows.
    const bool select = !selectionModel()->isRowSelected(index.row(), QModelIndex());
    const auto flags =
        (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows;
    selectionModel()->select(index, flags);
    // A group row takes the shown rows of its group with it.
    if (isGroupRow(index.row())) {
        // The shown rows up to the next group row are the group's; a collapsed group has none
        // shown, so only its header row changes.
        for (int row = index.row() + 1; row < model()->rowCount() && !isGroupRow(row); ++row)
            selectionModel()->select(model()->index(row, 0), flags);
    }
    // NoUpdate moves the focus without replacing the selection just built.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    viewport()->update();
}

void ItemGridView::mousePressEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    if (event->button() == Qt::LeftButton && index.isValid()) {
        // Handled before the base class, which would otherwise replace the selection with the
        // clicked row.
        if (checkRect(index).contains(position)) {
            toggleChecked(index);
            return;
        }
        if (arrowRect(index).contains(position)) {
            setGroupCollapsed(index.row(), !m_groups->isCollapsed(index.row()));
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

void ItemGridView::TranslateForm()
{
    m_emptyText = QLatin1Char('<') + GetLangText(125) + QLatin1Char('>');
    PinToTop->setText(GetLangText(233));
    PinToBottom->setText(GetLangText(234));
    Unpin->setText(GetLangText(235));
    // Captions are loaded first, because fitColumnsToCaptions measures them and updateGroupCaption
    // reads them.
    m_columns->TranslateForm();
    fitColumnsToCaptions();
    updateGroupCaption();
    viewport()->update();
}

void ItemGridView::fitColumnsToCaptions()
{
    const int kCellMargin = 8;
    // A caption in another language, or the larger font of touch mode, may need more than the column's
    // designed width: the column widens so that its caption with the sort arrow, and a masked value,
    // are never cut.
    QHeaderView* header = horizontalHeader();
    // The header's size hint counts the sort arrow once the arrow is shown.
    const int arrow = header->isSortIndicatorShown()
                          ? 0
                          : style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + 4;
    for (size_t i = 0; i < m_columnSpecs.size(); ++i) {
        // A hidden column keeps the width it comes back with.
        if (m_columnSpecs[i].image || header->isSectionHidden(int(i)))
            continue;
        // Example: a size hint of 70 with the arrow not yet shown and a mark size of 12 needs 86;
        // a masked value 40 pixels wide needs 56; a column of 80 widens to 86. Columns only widen
        // here, never shrink.
        const int needed = qMax(header->sectionSizeHint(int(i)) + arrow,
                                fontMetrics().horizontalAdvance(MaskText()) + 2 * kCellMargin);
        if (header->sectionSize(int(i)) < needed)
            header->resizeSection(int(i), needed);
    }
}

QMenu* ItemGridView::ColumnChooser()
{
    if (!m_chooser)
        m_chooser = new QMenu(this);
    // The actions added below belong to the menu, so clear deletes them and their connections with
    // them.
    m_chooser->clear();
    for (size_t i = 0; i < m_columnSpecs.size(); ++i) {
        const ViewColumn& column = m_columnSpecs[i];
        // Columns left out of the chooser keep whatever visibility the specs gave them.
        if (!column.inChooser)
            continue;
        QAction* toggle =
            m_chooser->addAction(m_columns->headerData(int(i), Qt::Horizontal, Qt::ToolTipRole).toString());
        toggle->setCheckable(true);
        toggle->setChecked(!isColumnHidden(int(i)));
        const int section = int(i);
        connect(toggle, &QAction::toggled, this,
                [this, section](bool shown) { setColumnHidden(section, !shown); });
    }
    return m_chooser;
}

QMenu* ItemGridView::PopupMenu()
{
    if (!m_context)
        m_context = new QMenu(this);
    m_context->clear();
    // The window's actions are shared, not copied; the pointer clears itself if that menu is
    // deleted.
    if (m_popup)
        m_context->addActions(m_popup->actions());
    m_context->addSeparator();
    // The pin commands need a selection to act on, so they are disabled without one.
    const bool rows = selectionModel() && selectionModel()->hasSelection();
    PinToTop->setEnabled(rows);
    PinToBottom->setEnabled(rows);
    Unpin->setEnabled(rows);
    m_context->addAction(PinToTop);
    m_context->addAction(PinToBottom);
    m_context->addAction(Unpin);
    return m_context;
}

void ItemGridView::pinSelected(int pin)
{
    // List rows, including those of selected group rows, are mapped to sort proxy indices, where
    // the pins are kept.
    for (int row : selectedListRows())
        m_sort->setPin(m_sort->mapFromSource(m_columns->index(row, 0)), ItemSortProxy::Pin(pin));
}

void ItemGridView::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu()->popup(event->globalPos());
}

void ItemGridView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // The text is drawn over the empty viewport only when no row is shown, including when the find
    // text leaves none.
    if (model() && model()->rowCount() > 0)
        return;
    QPainter painter(viewport());
    // The hint's grey of empty fields: it says how to get the items back, so it must be readable
    // (the grey of disabled text is not, at 2.6:1 on white).
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const QRect area = viewport()->rect().adjusted(8, 12, -8, 0);
    const QString hint = emptyHint();
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     hint.isEmpty() ? m_emptyText : m_emptyText + QStringLiteral("\n\n") + hint);
}

void ItemGridView::setFindAllFilter(int textId)
{
    m_findAllFilter = textId;
    // A repaint shows or removes the hint in an empty view at once.
    viewport()->update();
}

QString ItemGridView::emptyHint() const
{
    // 0 means no Find All filter and no hint.
    if (m_findAllFilter == 0)
        return QString();
    return GetLangTextArgs(552, {GetLangText(m_findAllFilter), GetLangText(14)});
}

void ItemGridView::keyPressEvent(QKeyEvent* event)
{
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    // Group keys act only without modifiers, so Shift or Ctrl with the arrows still extend the
    // selection.
    if (isGroupRow(row) && event->modifiers() == Qt::NoModifier) {
        // Group rows open and close from the keyboard as in a tree.
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Minus:
            setGroupCollapsed(row, true);
            return;
        case Qt::Key_Right:
        case Qt::Key_Plus:
            setGroupCollapsed(row, false);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            setGroupCollapsed(row, !m_groups->isCollapsed(row));
            return;
        default:
            break;
        }
    }
    // Space toggles the check box of the focused row only while check boxes are shown and a row
    // has the focus.
    if (m_checkboxes && event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && row >= 0) {
        toggleChecked(currentIndex());
        return;
    }
    // Checked after the group keys, so Enter on a group row opens or closes it and only other rows
    // ask for an edit.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        Q_EMIT editRequested();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ItemGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class runs first, so a double-click still selects the row before it opens or asks
    // for an edit.
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    if (isGroupRow(index.row()))
        setGroupCollapsed(index.row(), !m_groups->isCollapsed(index.row()));
    else
        Q_EMIT editRequested();
}

void ItemGridView::keyboardSearch(const QString& search)
{
    // Typing finds the next row whose title (or card name) starts with the typed text.
    const int column = columnOf(m_searchField);
    // The base search matches in the current index's column, so the current index is moved to the
    // search column first; NoUpdate leaves the selection as it is.
    if (column >= 0 && currentIndex().column() != column) {
        const int row = currentIndex().isValid() ? currentIndex().row() : 0;
        selectionModel()->setCurrentIndex(model()->index(row, column), QItemSelectionModel::NoUpdate);
    }
    QTableView::keyboardSearch(search);
}

void ItemGridView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateRowHeight();
        fitColumnsToCaptions();
    }
}

void ItemGridView::updateRowHeight()
{
    // Example: a font 16 pixels high gives rows of 22, or 30 in touch mode; 20 is the floor for
    // small fonts.
    verticalHeader()->setDefaultSectionSize(qMax(20, fontMetrics().height() + (IsTouchMode() ? 14 : 6)));
}
