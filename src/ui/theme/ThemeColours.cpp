/*
 * Defines the light and dark colour sets, each built once by makeLight or makeDark and then shared
 * by reference. It turns a set into the application QPalette and lists every foreground and
 * background pairing the windows draw, with the contrast each pairing must reach. ThemeManager
 * picks one set and hands it to PaletteOf, and ColourPairsOf lets the pairings of either set be
 * measured with ContrastRatio against their minimum.
 */
#include "ui/theme/ThemeColours.h"

#include "security/PasswordStrength.h"
#include "ui/theme/Contrast.h"

namespace {

ThemeColours makeLight()
{
    ThemeColours c;
    c.dark = false;
    c.window = QColor(0xf5, 0xf6, 0xf8);
    c.text = QColor(0x1f, 0x23, 0x28);
    c.base = Qt::white;
    c.oddRow = QColor(0xee, 0xee, 0xee);
    c.button = QColor(0xf0, 0xf1, 0xf3);
    c.toolTip = QColor(0xff, 0xfb, 0xe6);
    c.placeholder = QColor(0x6e, 0x74, 0x7c);
    c.disabledText = QColor(0x9a, 0xa0, 0xa6);
    c.highlight = QColor(0x32, 0x77, 0xc4);
    c.highlightedText = Qt::white;
    c.inactiveHighlight = QColor(0xdc, 0xe8, 0xf5);
    c.link = QColor(0x1a, 0x5f, 0xb4);
    c.linkVisited = QColor(0x6a, 0x3f, 0xa0);
    c.warning = QColor(0xc6, 0x28, 0x28);
    c.light = Qt::white;
    c.midlight = QColor(0xe6, 0xe8, 0xeb);
    c.mid = QColor(0xc4, 0xc8, 0xce);
    c.shade = QColor(0x9a, 0xa0, 0xa8);
    c.shadow = QColor(0x60, 0x66, 0x6e);

    c.panel = Qt::white;
    c.border = QColor(0xd6, 0xd9, 0xde);
    c.caption = QColor(0x62, 0x67, 0x6e);
    c.accent = QColor(0xb9, 0x4f, 0x0d);
    // Copies accent after it is set, so in the light set the application button shares the tab
    // caption's colour.
    c.accentButton = c.accent;
    c.accentButtonHover = QColor(0xc2, 0x56, 0x1a);
    c.accentButtonPressed = QColor(0xa9, 0x47, 0x0b);
    c.accentButtonText = Qt::white;
    c.hover = QColor(0xfd, 0xf0, 0xe6);
    c.hoverBorder = QColor(0xf2, 0xc7, 0xa5);
    c.pressed = QColor(0xfa, 0xdc, 0xc4);
    c.pressedBorder = QColor(0xe7, 0xa7, 0x74);
    // The light set frames focused ribbon buttons in the selection colour; the dark set uses the
    // accent instead.
    c.focusFrame = c.highlight;
    c.detailsValue = QColor(0x00, 0x66, 0xcc);
    c.fieldCaption = QColor(0x60, 0x66, 0x6c);
    c.groupCaption = QColor(0x6b, 0x71, 0x78);
    // Headings reuse the darkest frame shade, which is why this line must follow the assignment of
    // shadow.
    c.heading = c.shadow;
    c.headerTitle = QColor(0x80, 0x00, 0x00);
    c.headerBandTop = QColor(0xff, 0xf6, 0xee);
    c.headerBandBottom = QColor(0xfb, 0xe3, 0xd0);
    // strengthText is black in both sets because it lies on the strength bar's colours, not on a
    // theme background.
    c.strengthText = Qt::black;
    return c;
}

ThemeColours makeDark()
{
    ThemeColours c;
    c.dark = true;
    c.window = QColor(0x25, 0x28, 0x2c);
    c.text = QColor(0xe6, 0xe8, 0xeb);
    c.base = QColor(0x1b, 0x1d, 0x20);
    c.oddRow = QColor(0x26, 0x29, 0x2d);
    c.button = QColor(0x33, 0x37, 0x3d);
    c.toolTip = QColor(0x33, 0x37, 0x3d);
    c.placeholder = QColor(0x9a, 0xa0, 0xa6);
    c.disabledText = QColor(0x7d, 0x83, 0x8a);
    c.highlight = QColor(0x2e, 0x78, 0xc0);
    c.highlightedText = Qt::white;
    c.inactiveHighlight = QColor(0x3a, 0x43, 0x50);
    c.link = QColor(0x6c, 0xb0, 0xff);
    c.linkVisited = QColor(0xc4, 0xa7, 0xf5);
    c.warning = QColor(0xff, 0x7b, 0x72);
    c.light = QColor(0x4a, 0x4f, 0x56);
    c.midlight = QColor(0x3a, 0x3e, 0x44);
    c.mid = QColor(0x50, 0x55, 0x5c);
    c.shade = QColor(0x15, 0x17, 0x1a);
    c.shadow = QColor(0x0b, 0x0c, 0x0d);

    c.panel = QColor(0x2b, 0x2e, 0x33);
    c.border = QColor(0x5c, 0x62, 0x6a);
    c.caption = QColor(0xa3, 0xa9, 0xb0);
    // The dark accent is lighter than the light set's one, while the application button below
    // keeps the light set's accent with white text.
    c.accent = QColor(0xf0, 0xa0, 0x62);
    c.accentButton = QColor(0xb9, 0x4f, 0x0d);
    c.accentButtonHover = QColor(0xa9, 0x47, 0x0b);
    c.accentButtonPressed = QColor(0x94, 0x3e, 0x09);
    c.accentButtonText = Qt::white;
    // Hover and pressed are dark tints that pair with the light text, as listed under TextOnHover
    // and TextOnPressed.
    c.hover = QColor(0x4a, 0x35, 0x26);
    c.hoverBorder = QColor(0x8a, 0x5a, 0x36);
    c.pressed = QColor(0x5c, 0x3a, 0x22);
    c.pressedBorder = QColor(0xb0, 0x6a, 0x36);
    c.focusFrame = c.accent;
    c.detailsValue = QColor(0x6c, 0xb0, 0xff);
    // Captions, group captions and headings share one grey in the dark set.
    c.fieldCaption = c.caption;
    c.groupCaption = c.caption;
    c.heading = c.caption;
    c.headerTitle = QColor(0xf2, 0xa5, 0x8a);
    c.headerBandTop = QColor(0x3a, 0x2a, 0x20);
    c.headerBandBottom = QColor(0x2b, 0x24, 0x21);
    c.strengthText = Qt::black;
    return c;
}

} // namespace

