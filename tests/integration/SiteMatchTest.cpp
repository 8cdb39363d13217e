/*
 * Tests SitePage, which parses a page address and scores how well an entry's stored link serves
 * it; a score above zero means the link applies. The case table fixes the matching rules for
 * scheme, host and parent domain, port, internationalised names, IP addresses and pages that are
 * not web pages. The later tests fix the order of scores, the text that origin() and host()
 * return, and the hints used to pre-filter stored links.
 */
#include "integration/browser/SiteMatch.h"

#include <gtest/gtest.h>

namespace {

struct MatchCase
{
    const char* name;
    const char* link;
    const char* page;
    // The expected result of score() > 0 for this link and page.
    bool matches;
};

class SiteMatchCases : public testing::TestWithParam<MatchCase>
{
};

TEST_P(SiteMatchCases, LinkServesPageOrNot)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(SitePage(QString::fromUtf8(c.page)).score(QString::fromUtf8(c.link)) > 0, c.matches)
        << c.link << " for " << c.page;
}

// A link without a scheme serves both http and https, and a link with a scheme serves only that
// scheme. A parent domain serves its subdomains but not the reverse, and only across a real dot. A
// link without a port means the scheme's usual port. IP addresses match only exactly.
const MatchCase kCases[] = {
    {"SameHost", "https://example.com", "https://example.com/login", true},
    {"BareHostServesHttps", "example.com", "https://example.com/", true},
    {"BareHostServesHttp", "example.com", "http://example.com/", true},
    {"HostLetterCase", "https://Example.COM/", "https://example.com/", true},
    {"ParentDomainServesSubdomain", "https://example.com", "https://login.example.com/", true},
    {"DeepSubdomain", "example.com", "https://a.b.example.com/", true},
    {"SubdomainDoesNotServeParent", "https://login.example.com", "https://example.com/", false},
    {"SiblingSubdomain", "https://mail.example.com", "https://login.example.com/", false},
    {"SuffixWithoutDot", "example.com", "https://notexample.com/", false},
    {"TopLevelDomainAlone", "com", "https://example.com/", false},
    {"OtherScheme", "http://example.com", "https://example.com/", false},
    {"ExplicitPortSame", "https://example.com:8443", "https://example.com:8443/x", true},
    {"ExplicitPortOther", "https://example.com:8443", "https://example.com:9443/x", false},
    {"NoPortMeansUsualPort", "https://example.com", "https://example.com:8443/", false},
    {"UsualPortWritten", "https://example.com:443", "https://example.com/", true},
    {"BareHostWithPort", "example.com:8080", "http://example.com:8080/", true},
    {"IdnUnicodeLinkAsciiPage", "https://bücher.example", "https://xn--bcher-kva.example/", true},
    {"IdnAsciiLinkUnicodePage", "xn--bcher-kva.example", "https://bücher.example/", true},
    {"IdnOtherName", "https://bucher.example", "https://bücher.example/", false},
    {"AddressExact", "http://192.168.1.10", "http://192.168.1.10/", true},
    {"AddressNoParentRule", "168.1.10", "http://192.168.1.10/", false},
    {"EmptyLink", "", "https://example.com/", false},
    {"PageNotWeb", "example.com", "ftp://example.com/", false},
    {"PageWithoutHost", "example.com", "https:///path", false},
    {"JavascriptPage", "example.com", "javascript:alert(1)", false},
};

// Uses the case name as the test name suffix, so each case appears by name in the output.
std::string CaseName(const testing::TestParamInfo<MatchCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Links, SiteMatchCases, testing::ValuesIn(kCases), CaseName);

} // namespace

TEST(SiteMatch, SameHostBeatsParentDomainAndMatchingPathBeatsBoth)
{
    const SitePage page(QStringLiteral("https://login.shop.example.com/account/sign-in"));
    // Scores rise as the link gets nearer the page: a parent domain, then a nearer parent, then
    // the same host, then the same host with a path that starts the page's path.
    const int parent = page.score(QStringLiteral("example.com"));
    const int nearerParent = page.score(QStringLiteral("shop.example.com"));
    const int same = page.score(QStringLiteral("https://login.shop.example.com"));
    const int samePath = page.score(QStringLiteral("https://login.shop.example.com/account"));
    const int otherPath = page.score(QStringLiteral("https://login.shop.example.com/admin"));
    EXPECT_GT(nearerParent, parent);
    EXPECT_GT(same, nearerParent);
    EXPECT_GT(samePath, same);
    // A path that does not match the page neither helps nor hurts; the link scores like the bare
    // host.
    EXPECT_EQ(otherPath, same);
    // Even the farthest parent domain still counts as a match.
    EXPECT_GT(parent, 0);
}

TEST(SiteMatch, OriginNamesTheUnusualPortOnly)
{
    // The origin lowercases the host and drops the path and query. The default port is omitted,
    // while 8080 is kept because it is not the scheme's usual port.
    EXPECT_EQ(SitePage(QStringLiteral("https://Example.com/a?b")).origin(),
              QStringLiteral("https://example.com"));
    EXPECT_EQ(SitePage(QStringLiteral("http://example.com:8080/")).origin(),
              QStringLiteral("http://example.com:8080"));
    // host() gives the ASCII xn-- form even when the page was written in Unicode.
    EXPECT_EQ(SitePage(QStringLiteral("https://bücher.example/")).host(),
              QStringLiteral("xn--bcher-kva.example"));
}

TEST(SiteMatch, EveryServingLinkContainsOneOfThePagesHints)
{
    const SitePage page(QStringLiteral("https://a.login.bücher.example/"));
    const QStringList hints = page.linkHints();
    // The subdomain labels are dropped, and the remaining name is given in ASCII form first and
    // Unicode form second.
    EXPECT_EQ(hints,
              (QStringList{QStringLiteral("xn--bcher-kva.example"), QStringLiteral("bücher.example")}));
    for (const QString& link :
         {QStringLiteral("bücher.example"), QStringLiteral("https://login.xn--bcher-kva.example")}) {
        EXPECT_GT(page.score(link), 0);
        // Every link that scores above zero contains one of the hints as plain text, so a
        // substring search over stored links finds every candidate.
        EXPECT_TRUE(link.contains(hints[0]) || link.contains(hints[1])) << link.toStdString();
    }
    // An address gets only itself as a hint, without the port.
    EXPECT_EQ(SitePage(QStringLiteral("http://192.168.1.10:8080/")).linkHints(),
              QStringList{QStringLiteral("192.168.1.10")});
}
