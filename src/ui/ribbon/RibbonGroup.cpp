#include "ui/ribbon/RibbonGroup.h"

#include <QAction>
#include <QActionEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const int kIconSize = 32;
const int kMaxCaptionWidth = 76;
// Folded captions are split at a blank once they are wider than the icon and a little more.
const int kFoldedCaptionWidth = 40;
const int kGroupMargin = 4;
const int kTightGroupMargin = 1;
// The corner arrow of a button whose whole face opens a menu, with a little air on its left.
const int kMenuArrowRoom = 15;
} // namespace

RibbonButton::RibbonButton(QAction* action, QWidget* parent)
    : QToolButton(parent), m_captionWidth(kMaxCaptionWidth)
{
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(kIconSize, kIconSize));
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setMinimumWidth(48);
    setDefaultAction(action);
    updateCaption();
}

QString RibbonButton::WrapCaption(const QString& caption, const QFontMetrics& metrics, int maxWidth)
{
    const QString plain = caption;
    if (metrics.horizontalAdvance(plain) <= maxWidth || !plain.contains(QLatin1Char(' ')))
        return plain + QLatin1Char('\n');
    int best = -1;
    for (int i = 0; i < plain.size(); ++i) {
        if (plain[i] == QLatin1Char(' ') &&
            (best < 0 || qAbs(i - plain.size() / 2) < qAbs(best - plain.size() / 2)))
            best = i;
    }
    return plain.left(best) + QLatin1Char('\n') + plain.mid(best + 1);
}

void RibbonButton::DropHighlightAfterMenu(QToolButton* button, QMenu* menu)
{
    if (!menu)
        return;
    QObject::connect(menu, &QMenu::aboutToHide, button, [button] {
        // After the menu's own handling of the closing click.
        QTimer::singleShot(0, button, [button] {
            if (button->rect().contains(button->mapFromGlobal(QCursor::pos())))
                return;
            button->setAttribute(Qt::WA_UnderMouse, false);
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(button, &leave);
            button->setDown(false);
            button->update();
        });
    });
}

QSize RibbonButton::sizeHint() const
{
    // Qt pads a caption by a blank on either side on top of the style's padding. One blank is air
    // enough (the style measures the lines a little wider than the font metrics do on some screens);
    // the second cost a German ribbon a group at the default width.
    const QSize hint = QToolButton::sizeHint();
    const QFontMetrics metrics = fontMetrics();
    const QStringList lines = text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int textWidth = 0;
    for (const QString& line : lines)
        textWidth = qMax(textWidth, metrics.horizontalAdvance(line));
    const int blank = metrics.horizontalAdvance(QLatin1Char(' '));
    const int overhead = hint.width() - qMax(iconSize().width(), textWidth + 2 * blank);
    int width = qMax(iconSize().width(), textWidth + blank) + overhead;
    // The arrow of a menu button sits in its lower right corner: the centred last line stays clear
    // of it.
    const bool hasMenu = menu() || (defaultAction() && defaultAction()->menu());
    if (hasMenu && popupMode() == QToolButton::InstantPopup)
        width = qMax(width, metrics.horizontalAdvance(lines.value(lines.size() - 1)) + 2 * kMenuArrowRoom);
    return QSize(width, hint.height());
}

void RibbonButton::actionEvent(QActionEvent* event)
{
    QToolButton::actionEvent(event);
    if (event->type() == QEvent::ActionChanged || event->type() == QEvent::ActionAdded)
        updateCaption();
}

void RibbonButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateCaption();
}

void RibbonButton::setCaptionWidth(int maxWidth)
{
    if (maxWidth == m_captionWidth)
        return;
    m_captionWidth = maxWidth;
    updateCaption();
}

