#pragma once

#include "sync/SyncItem.h"

#include <QByteArray>
#include <QString>
#include <vector>

struct SyncFileContent
{
    QString version;
    std::vector<SyncItem> items;
};

// Larger files are refused: even many thousands of entries stay far below it.
constexpr qint64 kMaxSyncFileBytes = 128 * 1024 * 1024;

// Reads a whole sync file. False, with the reason, for a file that is missing, too large, not
// well-formed, declares a DTD or uses an entity, has another root than ZRX, or holds an item without
// ID or with fewer than eight sections. Adjacent CDATA sections (no whitespace between them) form one
// section, which is how a value holding "]]>" is written.
bool ReadSyncFile(const QString& path, SyncFileContent& content, QString& error);
bool ParseSyncFile(const QByteArray& data, SyncFileContent& content, QString& error);
