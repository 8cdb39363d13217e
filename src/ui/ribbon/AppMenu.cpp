#include "ui/ribbon/AppMenu.h"

#include "ui/common/AppLook.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QMetaObject>
#include <QToolButton>
#include <QVBoxLayout>

AppMenu::AppMenu(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("appmenuPellora"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Look::Border());
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);

    m_entries = new QVBoxLayout;
    m_entries->setContentsMargins(4, 4, 4, 4);
    m_entries->setSpacing(0);
    auto* footerBox = new QFrame(this);
    footerBox->setAutoFillBackground(true);
    QPalette footerColours = footerBox->palette();
    footerColours.setColor(QPalette::Window, Look::Chrome());
    footerBox->setPalette(footerColours);
    m_footer = new QHBoxLayout(footerBox);
    m_footer->setContentsMargins(6, 4, 6, 4);
    m_footer->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addLayout(m_entries);
    layout->addWidget(footerBox);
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
    auto update = [button, command] {
        button->setIcon(command->icon());
        button->setText(command->text());
        button->setToolTip(command->toolTip());
        button->setEnabled(command->isEnabled());
        button->setVisible(command->isVisible());
    };
    update();
    connect(command, &QAction::changed, button, update);
    // The menu closes before the command runs, so that a dialog it opens is not under a popup.
    connect(button, &QToolButton::clicked, this, [this, button, command] {
        const QPoint right = button->mapToGlobal(QPoint(button->width(), 0));
        close();
        if (QMenu* menu = command->menu())
            menu->popup(right);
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
    QPalette colours = line->palette();
    colours.setColor(QPalette::WindowText, Look::Border());
    line->setPalette(colours);
    m_entries->addWidget(line);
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
}
