// How the cells of the item lists are painted: whole rows without a cell focus frame, group rows
// with their arrow, check boxes for selecting rows, and the site icons.
#include "ui/common/StoredPicture.h"
#include "ui/views/GroupRowsModel.h"
#include "ui/views/ItemGridView.h"
#include "ui/views/ItemListProxy.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

// Clearing State_HasFocus after the base setup drops the focus frame around a single cell, so
// selection reads as whole rows.
void RowCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_HasFocus;
}

namespace {

// Null when painting for another widget, which turns off the check boxes and the group
// indentation.
const ItemGridView* viewOf(const QStyleOptionViewItem& option)
{
    return qobject_cast<const ItemGridView*>(option.widget);
}

} // namespace

// Paints what the base delegate would not and returns the rectangle left for ordinary content:
// option.rect untouched when nothing was drawn, a narrower one after a check box, and an empty one
// for group rows, whose title is drawn here.
QRect RowCellDelegate::paintFrame(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    const ItemGridView* view = viewOf(option);
    const bool group = index.data(GroupRowsModel::GroupRowRole).toBool();
    // The box appears in the view's check column of every row, or on group rows, and only with
    // checkbox selection on.
    const bool check = view && view->checkboxSelect() && (group || index.column() == view->checkColumn());
    if (!group && !check)
        return option.rect;
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Text and check indicator are removed, so only the item panel is painted.
    background.text.clear();
    background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, option.widget);

    QRect rest = option.rect;
    if (group && view) {
        // The group row spans the whole width; its box and arrow start at the first shown column.
        rest.setLeft(view->columnViewportPosition(view->checkColumn()));
    }
    if (check) {
        QStyleOptionViewItem box = option;
        box.rect = QRect(rest.left(), rest.top(), 20, rest.height());
        // The box shows whether the row is selected, not any check role of the model.
        const bool selected =
            view->selectionModel() && view->selectionModel()->isRowSelected(index.row(), {});
        box.state = (box.state & ~(QStyle::State_On | QStyle::State_Off)) |
                    (selected ? QStyle::State_On : QStyle::State_Off);
        QStyleOptionButton indicator;
        indicator.state = box.state | QStyle::State_Enabled;
        const int size = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, option.widget);
        indicator.rect =
            QRect(box.rect.center().x() - size / 2, box.rect.center().y() - size / 2, size, size);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &indicator, painter, option.widget);
        rest.setLeft(rest.left() + 20);
    }
    if (!group)
        return rest;
    QStyleOption arrow;
    arrow.initFrom(option.widget);
    // A 12-pixel arrow 4 pixels in, centred vertically: for a row 24 high it starts 6 below the
    // top.
    arrow.rect = QRect(rest.left() + 4, rest.top() + (rest.height() - 12) / 2, 12, 12);
    arrow.palette = option.palette;
    const bool collapsed = index.data(GroupRowsModel::CollapsedRole).toBool();
    style->drawPrimitive(collapsed ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowDown, &arrow,
                         painter, option.widget);
    rest.setLeft(rest.left() + 20);
    QFont font = option.font;
    font.setBold(true);
    painter->save();
    painter->setFont(font);
    painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                               : QPalette::Text));
    painter->drawText(
        rest.adjusted(2, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, rest.width() - 6));
    painter->restore();
    // The empty rectangle tells paint that the cell is finished.
    return {};
}

void RowCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    const QRect rest = paintFrame(painter, option, index);
    if (rest.isEmpty())
        return;
    // Nothing was drawn by paintFrame, so the base delegate paints the whole cell.
    if (rest == option.rect) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem content = option;
    content.rect = rest;
    QStyledItemDelegate::paint(painter, content, index);
}

void IconColumnDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    // Group rows carry no picture and are painted like any other row.
    if (index.data(GroupRowsModel::GroupRowRole).toBool()) {
        RowCellDelegate::paint(painter, option, index);
        return;
    }
    const QRect rest = paintFrame(painter, option, index);
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    plain.text.clear();
    plain.icon = QIcon();
    plain.state &= ~QStyle::State_HasFocus;
    // Only the background is painted here; plain has neither text nor icon, and no index is
    // passed, so the cell's data is not read again.
    if (rest == option.rect)
        QStyledItemDelegate::paint(painter, plain, QModelIndex());
    const QByteArray bytes = index.data(ItemListModel::BlobRole).toByteArray();
    if (bytes.isEmpty())
        return;
    // The cache key comes from a hash of the picture bytes, so rows with the same picture share
    // one scaled pixmap.
    const QString cacheKey = QStringLiteral("trelvani-icon-%1").arg(qHash(bytes));
    QPixmap icon;
    if (!QPixmapCache::find(cacheKey, &icon)) {
        icon = PictureFromBlob(bytes);
        if (icon.isNull())
            return;
        // Scaled to 16 logical pixels at the device's ratio: at ratio 2 that is 32 by 32 device
        // pixels.
        icon = icon.scaled(QSize(16, 16) * painter->device()->devicePixelRatioF(), Qt::KeepAspectRatio,
                           Qt::SmoothTransformation);
        icon.setDevicePixelRatio(painter->device()->devicePixelRatioF());
        QPixmapCache::insert(cacheKey, icon);
    }
    const QSize size = icon.deviceIndependentSize().toSize();
    // Centred in the rectangle left after any check box.
    const QRect target(rest.center() - QPoint(size.width() / 2, size.height() / 2), size);
    painter->drawPixmap(target, icon);
}
