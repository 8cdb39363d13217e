/*
 * Replaces the file `to` by `from` with one move: MoveFileExW with replace and write-through on
 * Windows, std::rename elsewhere. A failure throws DbError with language text 272, naming the
 * target and the system's error code or message.
 */
#include "db/FileReplace.h"

#include "app/Language.h"
#include "db/DbError.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#endif

void ReplaceFileWith(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    if (!MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                     reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw DbError(GetLangTextArgs(272, {to, QString::number(GetLastError())}));
#else
    // On POSIX systems rename replaces an existing target in one step, but only within one file
    // system.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw DbError(GetLangTextArgs(272, {to, QString::fromLocal8Bit(std::strerror(errno))}));
#endif
}
