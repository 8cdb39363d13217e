#include "ui/common/AppLook.h"

#include "ui/common/UiResources.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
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

QPalette lightPalette()
{
    const QColor text(0x1f, 0x23, 0x28);
    const QColor disabled(0x9a, 0xa0, 0xa6);
    QPalette p;
    p.setColor(QPalette::Window, Look::Chrome());
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, Look::OddRow());
    p.setColor(QPalette::ToolTipBase, QColor(0xff, 0xfb, 0xe6));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x8a, 0x90, 0x99));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0xf0, 0xf1, 0xf3));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xc6, 0x28, 0x28));
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, QColor(0xe6, 0xe8, 0xeb));
    p.setColor(QPalette::Mid, QColor(0xc4, 0xc8, 0xce));
    p.setColor(QPalette::Dark, QColor(0x9a, 0xa0, 0xa8));
    p.setColor(QPalette::Shadow, QColor(0x60, 0x66, 0x6e));
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x86, 0xd9));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x1a, 0x5f, 0xb4));
    p.setColor(QPalette::LinkVisited, QColor(0x6a, 0x3f, 0xa0));
    // A selection in a window without focus stays readable but steps back.
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0xdc, 0xe8, 0xf5));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0xc4, 0xc8, 0xce));
    return p;
}

} // namespace

void ApplyAppLook()
{
    QApplication::setStyle(new TrelvaniStyle);
    QApplication::setPalette(lightPalette());
    QApplication::setWindowIcon(ProgramIcon());
    g_baseFont = QApplication::font();
    g_baseFontKnown = true;
    g_touchMode = false;
}

void SetTouchMode(bool on)
{
    if (!g_baseFontKnown) {
        g_baseFont = QApplication::font();
        g_baseFontKnown = true;
    }
    g_touchMode = on;
    QFont font = g_baseFont;
    if (on) {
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
    return QIcon(QStringLiteral(":/ui/icons/%1.svg").arg(name));
}
