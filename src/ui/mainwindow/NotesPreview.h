#pragma once

#include <QString>

// What the details panel lays out of an entry's notes at first: their first lines, so that long
// notes never hold up the window (a megabyte in one line takes minutes to lay out). The whole notes
// come on request, up to the notes limit of every item.
struct NotesPreview
{
    QString text;
    bool cut = false; // there is more than `text` shows
};

constexpr int kPreviewLines = 40;
constexpr int kPreviewCharacters = 4000;

NotesPreview PreviewOfNotes(const QString& notes, bool whole);
