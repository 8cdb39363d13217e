/*
 * Tests the reading and editing of "browser-site:" lines in entry notes, which hold a per-host
 * allow or deny decision. For, Lines, Put, Remove and RemoveAll all take plain note text and
 * return a result without keeping any state. The edit tests read their output back through For to
 * confirm that a written line is found.
 */
#include "integration/browser/BrowserSiteLines.h"

#include <gtest/gtest.h>

using Decision = BrowserSiteLines::Decision;

TEST(BrowserSiteLines, DecisionsAreReadFromWorkingLinesOnly)
{
    // Key, decision and host ignore letter case and surrounding spaces. An unknown decision, a
    // host followed by more text, or a key that does not start its line gives no decision.
    const QString notes = QStringLiteral("My account\n"
                                         "  Browser-Site:  ALLOW Login.Example.com  \n"
                                         "browser-site: deny tracker.example.net\n"
                                         "browser-site: maybe other.example\n"
                                         "browser-site: allow two hosts.example\n"
                                         "see browser-site: allow quoted.example");
    EXPECT_EQ(BrowserSiteLines::For(notes, QStringLiteral("login.example.com")), Decision::Allow);
    EXPECT_EQ(BrowserSiteLines::For(notes, QStringLiteral("tracker.example.net")), Decision::Deny);
    EXPECT_EQ(BrowserSiteLines::For(notes, QStringLiteral("other.example")), Decision::None);
    EXPECT_EQ(BrowserSiteLines::For(notes, QStringLiteral("two")), Decision::None);
    EXPECT_EQ(BrowserSiteLines::For(notes, QStringLiteral("quoted.example")), Decision::None);
    // A parent domain of a listed host gets no decision, because host matching is exact.
    EXPECT_EQ(BrowserSiteLines::For(notes, QStringLiteral("example.com")), Decision::None);
    // Lines returns only the lines that take effect, with the decision and the host lowercased.
    EXPECT_EQ(BrowserSiteLines::Lines(notes), (QStringList{QStringLiteral("allow login.example.com"),
                                                           QStringLiteral("deny tracker.example.net")}));
}

TEST(BrowserSiteLines, PutReplacesTheHostsLineAndKeepsTheRestAsWritten)
{
    const QString notes = QStringLiteral("first\r\nbrowser-site: deny a.example\r\nlast");
    const QString allowed = BrowserSiteLines::Put(notes, QStringLiteral("A.example"), Decision::Allow);
    // The old line for the host is removed and the new one, with the host lowercased, is appended
    // at the end using the notes' own CRLF break.
    EXPECT_EQ(allowed, QStringLiteral("first\r\nlast\r\nbrowser-site: allow a.example"));
    EXPECT_EQ(BrowserSiteLines::For(allowed, QStringLiteral("a.example")), Decision::Allow);

    EXPECT_EQ(BrowserSiteLines::Remove(allowed, QStringLiteral("a.example")),
              QStringLiteral("first\r\nlast"));
    EXPECT_EQ(BrowserSiteLines::Put(QString(), QStringLiteral("b.example"), Decision::Deny),
              QStringLiteral("browser-site: deny b.example"));
    // A trailing line break is reused rather than doubled.
    EXPECT_EQ(BrowserSiteLines::Put(QStringLiteral("x\n"), QStringLiteral("b.example"), Decision::Deny),
              QStringLiteral("x\nbrowser-site: deny b.example"));
    EXPECT_EQ(BrowserSiteLines::RemoveAll(
                  QStringLiteral("browser-site: deny b.example\nkeep\nbrowser-site: allow c.example")),
              QStringLiteral("keep"));
}
