#pragma once

#include <QString>

// The longest notes an entry or card may have, in characters. Every path that writes notes (the
// editors, import, the sync merge, the command line) refuses longer ones with a reason instead of
// cutting them: a note of megabytes would freeze the window that lays it out.
constexpr int kMaxNotesLength = 64 * 1024;

inline bool NotesTooLong(const QString& notes)
{
    return notes.size() > kMaxNotesLength;
}

// "Notes longer than 65536 characters", in the loaded language.
QString NotesTooLongText();
