// Fetched site icons come from anyone's web server: the decoder must neither hang on a crafted icon
// file nor decode pictures larger than an icon, whatever the icon directory claims.
#include "LocalHttpServer.h"

#include "ui/entry/FaviconDecode.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.fill(1);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An icon file whose directory has `entries` entries, each claiming `claimed` x `claimed` and all
// pointing at the one embedded image.
QByteArray iconFile(const QByteArray& embedded, int entries, int claimed = 16)
{
    QByteArray file(6 + 16 * entries, '\0');
    qToLittleEndian<quint16>(1, file.data() + 2);
    qToLittleEndian<quint16>(quint16(entries), file.data() + 4);
    for (int i = 0; i < entries; ++i) {
        char* entry = file.data() + 6 + 16 * i;
        entry[0] = char(claimed % 256);
        entry[1] = char(claimed % 256);
        qToLittleEndian<quint16>(1, entry + 4);
        qToLittleEndian<quint16>(32, entry + 6);
        qToLittleEndian<quint32>(quint32(embedded.size()), entry + 8);
        qToLittleEndian<quint32>(quint32(6 + 16 * entries), entry + 12);
    }
    return file + embedded;
}

QRgb centreOf(const QImage& image)
{
    return image.pixel(8, 8) & 0xFFFFFF;
}

} // namespace

TEST(HostileIcon, AHugePictureBehindAnIconClaimIsNotDecoded)
{
    // The directory says 16 x 16; the embedded picture's own header says 5600 x 5600.
    EXPECT_TRUE(DecodeFavicon(iconFile(pngOf(5600, 5600), 1)).isNull());
}

TEST(HostileIcon, ManyEntriesOnOneLargePictureAreRefusedAtOnce)
{
    // Thousands of entries pointing at one picture too large for an icon: nothing is decoded, as
    // the one candidate's real header already refuses it.
    EXPECT_TRUE(DecodeFavicon(iconFile(pngOf(2000, 2000), 10000)).isNull());
}

TEST(HostileIcon, APlainPictureLargerThanTheLimitIsRefused)
{
    EXPECT_TRUE(DecodeFavicon(pngOf(kMaxFaviconSide + 1, 8)).isNull());
    EXPECT_EQ(DecodeFavicon(pngOf(kMaxFaviconSide, kMaxFaviconSide)).size(), QSize(16, 16));
}

TEST(HostileIcon, EntriesPointingOutsideTheFileAreSkipped)
{
    QByteArray file = iconFile(pngOf(16, 16), 2);
    qToLittleEndian<quint32>(0x7FFFFFF0u, file.data() + 6 + 12); // the first entry's offset
    EXPECT_EQ(DecodeFavicon(file).size(), QSize(16, 16));
    file.truncate(6 + 16 * 2 + 20); // the picture itself cut short
    EXPECT_TRUE(DecodeFavicon(file).isNull());
}

TEST(HostileIcon, TheSixteenPixelImageOfARealIconFileIsTaken)
{
    // A bitmap entry (as icon files usually hold) among larger ones.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage small(16, 16, QImage::Format_ARGB32);
    small.fill(QColor(0, 0, 255));
    ASSERT_TRUE(small.save(&buffer, "ICO"));
    const QImage decoded = DecodeFavicon(bytes);
    ASSERT_EQ(decoded.size(), QSize(16, 16));
    EXPECT_EQ(centreOf(decoded), 0x0000FFu);

    EXPECT_EQ(DecodeFavicon(iconFile(pngOf(48, 48), 1, 48)).size(), QSize(16, 16)); // scaled down
}

TEST(HostileIcon, GarbageGivesNoPicture)
{
    for (const QByteArray& bytes :
         {QByteArray(200, '\0'), QByteArray("\0\0\1\0\xFF\xFF", 6) + QByteArray(200, 'x'),
          QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(200, 'y'), QByteArray(100, 'z')})
        EXPECT_TRUE(DecodeFavicon(bytes).isNull());
}
