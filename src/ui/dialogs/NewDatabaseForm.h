#pragma once

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "New Database": where the new file goes and its master password, typed twice. OK means the new
// database was created and is open.
class TNewDatabase_frm : public QDialog
{
    Q_OBJECT
public:
    explicit TNewDatabase_frm(QWidget* parent = nullptr);

    QLineEdit* beDatabase = nullptr;
    QAction* bBrowse = nullptr; // inside the path field
    QLineEdit* ePassword = nullptr;
    QLineEdit* eConfirmation = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;
    QComboBox* cbLanguage = nullptr;
    QLabel* lDatabase = nullptr;
    QLabel* lPassword = nullptr;
    QLabel* lConfirmation = nullptr;

public Q_SLOTS:
    void bOkClick();
    void beDatabaseBrowseClick();
    void beDatabaseExit();
    void cbLanguageChange();
    void UpdateOkButton();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AssignTexts();
};

// The rule for the location of a new database: an absolute path whose folder exists and whose file
// name is longer than four characters.
bool IsValidNewDatabaseLocation(const QString& path);
// The path as the field keeps it after the user left it: trimmed, ".fdb" appended unless present.
QString CompleteDatabaseFileName(const QString& text);
