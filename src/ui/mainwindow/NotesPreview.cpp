/*
 * Cuts notes to at most kPreviewCharacters characters and kPreviewLines lines, or to
 * kMaxNotesLength when whole, never splitting a surrogate pair, and reports whether anything was
 * left out.
 */
#include "ui/mainwindow/NotesPreview.h"

#include "db/NotesLimit.h"

NotesPreview PreviewOfNotes(const QString& notes, bool whole)
{
    qsizetype end = qMin<qsizetype>(notes.size(), whole ? kMaxNotesLength : kPreviewCharacters);
    if (!whole) {
        qsizetype at = -1;
        for (int line = 0; line < kPreviewLines; ++line) {
            at = notes.indexOf(QLatin1Char('\n'), at + 1);
            if (at < 0 || at >= end)
                break;
            // The 40th newline ends the preview, so it holds 40 full lines without that newline.
            if (line == kPreviewLines - 1)
                end = at;
        }
    }
    if (end < notes.size() && end > 0 && notes.at(end - 1).isHighSurrogate())
        --end;
    return {notes.left(end), end < notes.size()};
}
