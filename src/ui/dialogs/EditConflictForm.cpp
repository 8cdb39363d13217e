/*
 * Builds the conflict question in code: a warning icon, a bold question and an explanation of the
 * choices, with texts that differ for a credit card. KeepMine and TakeTheirs end the dialog
 * through done with their enum values and Cancel through reject, so the dialog's result is always
 * one of the three Answer values.
 */
#include "ui/dialogs/EditConflictForm.h"

#include "app/Language.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TEditConflict_frm::TEditConflict_frm(bool card, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EditConflict_frm"));
    setWindowTitle(GetLangText(878));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    lQuestion = new QLabel(GetLangText(card ? 875 : 869), this);
    lQuestion->setWordWrap(true);
    QFont bold = lQuestion->font();
    bold.setBold(true);
    lQuestion->setFont(bold);
    lChoices = new QLabel(GetLangText(card ? 876 : 870), this);
    lChoices->setWordWrap(true);

    bKeepMine = new QPushButton(GetLangText(871), this);
    bTakeTheirs = new QPushButton(GetLangText(872), this);
    bCancel = new QPushButton(GetLangText(873), this);
    // Enter and Escape both only close the question: nothing is decided by a stray key.
    for (QPushButton* button : {bKeepMine, bTakeTheirs})
        button->setAutoDefault(false);
    bCancel->setDefault(true);

    auto* texts = new QVBoxLayout;
    texts->addWidget(lQuestion);
    texts->addWidget(lChoices);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bKeepMine);
    buttons->addWidget(bTakeTheirs);
    buttons->addWidget(bCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The minimum width gives the wrapped texts room beside the icon.
    setMinimumWidth(460);

    // The values 10 and 11 differ from Accepted and Rejected, so the caller can tell each answer
    // apart in the result.
    connect(bKeepMine, &QPushButton::clicked, this, [this] { done(KeepMine); });
    connect(bTakeTheirs, &QPushButton::clicked, this, [this] { done(TakeTheirs); });
    // Closing the window also rejects, which yields CancelAndLook as well.
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}
