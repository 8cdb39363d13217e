#pragma once

#include "ui/common/StoredPicture.h"

#include <QComboBox>
#include <QPixmap>
#include <QSize>
#include <QStringList>
#include <vector>

// A combo box of pictures with their names: item i shows picture i and has the value i + 1.
// Nothing is selected at first; Backspace or Delete clears the selection again. A stored picture is
// put in front of the built-in ones as picture 0 and selected.
class TImageComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TImageComboBox(QWidget* parent = nullptr);

    // The size every picture is drawn and stored in.
    void setImageSize(QSize size);
    QSize imageSize() const { return m_size; }
    // names: one a picture, shown beside it; storedName: the name of a stored picture put in front.
    void setImages(std::vector<QPixmap> images, QStringList names = {}, QString storedName = {});
    int imageCount() const { return static_cast<int>(m_images.size()); }
    // Inserts the picture (a stored one, read with PictureFromBlob) as picture 0, rebuilds the items and
    // selects it.
    void insertStoredImage(const QPixmap& picture);
    // The picture of the selected item; null when none is selected.
    QPixmap selectedImage() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuildItems();

    QSize m_size{16, 16};
    std::vector<QPixmap> m_images;
    QStringList m_names;
    QString m_storedName;
};
