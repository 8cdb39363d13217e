#pragma once

#include <QLabel>
#include <functional>

// A value label of the details panel that can be dragged into another program: pressing a mouse
// button on it and moving the mouse beyond the platform's drag distance hands the value over as plain
// text. The value is asked for only then, so a secret is decrypted for the drag alone.
class DragValueLabel : public QLabel
{
    Q_OBJECT
public:
    explicit DragValueLabel(QWidget* parent = nullptr);

    // Gives the value to drag; an empty value starts no drag.
    void setDragValue(std::function<QString()> value) { m_value = std::move(value); }
    // The field the value belongs to: a screen reader says it before the value, and "hidden" for a
    // value shown masked.
    void setFieldName(const QString& name) { m_fieldName = name; }
    QString fieldName() const { return m_fieldName; }
    // What a screen reader says for the label.
    QString spokenText() const;

    // The value a drag started now would carry.
    QString dragValue() const { return m_value && !text().isEmpty() ? m_value() : QString(); }
    // The payload a drag of this label carries (also for tests).
    static class QMimeData* MakeDragData(const QString& value);

Q_SIGNALS:
    // A drag has ended, whatever its result.
    void dragged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<QString()> m_value;
    QString m_fieldName;
    QPoint m_pressedAt;
    bool m_pressed = false;
};
