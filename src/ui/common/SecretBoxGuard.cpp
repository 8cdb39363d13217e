#include "ui/common/SecretBoxGuard.h"

#include "db/DecryptionCache.h"
#include "security/UnsharedText.h"
#include "ui/common/SecretClipboard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <memory>

void SecretBoxGuard::Install(QLineEdit* box)
{
    box->installEventFilter(new SecretBoxGuard(box));
}

SecretBoxGuard::SecretBoxGuard(QLineEdit* box) : QObject(box), m_box(box) {}

void SecretBoxGuard::Wipe(QLineEdit* box)
{
    QString text = box->text();
    QString shown = box->displayText();
    WipeText(text);
    WipeText(shown);
    box->clear();
}

SecretBoxHold::SecretBoxHold(const QLineEdit* box) : m_text(box->text()), m_display(box->displayText()) {}

SecretBoxHold::~SecretBoxHold()
{
    // Still shared: the box keeps it, and wipes or replaces it later. Not shared: only this holds it.
    WipeUnsharedText(m_text);
    WipeUnsharedText(m_display);
}

void SecretBoxGuard::copySelection(bool cut)
{
    // A masked box gives nothing away, as the box itself would not.
    if (!m_box->hasSelectedText() || m_box->echoMode() != QLineEdit::Normal)
        return;
    SecretClipboard::instance().copy(m_box->selectedText());
    if (cut && !m_box->isReadOnly()) {
        const SecretBoxHold hold(m_box);
        m_box->del();
    }
}

void SecretBoxGuard::takeBackSelection()
{
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard->supportsSelection() || !clipboard->ownsSelection())
        return;
    const QMimeData* data = clipboard->mimeData(QClipboard::Selection);
    if (data && data->hasText() && !data->text().isEmpty() && data->text() == m_box->selectedText())
        clipboard->clear(QClipboard::Selection);
}

void SecretBoxGuard::showMenu(const QPoint& globalPos)
{
    std::unique_ptr<QMenu> menu(m_box->createStandardContextMenu());
    for (QAction* action : menu->actions()) {
        // The box's own actions, known by name where Qt gives one, else by the caption Qt gives them.
        const QString caption = action->text().section(QLatin1Char('\t'), 0, 0);
        const bool copy =
            action->objectName() == QLatin1String("edit-copy") || caption == QLineEdit::tr("&Copy");
        const bool cut =
            action->objectName() == QLatin1String("edit-cut") || caption == QLineEdit::tr("Cu&t");
        if (!copy && !cut)
            continue;
        action->disconnect();
        connect(action, &QAction::triggered, this, [this, cut] { copySelection(cut); });
    }
    {
        // Delete, Paste and Undo of the menu change the box too.
        const SecretBoxHold hold(m_box);
        menu->exec(globalPos);
    }
    takeBackSelection();
}

bool SecretBoxGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_box || m_forwarding)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool copy = key->matches(QKeySequence::Copy);
        const bool cut = key->matches(QKeySequence::Cut);
        if (copy || cut) {
            if (event->type() == QEvent::KeyPress)
                copySelection(cut);
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::ContextMenu:
        showMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    default:
        break;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    // Focus by Tab selects the whole text, and leaving the box deselects it: each lays out a new copy.
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // The box publishes its selection while it handles these: let it, then take it back at once.
        m_forwarding = true;
        bool handled = false;
        {
            const SecretBoxHold hold(m_box);
            handled = QCoreApplication::sendEvent(m_box, event);
        }
        m_forwarding = false;
        takeBackSelection();
        Q_UNUSED(handled);
        return true;
    }
    default:
        return false;
    }
}
