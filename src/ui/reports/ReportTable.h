#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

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

// Rows made one at a time when they are asked for, so that a report of a long list never holds all
// its cells at once.
struct ReportRowSource
{
    int count = 0;
    std::function<bool(int)> isGroup;
    std::function<ReportRow(int)> make;
};

struct ReportTable
{
    QString title;
    QString view; // "Passwords" or "Credit Cards", in the loaded language
    QList<ReportColumn> columns;
    // The rows, held here unless a source makes them.
    QList<ReportRow> rows;
    ReportRowSource source;

    int rowCount() const;
    bool isGroupRow(int index) const;
    // A row as it is to be written: secret cells masked after MaskSecrets.
    ReportRow row(int index) const;
    // Makes every row of the source and holds it (for a report that must outlive a change of its view).
    void HoldRows();
    // True when a secret column holds a cell in clear text (not the mask, not empty).
    bool HasClearSecrets() const;
    // Puts the mask in place of every secret cell.
    void MaskSecrets();

private:
    void mask(ReportRow& row) const;
    bool m_masked = false;
};
