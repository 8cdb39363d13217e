#pragma once

#include "db/health/HealthReport.h"

#include <QDialog>

class QLabel;
class QTableWidget;

// The password health report: one row per finding (the entry and why, never the password), a
// summary line, and a double-click that asks for the entry to be opened.
class THealthReport_frm : public QDialog
{
    Q_OBJECT
public:
    explicit THealthReport_frm(QWidget* parent = nullptr);

    void ShowReport(const HealthReport& report);
    // The key of the entry in a row of the table.
    int KeyOfRow(int row) const;

    QLabel* lSummary = nullptr;
    QTableWidget* tvFindings = nullptr;

Q_SIGNALS:
    void openEntryRequested(int key);
};
