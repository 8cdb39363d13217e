/*
 * Sizes labels and buttons from their current texts, so that layouts stay stable when the language
 * changes.
 */
#include "ui/common/DialogLayout.h"

#include <QAbstractButton>
#include <QWidget>

void AlignLabelColumn(const QList<QWidget*>& labels)
{
    int width = 0;
    for (QWidget* label : labels) {
        label->setMinimumWidth(0);
        width = qMax(width, label->sizeHint().width());
    }
    for (QWidget* label : labels)
        label->setMinimumWidth(width);
}

void FitButtonToTexts(QAbstractButton* button, const QStringList& texts)
{
    const QString current = button->text();
    int width = 0;
    // Each caption is set in turn only to measure its size hint; the original caption is put back
    // before the widest width is applied.
    button->setMinimumWidth(0);
    for (const QString& text : texts) {
        button->setText(text);
        width = qMax(width, button->sizeHint().width());
    }
    button->setText(current);
    button->setMinimumWidth(width);
}
