#include "ui/widgets/ImageComboBox.h"

#include <QBitmap>
#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

TImageComboBox::TImageComboBox(QWidget* parent) : QComboBox(parent)
{
    setIconSize(m_size);
}

void TImageComboBox::setImageSize(QSize size)
{
    m_size = size;
    setIconSize(size);
}

void TImageComboBox::setImages(std::vector<QPixmap> images)
{
    m_images = std::move(images);
    rebuildItems();
}

void TImageComboBox::insertStoredImage(const QPixmap& picture)
{
    QPixmap stored = picture.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    stored.setMask(stored.createMaskFromColor(Qt::black));
    m_images.insert(m_images.begin(), stored);
    rebuildItems();
    setCurrentIndex(0);
}

QPixmap TImageComboBox::selectedImage() const
{
    const int index = currentIndex();
    return index >= 0 && index < imageCount() ? m_images[static_cast<size_t>(index)] : QPixmap();
}

void TImageComboBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        setCurrentIndex(-1);
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TImageComboBox::rebuildItems()
{
    const QSignalBlocker blocker(this);
    clear();
    for (int i = 0; i < imageCount(); ++i)
        addItem(QIcon(m_images[static_cast<size_t>(i)]), QString(), i + 1);
    setCurrentIndex(-1);
}

QByteArray PictureToBmp(const QPixmap& picture, QSize size)
{
    // Transparent parts become black, the colour that marks them when the picture is loaded again.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.drawPixmap(QRect(QPoint(0, 0), size), picture);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

QPixmap PictureFromBlob(const QByteArray& blob)
{
    QPixmap picture;
    if (blob.isEmpty() || !picture.loadFromData(blob))
        return {};
    return picture;
}
