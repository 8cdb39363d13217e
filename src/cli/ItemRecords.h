#pragma once

#include "cli/Output.h"

#include <QString>
#include <QStringList>
#include <vector>

class ItemListModel;
struct ListDefinition;
struct StreamedRow;

// What ls and show print of an item: the columns of the list queries by name, secrets masked unless
// they are asked for in clear.
struct ItemColumn
{
    QString name;  // column name of the list query (the JSON key)
    int captionId; // language text of the caption; 0 for the key column
};

// The columns of entries and of cards, in output order.
const std::vector<ItemColumn>& EntryColumns();
const std::vector<ItemColumn>& CardColumns();
// The columns the two list views show (the table of ls and what the search looks at).
QStringList ShownEntryColumns();
QStringList ShownCardColumns();
QString ColumnCaption(const ItemColumn& column);

// One row of a list as a record of the given columns. Masked columns show the mask unless showSecrets;
// with showSecrets they hold the decrypted stored value, whatever the "PassVisible" setting says.
OutRecord ItemRecord(const ItemListModel& model, int row, const std::vector<ItemColumn>& columns,
                     bool showSecrets);
// The same of a row handed over by StreamList.
OutRecord StreamedItemRecord(const ListDefinition& definition, const StreamedRow& row,
                             const std::vector<ItemColumn>& columns, bool showSecrets);
// The calculated columns of the definition a record of these columns prints decrypted.
std::vector<bool> DecryptedForRecord(const ListDefinition& definition, const std::vector<ItemColumn>& columns,
                                     bool showSecrets);
