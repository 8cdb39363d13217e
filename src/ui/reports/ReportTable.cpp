/*
 * Serves a report's rows either from the held list or, when the source has a make function, one by
 * one on request. m_masked makes masking apply at once to held rows and to each made row as it is
 * made; HoldRows turns a source-backed table into a held one.
 */
#include "ui/reports/ReportTable.h"

#include "db/ListDefinition.h"

int ReportTable::rowCount() const
{
    return source.make ? source.count : int(rows.size());
}

bool ReportTable::isGroupRow(int index) const
{
    // Without an isGroup function, a source has no group rows.
    if (source.make)
        return source.isGroup && source.isGroup(index);
    return rows[index].group;
}

ReportRow ReportTable::row(int index) const
{
    if (!source.make)
        return rows[index];
    // Made rows are made and masked again on every call.
    ReportRow made = source.make(index);
    if (m_masked)
        mask(made);
    return made;
}

bool ReportTable::HasClearSecrets() const
{
    QList<int> secret;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].secret)
            secret << c;
    }
    if (secret.isEmpty())
        return false;
    // May make every row from the source; it stops at the first clear cell, and short rows are
    // guarded by the cells' size.
    for (int index = 0; index < rowCount(); ++index) {
        if (isGroupRow(index))
            continue;
        const ReportRow made = row(index);
        for (int c : secret) {
            if (c < made.cells.size() && !made.cells[c].isEmpty() && made.cells[c] != MaskText())
                return true;
        }
    }
    return false;
}

void ReportTable::mask(ReportRow& row) const
{
    if (row.group)
        return;
    for (int c = 0; c < columns.size() && c < row.cells.size(); ++c) {
        if (columns[c].secret)
            row.cells[c] = MaskText();
    }
}

void ReportTable::MaskSecrets()
{
    // Set first, so that rows made later are masked as well.
    m_masked = true;
    for (ReportRow& row : rows)
        mask(row);
}

void ReportTable::HoldRows()
{
    if (!source.make)
        return;
    QList<ReportRow> held;
    held.reserve(rowCount());
    // Rows come through row(), already masked; clearing the source then makes rowCount() read the
    // held list.
    for (int index = 0; index < rowCount(); ++index)
        held << row(index);
    rows = std::move(held);
    source = ReportRowSource();
}
