#pragma once

#include <QString>
#include <QStringList>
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
    // The stored columns the list select reads, and the two blob columns (notes and icon) that are
    // read only for a row that shows them, unless a caller asks for them with the select.
    QStringList listColumns;
    QStringList blobColumns;
    QString notesColumn;
};

const ListDefinition& EntryListDefinition();
const ListDefinition& CardListDefinition();

// The text shown in place of a hidden secret: eight bullets, whatever the value.
QString MaskText();

// The select a list runs: "select * from <table>" at the start of the first line becomes the list's
// stored columns, with the notes only when withNotes; other selects stay as they are.
QStringList ListSelect(const QStringList& sql, const ListDefinition& definition, bool withNotes);

// The Find All select of entries whose validity period has run out since their newest history row,
// in the given ordering.
QStringList ExpiredEntriesSelect(const QString& orderLine);
