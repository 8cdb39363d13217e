#pragma once

#include <QString>
#include <vector>

// A column of one of the two lists, in display order.
struct ViewColumn
{
    const char* field;
    int captionId; // language text of the caption; 0: none
    bool shown;
    int width;
    bool image;
    bool inChooser; // offered in the column chooser
};

const std::vector<ViewColumn>& PasswordViewColumns();
const std::vector<ViewColumn>& CardViewColumns();
// The caption in the loaded language.
QString ColumnCaption(const ViewColumn& column);
