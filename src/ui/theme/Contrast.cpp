/*
 * Measures colour contrast the way the accessibility guidelines define it and adjusts ink to meet
 * it: linear undoes the sRGB gamma of one channel, RelativeLuminance weights the three channels,
 * and ContrastRatio compares two luminances, which InkReadableOn uses to mix an ink towards white
 * or black.
 */
#include "ui/theme/Contrast.h"

#include <algorithm>
#include <cmath>

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double RelativeLuminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The 0.05 offsets keep the division finite on black: white on black gives (1 + 0.05) / (0 +
    // 0.05) = 21, the largest ratio, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor InkReadableOn(const QColor& ink, const QColor& background, double ratio)
{
    if (ContrastRatio(ink, background) >= ratio)
        return ink;
    // Backgrounds below 0.18 luminance count as dark, so the ink moves towards white.
    const bool lighten = RelativeLuminance(background) < 0.18;
    const QColor target = lighten ? QColor(Qt::white) : QColor(Qt::black);
    // Mixing towards white or black keeps the hue; 5 % steps end at white or black, which always
    // reach 4.5:1 against one of the two ends.
    for (int step = 1; step <= 20; ++step) {
        const double t = step / 20.0;
        const QColor mixed =
            QColor::fromRgbF(float(ink.redF() + (target.redF() - ink.redF()) * t),
                             float(ink.greenF() + (target.greenF() - ink.greenF()) * t),
                             float(ink.blueF() + (target.blueF() - ink.blueF()) * t), float(ink.alphaF()));
        if (ContrastRatio(mixed, background) >= ratio)
            return mixed;
    }
    return target;
}
