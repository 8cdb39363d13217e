/*
 * Changes the master password of the open database: the three fields go to ChangeMasterPassword,
 * and the dialog accepts only when that call reports success. m_busy marks the rewrite, and while
 * it is set the OK handler, reject and closeEvent all refuse to act and every field and button is
 * disabled. UpdateOkButton runs on each keystroke and again after the rewrite, so OK is enabled
 * only when no change is running and all three fields hold more than blanks.
 */
#include "ui/dbsettings/ChangeDbPasswordForm.h"

#include "app/Language.h"
#include "sync/ChangeMasterPassword.h"
#include "ui/common/AppLook.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui_ChangeDbPasswordForm.h"

#include <QApplication>
#include <QCloseEvent>

TChangeDbPassword_frm::TChangeDbPassword_frm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TChangeDbPassword_frm>())
{
    // setupUi must come first: it creates the widgets whose pointers are copied into the public
    // members below.
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    lOldPassword = ui->lOldPassword;
    lNewPassword = ui->lNewPassword;
    lConfirmation = ui->lConfirmation;
    eOldPassword = ui->eOldPassword;
    eNewPassword = ui->eNewPassword;
    eConfirmation = ui->eConfirmation;
    bOk = ui->bOk;
    bCancel = ui->bCancel;
    auto showKey = [this] {
        ui->imgKey->setPixmap(CommandIcon(QStringLiteral("change-password")).pixmap(40, 40));
    };
    showKey();
    // The picture is drawn once: again in the colours of a new theme.
    connect(&ThemeManager::instance(), &ThemeManager::changed, this, showKey);

    // An edit in any of the three fields re-checks whether OK may be pressed.
    for (QLineEdit* edit : {eOldPassword, eNewPassword, eConfirmation})
        connect(edit, &QLineEdit::textChanged, this, &TChangeDbPassword_frm::UpdateOkButton);
    connect(bOk, &QPushButton::clicked, this, &TChangeDbPassword_frm::bOkClick);
    connect(bCancel, &QPushButton::clicked, this, &TChangeDbPassword_frm::reject);

    // Texts are assigned before the size is fixed, because the fixed size is taken from the
    // translated labels.
    TranslateForm();
    // A fixed dialog border: the size the texts of the language need.
    setFixedSize(sizeHint());
}

TChangeDbPassword_frm::~TChangeDbPassword_frm() = default;

void TChangeDbPassword_frm::TranslateForm()
{
    setWindowTitle(GetLangText(110));
    lOldPassword->setText(GetLangText(112) + QLatin1Char(':'));
    lNewPassword->setText(GetLangText(113) + QLatin1Char(':'));
    lConfirmation->setText(GetLangText(114) + QLatin1Char(':'));
    bOk->setText(GetLangText(1));
    bCancel->setText(GetLangText(2));
}

void TChangeDbPassword_frm::UpdateOkButton()
{
    // Blanks alone count as empty; the passwords themselves are used as typed.
    bOk->setEnabled(!m_busy && !eOldPassword->text().trimmed().isEmpty() &&
                    !eNewPassword->text().trimmed().isEmpty() && !eConfirmation->text().trimmed().isEmpty());
}

void TChangeDbPassword_frm::bOkClick()
{
    // Ignores a repeated click while a change runs, and a call while the fields are incomplete.
    if (m_busy || !bOk->isEnabled())
        return;
    m_busy = true;
    // Cancel is disabled too; together with reject and closeEvent, this keeps the dialog open
    // until ChangeMasterPassword returns.
    for (QWidget* control :
         std::initializer_list<QWidget*>{eOldPassword, eNewPassword, eConfirmation, bOk, bCancel})
        control->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool changed = false;
    {
        // The main window waits with closing and locking until the database is consistent again.
        const Session::BusyScope busy;
        changed = ChangeMasterPassword(eOldPassword->text(), eNewPassword->text(), eConfirmation->text());
    }
    QApplication::restoreOverrideCursor();
    m_busy = false;
    // OK is left out here, because UpdateOkButton decides it from the fields now that m_busy is
    // false.
    for (QWidget* control :
         std::initializer_list<QWidget*>{eOldPassword, eNewPassword, eConfirmation, bCancel})
        control->setEnabled(true);
    UpdateOkButton();
    if (changed) {
        accept();
        return;
    }
    // Back to the field that needs another try.
    QLineEdit* retry = eNewPassword->text() != eConfirmation->text() ? eConfirmation : eOldPassword;
    retry->setFocus();
    retry->selectAll();
}

void TChangeDbPassword_frm::reject()
{
    if (!m_busy)
        QDialog::reject();
}

void TChangeDbPassword_frm::closeEvent(QCloseEvent* event)
{
    if (m_busy)
        event->ignore();
    else
        QDialog::closeEvent(event);
}
