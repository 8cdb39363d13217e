#pragma once

#include <QString>
#include <vector>

// One item read from an import file, in clear, before it is checked and written.
struct ImportItem
{
    int line = 0; // where the item starts in the file (0 when the file has no lines, e.g. XML)
    bool card = false;
    // Password entries; a card uses title (its name) and notes.
    QString title;
    QString userName;
    QString password;
    QString url;
    QString group;
    QString notes;
    int daysValid = 0;
    // Credit cards.
    QString nameOnCard;
    QString cardNumber;
    QString expirationMonth;
    QString expirationYear;
    QString securityCode;
};

// An item the import leaves out, with the reason as the user reads it.
struct SkippedItem
{
    int line = 0;
    QString title;
    QString reason;
};

enum class ImportFormat
{
    Auto,
    KeePassXC,
    Bitwarden,
    Chromium,
    Firefox,
    Generic,
    SyncFile
};

// What a file holds, ready to be checked against the database.
struct ImportPlan
{
    ImportFormat format = ImportFormat::Auto;
    std::vector<ImportItem> items;
    std::vector<SkippedItem> skipped;
};
