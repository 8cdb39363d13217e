#pragma once

class QWidget;

// The main window's stay-on-top mode. It is switched on the native window directly, so the window
// neither hides nor flickers when it leaves the top layer for a dialog and comes back.
void SetWindowStayOnTop(QWidget* window, bool on);
bool IsWindowStayOnTop(const QWidget* window);
// "StayOnTop" of "Options".
bool StayOnTopSetting();
