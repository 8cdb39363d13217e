/*
 * Supplies the built-in entry icons, their names and the entry button icons from compiled-in
 * resources. The SVG pictures are rendered once into 16×16 images held in a function-local static,
 * and each call makes fresh pixmaps from them. The names come from three language texts. Button
 * icons are loaded from the same resources through the theme helper.
 */
#include "ui/entry/EntryIcons.h"

#include "app/Language.h"
#include "ui/theme/ThemedIcon.h"

#include <QPainter>
#include <QSvgRenderer>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it lives in this plain static helper.
static void registerEntryIconResources()
{
    Q_INIT_RESOURCE(entry_icons);
}

namespace {

void initResources()
{
    // The static's initialiser runs once, so the resources are registered on the first call only,
    // whichever function makes it.
    static const bool registered = (registerEntryIconResources(), true);
    Q_UNUSED(registered);
}

QImage renderSvg(const QString& path)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, 16, 16));
    return image;
}

} // namespace

std::vector<QPixmap> BuiltInEntryIcons()
{
    // Pictures, not pixmaps, outlive the application object safely.
    static const QList<QImage> icons = [] {
        initResources();
        QList<QImage> list;
        list.reserve(kBuiltInEntryIconCount);
        for (int i = 0; i < kBuiltInEntryIconCount; ++i)
            list.append(renderSvg(QStringLiteral(":/entry-icons/%1.svg").arg(i)));
        return list;
    }();
    std::vector<QPixmap> pixmaps;
    pixmaps.reserve(size_t(icons.size()));
    for (const QImage& icon : icons)
        pixmaps.push_back(QPixmap::fromImage(icon));
    return pixmaps;
}

QStringList BuiltInEntryIconNames()
{
    // Three language texts hold the names, separated by "|".
    QStringList names;
    // The three texts' names are appended in order and trimmed, so "a | b" yields "a" and "b".
    for (int id : {553, 554, 555}) {
        for (const QString& name : GetLangText(id).split(QLatin1Char('|')))
            names << name.trimmed();
    }
    return names;
}

QIcon EntryButtonIcon(const char* name)
{
    initResources();
    // One ink: made light on a dark look, as the command icons are.
    return ThemedSvgIcon(QStringLiteral(":/entry-icons/buttons/%1.svg").arg(QLatin1String(name)));
}
