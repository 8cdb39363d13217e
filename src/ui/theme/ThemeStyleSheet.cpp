/*
 * Builds the ribbon's Qt style sheet from a ThemeColours set in two passes. The first pass fills
 * nine colours into the numbered placeholders with QString::arg. The second pass swaps seven
 * "@name" tokens for their colours. Each colour goes in as QColor::name(), the "#rrggbb" form, so
 * any alpha in the theme colours is dropped.
 */
#include "ui/theme/ThemeStyleSheet.h"

// Each ":focus" rule widens the border and takes the same amount off the padding, so a focused
// button keeps its outer size. Ribbon buttons go from a 1px border with 2px/4px padding to a 2px
// border with 1px/3px padding. The application button goes from no border with 4px/18px padding to
// 2px with 2px/16px. The quick access buttons go from 1px with 1px/3px padding to 2px with
// 0px/2px.
QString RibbonStyleSheet(const ThemeColours& c)
{
    // %1 accent, %2 border, %3 window, %4 panel, %5 text, %6 hover, %7 hover border, %8 pressed,
    // %9 pressed border; the rest are filled in below.
    QString sheet =
        QStringLiteral(
            "#MainRibbon { background: %3; }"
            "#RibbonPanel { background: %4; border-top: 1px solid %2; border-bottom: 1px solid %2; }"
            "#RibbonPanel QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 2px 4px; "
            "  background: transparent; color: %5; }"
            "#RibbonPanel QToolButton:hover { background: %6; border-color: %7; }"
            "#RibbonPanel QToolButton:pressed, #RibbonPanel QToolButton:checked { background: %8; "
            "  border-color: %9; }"
            "#RibbonPanel QToolButton:focus { border: 2px solid @focus; padding: 1px 3px; }"
            "#RibbonPanel QToolButton:disabled { color: @disabled; }"
            "#RibbonPanel QToolButton[popupMode=\"1\"] { padding-right: 14px; }"
            "#RibbonPanel QToolButton::menu-button { border: none; width: 14px; }"
            "#RibbonGroupCaption { color: @caption; padding-bottom: 1px; }"
            "#RibbonGroupSeparator { background: %2; }"
            "#ApplicationButton { background: @button; color: @buttonText; border: none; padding: 4px 18px; "
            "  font-weight: bold; }"
            "#ApplicationButton:hover { background: @buttonHover; }"
            "#ApplicationButton:pressed { background: @buttonPressed; }"
            "#ApplicationButton:focus { border: 2px solid @focus; padding: 2px 16px; }"
            "#rtHome { background: %4; color: %1; border: 1px solid %2; border-bottom: none; "
            "  padding: 4px 16px; margin-left: 4px; }"
            "#tbQuickAccessToolbar QToolButton, #barTabArea QToolButton { border: 1px solid transparent; "
            "  border-radius: 3px; padding: 1px 3px; background: transparent; color: %5; }"
            "#tbQuickAccessToolbar QToolButton:hover, #barTabArea QToolButton:hover { background: %6; "
            "  border-color: %7; }"
            "#tbQuickAccessToolbar QToolButton:checked { background: %8; border-color: %9; }"
            "#tbQuickAccessToolbar QToolButton:focus, #barTabArea QToolButton:focus { border: 2px solid "
            "@focus; padding: 0px 2px; }")
            .arg(c.accent.name(), c.border.name(), c.window.name(), c.panel.name(), c.text.name(),
                 c.hover.name(), c.hoverBorder.name(), c.pressed.name(), c.pressedBorder.name());
    // The tokens are replaced only after arg has run. The values arg put in are "#rrggbb" strings
    // with no "@", so a later replace cannot match inside them.
    const std::pair<const char*, QColor> named[] = {
        {"@focus", c.focusFrame},
        {"@disabled", c.disabledText},
        {"@caption", c.groupCaption},
        {"@buttonText", c.accentButtonText},
        {"@buttonHover", c.accentButtonHover},
        {"@buttonPressed", c.accentButtonPressed},
        {"@button", c.accentButton},
    };
    // Longer names first, so that "@button" does not eat the start of "@buttonText".
    for (const auto& [name, colour] : named)
        sheet.replace(QLatin1String(name), colour.name());
    return sheet;
}
