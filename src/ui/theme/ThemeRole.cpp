/*
 * Lets a widget be tagged with a ThemeRole so that its own palette follows the current theme.
 * SetThemeRole stores the role as a dynamic property and colours the widget at once.
 * ApplyThemeRoles, which ThemeManager calls after each palette change, finds every tagged widget
 * again and recolours it.
 */
#include "ui/theme/ThemeRole.h"

#include "ui/theme/Theme.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

namespace {

const char* const kRoleProperty = "trelvaniThemeRole";

void setRole(QWidget* widget, QPalette::ColorRole paletteRole, const QColor& colour)
{
    QPalette colours = widget->palette();
    // Skips only when the colour is already set explicitly; a matching colour that merely comes
    // from the application palette is still set, so it stays fixed on that widget.
    if (colours.color(paletteRole) == colour && colours.isBrushSet(QPalette::Active, paletteRole))
        return;
    // Sets the role in every colour group at once.
    colours.setColor(paletteRole, colour);
    widget->setPalette(colours);
}

void applyRole(QWidget* widget, ThemeRole role)
{
    const ThemeColours& c = CurrentColours();
    switch (role) {
    case ThemeRole::Panel:
        // Without auto-fill the widget would not paint its Window colour behind its contents.
        widget->setAutoFillBackground(true);
        setRole(widget, QPalette::Window, c.panel);
        return;
    case ThemeRole::PanelText:
        // Puts the panel colour under Base, the background of fields and lists, so such a widget
        // blends with the panel.
        setRole(widget, QPalette::Base, c.panel);
        return;
    case ThemeRole::DetailsTitle:
        setRole(widget, QPalette::WindowText, c.detailsValue);
        return;
    case ThemeRole::FieldCaption:
        setRole(widget, QPalette::WindowText, c.fieldCaption);
        return;
    case ThemeRole::Link:
        setRole(widget, QPalette::WindowText, c.link);
        return;
    case ThemeRole::HeaderTitle:
        setRole(widget, QPalette::WindowText, c.headerTitle);
        return;
    case ThemeRole::SecondaryText:
        setRole(widget, QPalette::WindowText, c.caption);
        return;
    case ThemeRole::Heading:
        setRole(widget, QPalette::WindowText, c.heading);
        return;
    case ThemeRole::Rule:
        // A frame line is drawn in the palette's text colour of a plain frame; a filled bar is surer.
        widget->setAutoFillBackground(true);
        setRole(widget, QPalette::Window, c.border);
        return;
    }
}

} // namespace

void SetThemeRole(QWidget* widget, ThemeRole role)
{
    widget->setProperty(kRoleProperty, int(role));
    applyRole(widget, role);
}

void ApplyThemeRoles()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        const QVariant role = widget->property(kRoleProperty);
        // Widgets never tagged have no such property and are left alone.
        if (role.isValid())
            applyRole(widget, ThemeRole(role.toInt()));
    }
}
