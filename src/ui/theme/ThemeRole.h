#pragma once

class QWidget;

// What a widget with colours of its own shows, so that it takes them from the theme in use: now, and
// again at every switch of the theme while it lives.
enum class ThemeRole
{
    Panel,         // a white region in the light look: the details panel, the logon's body
    PanelText,     // a read-only text box that lies flat on a panel
    DetailsTitle,  // the item's title in the details panel
    FieldCaption,  // a caption over a value of the details panel
    Link,          // a label that acts as a link
    HeaderTitle,   // the product name in the logon header
    SecondaryText, // small grey text: a version, a hint
    Heading,       // a heading of the About window
    Rule,          // a thin line between parts of a window
};

void SetThemeRole(QWidget* widget, ThemeRole role);

// Gives every widget with a role the colours of the theme in use (the theme calls it after a switch).
void ApplyThemeRoles();