const ThemeColours& LightColours()
{
    // A function-local static is built on the first call, only once even under concurrent first
    // calls, and lives until exit, so the returned reference stays valid.
    static const ThemeColours colours = makeLight();
    return colours;
}

const ThemeColours& DarkColours()
{
    static const ThemeColours colours = makeDark();
    return colours;
}

QPalette PaletteOf(const ThemeColours& c)
{
    // Starts from a default palette; each role set below without a group applies to the active,
    // inactive and disabled groups alike.
    QPalette p;
    p.setColor(QPalette::Window, c.window);
    p.setColor(QPalette::WindowText, c.text);
    p.setColor(QPalette::Base, c.base);
    p.setColor(QPalette::AlternateBase, c.oddRow);
    p.setColor(QPalette::ToolTipBase, c.toolTip);
    p.setColor(QPalette::ToolTipText, c.text);
    p.setColor(QPalette::PlaceholderText, c.placeholder);
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::Button, c.button);
    p.setColor(QPalette::ButtonText, c.text);
    p.setColor(QPalette::BrightText, c.warning);
    p.setColor(QPalette::Light, c.light);
    p.setColor(QPalette::Midlight, c.midlight);
    p.setColor(QPalette::Mid, c.mid);
    p.setColor(QPalette::Dark, c.shade);
    p.setColor(QPalette::Shadow, c.shadow);
    p.setColor(QPalette::Highlight, c.highlight);
    p.setColor(QPalette::HighlightedText, c.highlightedText);
    p.setColor(QPalette::Link, c.link);
    p.setColor(QPalette::LinkVisited, c.linkVisited);
    // A selection in a window without focus stays readable but steps back.
    p.setColor(QPalette::Inactive, QPalette::Highlight, c.inactiveHighlight);
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, c.text);
    // Disabled text of windows, fields and buttons all takes the one dim colour.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c.disabledText);
    // A disabled selection shows in mid grey instead of the selection colour.
    p.setColor(QPalette::Disabled, QPalette::Highlight, c.mid);
    return p;
}

