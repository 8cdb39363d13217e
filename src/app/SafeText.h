#pragma once

#include <QString>

// User data (titles, names, notes, file contents) on its way to a terminal or a message box, where
// control characters would act instead of show: an escape sequence could write the terminal's
// clipboard or move the cursor over earlier lines.

// Every control character (C0, DEL, C1) replaced by a visible form: the control picture of a C0
// character ("␛" for escape), "␡" for DEL, "<U+0085>" for the C1 range. Line feeds (and tabs) stay
// only when keepLineBreaks is true; a carriage return never does.
QString VisibleText(const QString& text, bool keepLineBreaks = false);

// VisibleText in one line, cut to maxLength characters with "…" at the end: user data quoted in a
// message.
QString CutForMessage(const QString& text, int maxLength = 80);
