#pragma once

#include "db/import/ImportFormats.h"
#include "db/import/ImportItem.h"

#include <QString>

// The largest import file read: far above any real export, low enough to read it whole.
constexpr qint64 kMaxImportFileBytes = 256 * 1024 * 1024;

// Reads an import file into items: a sync file of another database (recognised by its content, or
// asked for with SyncFile) or a CSV export. Throws ImportError when the file cannot be read or has
// a fault that makes it unusable as a whole; nothing is written here.
ImportPlan ReadImportFile(const QString& path, ImportFormat format, const GenericColumns& columns);

// The items of a sync file's content. Every secret value must open under the database key of the
// open database (the other database has the same master password); otherwise the whole file is
// refused, naming the first item that does not.
ImportPlan MapSyncFile(const QByteArray& data);
