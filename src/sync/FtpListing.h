#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

enum class FtpEntryKind
{
    File,
    Directory,
    Link,
    Other
};

struct FtpEntry
{
    FtpEntryKind kind;
    QString name;
};

// Parses the reply of a detailed listing (LIST) into entries. Understands the Unix "ls -l" form and
// the MS-DOS form of Windows servers; lines in neither form (totals, banners) are skipped.
std::vector<FtpEntry> ParseFtpListing(const QByteArray& listing);

// One line of a listing; false when the line is in no known form.
bool ParseFtpListingLine(const QString& line, FtpEntry& entry);
