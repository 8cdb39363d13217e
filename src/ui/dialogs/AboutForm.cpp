/*
 * Builds the About dialog in code: the title with the program version, the active translation and
 * its translator, the engine notice with a clickable database picture, a notice text, five warning
 * lines and three buttons. heading() makes the section titles with their rule lines. Two buttons
 * open the home page and the support address. The picture has no click signal, so the dialog
 * filters its mouse events and turns a left-button release into Image3Click.
 */
#include "ui/dialogs/AboutForm.h"

#include "app/Language.h"
#include "db/FbEnvironment.h"
#include "ui/common/AppLook.h"
#include "ui/common/VersionInfo.h"
#include "ui/common/WebLinks.h"
#include "ui/theme/ThemeRole.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <firebird/Interface.h>

namespace {

// A heading in a quiet grey above a thin line in the colour of the borders.
QWidget* heading(const QString& text, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 8, 0, 2);
    layout->setSpacing(2);
    auto* label = new QLabel(text, box);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    SetThemeRole(label, ThemeRole::Heading);
    auto* line = new QFrame(box);
    // A one-pixel frame whose colour comes from the Rule theme role.
    line->setFixedHeight(1);
    SetThemeRole(line, ThemeRole::Rule);
    layout->addWidget(label);
    layout->addWidget(line);
    return box;
}

} // namespace

QString TAbout_frm::EngineNotice()
{
    // The engine reports its own version, so the notice stays true whatever library is installed.
    PrepareFirebirdEnvironment();
    // The version is split into its high and low byte, so 0x0401 becomes "4.1" in the notice text.
    const unsigned version = Firebird::fb_get_master_interface()->getUtilInterface()->getClientVersion();
    return GetLangTextFmt(536, QStringLiteral("%1.%2").arg(version >> 8).arg(version & 0xff));
}

TAbout_frm::TAbout_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("About_frm"));
    // A title bar without system buttons; the dialog ends through OK or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(GetLangTextFmt(526, QStringLiteral("Trelvani")));
    // The size stays 490 by 417 pixels, whatever room the translated texts would need.
    setFixedSize(490, 417);

    auto* Image4 = new QLabel(this);
    Image4->setPixmap(ProgramIcon().pixmap(32, 32));
    Image4->setFixedSize(32, 32);

    lbl_AppNameVer = new QLabel(this);
    QFont titleFont = lbl_AppNameVer->font();
    titleFont.setPixelSize(15);
    titleFont.setBold(true);
    lbl_AppNameVer->setFont(titleFont);
    // The product name and number are fixed; only the build text in brackets comes from
    // TVersionInfo.
    lbl_AppNameVer->setText(QStringLiteral("Trelvani\u2122 8.1 (") + TVersionInfo(this).VersionText() +
                            QLatin1Char(')'));

    lbl_Translation = new QLabel(GetLangText(533) + QStringLiteral(": ") + GetActiveLanguageName(), this);
    lbl_Translator = new QLabel(GetLangText(534) + QStringLiteral(": ") + GetTranslatorName(), this);

    Label5 = new QLabel(EngineNotice(), this);
    Label5->setWordWrap(true);
    Image3 = new QLabel(this);
    Image3->setPixmap(CommandIcon(QStringLiteral("database")).pixmap(35, 35));
    Image3->setFixedSize(35, 35);
    // The picture acts as a link: it has a pointing-hand cursor and the engine project address as
    // its tooltip, and eventFilter catches its clicks.
    Image3->setCursor(Qt::PointingHandCursor);
    Image3->setToolTip(EngineProjectAddress());
    Image3->installEventFilter(this);
    lblUiNotice = new QLabel(GetLangText(326), this);
    lblUiNotice->setWordWrap(true);

    auto* warnings = new QVBoxLayout;
    warnings->setSpacing(0);
    // Warning i gets text 4 + i and object name lbl_warning(i + 1), so the texts run from 4 to 8
    // and the names from lbl_warning1 to lbl_warning5.
    for (int i = 0; i < 5; ++i) {
        lbl_warning[i] = new QLabel(GetLangText(4 + i), this);
        lbl_warning[i]->setObjectName(QStringLiteral("lbl_warning%1").arg(i + 1));
        warnings->addWidget(lbl_warning[i]);
    }

    cmd_OK = new QPushButton(GetLangText(1), this);
    cmd_OK->setDefault(true);
    Button2 = new QPushButton(GetLangText(537), this);
    Button1 = new QPushButton(GetLangText(538), this);
    connect(cmd_OK, &QPushButton::clicked, this, &TAbout_frm::cmd_OKClick);
    connect(Button2, &QPushButton::clicked, this, &TAbout_frm::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TAbout_frm::Button1Click);

    auto* top = new QHBoxLayout;
    top->addWidget(Image4, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addWidget(lbl_AppNameVer, 1);

    auto* engine = new QHBoxLayout;
    engine->addWidget(Label5, 1);
    engine->addWidget(Image3);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    // The stretch pushes OK to the right edge, apart from the two web buttons.
    buttons->addStretch(1);
    buttons->addWidget(cmd_OK);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->addLayout(top);
    layout->addWidget(heading(GetLangText(532), this));
    layout->addWidget(lbl_Translation);
    layout->addWidget(lbl_Translator);
    layout->addWidget(heading(GetLangText(535), this));
    layout->addLayout(engine);
    layout->addWidget(lblUiNotice);
    layout->addSpacing(10);
    layout->addLayout(warnings);
    layout->addStretch(1);
    layout->addLayout(buttons);
}

void TAbout_frm::cmd_OKClick()
{
    accept();
}

void TAbout_frm::Button2Click()
{
    OpenWebAddress(HomePageAddress());
}

void TAbout_frm::Button1Click()
{
    OpenWebAddress(TechSupportAddress());
}

void TAbout_frm::Image3Click()
{
    OpenWebAddress(EngineProjectAddress());
}

bool TAbout_frm::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release on the picture counts. The event is then consumed and goes no
    // further.
    if (watched == Image3 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Image3Click();
        return true;
    }
    // Every other event, and every other watched object, takes the normal path.
    return QDialog::eventFilter(watched, event);
}
