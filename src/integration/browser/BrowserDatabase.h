#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// An entry as the browser side finds it: everything but its secrets, so that matching pages to links
// decrypts nothing.
struct BrowserLink
{
    int key = -1;
    QString title;
    QString url;
    QString group;
};

// An entry's secrets, read only for entries that matched a page.
struct BrowserSecret
{
    QString userName;
    QString password;
    QString notes;
};

// What the browser protocol needs of the open database. The window implements it over the data
// module; tests over a few entries in memory.
class IBrowserDatabase
{
public:
    virtual ~IBrowserDatabase() = default;
    // True while a database is open and unlocked.
    virtual bool isOpen() const = 0;
    // Stable bytes that tell this database from every other one (hashed before they leave).
    virtual QByteArray identity() const = 0;
    // The entries with a link; at least those whose link contains one of the hints (letter case
    // ignored), so that a database can leave out most others before they are read.
    virtual std::vector<BrowserLink> links(const QStringList& hints) = 0;
    virtual bool readSecret(int key, BrowserSecret* secret) = 0;
    virtual bool writeNotes(int key, const QString& notes) = 0;
    // Stores a new password, the old one kept as a history row.
    virtual bool setPassword(int key, const QString& password) = 0;
    // The key of the new entry, or -1 when it could not be saved.
    virtual int addEntry(const BrowserLink& link, const QString& userName, const QString& password) = 0;
    virtual QStringList groups() = 0;
    // The associations of this database in clear; the implementation keeps them encrypted.
    virtual QByteArray associations() = 0;
    virtual bool storeAssociations(const QByteArray& clear) = 0;
    virtual QString generatePassword() = 0;
    virtual void lock() = 0;
    // A client asked while the database was locked: the logon comes forward when the user wants it.
    virtual void lockedRequest() = 0;
};

// The questions the user answers before anything leaves or changes. Every answer that is not a plain
// yes refuses.
class IBrowserPrompts
{
public:
    struct SiteAnswer
    {
        bool allow = false;
        bool remember = false;
    };

    virtual ~IBrowserPrompts() = default;
    // The name the user gives a new connection; empty refuses it.
    virtual QString associate(const QString& keyFingerprint) = 0;
    // May these entries be handed to this site?
    virtual SiteAnswer allowSite(const QString& host, const QStringList& titles) = 0;
    // May the site store this login (a new entry, or a new password for the entry with this title)?
    virtual bool allowSave(const QString& host, const QString& userName, const QString& title,
                           bool update) = 0;
};
