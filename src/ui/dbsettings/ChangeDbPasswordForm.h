#pragma once

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class TChangeDbPassword_frm;
}

// "Change Database Password": the current master password and the new one twice. OK re-encrypts the
// open database under the new password; the dialog then closes with OK. Wrong input keeps it open
// with a message. While the database is rewritten the dialog cannot be closed: a change is always
// finished or undone as a whole.
class TChangeDbPassword_frm : public QDialog
{
    Q_OBJECT
public:
    explicit TChangeDbPassword_frm(QWidget* parent = nullptr);
    ~TChangeDbPassword_frm() override;

    void TranslateForm();
    // True while the database is being rewritten.
    bool Busy() const { return m_busy; }

    QLabel* lOldPassword = nullptr;
    QLabel* lNewPassword = nullptr;
    QLabel* lConfirmation = nullptr;
    QLineEdit* eOldPassword = nullptr;
    QLineEdit* eNewPassword = nullptr;
    QLineEdit* eConfirmation = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;

public Q_SLOTS:
    void bOkClick();
    void UpdateOkButton();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::TChangeDbPassword_frm> ui;
    bool m_busy = false;
};