void RibbonButton::updateCaption()
{
    if (!defaultAction())
        return;
    // Every caption takes two lines, so that the icons of a group stand in one row.
    const QString caption = WrapCaption(defaultAction()->iconText(), fontMetrics(), m_captionWidth);
    setText(caption);
    // A screen reader says the caption as one line.
    setAccessibleName(defaultAction()->iconText());
}

RibbonGroup::RibbonGroup(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    m_buttons = new QHBoxLayout;
    m_buttons->setContentsMargins(2, 2, 2, 0);
    m_buttons->setSpacing(1);
    m_caption = new QLabel(this);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setObjectName(QStringLiteral("RibbonGroupCaption"));

    m_collapsedMenu = new QMenu(this);
    m_collapsedButton = new QToolButton(this);
    m_collapsedButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_collapsedButton->setIconSize(QSize(kIconSize, kIconSize));
    m_collapsedButton->setAutoRaise(true);
    m_collapsedButton->setPopupMode(QToolButton::InstantPopup);
    m_collapsedButton->setMenu(m_collapsedMenu);
    RibbonButton::DropHighlightAfterMenu(m_collapsedButton, m_collapsedMenu);
    m_collapsedButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_collapsedButton->hide();
    m_buttons->addWidget(m_collapsedButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kGroupMargin, 0, kGroupMargin, 2);
    layout->setSpacing(0);
    layout->addLayout(m_buttons, 1);
    layout->addWidget(m_caption);
}

RibbonButton* RibbonGroup::addAction(QAction* action, QMenu* dropDown)
{
    auto* button = new RibbonButton(action, this);
    if (dropDown) {
        button->setMenu(dropDown);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    } else if (action->menu()) {
        button->setPopupMode(QToolButton::InstantPopup);
        button->updateCaption();
    }
    RibbonButton::DropHighlightAfterMenu(button, dropDown ? dropDown : action->menu());
    m_buttons->addWidget(button);
    m_largeButtons << button;
    m_commands << action;
    m_collapsedMenu->addAction(action);
    if (m_collapsedButton->icon().isNull())
        m_collapsedButton->setIcon(action->icon());
    return button;
}

void RibbonGroup::setCaption(const QString& caption)
{
    m_caption->setText(caption);
    m_collapsedButton->setText(RibbonButton::WrapCaption(caption, fontMetrics(), kMaxCaptionWidth));
}

QString RibbonGroup::caption() const
{
    return m_caption->text();
}

void RibbonGroup::setDensity(Density density)
{
    if (density == m_density)
        return;
    m_density = density;
    for (RibbonButton* button : m_largeButtons) {
        button->setCaptionWidth(density == Normal ? kMaxCaptionWidth : kFoldedCaptionWidth);
        // Tight buttons lose their side padding (a split button keeps room for its arrow).
        if (density != Tight)
            button->setStyleSheet(QString());
        else if (button->popupMode() == QToolButton::MenuButtonPopup)
            button->setStyleSheet(QStringLiteral("padding-left: 1px;"));
        else
            button->setStyleSheet(QStringLiteral("padding-left: 1px; padding-right: 1px;"));
    }
    const int margin = density == Tight ? kTightGroupMargin : kGroupMargin;
    layout()->setContentsMargins(margin, 0, margin, 2);
    m_buttons->setContentsMargins(density == Tight ? 0 : 2, 2, density == Tight ? 0 : 2, 0);
}

void RibbonGroup::setCollapsed(bool collapsed)
{
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    for (RibbonButton* button : m_largeButtons)
        button->setVisible(!collapsed);
    m_collapsedButton->setVisible(collapsed);
}

int RibbonGroup::expandedWidth() const
{
    const QMargins outer = layout()->contentsMargins();
    const QMargins inner = m_buttons->contentsMargins();
    int width = outer.left() + outer.right() + inner.left() + inner.right();
    for (RibbonButton* button : m_largeButtons)
        width += button->sizeHint().width() + 1;
    return qMax(width, m_caption->sizeHint().width() + outer.left() + outer.right());
}
