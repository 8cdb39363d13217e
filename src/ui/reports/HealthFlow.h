#pragma once

class TMainFormQV_frm;

// Password Health: checks every entry and lists the findings; a double-click opens the entry in its
// editor, and the report is made anew after a save.
void RunHealthReport(TMainFormQV_frm& window);
