#pragma once

#include <QColor>

// Contrast as the web accessibility guidelines measure it: text needs 4.5:1 against its background,
// large text and the lines of controls and icons 3:1.
double RelativeLuminance(const QColor& colour);
double ContrastRatio(const QColor& a, const QColor& b);

constexpr double kTextContrast = 4.5;
constexpr double kGraphicsContrast = 3.0;

// The ink itself when it already stands out from the background by the ratio, else the same hue made
// lighter (on a dark background) or darker (on a light one), step by step, until it does.
QColor InkReadableOn(const QColor& ink, const QColor& background, double ratio);
