// Entry icons are stored as 16 x 16 bitmaps without transparency, black marking the background: read
// back, the background must be transparent in the list, the details panel and the editor alike.
#include "UiTestSupport.h"

#include "app/Settings.h"
#include "db/Blobs.h"
#include "db/PelloraMain.h"
#include "ui/common/StoredPicture.h"
#include "ui/entry/EntryIcons.h"
#include "ui/entry/NewPelloraForm.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/DetailsRegion.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"
#include "ui/widgets/ImageComboBox.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Whether two pictures have the same shape (covered or not) and, where covered, the same colour; a
// covered black may come back as the nearest other black.
void expectSamePicture(const QImage& original, const QImage& readBack, int icon)
{
    // A failed size check returns at once, so the pixel loop never reads outside a smaller
    // picture.
    ASSERT_EQ(readBack.size(), QSize(16, 16)) << "icon " << icon;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const QRgb was = original.pixel(x, y);
            const QRgb is = readBack.pixel(x, y);
            // Alpha under 128 counts as uncovered, and such a pixel must come back fully
            // transparent, with no partial alpha.
            if (qAlpha(was) < 128) {
                EXPECT_EQ(qAlpha(is), 0) << "icon " << icon << " at " << x << "," << y;
                continue;
            }
            EXPECT_EQ(qAlpha(is), 255) << "icon " << icon << " at " << x << "," << y;
            // Colours are compared without alpha, allowing a difference of at most 12 summed over
            // the three channels; for example a black 0,0,0 read back as 1,1,1 is off by 3.
            const QRgb opaque = QColor::fromRgba(was).toRgb().rgb();
            EXPECT_LE(std::abs(qRed(is) - qRed(opaque)) + std::abs(qGreen(is) - qGreen(opaque)) +
                          std::abs(qBlue(is) - qBlue(opaque)),
                      12)
                << "icon " << icon << " at " << x << "," << y;
        }
    }
}

TEST(StoredIcon, EveryBuiltInIconComesBackWithItsBackgroundTransparent)
{
    // Each built-in icon goes through PictureToBmp at 16 x 16 and back through PictureFromBlob;
    // the BM check makes sure a BMP was written before comparing.
    const std::vector<QPixmap> icons = BuiltInEntryIcons();
    ASSERT_EQ(int(icons.size()), kBuiltInEntryIconCount);
    for (int i = 0; i < kBuiltInEntryIconCount; ++i) {
        const QImage original = icons[size_t(i)].toImage().convertToFormat(QImage::Format_ARGB32);
        const QByteArray bmp = PictureToBmp(icons[size_t(i)], QSize(16, 16));
        ASSERT_TRUE(bmp.startsWith("BM"));
        expectSamePicture(original, PictureFromBlob(bmp).toImage().convertToFormat(QImage::Format_ARGB32), i);
    }
}

