#include "ui/views/ItemGridView.h"

#include "app/Language.h"
#include "ui/common/AppLook.h"
#include "ui/views/ItemListProxy.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

ItemGridView::ItemGridView(const QString& name, const std::vector<ViewColumn>& columns,
                           const QString& searchField, QWidget* parent)
    : QTableView(parent), m_columnSpecs(columns), m_searchField(searchField)
{
    setObjectName(name);
    m_columns = new ColumnSelectModel(columns, this);
    m_sort = new ItemSortProxy(this);
    m_sort->setSourceModel(m_columns);
    setModel(m_sort);

    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(false);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    setAlternatingRowColors(false);
    setSortingEnabled(true);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint& position) {
                ColumnChooser()->popup(horizontalHeader()->mapToGlobal(position));
            });

    PinToTop = new QAction(QStringLiteral("Pin to Top"), this);
    PinToBottom = new QAction(QStringLiteral("Pin to Bottom"), this);
    Unpin = new QAction(QStringLiteral("Unpin"), this);
    connect(PinToTop, &QAction::triggered, this, [this] { pinSelected(ItemSortProxy::PinnedTop); });
    connect(PinToBottom, &QAction::triggered, this, [this] { pinSelected(ItemSortProxy::PinnedBottom); });
    connect(Unpin, &QAction::triggered, this, [this] { pinSelected(ItemSortProxy::Unpinned); });

    setItemDelegate(new RowCellDelegate(this));
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].image)
            setItemDelegateForColumn(int(i), new IconColumnDelegate(this));
    }
    applyColumns();
    updateRowHeight();
    m_emptyText = QStringLiteral("<No data to display>");
}

void ItemGridView::applyColumns()
{
    QHeaderView* header = horizontalHeader();
    for (size_t i = 0; i < m_columnSpecs.size(); ++i) {
        const ViewColumn& column = m_columnSpecs[i];
        header->resizeSection(int(i), column.width);
        header->setSectionHidden(int(i), !column.shown);
        if (column.image)
            header->setSectionResizeMode(int(i), QHeaderView::Fixed);
    }
    // The default order is by the first text column the list is searched in (title or card name).
    const int sortColumn = columnOf(m_searchField);
    if (sortColumn >= 0)
        sortByColumn(sortColumn, Qt::AscendingOrder);
}

void ItemGridView::setListModel(QAbstractItemModel* list)
{
    m_columns->setSourceModel(list);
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

void ItemGridView::TranslateForm()
{
    m_emptyText = QLatin1Char('<') + GetLangText(125) + QLatin1Char('>');
    PinToTop->setText(GetLangText(233));
    PinToBottom->setText(GetLangText(234));
    Unpin->setText(GetLangText(235));
    m_columns->TranslateForm();
    viewport()->update();
}

QMenu* ItemGridView::ColumnChooser()
{
    if (!m_chooser)
        m_chooser = new QMenu(this);
    m_chooser->clear();
    for (size_t i = 0; i < m_columnSpecs.size(); ++i) {
        const ViewColumn& column = m_columnSpecs[i];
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
    if (m_popup)
        m_context->addActions(m_popup->actions());
    m_context->addSeparator();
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
    for (const QModelIndex& row : selectionModel()->selectedRows())
        m_sort->setPin(row, ItemSortProxy::Pin(pin));
}

void ItemGridView::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu()->popup(event->globalPos());
}

void ItemGridView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (model() && model()->rowCount() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(viewport()->rect().adjusted(0, 12, 0, 0), Qt::AlignHCenter | Qt::AlignTop, m_emptyText);
}

void ItemGridView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        Q_EMIT editRequested();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ItemGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (indexAt(event->position().toPoint()).isValid())
        Q_EMIT editRequested();
}

void ItemGridView::keyboardSearch(const QString& search)
{
    // Typing finds the next row whose title (or card name) starts with the typed text.
    const int column = columnOf(m_searchField);
    if (column >= 0 && currentIndex().column() != column) {
        const int row = currentIndex().isValid() ? currentIndex().row() : 0;
        selectionModel()->setCurrentIndex(model()->index(row, column), QItemSelectionModel::NoUpdate);
    }
    QTableView::keyboardSearch(search);
}

void ItemGridView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateRowHeight();
}

void ItemGridView::updateRowHeight()
{
    verticalHeader()->setDefaultSectionSize(qMax(20, fontMetrics().height() + (IsTouchMode() ? 14 : 6)));
}

void RowCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_HasFocus;
}

void IconColumnDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    plain.text.clear();
    plain.icon = QIcon();
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, QModelIndex());
    const QByteArray bytes = index.data(ItemListModel::BlobRole).toByteArray();
    if (bytes.isEmpty())
        return;
    const QString cacheKey = QStringLiteral("trelvani-icon-%1").arg(qHash(bytes));
    QPixmap icon;
    if (!QPixmapCache::find(cacheKey, &icon)) {
        if (!icon.loadFromData(bytes))
            return;
        icon = icon.scaled(QSize(16, 16) * painter->device()->devicePixelRatioF(), Qt::KeepAspectRatio,
                           Qt::SmoothTransformation);
        icon.setDevicePixelRatio(painter->device()->devicePixelRatioF());
        QPixmapCache::insert(cacheKey, icon);
    }
    const QSize size = icon.deviceIndependentSize().toSize();
    const QRect target(option.rect.center() - QPoint(size.width() / 2, size.height() / 2), size);
    painter->drawPixmap(target, icon);
}
