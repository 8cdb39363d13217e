#pragma once

#include "integration/secretservice/SecretServiceHost.h"

#include <QDialog>

class QPushButton;

// Asks whether a program may use items of the keyring: Allow once, Allow always, Deny. It does not
// block the window; closing it denies.
class TKeyringAccessDialog : public QDialog
{
    Q_OBJECT
public:
    TKeyringAccessDialog(const QString& program, const QStringList& labels, QWidget* parent = nullptr);

    QPushButton* bAllowOnce = nullptr;
    QPushButton* bAllowAlways = nullptr;
    QPushButton* bDeny = nullptr;

Q_SIGNALS:
    void answered(SecretServiceHost::Answer answer);

protected:
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    void answer(SecretServiceHost::Answer answer);
    bool m_answered = false;
};
