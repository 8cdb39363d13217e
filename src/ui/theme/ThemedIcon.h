#pragma once

#include <QIcon>
#include <QString>

// An icon of one ink colour (an SVG whose drawing colour is set by its "ColorScheme-Text" class),
// drawn in that colour on a light look and, on a dark look, in the same hue made light enough to stand
// out from the dark panels. The colour is chosen when the icon is painted, so a theme switch needs only
// a repaint. Icons of several colours are drawn as they are.
QIcon ThemedSvgIcon(const QString& resourcePath);

// The SVG text with its ink replaced by the one readable on the background (unchanged when the ink
// already stands out, or when the SVG has no ink class).
QByteArray TintedSvg(const QByteArray& svg, const QColor& background);
