#pragma once

#include "ui/card/CardInputRules.h"
#include "ui/common/EditGuard.h"

#include <QDialog>
#include <memory>

namespace Ui {
class NewCreditCard_frm;
}
class QLineEdit;
class QToolButton;

// The credit card editor: a new card (key -1) or a stored one (OpenEntry). OK saves the card and ends
// the dialog with Accepted; Cancel changes nothing. Cards take no part in synchronisation, so saving
// one leaves the database's sync flag alone.
class TNewCreditCard_frm : public QDialog
{
    Q_OBJECT
public:
    explicit TNewCreditCard_frm(QWidget* parent = nullptr);
    ~TNewCreditCard_frm() override;

    // Loads a stored card; false (and empty boxes) when no card has that key.
    bool OpenEntry(int PelloraCardIndex);
    // Takes the name on card and the billing address of another card into a new one; false when no
    // card has that key.
    bool GetAddressFromSelected(int PelloraCardIndex);
    int PelloraCardIndex() const { return FPelloraCardIndex; }
    void TranslateForm();

public Q_SLOTS:
    void bOkClick();
    void bCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    // Show/hide of the PIN and the phone code: the button's caption names what a click does.
    void SetMasked(QLineEdit* edit, QToolButton* button, bool masked);
    void ePINPropertiesButtonClick(QLineEdit* edit, QToolButton* button);
    void eCardNumberPropertiesButtonClick(QLineEdit* edit);
    void eBankPhonePropertiesButtonClick();
    void beBankWebsitePropertiesButtonClick();
    void LoadIcon(int key);
    bool Save(QString& error);

    std::unique_ptr<Ui::NewCreditCard_frm> ui;
    int FPelloraCardIndex = -1;
    // The checked fields as stored when the card was opened (empty for a new card).
    CardInput m_stored;
    TEditGuard m_guard{true}; // what someone else saved meanwhile is not overwritten unasked
};
