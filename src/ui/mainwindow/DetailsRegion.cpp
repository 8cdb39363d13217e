#include "ui/mainwindow/DetailsRegion.h"

#include "app/Language.h"
#include "ui/common/AppLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel* titleLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 1.2 : 11);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

QToolButton* copyButton(const QString& icon, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(CommandIcon(icon));
    button->setAutoRaise(true);
    button->setEnabled(false);
    return button;
}

} // namespace

TDetailsRegion::TDetailsRegion(QWidget* parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("DetailsRegion"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);

    pDetails = new QWidget(this);
    pDetails->setObjectName(QStringLiteral("pDetails"));
    lTitle = titleLabel(pDetails);
    lURL = new QLabel(pDetails);
    lURL->setWordWrap(true);
    QPalette link = lURL->palette();
    link.setColor(QPalette::WindowText, link.color(QPalette::Link));
    lURL->setPalette(link);
    bUsernameToClipboard = copyButton(QStringLiteral("copy-username"), pDetails);
    bPasswordToClipboard = copyButton(QStringLiteral("copy-password"), pDetails);
    bShowPassword = new QPushButton(QStringLiteral("Show"), pDetails);
    bShowPassword->setEnabled(false);
    lNotes = new QLabel(QStringLiteral("Notes:"), pDetails);
    mComment = new QPlainTextEdit(pDetails);
    mComment->setReadOnly(true);
    mComment->setFrameShape(QFrame::NoFrame);
    mComment->setBackgroundVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bUsernameToClipboard);
    buttons->addWidget(bPasswordToClipboard);
    buttons->addStretch(1);
    buttons->addWidget(bShowPassword);

    auto* entry = new QVBoxLayout(pDetails);
    entry->setContentsMargins(10, 10, 8, 8);
    entry->addWidget(lTitle);
    entry->addWidget(lURL);
    entry->addSpacing(8);
    entry->addLayout(buttons);
    entry->addSpacing(8);
    entry->addWidget(lNotes);
    entry->addWidget(mComment, 1);

    pDetailsCard = new QWidget(this);
    pDetailsCard->setObjectName(QStringLiteral("pDetailsCard"));
    lCardTitle = titleLabel(pDetailsCard);
    bShowPIN = new QPushButton(QStringLiteral("Show"), pDetailsCard);
    bShowPIN->setEnabled(false);
    auto* card = new QVBoxLayout(pDetailsCard);
    card->setContentsMargins(10, 10, 8, 8);
    card->addWidget(lCardTitle);
    card->addWidget(bShowPIN, 0, Qt::AlignRight);
    card->addStretch(1);

    addWidget(pDetails);
    addWidget(pDetailsCard);
    setMinimumWidth(120);
}

void TDetailsRegion::showCardDetails(bool cards)
{
    setCurrentWidget(cards ? pDetailsCard : pDetails);
}

void TDetailsRegion::TranslateForm()
{
    bShowPassword->setText(GetLangText(34));
    bShowPIN->setText(GetLangText(34));
    bUsernameToClipboard->setToolTip(GetLangText(49));
    bPasswordToClipboard->setToolTip(GetLangText(50));
    lNotes->setText(GetLangText(31) + QLatin1Char(':'));
}
