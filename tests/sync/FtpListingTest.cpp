/*
 * Checks the parser that turns FTP directory-listing lines into an entry kind and a name.
 * ParseFtpListingLine handles one line and returns whether it held an entry. ParseFtpListing
 * handles a whole reply, dropping total lines and the . and .. entries. The cases cover Unix-style
 * lines (with and without a group column, an ACL marker, a non-English month, a link arrow) and
 * DOS-style lines with <DIR> or a size.
 */
#include "sync/FtpListing.h"
#include "CaseText.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// One case: the raw line, whether it should parse, and the expected kind and name. Kind and name
// are compared only when parsed is true.
struct ListingLine
{
    const char* line;
    bool parsed;
    FtpEntryKind kind;
    const char* name;
};

// Shown in the case list instead of the case's bytes.
void PrintTo(const ListingLine& c, std::ostream* os)
{
    *os << CaseText(QString::fromUtf8(c.line));
}

class FtpListingLines : public ::testing::TestWithParam<ListingLine>
{
};

TEST_P(FtpListingLines, GiveKindAndName)
{
    // The entry starts as Other with an empty name, so a parse that sets nothing would fail the
    // kind and name checks.
    FtpEntry entry{FtpEntryKind::Other, {}};
    ASSERT_EQ(ParseFtpListingLine(QString::fromUtf8(GetParam().line), entry), GetParam().parsed);
    if (!GetParam().parsed)
        return;
    EXPECT_EQ(entry.kind, GetParam().kind);
    EXPECT_EQ(entry.name, QString::fromUtf8(GetParam().name));
}

// The name keeps the blanks that follow the single separator after the time, and a link's name
// stops before " -> ". Total lines, empty lines and a bare name do not parse.
INSTANTIATE_TEST_SUITE_P(
    Forms, FtpListingLines,
    ::testing::Values(ListingLine{"-rw-r--r--   1 sync     sync         1234 Jan 01 12:00 Work.fdb_sync.xml",
                                  true, FtpEntryKind::File, "Work.fdb_sync.xml"},
                      ListingLine{"drwxr-xr-x   2 sync     sync         4096 Dec 31  2023 a folder", true,
                                  FtpEntryKind::Directory, "a folder"},
                      ListingLine{"lrwxrwxrwx   1 root     root            7 Mar  5 09:01 latest -> v2.xml",
                                  true, FtpEntryKind::Link, "latest"},
                      ListingLine{"-rw-r--r--   1 1000     1000           10 Feb 29 23:59  lead and trail ",
                                  true, FtpEntryKind::File, " lead and trail "},
                      ListingLine{"-rw-r--r--   1 ftp           10 Feb 29 23:59 no-group.xml", true,
                                  FtpEntryKind::File, "no-group.xml"},
                      ListingLine{"-rw-r--r--+  1 u g 5 Mai 3 2021 Grüße.xml", true, FtpEntryKind::File,
                                  "Grüße.xml"},
                      ListingLine{"01-31-24  10:15AM       <DIR>          Sync Folder", true,
                                  FtpEntryKind::Directory, "Sync Folder"},
                      ListingLine{"01-31-2024  22:15            2048 Work.fdb_sync.xml", true,
                                  FtpEntryKind::File, "Work.fdb_sync.xml"},
                      ListingLine{"total 12", false, FtpEntryKind::Other, ""},
                      ListingLine{"", false, FtpEntryKind::Other, ""},
                      ListingLine{"Work.fdb_sync.xml", false, FtpEntryKind::Other, ""}));

TEST(FtpListingTest, WholeListingSkipsTotalsDotsAndLineEnds)
{
    // Lines end in CR LF except the last, which ends in a bare LF. Both must be split off without
    // leaving a CR in a name.
    const QByteArray listing = "total 8\r\n"
                               "drwxr-xr-x   2 u g 4096 Jan 01 12:00 .\r\n"
                               "drwxr-xr-x   2 u g 4096 Jan 01 12:00 ..\r\n"
                               "-rw-r--r--   1 u g   10 Jan 01 12:00 a.xml\r\n"
                               "-rw-r--r--   1 u g   10 Jan 01 12:00 b.xml\n";
    const std::vector<FtpEntry> entries = ParseFtpListing(listing);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, QStringLiteral("a.xml"));
    EXPECT_EQ(entries[1].name, QStringLiteral("b.xml"));
}

} // namespace
