#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

// The Options page "Secret Service": whether the window serves the desktop keyring, the group whose
// entries are its items, and how the keyring stands now (another provider may own the name).
class TSecretServicePage : public QWidget
{
    Q_OBJECT
public:
    explicit TSecretServicePage(QWidget* parent = nullptr);

    void TranslateForm();
    void LoadSettings();
    void SaveSettings();

    QCheckBox* cbSecretService = nullptr;
    QLineEdit* eSecretServiceGroup = nullptr;
    QLabel* lSecretServiceGroup = nullptr;
    QLabel* lSecretServiceState = nullptr;
};
