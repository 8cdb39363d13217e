/*
 * A dialog that proposes a password for the entry editor. FormShow sets the length box from
 * StartLength and generates the first password, either when called directly or on the first
 * showEvent. After that, changes to the length or the character boxes generate a new password at
 * once, but only once m_shown is set. UpdateCharSetHint turns off Generate and OK while no
 * character set is chosen. OK copies the box's text into the target line edit.
 */
#include "ui/entry/GeneratePasswordForm.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "db/DbError.h"
#include "db/ItemReaders.h"
#include "ui/common/SecretBoxGuard.h"

#include <QFontDatabase>
#include <QLineEdit>

TGeneratePassword_frm::TGeneratePassword_frm(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    SecretBoxGuard::Install(ePassword);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    ePassword->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    TranslateForm();
    connect(bGenerateNew, &QPushButton::clicked, this, &TGeneratePassword_frm::bGenerateNewClick);
    connect(bOk, &QPushButton::clicked, this, &TGeneratePassword_frm::bOkClick);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A new length or another choice of characters gives a new proposal at once.
    connect(seLength, &QSpinBox::valueChanged, this, [this] {
        // Before FormShow has run, m_shown is false, so setting the start length generates
        // nothing.
        if (m_shown)
            bGenerateNewClick();
    });
    for (QCheckBox* box : {cbAlphaUpper, cbAlphaLower, cbNumeric, cbSigns})
        connect(box, &QCheckBox::toggled, this, [this] {
            UpdateCharSetHint();
            // Generate was just turned off by UpdateCharSetHint when the last box was cleared, so
            // clearing it leaves the old password and shows the hint.
            if (m_shown && bGenerateNew->isEnabled())
                bGenerateNewClick();
        });
    UpdateCharSetHint();
}

void TGeneratePassword_frm::UpdateCharSetHint()
{
    // Without a kind of character there is nothing to draw from: no password, and the reason shown.
    const PasswordCharSets sets = CharSets();
    const bool any = sets.upper || sets.lower || sets.digits || sets.signs;
    bGenerateNew->setEnabled(any);
    bOk->setEnabled(any);
    lNoCharSets->setVisible(!any);
}

void TGeneratePassword_frm::TranslateForm()
{
    setWindowTitle(GetLangText(37));
    lPassword->setText(GetLangText(70) + QLatin1Char(':'));
    lLength->setText(GetLangText(71) + QLatin1Char(':'));
    lCharsToUse->setText(GetLangText(72) + QLatin1Char(':'));
    bGenerateNew->setText(GetLangText(73));
    lNoCharSets->setText(GetLangText(465));
    bOk->setText(GetLangText(1));
    bCancel->setText(GetLangText(2));
}

PasswordCharSets TGeneratePassword_frm::CharSets() const
{
    PasswordCharSets sets;
    sets.upper = cbAlphaUpper->isChecked();
    sets.lower = cbAlphaLower->isChecked();
    sets.digits = cbNumeric->isChecked();
    sets.signs = cbSigns->isChecked();
    return sets;
}

int TGeneratePassword_frm::StartLength() const
{
    // A new entry has no history, so it starts at 16.
    if (FPelloraIndex < 0)
        return 16;
    try {
        std::vector<HistoryRow> history = ReadPasswordHistory(FPelloraIndex);
        // The first history row is taken as the latest password.
        const int length = history.empty() ? 0 : int(history.front().pass.size());
        // The history passwords are wiped before the length is returned.
        WipeHistory(history);
        // A latest password of 2 characters gives 16 instead.
        if (length >= 3)
            return length;
    } catch (const DbError&) {
        // No history to go by: the usual length.
    }
    return 16;
}

void TGeneratePassword_frm::showEvent(QShowEvent* event)
{
    // When the editor calls FormShow itself, m_shown is already set, so showing the dialog does
    // not generate a second time.
    if (!m_shown)
        FormShow();
    QDialog::showEvent(event);
}

void TGeneratePassword_frm::FormShow()
{
    const int length = StartLength();
    {
        // Blocking the signal keeps setValue from generating through valueChanged before the
        // explicit call below.
        const QSignalBlocker block(seLength);
        seLength->setValue(length);
    }
    // A latest password longer than the box allows is matched in full all the same.
    Generate(length);
    m_shown = true;
}

void TGeneratePassword_frm::bGenerateNewClick()
{
    if (!bGenerateNew->isEnabled())
        return;
    Generate(seLength->value());
}

void TGeneratePassword_frm::Generate(int length)
{
    const QString password =
        MakePasswordWith(length, CharSets(), m_draw ? m_draw : RandomIndex(&SystemRandomIndex));
    ePassword->setText(password);
    // A password shorter than asked for triggers the information message.
    if (password.size() < length)
        ShowInfo(GetLangText(280));
}

void TGeneratePassword_frm::bOkClick()
{
    if (!bOk->isEnabled())
        return;
    // m_target is a QPointer, so a line edit destroyed in the meantime is skipped.
    if (m_target)
        m_target->setText(ePassword->text());
    accept();
}
