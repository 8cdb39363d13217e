/*
 * Small helpers that hand text to the clipboard, put blob pictures into labels and fill the
 * language selector.
 */
#include "ui/GuiGlobals.h"

#include "app/Language.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>

void CopyToClipboard(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    // The clipboard takes ownership of the QMimeData, so it is not deleted here.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QApplication::clipboard()->setMimeData(data);
}

void LoadBlobBitmap(QLabel* image, const QByteArray& blob, bool isNull)
{
    QPixmap picture;
    if (isNull || !picture.loadFromData(blob)) {
        image->clear();
        return;
    }
    image->setPixmap(picture);
}

int FillLanguageList(QComboBox* combo)
{
    combo->clear();
    for (const LanguageItem& item : ListLanguages()) {
        QIcon flag;
        if (item.flagIndex >= 0)
            flag = QIcon(QStringLiteral(":/ui/flags/%1.png").arg(item.flagIndex, 2, 10, QLatin1Char('0')));
        // The display name is both the shown text and the item data, so callers read the chosen
        // language back by its name.
        combo->addItem(flag, item.display, item.display);
    }
    return combo->count();
}
