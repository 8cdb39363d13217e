#pragma once

#include <QByteArray>
#include <QString>

// The single-byte code page that texts of old databases and old language files were written in:
// Windows-1252, or the code page named by the "LegacyCodePage" setting of "Options" (for example 1251).
int LegacyCodePage();
QString FromLegacyBytes(const QByteArray& bytes, int codePage);
// Characters the code page lacks become "?", as the old releases wrote them.
QByteArray ToLegacyBytes(const QString& text, int codePage);
inline QString FromLegacyBytes(const QByteArray& bytes)
{
    return FromLegacyBytes(bytes, LegacyCodePage());
}
inline QByteArray ToLegacyBytes(const QString& text)
{
    return ToLegacyBytes(text, LegacyCodePage());
}
