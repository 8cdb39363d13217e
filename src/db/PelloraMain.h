#pragma once

#include <QString>

// One password entry (a row of PELLORA_MAIN) in clear, for one save or one load. Secret values are
// encrypted under the database key (GetDbKey) on saving and decrypted on loading.
class TPellora_Main
{
public:
    TPellora_Main() = default;

    int PelloraIndex() const { return FPelloraIndex; }
    void SetPelloraIndex(int value) { FPelloraIndex = value; }
    QString Title() const { return FTitle; }
    void SetTitle(const QString& value) { FTitle = value; }
    QString UserName() const { return FUserName; }
    void SetUserName(const QString& value) { FUserName = value; }
    QString Pass() const { return FPass; }
    void SetPass(const QString& value) { FPass = value; }
    int DaysValid() const { return FDaysValid; }
    void SetDaysValid(int value) { FDaysValid = value; }
    QString GroupName() const { return FGroupName; }
    void SetGroupName(const QString& value) { FGroupName = value; }
    QString Url() const { return FUrl; }
    void SetUrl(const QString& value) { FUrl = value; }
    QString Comment() const { return FComment; }
    void SetComment(const QString& value) { FComment = value; }
    int SyncVersion() const { return FSyncVersion; }
    void SetSyncVersion(int value) { FSyncVersion = value; }

    // Inserts the row (key -1: a new key, max + 1 or 0, is handed out and stored in PelloraIndex)
    // or updates the row with this key; SYNCVERSION is 0 in a new row and kept in an existing one.
    // With UpdateHistory a history row with the password and today's date is added. Commits with
    // retaining. False on any error, and then nothing of this save stays in the transaction.
    bool SaveToDatabase(bool UpdateHistory);
    // The same without the commit, for callers that save many entries and commit once (each commit
    // waits for the disk).
    bool SaveToDatabase(bool UpdateHistory, bool Commit);
    // True when the password may be stored: false exactly when it equals one of the passwords in
    // this entry's history. A new entry (key -1) has no history.
    bool CheckPassword() const;
    // The password is taken back from the history row with this number: that row does not count as
    // an earlier use, the others do. -1 (the default) counts every row.
    void SetTakenBackFrom(int listNr) { FTakenBackFrom = listNr; }
    // Reads the row with this key, secrets decrypted. False when there is no such row or on a
    // database error.
    bool LoadFromDatabase(int key);
    // The engine's message of the last failed SaveToDatabase or LoadFromDatabase; empty after a success.
    QString LastError() const { return FLastError; }

private:
    int FPelloraIndex = 0;
    QString FTitle;
    QString FUserName;
    QString FPass;
    int FDaysValid = 0;
    QString FGroupName;
    QString FUrl;
    QString FComment;
    int FSyncVersion = 0;
    int FTakenBackFrom = -1;
    QString FLastError;
};
