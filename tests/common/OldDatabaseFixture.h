#pragma once

#include <QDate>
#include <QString>
#include <vector>

// Database files as earlier releases left them, for the upgrade to work on. Each version has the
// schema that the upgrade steps lead back to (narrower columns, no sync columns before 5, no card
// table), a file without a default character set, and its texts as those releases wrote them:
// titles, groups, links and plain values as legacy code-page bytes through a connection with the
// character set NONE (versions up to 5), as UTF-8 bytes (6 and 7, written after the conversion);
// secrets in the legacy cipher under the legacy database key (up to 5: passwords always, notes from
// 2, user names from 3) or in the current cipher under the database key (6, 7).

struct OldEntry
{
    int key = 0;
    QString title;
    QString userName;
    QString password;
    QString group;
    QString url;
    int daysValid = 0;
    QString comment;
    bool nullComment = false; // stored as null rather than as an (encrypted) empty text
};

struct OldHistoryRow
{
    int key = 0;
    int listNr = 0;
    QString password;
    QDate modified;
};

struct OldContent
{
    std::vector<OldEntry> entries;
    std::vector<OldHistoryRow> history;
};

// The versions the fixture builds.
const std::vector<int>& OldFixtureVersions();

// The plain content of a fixture database of this version: titles, groups, links, user names,
// passwords and notes with letters outside ASCII, an apostrophe, empty and null values, a title of
// 120 characters (cut to 100 in versions 6 and 7, as their conversion left it), the longest user
// name and password the version's columns hold, and history rows.
OldContent OldFixtureContent(int version);

// count entries with one history row each, for measurements.
OldContent GeneratedOldContent(int count);

// Creates the file (which must not exist) as the release with this schema version (1 to 7) left it,
// with the verification record of masterPassword. Throws DbError.
void BuildOldDatabase(const QString& path, int version, const QString& masterPassword,
                      const OldContent& content);

// What the upgrade makes of a title: its first 100 characters, trimmed.
QString UpgradedTitle(const QString& title);
