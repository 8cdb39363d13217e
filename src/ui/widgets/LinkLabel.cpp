/*
 * A label styled as a link. It underlines itself while the mouse is over it or it has focus, and
 * emits clicked on a left release inside it or on Space, Return or Enter. The enter, leave,
 * focus-in and focus-out handlers each work out the underline from the other state, so the
 * underline goes away only when the mouse is out and the focus is gone.
 */
#include "ui/widgets/LinkLabel.h"

#include "ui/theme/ThemeRole.h"

#include <QKeyEvent>
#include <QMouseEvent>

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    // Tab focus only: the label is reachable from the keyboard, but a mouse click does not give it
    // focus.
    setFocusPolicy(Qt::TabFocus);
    SetThemeRole(this, ThemeRole::Link);
}

void LinkLabel::setUnderlined(bool on)
{
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

void LinkLabel::enterEvent(QEnterEvent* event)
{
    setUnderlined(true);
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event)
{
    setUnderlined(hasFocus());
    QLabel::leaveEvent(event);
}

void LinkLabel::focusInEvent(QFocusEvent* event)
{
    setUnderlined(true);
    QLabel::focusInEvent(event);
}

void LinkLabel::focusOutEvent(QFocusEvent* event)
{
    setUnderlined(underMouse());
    QLabel::focusOutEvent(event);
}

void LinkLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // QLabel measures an empty label once and keeps that height when the font changes (touch mode
    // switched on or off): a text set for a moment makes it measure again.
    if (event->type() == QEvent::FontChange && text().isEmpty()) {
        // Setting a text and clearing it again makes QLabel measure the empty label in the new
        // font.
        setText(QStringLiteral(" "));
        setText(QString());
    }
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the label is no click, so pressing and then moving off the label cancels
    // it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT clicked();
        // Returning without calling the base handler keeps the key event accepted, so the key does
        // not go on to the parent widget.
        return;
    }
    QLabel::keyPressEvent(event);
}