TEST(StoredIcon, BlackOutlinesSurviveAndForeignBitmapsLoseTheirBlackBackground)
{
    QImage outlined(16, 16, QImage::Format_ARGB32);
    outlined.fill(Qt::transparent);
    // Rows 2 and 8 get a black and a red line from x 2 to 13 and all else stays transparent: the
    // black drawn on purpose must stay opaque while the untouched corner reads back transparent.
    for (int i = 2; i < 14; ++i) {
        outlined.setPixel(i, 2, qRgb(0, 0, 0));
        outlined.setPixel(i, 8, qRgb(200, 30, 30));
    }
    const QImage back = PictureFromBlob(PictureToBmp(QPixmap::fromImage(outlined), QSize(16, 16))).toImage();
    EXPECT_EQ(qAlpha(back.pixel(5, 2)), 255);
    // Only red is checked, with room for 1, since black may not come back exactly 0.
    EXPECT_LE(qRed(back.pixel(5, 2)), 1);
    EXPECT_EQ(back.pixel(5, 8), qRgb(200, 30, 30));
    EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0);

    // A bitmap written by another program: black is its background.
    QImage foreign(16, 16, QImage::Format_RGB32);
    foreign.fill(Qt::black);
    foreign.setPixel(7, 7, qRgb(0, 0, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    foreign.save(&buffer, "BMP");
    // Saved by QImage without PictureToBmp, its all-black background must still read back
    // transparent while the one blue pixel keeps its colour.
    const QImage read = PictureFromBlob(bytes).toImage();
    EXPECT_EQ(qAlpha(read.pixel(0, 0)), 0);
    EXPECT_EQ(read.pixel(7, 7), qRgb(0, 0, 255));
    // Bytes that are no picture give a null pixmap.
    EXPECT_TRUE(PictureFromBlob(QByteArray("not a picture")).isNull());
}

class StoredIconWindowTest : public UiDbTest
{
protected:
    void SetUp() override
    {
        UiDbTest::SetUp();
        // Creates a database with one entry and keeps its key, read after saving, for the editors
        // to open.
        path = CreateTestDatabase();
        ASSERT_FALSE(path.isEmpty());
        TPellora_Main entry;
        entry.SetPelloraIndex(-1);
        entry.SetTitle(QStringLiteral("with icon"));
        ASSERT_TRUE(entry.SaveToDatabase(true));
        key = entry.PelloraIndex();
    }

    QString path;
    int key = -1;
    RecordingMessages messages;
};

// The picked built-in icon, saved by the editor, is drawn on the window's own background: in the
// details panel, in the list and in the editor opened again.
TEST_F(StoredIconWindowTest, PickedIconShowsWithoutABlackSquareEverywhere)
{
    // The loop finds the icon's first fully transparent pixel scanning row by row, and every later
    // check samples that point.
    const int picked = 4;
    const QImage original = BuiltInEntryIcons()[picked].toImage().convertToFormat(QImage::Format_ARGB32);
    QPoint clear(-1, -1);
    for (int y = 0; y < 16 && clear.x() < 0; ++y)
        for (int x = 0; x < 16 && clear.x() < 0; ++x)
            if (qAlpha(original.pixel(x, y)) == 0)
                clear = QPoint(x, y);
    ASSERT_GE(clear.x(), 0) << "the picked icon has no transparent pixel";
    {
        TNewPellora_frm editor;
        ASSERT_TRUE(editor.OpenEntry(key));
        editor.icbIcon->setCurrentIndex(picked);
        editor.bOk->click();
        ASSERT_EQ(editor.result(), QDialog::Accepted);
    }
    {
        TNewPellora_frm editor;
        ASSERT_TRUE(editor.OpenEntry(key));
        // Reopened, the combo box's current item is 0, and its picture must match the built-in
        // icon in shape and colour.
        ASSERT_EQ(editor.icbIcon->currentIndex(), 0);
        expectSamePicture(original,
                          editor.icbIcon->selectedImage().toImage().convertToFormat(QImage::Format_ARGB32),
                          picked);
    }

    // Closing and reopening the session before building the window makes the lists read the saved
    // entry anew.
    Session::Close();
    ASSERT_TRUE(Session::Open(path, QString::fromLatin1(kTestMasterPassword)));
    TMainFormQV_frm window;
    window.show();
    QCoreApplication::sendPostedEvents();
    window.ReopenViews();
    ItemGridView* list = window.cxgPellora->view(TItemGrid::Passwords);
    ASSERT_EQ(list->model()->rowCount(), 1);
    list->setCurrentIndex(list->model()->index(0, 0));
    // Processing events lets the details panel follow the new current row before its picture is
    // read.
    QCoreApplication::processEvents();

    const QPixmap details = window.Details->img_ItemDetails->pixmap();
    ASSERT_FALSE(details.isNull());
    EXPECT_EQ(qAlpha(details.toImage().pixel(clear)), 0);

    // The list cell: where the icon is clear, the row's own background shows.
    const int column = list->columnOf(QStringLiteral("FAVICON_BLOB"));
    ASSERT_GE(column, 0);
    // Clearing the selection and the current index keeps the highlight out of the cell, so its
    // top-left corner shows the plain row background the clear pixel must match.
    list->clearSelection();
    list->setCurrentIndex(QModelIndex());
    const QRect cell = list->visualRect(list->model()->index(0, column));
    ASSERT_TRUE(cell.isValid());
    const QImage shot = list->viewport()->grab().toImage();
    // The icon is taken as centred in the cell: its 16 x 16 top-left is the centre less 8 in each
    // direction.
    const QPoint origin(cell.center().x() - 8, cell.center().y() - 8);
    const QColor background = shot.pixelColor(cell.topLeft() + QPoint(1, 1));
    EXPECT_EQ(shot.pixelColor(origin + clear), background)
        << "clear pixel drawn as " << shot.pixelColor(origin + clear).name().toStdString();
}

} // namespace
