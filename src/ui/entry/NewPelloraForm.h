#pragma once

#include "ui/common/EditGuard.h"
#include "ui_NewPelloraForm.h"

#include <QDateTime>
#include <QDialog>
#include <QTimer>

class DbError;

class TEntryHistoryPage;
class TFaviconFetch;
class TBrowserSitesField;
class TOneTimeCodeField;
class TUserNameLookup;

// The password entry editor: creates a new entry or edits a stored one. It rates the password while
// it is typed, warns about common passwords, fetches the site's icon when the link is left, and saves
// through TPellora_Main (secrets encrypted, history kept). It ends with OK only after a successful save.
// Closing it overwrites the old and the shown password in memory, also in every text that shares the
// box's buffer: a caller that keeps the password must keep a copy of its own.
class TNewPellora_frm : public QDialog, public Ui::NewPelloraForm
{
    Q_OBJECT
public:
    explicit TNewPellora_frm(QWidget* parent = nullptr);
    ~TNewPellora_frm() override;

    // Loads the entry with this key; false when there is no such row (the dialog then stays as a
    // new one would be, apart from the caption and the expiry line).
    bool OpenEntry(int PelloraIndex);

    int PelloraIndex() const { return FPelloraIndex; }
    QString OldPassword() const { return FOldPassword; }
    QDateTime LastModified() const { return FLastModified; }
    // Selects the group item equal to the text (the main window's current row); none when absent.
    void SelectGroup(const QString& group);

    TFaviconFetch* IconFetch() const { return m_iconFetch; }
    TUserNameLookup* UserNameLookup() const { return m_userNames; }
    TEntryHistoryPage* HistoryPage() const { return m_history; }
    TOneTimeCodeField* OneTimeCode() const { return m_oneTimeCode; }
    // Opens the history section of a stored entry and focuses its newest row.
    void ShowHistory();

    void TranslateForm();

    // How long OK waits for an icon fetch that is still running.
    static constexpr int kIconWaitMs = 2000;
    bool WaitingForIcon() const { return m_iconWait.isActive(); }

public Q_SLOTS:
    void bePasswordPropertiesChange();
    void bShowPasswordClick();
    void bGeneratePasswordClick();
    void bCopyPasswordClick();
    void beUrlExit();
    void beUrlPropertiesButtonClick();
    void bOkClick();
    void bCancelClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void FormCreate();
    void SetPasswordMasked(bool masked);
    void SetUserNames(const QStringList& names);
    void IconFetched(const QImage& icon);
    bool Save();
    // A save the database refused: said, or, when the server went away, offered again after a
    // reconnection. True when the save went through after all.
    bool SaveFailed(const DbError& error);
    // An edited entry's password that stands in its history (the save refuses it).
    bool PasswordUsedBefore() const;
    // The icon fetch ended or the wait for it ran out: save and close.
    void IconWaitEnded();
    // History and one-time code (NewPelloraHistory.cpp, NewPelloraOneTimeCode.cpp).
    void SetUpHistory();
    void LoadHistory(int PelloraIndex);
    void PasswordTakenBack(const QString& password, int listNr);
    void SetUpOneTimeCode();
    // The sites remembered for the browser, with Revoke.
    void SetUpBrowserSites();
    // Shows the notes with the one-time-code address taken out into its own field.
    void LoadNotes(const QString& stored);
    // The notes to store: the address back on its line. False, after saying why, when the notes
    // typed hold a malformed address.
    bool NotesToSave(QString* notes);

    int FPelloraIndex = -1;
    QString FOldPassword;
    QDateTime FLastModified;
    TFaviconFetch* m_iconFetch = nullptr;
    TUserNameLookup* m_userNames = nullptr;
    TEntryHistoryPage* m_history = nullptr;
    TOneTimeCodeField* m_oneTimeCode = nullptr;
    TBrowserSitesField* m_browserSites = nullptr;
    QString m_longSecret;      // a keyring secret kept in the notes, out of the notes box
    int m_takenBackFrom = -1;  // the history row the password box was filled from
    TEditGuard m_guard{false}; // what someone else saved meanwhile is not overwritten unasked
    QString m_takenBackPassword;
    int m_strengthLevel = -1;
    QTimer m_iconWait;
};
