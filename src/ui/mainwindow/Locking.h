#pragma once

#include <QIcon>

class QWidget;

// Closes every open dialog and pop-up menu as if the user had cancelled it, so that nothing typed
// there is saved and nothing shown there stays on the screen. Dialogs run in their own event loops
// return Rejected to their callers once the current event is done.
void CloseOpenDialogs();

// The program icon with a lock in its corner: the mark of a locked database on the window and in
// the notification area.
QIcon LockedProgramIcon();
