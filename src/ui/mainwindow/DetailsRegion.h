#pragma once

#include <QStackedWidget>

class QLabel;
class QPlainTextEdit;
class QToolButton;
class QPushButton;

// The right-hand region of the main window: the details of the focused password entry, or of the
// focused credit card. It shows the title of the item and its link; the values and their buttons
// stay empty and disabled until the item details are filled in.
class TDetailsRegion : public QStackedWidget
{
    Q_OBJECT
public:
    explicit TDetailsRegion(QWidget* parent = nullptr);

    QWidget* pDetails = nullptr;
    QWidget* pDetailsCard = nullptr;
    QLabel* lTitle = nullptr;
    QLabel* lURL = nullptr;
    QToolButton* bUsernameToClipboard = nullptr;
    QToolButton* bPasswordToClipboard = nullptr;
    QPushButton* bShowPassword = nullptr;
    QLabel* lNotes = nullptr;
    QPlainTextEdit* mComment = nullptr;
    QLabel* lCardTitle = nullptr;
    QPushButton* bShowPIN = nullptr;

    void showCardDetails(bool cards);
    void TranslateForm();
};
