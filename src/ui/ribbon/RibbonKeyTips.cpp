/*
 * Shows a small letter label over each enabled, visible tool button in the ribbon's window and
 * runs the matching button when that key is typed. An application-wide event filter watches for
 * Alt pressed and released with no other key between, and that toggles the tips. targets()
 * collects and orders the buttons, AssignTips() gives each a distinct key, and show() places one
 * QLabel per button and records it in m_tips. While m_tips is non-empty, the next key press, mouse
 * press, window deactivation or window resize removes every label through hide().
 */
#include "ui/ribbon/RibbonKeyTips.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace {

// What a button says, without mnemonic marks and line breaks; its hint when it shows no text.
QString captionOf(const QToolButton* button)
{
    // Prefers the default action's text, so a button shows its action's full name rather than the
    // wrapped two-line caption.
    QString text = button->defaultAction() ? button->defaultAction()->text() : button->text();
    if (text.trimmed().isEmpty())
        text = button->toolTip();
    // A doubled ampersand stands for a literal one: it is parked on a control character while the
    // single mnemonic marks are removed, then restored, so "&Open" becomes "Open" and "Save &&
    // Close" becomes "Save & Close".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    // Also turns the line break of a wrapped caption into a single space.
    return text.simplified();
}

bool isQuickAccess(const QToolButton* button)
{
    // Walks every ancestor, so a button nested at any depth inside the quick access toolbar
    // counts.
    for (const QWidget* w = button->parentWidget(); w; w = w->parentWidget()) {
        if (w->objectName() == QLatin1String("tbQuickAccessToolbar"))
            return true;
    }
    return false;
}

} // namespace

RibbonKeyTips::RibbonKeyTips(QWidget* ribbon) : QObject(ribbon), m_ribbon(ribbon)
{
    // Filtering the whole application sees key events at whichever widget has the focus;
    // inRibbonWindow() narrows this to the ribbon's window.
    qApp->installEventFilter(this);
}

// Example with nothing numbered: "Save" takes S; in "Search" the word start S is taken, so the
// second pass gives E; "Copy" takes C. Only the first nine numbered captions get the digits 1 to
// 9, in order; any later numbered caption is given a letter.
QStringList RibbonKeyTips::AssignTips(const QStringList& captions, const QList<bool>& numbered)
{
    QStringList keys;
    QStringList used;
    auto take = [&](const QString& key) {
        used << key;
        keys << key;
    };
    int digit = 1;
    for (int i = 0; i < captions.size(); ++i) {
        if (i < numbered.size() && numbered[i] && digit <= 9) {
            take(QString::number(digit++));
            continue;
        }
        // Upper case, to match the typed text, which the key handler also turns to upper case.
        const QString caption = captions[i].toUpper();
        QString key;
        // Word starts first, then any letter of the caption.
        for (int pass = 0; pass < 2 && key.isEmpty(); ++pass) {
            for (int c = 0; c < caption.size() && key.isEmpty(); ++c) {
                // A word starts at the first character or after any character that is neither a
                // letter nor a digit.
                const bool wordStart = c == 0 || !caption[c - 1].isLetterOrNumber();
                const QString letter(caption[c]);
                if (caption[c].isLetter() && (pass == 1 || wordStart) && !used.contains(letter))
                    key = letter;
            }
        }
        // Falls back to the first free letter from A to Z when none of the caption's own letters
        // is free.
        for (char c = 'A'; c <= 'Z' && key.isEmpty(); ++c) {
            if (!used.contains(QString(QLatin1Char(c))))
                key = QString(QLatin1Char(c));
        }
        // More than 26 commands without a free letter: two letters.
        if (key.isEmpty())
            key = QStringLiteral("Z%1").arg(i);
        take(key);
    }
    return keys;
}