std::vector<ColourPair> ColourPairsOf(const ThemeColours& c)
{
    // Each entry names a place where a foreground meets a background, with the ratio it needs. For
    // the light set, TextOnBase is the text colour 1f2328 on white: a luminance of about 0.016
    // against 1 gives a ratio of about 15.8.
    std::vector<ColourPair> pairs = {
        {"TextOnWindow", c.text, c.window, kTextContrast},
        {"TextOnBase", c.text, c.base, kTextContrast},
        {"TextOnOddRow", c.text, c.oddRow, kTextContrast},
        {"TextOnButton", c.text, c.button, kTextContrast},
        {"TextOnToolTip", c.text, c.toolTip, kTextContrast},
        {"TextOnPanel", c.text, c.panel, kTextContrast},
        {"PlaceholderOnBase", c.placeholder, c.base, kTextContrast},
        {"SelectedText", c.highlightedText, c.highlight, kTextContrast},
        {"InactiveSelectedText", c.text, c.inactiveHighlight, kTextContrast},
        {"LinkOnBase", c.link, c.base, kTextContrast},
        {"LinkOnWindow", c.link, c.window, kTextContrast},
        {"LinkOnPanel", c.link, c.panel, kTextContrast},
        {"VisitedLinkOnBase", c.linkVisited, c.base, kTextContrast},
        {"WarningOnBase", c.warning, c.base, kTextContrast},
        {"WarningOnWindow", c.warning, c.window, kTextContrast},
        {"CaptionOnPanel", c.caption, c.panel, kTextContrast},
        {"CaptionOnWindow", c.caption, c.window, kTextContrast},
        {"CaptionOnBase", c.caption, c.base, kTextContrast},
        {"AccentOnPanel", c.accent, c.panel, kTextContrast},
        {"AccentOnWindow", c.accent, c.window, kTextContrast},
        {"ApplicationButton", c.accentButtonText, c.accentButton, kTextContrast},
        {"ApplicationButtonHover", c.accentButtonText, c.accentButtonHover, kTextContrast},
        {"ApplicationButtonPressed", c.accentButtonText, c.accentButtonPressed, kTextContrast},
        {"TextOnHover", c.text, c.hover, kTextContrast},
        {"TextOnPressed", c.text, c.pressed, kTextContrast},
        {"DetailsValueOnPanel", c.detailsValue, c.panel, kTextContrast},
        {"FieldCaptionOnPanel", c.fieldCaption, c.panel, kTextContrast},
        {"GroupCaptionOnPanel", c.groupCaption, c.panel, kTextContrast},
        {"HeadingOnWindow", c.heading, c.window, kTextContrast},
        {"HeaderTitleOnBandTop", c.headerTitle, c.headerBandTop, kTextContrast},
        {"HeaderTitleOnBandBottom", c.headerTitle, c.headerBandBottom, kTextContrast},
        {"CaptionOnBandTop", c.caption, c.headerBandTop, kTextContrast},
        {"CaptionOnBandBottom", c.caption, c.headerBandBottom, kTextContrast},
        {"TextOnBandBottom", c.text, c.headerBandBottom, kTextContrast},
        // The frames that show where the keyboard is.
        {"FocusFrameOnPanel", c.focusFrame, c.panel, kGraphicsContrast},
        {"FocusFrameOnWindow", c.focusFrame, c.window, kGraphicsContrast},
        {"HighlightFrameOnWindow", c.highlight, c.window, kGraphicsContrast},
        {"HighlightFrameOnBase", c.highlight, c.base, kGraphicsContrast},
    };
    // The strength bar keeps its colours in every theme; its caption sits on each of them.
    static const char* const strengthNames[] = {"StrengthVeryWeak", "StrengthWeak", "StrengthMedium",
                                                "StrengthStrong"};
    // levels and strengthNames must stay in the same order, since entry i of one names entry i of
    // the other.
    const StrengthLevel levels[] = {StrengthLevel::VeryWeak, StrengthLevel::Weak, StrengthLevel::Medium,
                                    StrengthLevel::Strong};
    // The count 4 must match the length of both arrays.
    for (int i = 0; i < 4; ++i)
        pairs.push_back(
            {strengthNames[i], c.strengthText, QColor::fromRgb(StrengthColour(levels[i])), kTextContrast});
    return pairs;
}
