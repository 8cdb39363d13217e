#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QSize>

// Pictures of entries and cards as the database stores them: a BMP file without transparency in
// which black marks the background. Every place that shows one (list, details, editors) reads it
// through StoredPictureFromBlob, so the background is transparent everywhere.

// The picture as a BMP file of the given size. Pixels at most half covered become the black
// background; covered pixels keep their colour, and a covered black is written as the nearest
// colour that is not the background, so that outlines survive the round trip.
QByteArray PictureToBmp(const QPixmap& picture, QSize size);
// A stored picture with its black background transparent; null when the bytes hold no picture.
QPixmap PictureFromBlob(const QByteArray& blob);
