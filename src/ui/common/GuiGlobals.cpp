/*
 * Gathers window-side helpers that other code calls without owning a widget. The clipboard is
 * handled through SecretClipboard, pictures are loaded from database blobs, and language selectors
 * are filled, matched against the "Language" setting and stored back. A status sink lets the main
 * window receive status texts.
 */
#include "ui/common/GuiGlobals.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "app/TextFormat.h"
#include "ui/common/SecretClipboard.h"
#include "ui/common/StoredPicture.h"
#include "ui/common/UiResources.h"
#include "ui/common/WindowLanguage.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>

void CopyToClipboard(const QString& text)
{
    SecretClipboard::instance().copy(text);
}

void LoadBlobBitmap(QLabel* image, const QByteArray& blob, bool isNull)
{
    // A null blob and bytes that give no picture both end in a cleared label rather than a stale
    // image.
    const QPixmap picture = isNull ? QPixmap() : PictureFromBlob(blob);
    if (picture.isNull()) {
        image->clear();
        return;
    }
    image->setPixmap(picture);
}

int FillLanguageList(QComboBox* combo)
{
    InitUiResources();
    combo->clear();
    for (const LanguageItem& item : ListLanguages()) {
        QIcon flag;
        if (item.flagIndex >= 0)
            flag = QIcon(QStringLiteral(":/ui/flags/%1.png").arg(item.flagIndex, 2, 10, QLatin1Char('0')));
        // The item data holds the display name; SelectStoredLanguage matches against it and
        // StoreSelectedLanguage writes it to the setting.
        combo->addItem(flag, item.ownName, item.display);
    }
    return combo->count();
}

int SelectStoredLanguage(QComboBox* combo, bool fallbackToEnglish)
{
    QString stored = ReadSettingStr(QStringLiteral("Language"), QString());
    if (stored.isEmpty())
        stored = SystemLanguageName();
    int index = combo->findData(AutoFormatText(stored));
    if (index < 0 && fallbackToEnglish)
        index = combo->findData(QStringLiteral("English"));
    // An index of -1 leaves the selector with no selection.
    combo->setCurrentIndex(index);
    return index;
}

bool StoreSelectedLanguage(QComboBox* combo)
{
    if (combo->currentIndex() < 0)
        return false;
    WriteSettingStr(QStringLiteral("Language"), QString(), combo->currentData().toString());
    // The window texts are reloaded at once, so open windows take the new language.
    LoadWindowLanguage();
    return true;
}

namespace {
std::function<void(int, const QString&)>& statusSink()
{
    static std::function<void(int, const QString&)> sink;
    return sink;
}
} // namespace

void SetStatusTextSink(std::function<void(int panel, const QString& text)> sink)
{
    statusSink() = std::move(sink);
}

void ShowStatusText(int panel, const QString& text)
{
    // Without a sink the text is dropped.
    if (statusSink())
        statusSink()(panel, text);
}
