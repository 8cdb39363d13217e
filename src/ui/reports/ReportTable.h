#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A list as the window displays it, ready to be printed or written to a file: the shown columns in
// their order and widths, and the rows in their order, with the group rows where the list is
// grouped. Secret cells hold what the list shows: the mask or the clear text.
struct ReportColumn
{
    QString field;   // the list's field name, e.g. "TITLE"
    QString caption; // in the loaded language
    int width = 100; // pixels on screen
    bool secret = false;
};

struct ReportRow
{
    bool group = false; // a group row: only the caption
    QString caption;
    QStringList cells; // one per column (data rows)
};

struct ReportTable
{
    QString title;
    QString view; // "Passwords" or "Credit Cards", in the loaded language
    QList<ReportColumn> columns;
    QList<ReportRow> rows;

    // True when a secret column holds a cell in clear text (not the mask, not empty).
    bool HasClearSecrets() const;
    // Puts the mask in place of every secret cell.
    void MaskSecrets();
};
