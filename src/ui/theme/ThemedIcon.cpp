/*
 * Makes monochrome SVG icons that are painted in a readable ink on dark themes. ThemedSvgEngine
 * reads the SVG bytes once, when it is built. Every paint or pixmap request goes through
 * scaledPixmap. scaledPixmap caches its renderings in QPixmapCache under the path, the pixel size,
 * the mode and a dark flag, so the light and dark renderings are stored apart and a theme switch
 * picks the other one on the next repaint. On a dark theme the bytes first pass through TintedSvg,
 * which rewrites the ink colour against the panel colour.
 */
#include "ui/theme/ThemedIcon.h"

#include "ui/theme/Contrast.h"
#include "ui/theme/Theme.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

namespace {

class ThemedSvgEngine : public QIconEngine
{
public:
    // A missing or unreadable resource leaves m_svg empty. isNull then reports true and
    // scaledPixmap returns a null pixmap.
    explicit ThemedSvgEngine(QString path) : m_path(std::move(path))
    {
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly))
            m_svg = file.readAll();
    }

    QIconEngine* clone() const override { return new ThemedSvgEngine(*this); }
    QString key() const override { return QStringLiteral("ThemedSvgEngine"); }
    bool isNull() override { return m_svg.isEmpty(); }

    // A vector picture can fill any size, so the requested size is returned unchanged.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Rendering at the device's pixel ratio keeps the icon sharp. A 16x16 rect on a device
        // with ratio 2 gets a 32x32 pixmap, which is drawn back into the 16x16 rect.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = scaledPixmap(rect.size(), mode, state, ratio);
        painter->drawPixmap(rect, picture);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // No device is known here, so the pixmap is made at scale 1.
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        // The logical size is turned into device pixels. For example, 24x24 at scale 1.5 gives
        // 36x36.
        const QSize pixels = size * scale;
        if (pixels.isEmpty() || m_svg.isEmpty())
            return QPixmap();
        // The dark flag is part of the key. After a theme switch the old rendering is not found
        // and the icon is rendered again.
        const bool dark = IsDarkTheme();
        const QString cacheKey = QStringLiteral("themed:%1:%2x%3:%4:%5")
                                     .arg(m_path)
                                     .arg(pixels.width())
                                     .arg(pixels.height())
                                     .arg(int(mode))
                                     .arg(dark ? 1 : 0);
        QPixmap picture;
        if (QPixmapCache::find(cacheKey, &picture))
            return picture;
        // The image starts fully transparent, so the parts the SVG does not draw stay see-through.
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QSvgRenderer renderer(dark ? TintedSvg(m_svg, CurrentColours().panel) : m_svg);
            QPainter painter(&image);
            renderer.render(&painter);
        }
        picture = QPixmap::fromImage(image);
        // Normal and Active modes use the plain rendering. Disabled and Selected take the look the
        // style generates from the application palette. Because the mode is in the cache key, each
        // mode is cached separately.
        if (mode == QIcon::Disabled || mode == QIcon::Selected) {
            QStyleOption option;
            option.palette = QApplication::palette();
            picture = QApplication::style()->generatedIconPixmap(mode, picture, &option);
        }
        // The pixmap is tagged with its scale so that painters draw it at its logical size.
        picture.setDevicePixelRatio(scale);
        QPixmapCache::insert(cacheKey, picture);
        return picture;
    }

private:
    QString m_path;
    QByteArray m_svg;
};

} // namespace

QIcon ThemedSvgIcon(const QString& resourcePath)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new ThemedSvgEngine(resourcePath));
}

QByteArray TintedSvg(const QByteArray& svg, const QColor& background)
{
    // The monochrome icons name their ink once: ".ColorScheme-Text { color:#rrggbb; }".
    static const QRegularExpression ink(
        QStringLiteral(R"((\.ColorScheme-Text\s*\{\s*color\s*:\s*)(#[0-9a-fA-F]{6}))"));
    // Only the first match is rewritten. The pattern needs exactly six hex digits, so a short
    // "#rgb" or a named colour is left as it is.
    QString text = QString::fromUtf8(svg);
    const QRegularExpressionMatch match = ink.match(text);
    if (!match.hasMatch())
        return svg;
    // The icons draw lines one pixel wide, which smoothing at small sizes makes much fainter than their
    // ink: the ink takes the contrast of small text at its best (7:1), so that the lines as drawn still
    // stand out by that of graphics.
    const QColor readable = InkReadableOn(QColor(match.captured(2)), background, 7.0);
    // Only the captured colour is replaced; the class selector in front of it stays.
    text.replace(match.capturedStart(2), match.capturedLength(2), readable.name());
    return text.toUtf8();
}
