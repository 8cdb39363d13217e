/*
 * Small factory functions that each create one widget, give it its object name and parent, and set
 * it up the way the details panels expect. The callers place the widgets in their own layouts;
 * these functions only create them. holdsRow is the shared guard on a list and row, and showIcon
 * uses it before loading an item's favicon.
 */
#include "ui/mainwindow/DetailsParts.h"

#include "app/Language.h"
#include "db/ItemListModel.h"
#include "ui/common/AppLook.h"
#include "ui/common/GuiGlobals.h"
#include "ui/theme/ThemeRole.h"
#include "ui/widgets/DragValueLabel.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace DetailsParts {

QLabel* titleLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QFont font = label->font();
    // The title font is set in pixels (16), not points.
    font.setPixelSize(16);
    label->setFont(font);
    // The title is shown as typed: no accelerator characters, no markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    SetThemeRole(label, ThemeRole::DetailsTitle);
    return label;
}

QLabel* iconLabel(const QString& name, QSize size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Fixed at the size asked for; any loaded image is scaled to fill it.
    label->setFixedSize(size);
    label->setScaledContents(true);
    return label;
}

QToolButton* copyButton(const QString& name, const QString& icon, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(CommandIcon(icon));
    button->setAutoRaise(true);
    // Starts disabled; it becomes usable only once its value label holds text.
    button->setEnabled(false);
    return button;
}

DragValueLabel* valueLabel(const QString& name, QWidget* parent)
{
    auto* label = new DragValueLabel(parent);
    label->setObjectName(name);
    label->setMinimumWidth(20);
    // Ignored horizontally, so a long value cannot widen the panel; 20 pixels is the least it
    // keeps.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

QPushButton* showButton(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    // Starts hidden; the caller shows it when there is something to reveal.
    button->setVisible(false);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

bool holdsRow(const ItemListModel* list, int row)
{
    // False for a null list, a closed list, a negative row or a row at or past rowCount().
    return list && list->isOpen() && row >= 0 && row < list->rowCount();
}

void showIcon(QLabel* image, const ItemListModel* list, int row)
{
    // Cleared first, so the icon of the previous item does not stay behind when there is no row to
    // show.
    image->clear();
    if (!holdsRow(list, row))
        return;
    const QByteArray icon = list->value(row, QStringLiteral("FAVICON_BLOB")).toByteArray();
    // The blob is passed with a flag saying whether it is empty.
    LoadBlobBitmap(image, icon, icon.isEmpty());
}

QString emptyTitle()
{
    // The language text put inside angle brackets: the text "x" gives "<x>".
    return QLatin1Char('<') + GetLangText(191) + QLatin1Char('>');
}

QLabel* captionLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    // A long caption wraps instead of widening the panel.
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    SetThemeRole(label, ThemeRole::FieldCaption);
    return label;
}

} // namespace DetailsParts
