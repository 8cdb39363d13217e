#pragma once

#include "app/WaitSeam.h"
#include "sync/SyncItem.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

// Small reads and writes of the open test database for the sync tests.

struct StoredEntry
{
    QString title, userName, pass, group, url, comment; // secrets as stored (encrypted)
    QString daysValid, syncVersion;                     // as text; empty for null
    bool hasIcon = false;
};

// Saves a new entry through the record class (as the editor does); returns its key.
int AddEntry(const QString& title, const QString& pass = QStringLiteral("pw"),
             const QString& userName = QStringLiteral("user"), const QString& comment = QString());
// Every entry as stored, by key.
std::map<int, StoredEntry> StoredEntries();
int HistoryCount(int key);
int CardCount();
void AddCard(const QString& name);
// NEEDSSYNC of the open database as text ("" for null).
QString NeedsSyncText();
void SetNeedsSync(int value);
// Runs one statement on the open database with a commit retaining.
void ExecSql(const QString& sql);

// An item as another machine would write it: secrets encrypted under the open database's key.
SyncItem MakeSyncItem(int id, int counter, const QString& title, const QString& pass,
                      const QString& userName = QStringLiteral("remote user"));
// Writes a sync file to the path (default: where the merge reads it).
void WriteSyncFileAt(const std::vector<SyncItem>& items, QString path = QString());

// The wait seam for tests: records the texts shown.
class RecordingWait : public IWait
{
public:
    RecordingWait() { SetWaitSeam(this); }
    ~RecordingWait() override { SetWaitSeam(nullptr); }
    void show(const QString& text, int) override { texts << text; }
    void setProgress(int) override {}
    void hide() override { ++hides; }

    QStringList texts;
    int hides = 0;
};
