/*
 * Draws the built-in card pictures at run time instead of loading them from files. Each entry of
 * kDesigns becomes one picture through drawCard, in array order, and CardIconNames splits one
 * language text into names meant to match that order. Every picture shares the rounded body and
 * the chip; only the body colour, the mark and the mark colour differ.
 */
#include "ui/card/CardIcons.h"

#include "app/Language.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// What sets one picture apart: the card colour and the mark in its right half.
enum class Mark
{
    // The kind of mark drawCard paints in the right half; None leaves just the body and the chip.
    None,
    Circles,
    Stripe,
    Wave,
    Band
};

// markColour is ignored when mark is None.
struct Design
{
    QRgb body;
    Mark mark;
    QRgb markColour;
};

const Design kDesigns[] = {
    {0xff1c6bb8, Mark::None, 0},
    {0xffc0392b, Mark::Circles, 0xfff1c40f},
    {0xff1e8449, Mark::Stripe, 0xffffffff},
    {0xffd4ac0d, Mark::None, 0},
    {0xff2c3e50, Mark::Circles, 0xffe74c3c},
    {0xff95a5a6, Mark::Wave, 0xff2c3e50},
    {0xff7d3c98, Mark::Band, 0xffd7bde2},
    {0xffe67e22, Mark::Stripe, 0xff784212},
    {0xff117a65, Mark::Wave, 0xffa3e4d7},
    {0xff34495e, Mark::Band, 0xfff5b041},
    {0xff5dade2, Mark::Circles, 0xff1b4f72},
    {0xff943126, Mark::Wave, 0xfff5cba7},
};

// The drawing coordinates are fixed pixel values that assume the 27 by 16 size of CardIconSize.
QPixmap drawCard(const Design& design)
{
    const QSize size = CardIconSize();
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline on pixel centres, so with a width of 27 the
    // card spans 0.5 to 26.5 and its edge is not blurred by antialiasing.
    const QRectF card(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    p.setPen(QColor(design.body).darker(140));
    p.setBrush(QColor(design.body));
    p.drawRoundedRect(card, 2.5, 2.5);
    // The chip.
    p.setPen(QColor(0xff8d6e1a));
    p.setBrush(QColor(0xfff4d03f));
    p.drawRoundedRect(QRectF(3.5, 5.5, 5, 4), 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(design.markColour));
    switch (design.mark) {
    case Mark::None:
        break;
    case Mark::Circles:
        // The two circles span x 14 to 20 and 18 to 24, overlapping by two pixels. The second is
        // lighter and drawn at 0.85 opacity so the overlap still shows.
        p.drawEllipse(QRectF(14, 8, 6, 6));
        p.setBrush(QColor(design.markColour).lighter(130));
        p.setOpacity(0.85);
        p.drawEllipse(QRectF(18, 8, 6, 6));
        break;
    case Mark::Stripe:
        // The stripe leaves one pixel free on each side, inside the card outline.
        p.drawRect(QRectF(1, 2.5, size.width() - 2.0, 2.5));
        break;
    case Mark::Wave: {
        QPainterPath wave;
        wave.moveTo(12, 12);
        wave.cubicTo(16, 7, 20, 15, 25, 9);
        // The wave is an unfilled stroke, so the brush is cleared and the pen takes the mark
        // colour.
        p.setPen(QPen(QColor(design.markColour), 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
        break;
    }
    case Mark::Band:
        // The band runs the full height less one pixel at the top and the bottom.
        p.drawRect(QRectF(17, 1, 4, size.height() - 2.0));
        break;
    }
    return picture;
}

} // namespace

QSize CardIconSize()
{
    return {27, 16};
}

std::vector<QPixmap> CardIcons()
{
    std::vector<QPixmap> icons;
    for (const Design& design : kDesigns)
        icons.push_back(drawCard(design));
    return icons;
}

QStringList CardIconNames()
{
    QStringList names;
    // The count of names is the number of parts in text 556 and is not checked against the number
    // of designs.
    for (const QString& name : GetLangText(556).split(QLatin1Char('|')))
        names << name.trimmed();
    return names;
}
