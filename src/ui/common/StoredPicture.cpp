/*
 * Converts pictures to and from an opaque BMP in which pure black stands for transparency. Writing
 * scales the picture onto a transparent canvas, then maps each pixel to black, near-black or its
 * own colour; reading turns every pure black pixel transparent.
 */
#include "ui/common/StoredPicture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

const QRgb kBackground = qRgb(0, 0, 0);
// A black that reads as black but is not the background.
const QRgb kCoveredBlack = qRgb(1, 1, 1);

} // namespace

QByteArray PictureToBmp(const QPixmap& picture, QSize size)
{
    QImage drawn(size, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(QRect(QPoint(0, 0), size), picture);
    }
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const QRgb pixel = from[x];
            // Alpha 127 or less becomes background, and an opaque (0,0,0) becomes (1,1,1), so it
            // does not turn transparent when read back.
            if (qAlpha(pixel) < 128)
                to[x] = kBackground;
            else if ((pixel & RGB_MASK) == (kBackground & RGB_MASK))
                to[x] = kCoveredBlack;
            else
                to[x] = qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

QPixmap PictureFromBlob(const QByteArray& blob)
{
    QImage image;
    // An empty blob never reaches the decoder; undecodable bytes also give a null pixmap.
    if (blob.isEmpty() || !image.loadFromData(blob))
        return {};
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Any pixel whose colour bits are exactly black is cleared, whatever wrote it.
            if ((line[x] & RGB_MASK) == (kBackground & RGB_MASK))
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return QPixmap::fromImage(image);
}
