#pragma once

#include <QDialog>

class LinkLabel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QAction;

// "Open Database": the database file and its master password, the language, and the way to a new
// database. OK means the database is open.
class TLogon_frm : public QDialog
{
    Q_OBJECT
public:
    explicit TLogon_frm(QWidget* parent = nullptr);

    QComboBox* cbLanguage = nullptr;
    QComboBox* beDatabase = nullptr;
    QAction* bBrowse = nullptr; // inside the database field
    QLineEdit* ePassword = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;
    LinkLabel* lCreateNewDbLink = nullptr;
    QLabel* lDatabase = nullptr;
    QLabel* lPassword = nullptr;
    // The login of a database server, shown for a "host:path" database only.
    QWidget* pServerLogin = nullptr;
    QLineEdit* eServerUser = nullptr;
    QLineEdit* eServerPassword = nullptr;
    QLabel* lServerUser = nullptr;
    QLabel* lServerPassword = nullptr;
    QLabel* lHeaderTop = nullptr;
    QLabel* lVersion = nullptr;

    // The entries of the known-database drop-down, as they will be written back.
    QStringList KnownDatabases() const;

Q_SIGNALS:
    // The user picked another language (here or in the new-database dialog); it is loaded already.
    void languageChanged();

public Q_SLOTS:
    void bOkClick();
    void beDatabaseBrowseClick();
    void cbLanguageChange();
    void lCreateNewDbLinkClick();
    void UpdateOkButton();
    // Shows the server login while the path names a database on a server.
    void UpdateServerLogin();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void AssignTexts();
    void FillLanguages(bool fallbackToEnglish);
    void AddKnownDatabase(const QString& path);
};

// The version line of the logon dialog: "8.1 build 312", with " (USB mode)" when running from a stick.
QString LogonVersionText();
