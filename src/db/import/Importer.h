#pragma once

#include "db/import/ImportItem.h"

#include <QString>
#include <vector>

struct ImportOptions
{
    QString group;               // when set, every item goes into this group (or below it)
    bool keepDuplicates = false; // import items that match an existing entry all the same
    bool dryRun = false;         // check everything, write nothing
};

struct ImportReport
{
    ImportFormat format = ImportFormat::Auto;
    int entries = 0; // written (or, in a dry run, to be written)
    int cards = 0;
    std::vector<SkippedItem> skipped;
    std::vector<SkippedItem> duplicates;
    std::vector<ImportItem> imported; // the items written, for a preview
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

// Checks every item of the plan against the open database (limits, duplicates of an existing entry
// or of an earlier item: same title, user name and link) and writes those that pass, all in one
// savepoint: every item or, on any database error, none (the DbError is thrown). Marks the database
// for the next sync upload when entries were written. The caller commits.
ImportReport ImportItems(const ImportPlan& plan, const ImportOptions& options);
