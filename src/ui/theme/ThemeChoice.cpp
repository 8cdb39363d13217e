/*
 * Maps a theme choice to and from its stored text, and reads or writes it through the settings
 * store.
 */
#include "ui/theme/ThemeChoice.h"

#include "app/Settings.h"

namespace {
const QString kName = QStringLiteral("Theme");
const QString kSection = QStringLiteral("Options");
} // namespace

QString ThemeChoiceText(ThemeChoice choice)
{
    switch (choice) {
    case ThemeChoice::Light:
        return QStringLiteral("Light");
    case ThemeChoice::Dark:
        return QStringLiteral("Dark");
    case ThemeChoice::FollowDesktop:
        // FollowDesktop goes on to the final return, which also covers a value outside the enum.
        break;
    }
    return QStringLiteral("Desktop");
}

ThemeChoice ThemeChoiceFromText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("Light"), Qt::CaseInsensitive) == 0)
        return ThemeChoice::Light;
    if (t.compare(QLatin1String("Dark"), Qt::CaseInsensitive) == 0)
        return ThemeChoice::Dark;
    // Matching ignores case and surrounding spaces, so " dark " gives Dark; empty or unknown text
    // gives FollowDesktop.
    return ThemeChoice::FollowDesktop;
}

ThemeChoice ReadThemeChoice()
{
    return ThemeChoiceFromText(ReadSettingStr(kName, kSection));
}

bool WriteThemeChoice(ThemeChoice choice)
{
    return WriteSettingStr(kName, kSection, ThemeChoiceText(choice));
}
