/*
 * Asks whether a named program may use a list of keyring items and reports the choice through the
 * answered signal. Two accept-role buttons and one reject-role button each call answer(), which
 * also closes the dialog; a reject by Esc or closing the window counts as Deny.
 */
#include "ui/secretservice/KeyringAccessDialog.h"

#include "app/Language.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TKeyringAccessDialog::TKeyringAccessDialog(const QString& program, const QStringList& labels, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("KeyringAccess_frm"));
    setWindowTitle(GetLangText(807));
    auto* layout = new QVBoxLayout(this);
    // A fallback text stands in for an empty program name.
    auto* question = new QLabel(GetLangTextFmt(808, program.isEmpty() ? GetLangText(812) : program), this);
    question->setObjectName(QStringLiteral("lQuestion"));
    // Plain text, so markup in the program name or the item labels is shown as typed.
    question->setTextFormat(Qt::PlainText);
    question->setWordWrap(true);
    layout->addWidget(question);
    // One bulleted line per label.
    auto* items = new QLabel(QStringLiteral("• ") + labels.join(QStringLiteral("\n• ")), this);
    items->setObjectName(QStringLiteral("lItems"));
    items->setTextFormat(Qt::PlainText);
    layout->addWidget(items);

    auto* buttons = new QDialogButtonBox(this);
    bAllowOnce = buttons->addButton(GetLangText(809), QDialogButtonBox::AcceptRole);
    bAllowAlways = buttons->addButton(GetLangText(810), QDialogButtonBox::AcceptRole);
    bDeny = buttons->addButton(GetLangText(811), QDialogButtonBox::RejectRole);
    bAllowOnce->setObjectName(QStringLiteral("bAllowOnce"));
    bAllowAlways->setObjectName(QStringLiteral("bAllowAlways"));
    bDeny->setObjectName(QStringLiteral("bDeny"));
    // Deny is the default and has the focus: an Enter typed by a user busy elsewhere gives nothing away.
    bAllowOnce->setAutoDefault(false);
    bAllowAlways->setAutoDefault(false);
    bDeny->setDefault(true);
    bDeny->setFocus();
    layout->addWidget(buttons);
    connect(bAllowOnce, &QPushButton::clicked, this,
            [this] { answer(SecretServiceHost::Answer::AllowOnce); });
    connect(bAllowAlways, &QPushButton::clicked, this,
            [this] { answer(SecretServiceHost::Answer::AllowAlways); });
    connect(bDeny, &QPushButton::clicked, this, [this] { answer(SecretServiceHost::Answer::Deny); });
    // The dialog deletes itself once closed, so its owner must not keep a plain pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
}

void TKeyringAccessDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The button box makes its first accept button the default as it shows: Deny takes it back.
    bDeny->setDefault(true);
    bDeny->setFocus();
}

// Esc and closing the window arrive here and count as Deny.
void TKeyringAccessDialog::reject()
{
    answer(SecretServiceHost::Answer::Deny);
}

void TKeyringAccessDialog::answer(SecretServiceHost::Answer given)
{
    // Only the first answer is emitted, so the receiver's callback runs at most once even if a
    // later reject follows a click.
    if (!m_answered) {
        m_answered = true;
        Q_EMIT answered(given);
    }
    // Deny ends the dialog as Rejected; both allow answers end it as Accepted.
    QDialog::done(given == SecretServiceHost::Answer::Deny ? Rejected : Accepted);
}
