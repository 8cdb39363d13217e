/*
 * Builds a FocusCycle owned by the main window and registers the window's regions in a fixed
 * order: ribbon, quick filter panel, the list views of both levels, the find panels of both
 * levels, then the details region.
 */
#include "ui/mainwindow/MainFocusRegions.h"

#include "ui/common/FocusCycle.h"
#include "ui/mainwindow/DetailsRegion.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/QuickFilterPanel.h"
#include "ui/ribbon/RibbonBar.h"
#include "ui/views/FindPanel.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"

FocusCycle* InstallMainFocusRegions(TMainFormQV_frm& window)
{
    auto* cycle = new FocusCycle(&window);
    cycle->addRegion(window.MainRibbon);
    cycle->addRegion(window.QuickFilterPanel);
    // Both views are added before either find panel, so the two list views sit next to each other
    // in the order.
    for (int level : {TItemGrid::Passwords, TItemGrid::CreditCards})
        cycle->addRegion(window.cxgPellora->view(level));
    for (int level : {TItemGrid::Passwords, TItemGrid::CreditCards})
        cycle->addRegion(window.cxgPellora->findPanel(level));
    cycle->addRegion(window.Details);
    return cycle;
}
