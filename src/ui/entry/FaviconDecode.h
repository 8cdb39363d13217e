#pragma once

#include <QByteArray>
#include <QImage>

// The 16 x 16 picture of a fetched icon file: ICO, PNG, GIF or BMP, at least 101 bytes. Of an icon
// file only one image is decoded, the best 16 x 16 candidate of its directory, and only after the
// embedded image's own header (not the directory's claim) shows it is no larger than
// kMaxFaviconSide on either side; a plain picture likewise. A null image for anything else. A plain
// function of the bytes: no widgets, no network, safe on any thread.
QImage DecodeFavicon(const QByteArray& data);

constexpr int kMaxFaviconSide = 1024;
