#pragma once

#include "db/import/Importer.h"

#include <QDialog>

class QLabel;
class QTableWidget;
class QDialogButtonBox;

// What an import would do, shown before anything is written: the file, its format, the number of
// items, the first rows (secrets masked) and the rows left out with their reasons.
class TImportPreview_frm : public QDialog
{
    Q_OBJECT
public:
    // report: the result of a dry run of the import.
    TImportPreview_frm(const QString& path, const ImportReport& report, QWidget* parent = nullptr);

    QLabel* lSummary = nullptr;
    QTableWidget* tvItems = nullptr;
    QLabel* lLeftOut = nullptr;
    QTableWidget* tvLeftOut = nullptr;
    QDialogButtonBox* bbButtons = nullptr;
};
