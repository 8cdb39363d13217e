#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The question when an item being saved was changed by someone else after its editor opened: keep
// mine, take theirs, or cancel and look. The answer is the dialog's result.
class TEditConflict_frm : public QDialog
{
    Q_OBJECT
public:
    enum Answer
    {
        CancelAndLook = QDialog::Rejected,
        KeepMine = 10,
        TakeTheirs = 11
    };

    // card: the item is a credit card (no history keeps their version).
    explicit TEditConflict_frm(bool card, QWidget* parent = nullptr);

    QLabel* lQuestion = nullptr;
    QLabel* lChoices = nullptr;
    QPushButton* bKeepMine = nullptr;
    QPushButton* bTakeTheirs = nullptr;
    QPushButton* bCancel = nullptr;
};
