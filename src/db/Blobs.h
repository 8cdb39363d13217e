#pragma once

#include <QByteArray>
#include <QString>

// Blob columns of one row, on dm1->MainConnection without a commit (the caller commits). Table and
// column names come from code and must be plain identifiers; anything else throws DbError before the
// database is reached. Errors of the database throw DbError.

// Returns false without touching anything when the file does not exist; throws DbError when it
// cannot be read.
bool WriteBlobColumnFromFile(const QString& filePath, const QString& table, const QString& keyColumn,
                             int keyValue, const QString& blobColumn);
// Stores the bytes as they are (a picture built in memory, never written to a file first).
void WriteBlobColumn(const QByteArray& data, const QString& table, const QString& keyColumn, int keyValue,
                     const QString& blobColumn);
void ClearBlobColumn(const QString& table, const QString& keyColumn, const QString& blobColumn, int keyValue);
// True for a plain SQL identifier: a letter, then letters, digits, "_" or "$".
bool IsPlainIdentifier(const QString& name);
