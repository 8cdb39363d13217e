#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// What the keyring service needs from the program that runs it (the window, or a test): the lock state
// of the database, the logon, and the user's word on a program that wants an item.
class SecretServiceHost
{
public:
    enum class Answer
    {
        Deny,
        AllowOnce,
        AllowAlways
    };

    virtual ~SecretServiceHost() = default;

    // True while the database is open with its key.
    virtual bool IsUnlocked() const = 0;
    // A client asked to unlock: bring the logon forward. The host calls SecretService::SetLocked(false)
    // once the database is open again.
    virtual void BringLogonForward() = 0;
    // A client asked to lock the collection.
    virtual void LockDatabase() = 0;
    // Asks whether the program (its executable path) may use these items, by label. done gets the
    // answer at most once, later or at once; the id lets the service withdraw the question.
    virtual int AskAccess(const QString& program, const QStringList& labels,
                          std::function<void(Answer)> done) = 0;
    // Withdraws a question (its client went away): done must not be called for it any more.
    virtual void CancelAsk(int id) = 0;
    // An item was made, changed or deleted (the window shows its entries anew).
    virtual void ItemsChanged() {}
};