// Requiring the same window leaves out buttons inside child widgets that are windows of their own.
QList<QToolButton*> RibbonKeyTips::targets() const
{
    QList<QToolButton*> buttons;
    if (!m_ribbon)
        return buttons;
    for (QToolButton* button : m_ribbon->findChildren<QToolButton*>()) {
        if (button->isVisibleTo(m_ribbon->window()) && button->isEnabled() &&
            button->window() == m_ribbon->window())
            buttons << button;
    }
    // In the order they stand: top to bottom, left to right, the quick access toolbar first.
    std::stable_sort(buttons.begin(), buttons.end(), [this](QToolButton* a, QToolButton* b) {
        if (isQuickAccess(a) != isQuickAccess(b))
            return isQuickAccess(a);
        const QPoint pa = a->mapTo(m_ribbon, QPoint(0, 0));
        const QPoint pb = b->mapTo(m_ribbon, QPoint(0, 0));
        // Tops are grouped into 16-pixel rows, so buttons at y 3 and y 10 count as one row and are
        // ordered by x.
        return pa.y() / 16 != pb.y() / 16 ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return buttons;
}

QString RibbonKeyTips::tipOf(const QToolButton* button) const
{
    for (const Tip& tip : m_tips) {
        if (tip.button == button)
            return tip.key;
    }
    return QString();
}

void RibbonKeyTips::show()
{
    // Clears the labels of an earlier call first, so calling show twice never leaves stale labels
    // behind.
    hide();
    if (!m_ribbon || !m_ribbon->isVisible())
        return;
    const QList<QToolButton*> buttons = targets();
    QStringList captions;
    QList<bool> numbered;
    for (QToolButton* button : buttons) {
        captions << captionOf(button);
        numbered << isQuickAccess(button);
    }
    const QStringList keys = AssignTips(captions, numbered);
    QWidget* window = m_ribbon->window();
    for (int i = 0; i < buttons.size(); ++i) {
        // The labels are children of the window, not of the buttons, so they can lie over a
        // button's edge without being clipped.
        auto* label = new QLabel(keys[i], window);
        label->setObjectName(QStringLiteral("KeyTip"));
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setAutoFillBackground(true);
        label->setBackgroundRole(QPalette::ToolTipBase);
        label->setForegroundRole(QPalette::ToolTipText);
        label->setAlignment(Qt::AlignCenter);
        label->setMargin(1);
        label->adjustSize();
        // Never narrower than it is tall, so a one-letter tip is at least square.
        label->resize(qMax(label->width(), label->height()), label->height());
        // At the lower right corner of the icon, where it covers no caption.
        QToolButton* button = buttons[i];
        const QRect face(button->mapTo(window, QPoint(0, 0)), button->size());
        // A button without an icon counts as having a zero-sized icon, so its tip is placed from
        // its face alone.
        const QSize icon = button->icon().isNull() ? QSize(0, 0) : button->iconSize();
        QPoint at;
        if (button->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
            at = QPoint(face.center().x() + icon.width() / 2 - label->width() / 2,
                        face.top() + 4 + icon.height() - label->height());
        else if (!icon.isEmpty())
            at = QPoint(face.left() + 3 + icon.width() - label->width() / 2,
                        face.bottom() - label->height() / 2);
        else
            at = QPoint(face.center().x() - label->width() / 2, face.bottom() - label->height() / 2);
        // Keeps the label inside the window: with a window 800 wide and a label 20 wide, x is held
        // between 0 and 780.
        at.setX(qBound(0, at.x(), window->width() - label->width()));
        at.setY(qBound(0, at.y(), window->height() - label->height()));
        label->move(at);
        label->show();
        label->raise();
        m_tips.push_back({buttons[i], keys[i], label});
    }
}

// Emptying m_tips is what makes isShown() false.
void RibbonKeyTips::hide()
{
    for (Tip& tip : m_tips)
        delete tip.label;
    m_tips.clear();
}

void RibbonKeyTips::run(QToolButton* button)
{
    // After the key event is done: a command may open a modal dialog or a menu.
    QTimer::singleShot(0, button, [button] {
        if (!button->isEnabled())
            return;
        // A button whose face opens a menu gets its menu; any other gets a click, which runs the
        // main action of a split button, not its drop-down.
        if (button->menu() && button->popupMode() == QToolButton::InstantPopup)
            button->showMenu();
        else
            button->click();
    });
}

bool RibbonKeyTips::inRibbonWindow(QObject* watched) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // Also false while the ribbon is hidden, so keys then pass through untouched.
    return m_ribbon && widget && widget->window() == m_ribbon->window() && m_ribbon->isVisible();
}

// m_altAlone is set by an Alt press and cleared by any other key press, so only an Alt released
// with no key typed between toggles the tips; Alt+F does not.
bool RibbonKeyTips::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (!inRibbonWindow(watched))
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        // A held key is swallowed while tips are shown, so its repeats do not reach the focused
        // widget.
        if (key->isAutoRepeat())
            return isShown();
        if (key->key() == Qt::Key_Alt) {
            m_altAlone = true;
            break;
        }
        m_altAlone = false;
        if (!isShown())
            break;
        const QString typed = key->text().toUpper();
        QToolButton* chosen = nullptr;
        for (const Tip& tip : m_tips) {
            if (!typed.isEmpty() && tip.key == typed)
                chosen = tip.button;
        }
        // Any key press while tips are shown removes them, whether or not it matched.
        hide();
        if (chosen)
            run(chosen);
        // Esc and the keys that were meant for a tip go no further.
        return chosen || key->key() == Qt::Key_Escape || !typed.trimmed().isEmpty();
    }
    case QEvent::KeyRelease: {
        if (!inRibbonWindow(watched))
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Alt || key->isAutoRepeat())
            break;
        const bool alone = m_altAlone;
        m_altAlone = false;
        if (!alone)
            break;
        if (isShown())
            hide();
        else
            show();
        // The release that toggled the tips is consumed.
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::WindowDeactivate:
        m_altAlone = false;
        if (isShown() && inRibbonWindow(watched))
            hide();
        break;
    // A resize of the window would leave labels placed in old window coordinates, so they are
    // removed.
    case QEvent::Resize:
        if (isShown() && m_ribbon && watched == m_ribbon->window())
            hide();
        break;
    default:
        break;
    }
    return false;
}
