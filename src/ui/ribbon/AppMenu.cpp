#include "ui/ribbon/AppMenu.h"

#include "ui/common/AppLook.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaObject>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

AppMenu::AppMenu(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("appmenuPellora"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);

    m_entries = new QVBoxLayout;
    m_entries->setContentsMargins(4, 4, 4, 4);
    m_entries->setSpacing(0);
    m_footerBox = new QFrame(this);
    m_footerBox->setAutoFillBackground(true);
    m_footer = new QHBoxLayout(m_footerBox);
    m_footer->setContentsMargins(6, 4, 6, 4);
    m_footer->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addLayout(m_entries);
    layout->addWidget(m_footerBox);
    applyColours();
}

void AppMenu::applyColours()
{
    const ThemeColours& theme = CurrentColours();
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, theme.border);
    colours.setColor(QPalette::Window, theme.panel);
    setPalette(colours);
    QPalette footerColours = m_footerBox->palette();
    footerColours.setColor(QPalette::Window, theme.window);
    m_footerBox->setPalette(footerColours);
    for (QFrame* line : m_lines) {
        QPalette lineColours = line->palette();
        lineColours.setColor(QPalette::WindowText, theme.border);
        line->setPalette(lineColours);
    }
    // The entries' captions are text, not lines: they take the theme's text colour.
    for (const auto& [button, command] : m_buttons) {
        QPalette buttonColours = button->palette();
        buttonColours.setColor(QPalette::ButtonText, theme.text);
        buttonColours.setColor(QPalette::WindowText, theme.text);
        button->setPalette(buttonColours);
    }
}

void AppMenu::showEvent(QShowEvent* event)
{
    // The theme may have changed since the menu was last open.
    applyColours();
    QFrame::showEvent(event);
}

QToolButton* AppMenu::makeButton(QAction* command, bool large)
{
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
    button->setFocusPolicy(Qt::TabFocus);
    if (large) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumWidth(260);
    }
    m_buttons.emplace_back(button, command);
    auto update = [this, button, command] {
        button->setIcon(command->icon());
        button->setToolTip(command->toolTip());
        button->setEnabled(command->isEnabled());
        button->setVisible(command->isVisible());
        updateMnemonics();
    };
    update();
    connect(command, &QAction::changed, button, update);
    // The menu closes before the command runs, so that a dialog it opens is not under a popup.
    connect(button, &QToolButton::clicked, this, [this, button, command] {
        // A sub-menu opens under its entry, where the user's eye and pointer are.
        const QPoint below = button->mapToGlobal(QPoint(0, button->height()));
        close();
        if (QMenu* menu = command->menu())
            menu->popup(below);
        else
            QMetaObject::invokeMethod(command, &QAction::trigger, Qt::QueuedConnection);
    });
    return button;
}

void AppMenu::addCommand(QAction* command)
{
    m_entries->addWidget(makeButton(command, true));
}

void AppMenu::addSeparator()
{
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    m_lines.push_back(line);
    m_entries->addWidget(line);
    applyColours();
}

void AppMenu::addFooterCommand(QAction* command)
{
    QToolButton* button = makeButton(command, false);
    button->setAutoRaise(false);
    m_footer->addWidget(button);
}

void AppMenu::popup(QWidget* below)
{
    adjustSize();
    move(below->mapToGlobal(QPoint(0, below->height())));
    show();
    // Opened from the keyboard, the menu goes on with it: the first entry has the focus.
    for (const auto& [button, command] : m_buttons) {
        if (button->isVisible() && button->isEnabled()) {
            button->setFocus(Qt::PopupFocusReason);
            break;
        }
    }
}

void AppMenu::keyPressEvent(QKeyEvent* event)
{
    // As in any menu: the underlined letter alone chooses an entry, the arrows move between them.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::AltModifier | Qt::KeypadModifier);
    const QString typed = event->text().toLower();
    if (modifiers == Qt::NoModifier && typed.size() == 1 && typed.at(0).isLetterOrNumber()) {
        for (const auto& [button, command] : m_buttons) {
            const int mark = button->text().indexOf(QRegularExpression(QStringLiteral("(?<!&)&(?!&)")));
            if (mark >= 0 && button->text().at(mark + 1).toLower() == typed.at(0) && button->isVisible() &&
                button->isEnabled()) {
                button->click();
                return;
            }
        }
    }
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        focusNextPrevChild(event->key() == Qt::Key_Down);
        return;
    }
    QFrame::keyPressEvent(event);
}

void AppMenu::updateMnemonics()
{
    // Each entry gets the first letter of its caption that no entry above it took, so that every
    // entry is one key away in any language.
    QSet<QChar> taken;
    for (const auto& [button, command] : m_buttons) {
        // The command's caption has its ampersands doubled; the plain caption is what is shown.
        const QString caption = QString(command->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
        QString text = QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
        for (int i = 0; i < caption.size(); ++i) {
            const QChar letter = caption.at(i).toLower();
            if (!letter.isLetterOrNumber() || taken.contains(letter))
                continue;
            taken.insert(letter);
            // The position in the escaped text: every ampersand before it was doubled.
            const int at = i + int(caption.left(i).count(QLatin1Char('&')));
            text.insert(at, QLatin1Char('&'));
            break;
        }
        button->setText(text);
    }
}
