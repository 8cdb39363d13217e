#pragma once

#include "integration/browser/BrowserDatabase.h"
#include "integration/browser/BrowserLinkIndex.h"

class TPellora_Main;

#include <functional>

// The browser's view of the database the program has open, through the data module: links read from
// the plain columns, secrets of one entry at a time, saves as the entry editor makes them. The
// associations live in the settings (section "Options/Browser"), one value per database file,
// encrypted under the database key like the FTP password.
class BrowserRecords : public IBrowserDatabase
{
public:
    struct Hooks
    {
        // True while the window holds the database unlocked.
        std::function<bool()> isOpen;
        std::function<void()> lock;
        std::function<void()> lockedRequest;
        // An entry was added or changed.
        std::function<void()> changed;
    };

    explicit BrowserRecords(Hooks hooks);

    bool isOpen() const override;
    QByteArray identity() const override;
    std::vector<BrowserLink> links(const QStringList& hints) override;
    bool readSecret(int key, BrowserSecret* secret) override;
    bool writeNotes(int key, const QString& notes) override;
    bool setPassword(int key, const QString& password) override;
    int addEntry(const BrowserLink& link, const QString& userName, const QString& password) override;
    QStringList groups() override;
    QByteArray associations() override;
    bool storeAssociations(const QByteArray& clear) override;
    QString generatePassword() override;
    void lock() override;
    void lockedRequest() override;

private:
    bool save(TPellora_Main& entry, bool history);

    Hooks m_hooks;
    BrowserLinkIndex m_index;
};
