/*
 * Shows a row of small buttons, one per added command, ending in a drop-down button whose menu has
 * a checkable toggle per command. Each Entry ties a command to its button and toggle. The toggle's
 * checked state drives the button's visibility, and setCommandShown and isCommandShown work only
 * through it.
 */
#include "ui/ribbon/QuickAccessBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

QuickAccessBar::QuickAccessBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tbQuickAccessToolbar"));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(4, 1, 4, 1);
    m_layout->setSpacing(1);
    m_menu = new QMenu(this);
    // Every toggle is inserted above this separator, so entries added later to customizeMenu()
    // stay below the commands.
    m_commandsEnd = m_menu->addSeparator();
    m_customize = new QToolButton(this);
    m_customize->setArrowType(Qt::DownArrow);
    m_customize->setAutoRaise(true);
    m_customize->setPopupMode(QToolButton::InstantPopup);
    m_customize->setMenu(m_menu);
    m_customize->setFocusPolicy(Qt::NoFocus);
    m_customize->setFixedSize(18, 22);
    m_layout->addWidget(m_customize);
    m_layout->addStretch(1);
    connect(m_menu, &QMenu::aboutToShow, this, &QuickAccessBar::aboutToShowMenu);
}

void QuickAccessBar::addCommand(QAction* command, bool shown)
{
    auto* button = new QToolButton(this);
    button->setDefaultAction(command);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    button->setFocusPolicy(Qt::NoFocus);
    button->setVisible(shown);
    // Inserting at m_entries.size() puts buttons before the customize button and stretch, in the
    // order added: the third command lands at index 2.
    m_layout->insertWidget(m_entries.size(), button);

    // The menu entry follows the command's caption in every language.
    auto* toggle = new QAction(command->text(), m_menu);
    toggle->setCheckable(true);
    toggle->setChecked(shown);
    m_menu->insertAction(m_commandsEnd, toggle);
    connect(command, &QAction::changed, toggle, [toggle, command] { toggle->setText(command->text()); });
    connect(toggle, &QAction::toggled, button, &QToolButton::setVisible);
    m_entries << Entry{command, button, toggle};
}

void QuickAccessBar::setCommandShown(QAction* command, bool shown)
{
    // addCommand does not check for duplicates, so every entry for the command is set here.
    for (const Entry& entry : std::as_const(m_entries)) {
        if (entry.command == command)
            entry.toggle->setChecked(shown);
    }
}

bool QuickAccessBar::isCommandShown(QAction* command) const
{
    for (const Entry& entry : m_entries) {
        if (entry.command == command)
            return entry.toggle->isChecked();
    }
    return false;
}

bool QuickAccessBar::hasCommand(QAction* command) const
{
    for (const Entry& entry : m_entries) {
        if (entry.command == command)
            return true;
    }
    return false;
}

void QuickAccessBar::setCustomizeHint(const QString& text)
{
    m_customize->setToolTip(text);
}
