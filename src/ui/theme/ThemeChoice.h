#pragma once

#include <QString>

// Which look the user chose (setting "Theme" in section "Options"; absent means FollowDesktop).
enum class ThemeChoice
{
    Light,
    Dark,
    FollowDesktop
};

ThemeChoice ReadThemeChoice();
bool WriteThemeChoice(ThemeChoice choice);
// The stored text of a choice: "Light", "Dark" or "Desktop"; any other text reads as "Desktop".
QString ThemeChoiceText(ThemeChoice choice);
ThemeChoice ThemeChoiceFromText(const QString& text);
