#pragma once

#include <QString>
#include <QStringList>

// True when `password` equals an entry of the built-in list of common passwords, ignoring letter case
// (whole text, exact length). The list is compiled into the program and loaded on first use.
bool IsCommonPassword(const QString& password);

// The list as loaded: lower case, sorted, no duplicates (for tests and the editors).
const QStringList& CommonPasswordList();
