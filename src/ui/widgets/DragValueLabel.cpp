#include "ui/widgets/DragValueLabel.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

DragValueLabel::DragValueLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setCursor(Qt::OpenHandCursor);
}

QMimeData* DragValueLabel::MakeDragData(const QString& value)
{
    auto* data = new QMimeData;
    data->setText(value);
    // Clipboard managers that watch drags too leave secrets out of their histories.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    return data;
}

void DragValueLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressedAt = event->position().toPoint();
    }
    QLabel::mousePressEvent(event);
}

void DragValueLabel::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
}

void DragValueLabel::mouseMoveEvent(QMouseEvent* event)
{
    // A drag starts only with the button held and after the platform's drag distance.
    if (!m_pressed || !(event->buttons() & Qt::LeftButton) || text().isEmpty() || !m_value ||
        (event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance()) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    m_pressed = false;
    const QString value = dragValue();
    if (value.isEmpty())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeDragData(value));
    drag->exec(Qt::CopyAction);
    Q_EMIT dragged();
}
