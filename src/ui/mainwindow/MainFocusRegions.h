#pragma once

class FocusCycle;
class TMainFormQV_frm;

// F6 and Shift+F6 in the main window: ribbon, quick filter column, list, find panel and details
// panel in turn (the views and find panels of the level not shown are passed over).
FocusCycle* InstallMainFocusRegions(TMainFormQV_frm& window);
