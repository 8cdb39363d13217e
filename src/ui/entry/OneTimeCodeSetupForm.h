#pragma once

#include "security/OtpAuthUri.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QLineEdit;
class QPushButton;

// "Set up one-time code": takes the secret a site's set-up page shows (Base32, blanks and lower case
// allowed) or the otpauth address behind its QR code, and shows the code it gives now, so that the
// user can compare it with the site before saving. OK refuses a malformed input with the reason.
class TOneTimeCodeSetup_frm : public QDialog
{
    Q_OBJECT
public:
    // issuer and account label an address made from a bare secret (the entry's title and user name).
    TOneTimeCodeSetup_frm(const QString& issuer, const QString& account, QWidget* parent = nullptr);

    // The address to store; valid after the dialog ended with OK.
    OtpAuthUri Uri() const { return m_uri; }
    void bOkClick();

    QLineEdit* eSecret = nullptr;
    QLabel* lCheck = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;

private:
    void inputChanged();
    void showCode();

    QString m_issuer;
    QString m_account;
    OtpAuthUri m_uri;
    QTimer m_timer;
};
