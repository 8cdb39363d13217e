#pragma once

#include <QComboBox>
#include <QPixmap>
#include <QSize>
#include <vector>

// A combo box of pictures without descriptions: item i shows picture i and has the value i + 1.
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
    void setImages(std::vector<QPixmap> images);
    int imageCount() const { return static_cast<int>(m_images.size()); }
    // Inserts the picture as picture 0 (black drawn as transparent), rebuilds the items and selects it.
    void insertStoredImage(const QPixmap& picture);
    // The picture of the selected item; null when none is selected.
    QPixmap selectedImage() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuildItems();

    QSize m_size{16, 16};
    std::vector<QPixmap> m_images;
};

// The picture as the database stores it: a BMP file of the given size.
QByteArray PictureToBmp(const QPixmap& picture, QSize size);
// A stored picture; null when the bytes hold none.
QPixmap PictureFromBlob(const QByteArray& blob);
