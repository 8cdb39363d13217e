// Inputs that fuzz_site_icon found troublesome in the decoding of fetched site icons.
#include "ui/entry/FaviconDecode.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>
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

// A 32 x 32 PNG with a text chunk after its picture (before the closing chunk), whose length field
// says `claimed` while `data` follows. The writer's closing chunk comes after it when `closed`.
QByteArray pngWithText(quint32 claimed, const QByteArray& data, bool closed)
{
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, "png").write(picture));
    const QByteArray end = png.right(12); // IEND
    png.chop(12);
    char length[4];
    qToBigEndian<quint32>(claimed, length);
    png += QByteArray(length, 4) + "tEXt" + data + QByteArray(4, '\0'); // the checksum is not checked
    return closed ? png + end : png;
}

// Found by fuzz_site_icon: a 964-byte PNG whose text chunk after the picture claimed 1,886,283,557
// bytes. The PNG library allocated them before it found the data missing: 2 GB and seconds for one
// fetched icon. Such a file is refused; a text chunk that is there whole still reads.
TEST(SiteIconDecoding, APngChunkClaimingMoreThanTheFileHoldsIsRefused)
{
    EXPECT_TRUE(DecodeFavicon(pngWithText(1886283557u, "Comment", false)).isNull());
    EXPECT_TRUE(DecodeFavicon(pngWithText(0xFFFFFFF0u, "Comment", true)).isNull());
    const QImage whole = DecodeFavicon(pngWithText(12, QByteArray("Comment\0abcd", 12), true));
    ASSERT_FALSE(whole.isNull());
    EXPECT_EQ(whole.size(), QSize(16, 16));
}

} // namespace
