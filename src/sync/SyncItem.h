#pragma once

#include <QString>
#include <array>

// Positions of the eight CDATA sections of an item in the sync file.
enum SyncSection
{
    kSyncTitle = 0,     // plain text
    kSyncUserName = 1,  // stored encrypted text
    kSyncPass = 2,      // stored encrypted text
    kSyncGroup = 3,     // plain text
    kSyncUrl = 4,       // plain text
    kSyncDaysValid = 5, // decimal
    kSyncVersion = 6,   // decimal: the row's counter after the export
    kSyncComment = 7,   // stored encrypted text
    kSyncSectionCount = 8
};

// One password entry as the sync file carries it.
struct SyncItem
{
    QString id; // the ID attribute as written
    std::array<QString, kSyncSectionCount> sections;
};

// The program version the file is stamped with: major.minor.build.
QString SyncFileVersion();

// Reads a decimal 32-bit integer written by a sync file: an optional "-" and digits, nothing else.
bool ParseSyncInteger(const QString& text, int& value);
