/*
 * Two readers hand out import items one per call: PlanReader copies each item from a plan held
 * whole, while CsvImportReader pulls CSV rows from a stream and maps each row only when it is
 * asked for.
 */
#include "db/import/ImportReader.h"

#include "app/Language.h"
#include "db/import/ImportError.h"

bool PlanReader::next(ImportItem& item)
{
    if (m_next >= m_plan.items.size())
        return false;
    item = m_plan.items[m_next++];
    return true;
}

CsvImportReader::CsvImportReader(QIODevice& device, ImportFormat format, const GenericColumns& columns,
                                 qsizetype pieceBytes)
    : m_stream(device, ',', pieceBytes)
{
    CsvRow first;
    if (!m_stream.next(first))
        throw ImportError(GetLangText(421));
    m_mapper.emplace(first, format, columns);
    // A header row is used up here; a first row that is data is kept, so the first next() returns
    // it before reading on.
    if (m_mapper->firstIsItem())
        m_first = std::move(first);
}

bool CsvImportReader::next(ImportItem& item)
{
    CsvRow row;
    if (m_first) {
        row = std::move(*m_first);
        m_first.reset();
    } else if (!m_stream.next(row)) {
        return false;
    }
    item = m_mapper->map(row);
    return true;
}
