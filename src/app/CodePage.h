#pragma once

#include <QByteArray>
#include <QString>

// The single-byte code page that texts of old databases and old language files were written in:
// Windows-1252, or the code page named by the "LegacyCodePage" setting of "Options" (for example 1251).
int LegacyCodePage();

// Reads the code page once and answers every LegacyCodePage() with it while the object lives: an
// upgrade converts thousands of values, and each reading asks the settings store anew.
class LegacyCodePagePin
{
public:
    LegacyCodePagePin();
    ~LegacyCodePagePin();
    LegacyCodePagePin(const LegacyCodePagePin&) = delete;
    LegacyCodePagePin& operator=(const LegacyCodePagePin&) = delete;

private:
    int m_previous;
};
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
