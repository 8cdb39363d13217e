/*
 * Rewrites single printable key presses in line edits through AutoFormatKey. Install puts one
 * filter on each edit, and eventFilter asks AutoFormatKey which character belongs at the caret.
 * When the answer differs from the typed character, the filter inserts it and swallows the key.
 * Otherwise the key goes on to the edit unchanged.
 */
#include "ui/widgets/AutoFormatFilter.h"

#include "app/TextFormat.h"

#include <QKeyEvent>
#include <QLineEdit>

// Each filter's parent is the edit it watches, so Qt deletes the filter together with that edit.
void AutoFormatFilter::Install(std::initializer_list<QLineEdit*> edits)
{
    for (QLineEdit* edit : edits)
        edit->installEventFilter(new AutoFormatFilter(edit));
}

bool AutoFormatFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* edit = qobject_cast<QLineEdit*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    // Only a lone printable character without Ctrl or Alt reaches the rule. Shortcuts, Backspace,
    // arrows and key text longer than one character go to the edit untouched.
    if (!edit || edit->isReadOnly() || typed.size() != 1 || !typed[0].isPrint() ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return QObject::eventFilter(watched, event);
    // A selection is replaced by the key: the rule looks at the text in front of it.
    const int caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const QChar formatted = AutoFormatKey(edit->text(), typed[0], caret);
    if (formatted == typed[0])
        return QObject::eventFilter(watched, event);
    edit->insert(QString(formatted));
    // Returning true stops the original key, so the typed character is not inserted a second time.
    return true;
}
