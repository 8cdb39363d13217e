#pragma once

#include "db/import/CsvReader.h"
#include "db/import/ImportFormats.h"
#include "db/import/ImportItem.h"

#include <optional>

class QIODevice;

// The items of an import file one after another, so that a file of any size is never held whole.
class ImportReader
{
public:
    virtual ~ImportReader() = default;
    // The format of the file, known once the reader is made.
    virtual ImportFormat format() const = 0;
    // The next item; false after the last. Throws ImportError for a fault that makes the file unusable.
    virtual bool next(ImportItem& item) = 0;
};

// The items of a plan held in memory.
class PlanReader : public ImportReader
{
public:
    explicit PlanReader(ImportPlan plan) : m_plan(std::move(plan)) {}
    ImportFormat format() const override { return m_plan.format; }
    bool next(ImportItem& item) override;

private:
    ImportPlan m_plan;
    size_t m_next = 0;
};

// The items of CSV text read from a device a piece at a time. The constructor reads the first row,
// which decides the format (see CsvItemMapper), and throws ImportError for a file without rows.
class CsvImportReader : public ImportReader
{
public:
    CsvImportReader(QIODevice& device, ImportFormat format, const GenericColumns& columns,
                    qsizetype pieceBytes = kCsvPieceBytes);
    ImportFormat format() const override { return m_mapper->format(); }
    bool next(ImportItem& item) override;

private:
    CsvStream m_stream;
    std::optional<CsvItemMapper> m_mapper;
    std::optional<CsvRow> m_first; // the first row, when it is an item too
};
