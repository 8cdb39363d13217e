#pragma once

#include "security/PasswordGenerator.h"
#include "ui_GeneratePasswordForm.h"

#include <QDialog>
#include <QPointer>

class QLineEdit;

// The password generator of the entry editor: a random password of the chosen length and character
// sets that is not a common password. It starts with the length of the entry's latest password; OK
// writes the password as it stands in the box into the editor's password box.
class TGeneratePassword_frm : public QDialog, public Ui::GeneratePasswordForm
{
    Q_OBJECT
public:
    explicit TGeneratePassword_frm(QWidget* parent = nullptr);

    // The entry whose latest password gives the start length; -1 for a new entry.
    void SetPelloraIndex(int index) { FPelloraIndex = index; }
    // The box OK writes into.
    void SetTarget(QLineEdit* target) { m_target = target; }
    // The draw of each character (tests give their own; the default is the system's generator).
    void SetRandomIndex(RandomIndex draw) { m_draw = std::move(draw); }

    PasswordCharSets CharSets() const;
    // The length the dialog starts with: that of the entry's latest password, 16 when it has none or
    // when it is shorter than 3.
    int StartLength() const;

    void TranslateForm();

public Q_SLOTS:
    void FormShow();
    void bGenerateNewClick();
    void bOkClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Generate(int length);
    void UpdateCharSetHint();

    int FPelloraIndex = -1;
    QPointer<QLineEdit> m_target;
    RandomIndex m_draw;
    bool m_shown = false;
};
