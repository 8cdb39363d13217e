/*
 * A plain-text label that hands its value to another program by drag and drop, and tells a screen
 * reader the field name together with the value. The press, move and release handlers track a
 * left-button press. Once the mouse has moved the drag distance, the value callback is called, its
 * result is wrapped by MakeDragData and dragged as a copy, and dragged is emitted. The first label
 * built installs a process-wide accessibility factory, which makes spokenText the label's
 * accessible name.
 */
#include "ui/widgets/DragValueLabel.h"

#include "app/Language.h"
#include "db/ListDefinition.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

namespace {

// Names a value label to a screen reader by its field, and a masked value as hidden, not as dots.
class ValueLabelAccessible : public QAccessibleWidget
{
public:
    explicit ValueLabelAccessible(DragValueLabel* label) : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<const DragValueLabel*>(widget())->spokenText();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* valueLabelAccessible(const QString& className, QObject* object)
{
    // Returning nullptr for every other object lets Qt use its usual accessible interface for it.
    if (className == QLatin1String("DragValueLabel") && object && object->isWidgetType())
        return new ValueLabelAccessible(static_cast<DragValueLabel*>(object));
    return nullptr;
}

} // namespace

DragValueLabel::DragValueLabel(QWidget* parent) : QLabel(parent)
{
    // A function-local static is initialised once per process, so the factory is installed only
    // once however many labels are built.
    static const bool accessible = [] {
        QAccessible::installFactory(valueLabelAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setCursor(Qt::OpenHandCursor);
}

QString DragValueLabel::spokenText() const
{
    const QString mask = MaskText();
    const QString shown = text();
    // The text counts as masked when every character is the mask's first one. For example, four
    // mask characters give a count of 4 for a size of 4 and are spoken as language text 904, while
    // a text with any other character in it is spoken as shown.
    const bool masked = !shown.isEmpty() && !mask.isEmpty() && shown.count(mask.at(0)) == shown.size();
    const QString value = masked ? GetLangText(904) : shown;
    if (m_fieldName.isEmpty())
        return value;
    return m_fieldName + QStringLiteral(": ") + value;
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
        // Only a left press arms a drag, and the press position is where the drag distance is
        // measured from.
        m_pressed = true;
        m_pressedAt = event->position().toPoint();
    }
    QLabel::mousePressEvent(event);
}

void DragValueLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release of any button disarms the drag, so a later move cannot start a drag from an old
    // press.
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
    // The drag is disarmed before the value is asked for, so further moves of the same press start
    // no second drag.
    m_pressed = false;
    const QString value = dragValue();
    // An empty value from the callback ends here, with neither a drag nor the dragged signal.
    if (value.isEmpty())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeDragData(value));
    // exec blocks in its own event loop until the drop or the cancel, so dragged is emitted after
    // the drag, whatever its result.
    drag->exec(Qt::CopyAction);
    Q_EMIT dragged();
}
