#pragma once

#include <QString>
#include <vector>

// A calculated column of a list: the decrypted text of a stored column, or the mask while secrets are hidden.
struct CalcColumn
{
    QString name;
    QString source;
    bool masked;
};

// What a list shows of one table: its select, the ordering line every filter keeps, the column the quick
// filter looks at, and the calculated columns in the order they are filled.
struct ListDefinition
{
    QString table;
    QString keyColumn;
    QString selectLine;
    QString orderLine;
    QString filterColumn;
    std::vector<CalcColumn> calc;
};

const ListDefinition& EntryListDefinition();
const ListDefinition& CardListDefinition();

// The text shown in place of a hidden secret: eight bullets, whatever the value.
QString MaskText();
