#pragma once

#include "db/import/ImportFormats.h"
#include "db/import/ImportItem.h"
#include "db/import/ImportReader.h"

#include <QString>
#include <memory>

// The largest sync file imported: it is read whole (a CSV export is read a piece at a time, whatever
// its size).
constexpr qint64 kMaxImportFileBytes = 256 * 1024 * 1024;

// Opens an import file for reading its items: a sync file of another database (recognised by its
// content, or asked for with SyncFile) or a CSV export, read `pieceBytes` at a time. Throws ImportError
// when the file cannot be read or has a fault that makes it unusable as a whole (also later, from the
// reader's next()); nothing is written here.
std::unique_ptr<ImportReader> OpenImportFile(const QString& path, ImportFormat format,
                                             const GenericColumns& columns,
                                             qsizetype pieceBytes = kCsvPieceBytes);

// The items of a sync file's content. Every secret value must open under the database key of the
// open database (the other database has the same master password); otherwise the whole file is
// refused, naming the first item that does not.
ImportPlan MapSyncFile(const QByteArray& data);
