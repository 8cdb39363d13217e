#pragma once

#include <QString>

// The two transfers of the sync file between the temporary folder and the FTP directory. Both read
// the stored settings themselves (callers only test "Use FTPSync"), show their progress in the wait
// dialog, report every failure through the message seam, never throw, and remove the local copy of
// the sync file at the end. While one runs the window keeps repainting; a second transfer asked for
// meanwhile (from a window event) is refused with false.

// Does nothing and answers false unless NEEDSSYNC of the open database is 1. Otherwise exports the
// sync file (raising every counter), replaces the server copy with it and, once the listing shows it
// on the server, sets NEEDSSYNC to 0 and commits. A failed export is not uploaded (text 182 with the
// reason); a file missing after the upload gives text 185; NEEDSSYNC stays 1 on every failure.
bool UploadtoFTP();

// Downloads the server's sync file and merges it into the open database. No file on the server:
// text 186; a retrieve that left no file: 188; a failed merge: 187 with the reason; connection and
// transfer errors: 189 with the reason. True when the file was merged.
bool DownloadFromFTP();
