#include "ui/views/FindPanel.h"

#include "app/Language.h"

#include <QKeyEvent>

FindPanel::FindPanel(QWidget* parent) : QLineEdit(parent)
{
    setClearButtonEnabled(true);
}

void FindPanel::TranslateForm()
{
    setPlaceholderText(GetLangText(246));
    // The hint goes away with the first letter typed: a screen reader needs a name that stays.
    setAccessibleName(GetLangText(910));
}

void FindPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && !text().isEmpty()) {
        clear();
        return;
    }
    if (event->key() == Qt::Key_Down) {
        Q_EMIT leaveDown();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
