/*
 * Adds a folder-icon action with the shortcut Ctrl+O at the trailing end of a line edit. Its
 * caption is language text 236, and its tooltip is that caption followed by the shortcut in the
 * platform's own notation.
 */
#include "ui/widgets/BrowseButton.h"

#include "app/Language.h"
#include "ui/common/AppLook.h"

#include <QAction>
#include <QLineEdit>

QAction* AddBrowseButton(QLineEdit* field)
{
    auto* button = new QAction(CommandIcon(QStringLiteral("folder")), QString(), field);
    button->setObjectName(QStringLiteral("bBrowse"));
    button->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    field->addAction(button, QLineEdit::TrailingPosition);
    TranslateBrowseButton(button);
    return button;
}

void TranslateBrowseButton(QAction* button)
{
    const QString caption = GetLangText(236);
    button->setText(caption);
    button->setToolTip(
        QStringLiteral("%1 (%2)").arg(caption, button->shortcut().toString(QKeySequence::NativeText)));
}
