// Inputs that fuzz_site_icon found troublesome in the decoding of fetched site icons.
#include "ui/entry/FaviconDecode.h"

#include <QByteArray>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Warnings of Qt's image readers counted while one object lives: each picture of an icon file that
// the decoding looks at and cannot read gives one.
class CountedWarnings
{
public:
    CountedWarnings() { m_previous = qInstallMessageHandler(&CountedWarnings::handle); }
    ~CountedWarnings() { qInstallMessageHandler(m_previous); }
    static int count;

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString&)
    {
        if (type == QtWarningMsg)
            ++count;
    }
    QtMessageHandler m_previous = nullptr;
};
int CountedWarnings::count = 0;

// An icon file whose header claims 16,386 pictures: the decoding of the time looked at each claimed
// one, which kept the editor busy for seconds (a warning each). Nothing is decoded from it, and only
// a few of its pictures are looked at.
TEST(SiteIconDecoding, AnIconClaimingThousandsOfPicturesIsLookedAtOnlyForAFew)
{
    const QByteArray claim = QByteArray::fromBase64("AAABAAJAEBAAAAEACABCTTYDaP8AAAAAAAAAAAAAAA1JSEQAAAAAAAAA"
                                                    "AAAAAAAAAAAAAABQUFBQUFBQUFBQUAAAAAAAAAAADUlIRAAAAA"
                                                    "AAAAAAAAAAAAAAAAAAAFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUF"
                                                    "BQUFBQUFAAADYAAAAAAAAAAAAA+QAAAAAAAAAoAVBQUFBQUFBQ"
                                                    "UFBQUFBQUFBQUFBQUFBQAAA2AAAAAAAAAAAAAPkAAAAAAAAAKAEAABAA"
                                                    "AAAQAAAQcPR5ABERESIiIjMzM0REAAAAAAAAAAAAAAAAAAAAAA"
                                                    "AAAAAAAAAARFg=");
    ASSERT_EQ(claim.size(), 248);
    CountedWarnings::count = 0;
    QImage icon;
    {
        const CountedWarnings warnings;
        icon = DecodeFavicon(claim);
    }
    EXPECT_TRUE(icon.isNull());
    EXPECT_LT(CountedWarnings::count, 50);
}

} // namespace
