#pragma once

#include "ui/reports/ReportTable.h"

class ItemGridView;

// The report of a list view as it is displayed: its shown text columns in their order and widths
// (the icon column has no text and is left out), the rows its find text leaves in their order, and
// its group rows; the rows of a collapsed group are listed under it all the same. Waits for the
// list's decryption first, so that no cell is still being filled. The rows are made from the view when
// they are asked for: the report is used while the view stands unchanged.
ReportTable ReportFromView(const ItemGridView& view, const QString& title, const QString& viewCaption);
