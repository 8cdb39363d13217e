// libFuzzer target for the site-icon decoding: whatever a web site sends as its favicon (ICO, PNG,
// GIF or BMP as the entry editor accepts them). A picture comes out as 16 x 16 or not at all.
#include "FuzzSupport.h"
#include "ui/entry/FaviconDecode.h"

#include <QByteArray>
#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The image format plugins are found through the application's library paths.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QImage icon = DecodeFavicon(bytes);
    Require(icon.isNull() ||
            (icon.width() <= 16 && icon.height() <= 16 && icon.format() == QImage::Format_ARGB32));
    return 0;
}
