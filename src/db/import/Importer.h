#pragma once

#include "db/import/ImportItem.h"

class ImportReader;

#include <QString>
#include <vector>

struct ImportOptions
{
    QString group;               // when set, every item goes into this group (or below it)
    bool keepDuplicates = false; // import items that match an existing entry all the same
    bool dryRun = false;         // check everything, write nothing
    size_t batchSize = 2000;     // entries encrypted and written at a time
};

// How many items the report keeps for a preview, and how many left-out rows of each kind it lists.
constexpr size_t kPreviewItems = 50;
constexpr size_t kListedLeftOut = 1000;

struct ImportReport
{
    ImportFormat format = ImportFormat::Auto;
    int entries = 0; // written (or, in a dry run, to be written)
    int cards = 0;
    int skippedCount = 0; // every row refused, also those past the list below
    int duplicateCount = 0;
    std::vector<SkippedItem> skipped;    // the first kListedLeftOut refused rows, with their reasons
    std::vector<SkippedItem> duplicates; // the first kListedLeftOut duplicates
    std::vector<ImportItem> imported;    // the first kPreviewItems items written, for a preview
};

// The longest value each box of the editors takes; longer values are refused, never cut.
struct ImportLimit
{
    QString ImportItem::*field;
    int captionId;
    int limit;
};
const std::vector<ImportLimit>& EntryImportLimits();
const std::vector<ImportLimit>& CardImportLimits();

// True when a file of this format holds the secrets in clear text (every export of another program);
// a sync file holds them encrypted, so nothing needs deleting after its import.
inline bool HoldsClearSecrets(ImportFormat format)
{
    return format != ImportFormat::SyncFile;
}

// Checks every item the reader gives against the open database (limits, duplicates of an existing entry
// or of an earlier item: same title, user name and link) and writes those that pass, a batch at a time
// as they are read, all in one savepoint: every item or, on any database error or a fault of the file
// found on the way (ImportError), none (the error is thrown). Marks the database for the next sync
// upload when entries were written. The caller commits.
ImportReport ImportItems(ImportReader& reader, const ImportOptions& options);
