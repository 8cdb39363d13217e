#pragma once

// Marks every open descriptor above standard error close-on-exec, so that a program started later (a
// browser for a link, a helper) inherits none of them. The database engine opens the database file
// and its lock files without that mark: a child would hold the file, and the engine would refuse to
// open it again in this process after it closed ("already opened with engine instance"). Called after
// the engine opened something; descriptors handed to a child on purpose are duplicated onto the
// child's own numbers, which clears the mark. Does nothing where the platform has no such mark.
void KeepDescriptorsFromChildren();
