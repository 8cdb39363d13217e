#include "ui/entry/FaviconDecode.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <cstdlib>
#include <cstring>

namespace {

// What the largest picture we accept needs (1024 x 1024 x 4 bytes), far less than a bomb would.
constexpr int kAllocationLimitMb = 5;
const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

quint16 u16At(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

quint32 u32At(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

bool fits(const QSize& size)
{
    return size.isValid() && size.width() <= kMaxFaviconSide && size.height() <= kMaxFaviconSide;
}

// Every chunk of a PNG lies within the bytes we have. The PNG library allocates what a chunk's length
// field claims before it finds the data missing: a 1 KB file claiming a 2 GB text chunk after its
// image would take 2 GB and seconds.
bool pngChunksFit(const QByteArray& png)
{
    qsizetype at = kPngSignature.size();
    while (at + 8 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (quint64(length) + 12 > quint64(png.size() - at))
            return false;
        if (png.mid(at + 4, 4) == "IEND")
            return true;
        at += 12 + qsizetype(length);
    }
    return true;
}

QImage readOne(QIODevice* device, const QByteArray& format)
{
    QImageReader reader(device, format);
    reader.setAllocationLimit(kAllocationLimitMb);
    // The reader's size comes from the picture's own header, read without decoding it.
    if (!fits(reader.size()))
        return {};
    QImage image = reader.read();
    return fits(image.size()) ? image : QImage();
}

QImage readBytes(const QByteArray& bytes, const QByteArray& format)
{
    if (format == "png" && !pngChunksFit(bytes))
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readOne(&buffer, format);
}

// The width and height an embedded image's own header gives: PNG from its IHDR chunk, a bitmap
// from its DIB header (whose height counts the colour and the mask rows together).
QSize realSizeOf(const QByteArray& image)
{
    if (image.startsWith(kPngSignature)) {
        if (image.size() < 24 || image.mid(12, 4) != "IHDR")
            return {};
        return {int(qMin<quint32>(qFromBigEndian<quint32>(image.constData() + 16), 1u << 30)),
                int(qMin<quint32>(qFromBigEndian<quint32>(image.constData() + 20), 1u << 30))};
    }
    if (image.size() < 12)
        return {};
    const quint32 headerSize = u32At(image, 0);
    if (headerSize == 12)
        return {u16At(image, 4), u16At(image, 6) / 2};
    if (headerSize < 40 || image.size() < 16)
        return {};
    const qint64 width = std::llabs(qint32(u32At(image, 4)));
    const qint64 height = std::llabs(qint32(u32At(image, 8))) / 2;
    return {int(qMin<qint64>(width, 1 << 30)), int(qMin<qint64>(height, 1 << 30))};
}

// The one image of an icon file worth decoding: the directory entry that claims 16 x 16, or else the
// one whose claim comes nearest. Entries pointing outside the file are passed over.
QImage decodeIcon(const QByteArray& data)
{
    const int count = u16At(data, 4);
    int best = -1;
    int bestDistance = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 6 + qsizetype(i) * 16;
        if (entry + 16 > data.size())
            break;
        const quint32 size = u32At(data, entry + 8);
        const quint32 offset = u32At(data, entry + 12);
        if (size == 0 || offset < 6 || quint64(offset) + size > quint64(data.size()))
            continue;
        // A width or height of 0 in the directory means 256.
        const int width = quint8(data[entry]) == 0 ? 256 : quint8(data[entry]);
        const int height = quint8(data[entry + 1]) == 0 ? 256 : quint8(data[entry + 1]);
        const int distance = std::abs(width - 16) + std::abs(height - 16);
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
            if (distance == 0)
                break;
        }
    }
    if (best < 0)
        return {};
    const qsizetype entry = 6 + qsizetype(best) * 16;
    const QByteArray image = data.mid(u32At(data, entry + 12), u32At(data, entry + 8));
    if (!fits(realSizeOf(image)))
        return {};
    if (image.startsWith(kPngSignature))
        return readBytes(image, "png");
    // A bitmap entry has no file header of its own: it is decoded as an icon file of this one entry.
    QByteArray single(6 + 16, '\0');
    qToLittleEndian<quint16>(1, single.data() + 2);
    qToLittleEndian<quint16>(1, single.data() + 4);
    std::memcpy(single.data() + 6, data.constData() + entry, 12);
    qToLittleEndian<quint32>(6 + 16, single.data() + 6 + 12);
    single += image;
    return readBytes(single, "ico");
}

} // namespace

QImage DecodeFavicon(const QByteArray& data)
{
    if (data.size() < 101)
        return {};
    QImage image;
    if (data.startsWith(QByteArray("\0\0\1\0", 4))) {
        image = decodeIcon(data);
    } else {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        const QByteArray format = QImageReader::imageFormat(&buffer);
        if (format != "png" && format != "gif" && format != "bmp")
            return {};
        if (format == "png" && !pngChunksFit(data))
            return {};
        // Only the first frame of an animation.
        image = readOne(&buffer, format);
    }
    if (image.isNull())
        return {};
    if (image.size() != QSize(16, 16))
        image = image.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32);
}
