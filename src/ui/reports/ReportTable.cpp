#include "ui/reports/ReportTable.h"

#include "db/ListDefinition.h"

bool ReportTable::HasClearSecrets() const
{
    for (int c = 0; c < columns.size(); ++c) {
        if (!columns[c].secret)
            continue;
        for (const ReportRow& row : rows) {
            if (!row.group && c < row.cells.size() && !row.cells[c].isEmpty() && row.cells[c] != MaskText())
                return true;
        }
    }
    return false;
}

void ReportTable::MaskSecrets()
{
    for (int c = 0; c < columns.size(); ++c) {
        if (!columns[c].secret)
            continue;
        for (ReportRow& row : rows) {
            if (!row.group && c < row.cells.size())
                row.cells[c] = MaskText();
        }
    }
}
