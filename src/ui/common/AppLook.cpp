/*
 * Sets up the program's look at start: a proxy style on Fusion, the chosen theme's palette, the
 * program icon and accessible names for icon buttons. It also records the application font as the
 * base that touch mode scales. The touch flag and the base font are file-level globals shared by
 * ApplyAppLook and SetTouchMode. The icon helpers register the UI resources before loading an SVG.
 */
#include "ui/common/AppLook.h"

#include "ui/common/IconButtonNames.h"
#include "ui/common/UiResources.h"
#include "ui/theme/ThemedIcon.h"

#include <QApplication>
#include <QFont>
#include <QProxyStyle>
#include <QStyleFactory>

namespace {

bool g_touchMode = false;
QFont g_baseFont;
bool g_baseFontKnown = false;

// Password fields show a bullet for every character, as the program always has.
class TrelvaniStyle : public QProxyStyle
{
public:
    TrelvaniStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return 0x2022;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void ApplyAppLook()
{
    QApplication::setStyle(new TrelvaniStyle);
    ThemeManager::instance().apply(ReadThemeChoice());
    QApplication::setWindowIcon(ProgramIcon());
    InstallIconButtonNames();
    g_baseFont = QApplication::font();
    g_baseFontKnown = true;
    g_touchMode = false;
}

void SetTouchMode(bool on)
{
    // Taking the base font here lets touch mode work even before ApplyAppLook has run.
    if (!g_baseFontKnown) {
        g_baseFont = QApplication::font();
        g_baseFontKnown = true;
    }
    g_touchMode = on;
    // Scaling always starts from the unscaled base font, so switching touch mode on twice never
    // compounds the 1.25 factor.
    QFont font = g_baseFont;
    if (on) {
        // A font given in pixels reports a point size of -1, so its pixel size is scaled instead:
        // 16 px becomes qRound(20.0) = 20.
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * 1.25);
        else
            font.setPixelSize(qRound(font.pixelSize() * 1.25));
    }
    QApplication::setFont(font);
}

bool IsTouchMode()
{
    return g_touchMode;
}

QIcon ProgramIcon()
{
    InitUiResources();
    return QIcon(QStringLiteral(":/ui/icons/trelvani.svg"));
}

QIcon CommandIcon(const QString& name)
{
    InitUiResources();
    return ThemedSvgIcon(QStringLiteral(":/ui/icons/%1.svg").arg(name));
}
