/*
 * A combo box whose items are rebuilt as a whole from a list of pictures and a list of names,
 * leaving nothing selected. setImages replaces both lists. insertStoredImage puts a scaled picture
 * in front and then selects it. selectedImage maps the current index back to its picture.
 */
#include "ui/widgets/ImageComboBox.h"

#include <QKeyEvent>

TImageComboBox::TImageComboBox(QWidget* parent) : QComboBox(parent)
{
    setIconSize(m_size);
}

void TImageComboBox::setImageSize(QSize size)
{
    m_size = size;
    setIconSize(size);
}

void TImageComboBox::setImages(std::vector<QPixmap> images, QStringList names, QString storedName)
{
    m_images = std::move(images);
    m_names = std::move(names);
    m_storedName = std::move(storedName);
    rebuildItems();
}

void TImageComboBox::insertStoredImage(const QPixmap& picture)
{
    // The picture is scaled exactly to the item size, ignoring its aspect ratio, so a stored
    // picture of any shape takes the same space as the others.
    m_images.insert(m_images.begin(),
                    picture.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // A name is prepended only when there are names, which keeps name i beside picture i. Without
    // names the items stay unnamed.
    if (!m_names.isEmpty())
        m_names.prepend(m_storedName);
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
    // Signals stay blocked while the items are cleared and added again, so listeners see no index
    // changes in between.
    const QSignalBlocker blocker(this);
    clear();
    for (int i = 0; i < imageCount(); ++i)
        addItem(QIcon(m_images[static_cast<size_t>(i)]), m_names.value(i), i + 1);
    setCurrentIndex(-1);
}
