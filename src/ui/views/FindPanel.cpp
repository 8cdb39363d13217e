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
