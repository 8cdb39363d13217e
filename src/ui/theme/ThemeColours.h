#pragma once

#include <QColor>
#include <QPalette>
#include <vector>

// Every colour a window of ours draws with, for one theme. The palette roles come first; the rest are
// the ribbon's, the details panel's and the logon header's own colours.
struct ThemeColours
{
    bool dark = false;

    QColor window; // dialogs, the ribbon's tab row, the status bar
    QColor text;   // text on window, base, button and panel
    QColor base;   // lists, edit fields
    QColor oddRow; // every second row of the password list
    QColor button;
    QColor toolTip;
    QColor placeholder; // the hint inside an empty field
    QColor disabledText;
    QColor highlight; // selection and the focus frame of fields and buttons
    QColor highlightedText;
    QColor inactiveHighlight; // selection in a list without focus
    QColor link;
    QColor linkVisited;
    QColor warning; // bright text
    QColor light, midlight, mid, shade, shadow;

    QColor panel;        // the ribbon's panel, the application menu, the details panel
    QColor border;       // lines between regions
    QColor caption;      // ribbon group captions and other secondary text
    QColor accent;       // the ribbon tab's caption, headings, the logon header's rule
    QColor accentButton; // the ribbon's application button
    QColor accentButtonHover;
    QColor accentButtonPressed;
    QColor accentButtonText;
    QColor hover; // a ribbon button under the mouse
    QColor hoverBorder;
    QColor pressed; // a ribbon button pressed or checked
    QColor pressedBorder;
    QColor focusFrame;    // the frame of a focused ribbon or toolbar button
    QColor detailsValue;  // the values and the title of the details panel
    QColor fieldCaption;  // the captions of the details panel's values
    QColor groupCaption;  // the captions under the ribbon's groups
    QColor heading;       // the headings of the About window
    QColor headerTitle;   // the product name in the logon header
    QColor headerBandTop; // the logon header's band, top to bottom
    QColor headerBandBottom;
    QColor strengthText; // the caption on the password strength bar's colours
};

const ThemeColours& LightColours();
const ThemeColours& DarkColours();

// The application palette of a theme.
QPalette PaletteOf(const ThemeColours& colours);

// A foreground drawn on a background somewhere in our windows, with the contrast it needs: 4.5:1 for
// text, 3:1 for the lines of controls.
struct ColourPair
{
    const char* name;
    QColor foreground;
    QColor background;
    double minimum;
};
std::vector<ColourPair> ColourPairsOf(const ThemeColours& colours);
