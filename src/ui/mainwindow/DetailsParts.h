#pragma once

#include <QSize>
#include <QString>

class DragValueLabel;
class ItemListModel;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// The pieces both panels of the details region are built from.
namespace DetailsParts {

QLabel* titleLabel(const QString& name, QWidget* parent);
QLabel* iconLabel(const QString& name, QSize size, QWidget* parent);
// A caption in front of a value ("Card Number:").
QLabel* captionLabel(const QString& name, QWidget* parent);
QToolButton* copyButton(const QString& name, const QString& icon, QWidget* parent);
DragValueLabel* valueLabel(const QString& name, QWidget* parent);
QPushButton* showButton(const QString& name, QWidget* parent);
bool holdsRow(const ItemListModel* list, int row);
void showIcon(QLabel* image, const ItemListModel* list, int row);
// The title shown while no item is focused.
QString emptyTitle();

} // namespace DetailsParts
