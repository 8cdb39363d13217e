#pragma once

#include <QString>

// Puts the file `from` in the place of `to` in one step (a rename within one file system): `to` stays
// whole until the new file stands in its place. Throws DbError.
void ReplaceFileWith(const QString& from, const QString& to);
