/*
 * Builds the logon dialog in code and opens the chosen database through Session::Open. The member
 * AddKnownDatabase fills the database drop-down from the known-database list and skips paths it
 * already holds; done writes the drop-down back to the file on every exit. OK stays enabled only
 * while both the path and the password hold more than blanks. The server login rows show only for
 * a path that is not local, and the dialog grows to fit them. A language change reassigns all
 * texts and emits languageChanged.
 */
#include "ui/dialogs/LogonForm.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "app/Platform.h"
#include "app/Settings.h"
#include "db/DatabasePath.h"
#include "db/DbSettings.h"
#include "sync/SyncTriggers.h"
#include "ui/common/AppLook.h"
#include "ui/common/DialogRunner.h"
#include "ui/common/GuiGlobals.h"
#include "ui/common/VersionInfo.h"
#include "ui/dialogs/KnownDatabases.h"
#include "ui/dialogs/NewDatabaseForm.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/theme/ThemeRole.h"
#include "ui/widgets/BrowseButton.h"
#include "ui/widgets/LinkLabel.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
const int kHeaderHeight = 78;
// This is the height without the server login; with it, the dialog is 305 + 58 = 363 pixels high.
const int kHeight = 305;
const int kServerLoginHeight = 58;
} // namespace

QString LogonVersionText()
{
    QString text = TVersionInfo().VersionText();
    if (IsUsbMode())
        text += QStringLiteral(" (USB mode)");
    return text;
}

TLogon_frm::TLogon_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Logon_frm"));
    // No title-bar buttons: the dialog ends through OK or Cancel (Esc) only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(450, kHeight);
    setWindowIcon(ProgramIcon());

    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(48, 48));
    lHeaderTop = new QLabel(QStringLiteral("Trelvani"), this);
    QFont headerFont = lHeaderTop->font();
    headerFont.setPixelSize(23);
    lHeaderTop->setFont(headerFont);
    SetThemeRole(lHeaderTop, ThemeRole::HeaderTitle);
    lVersion = new QLabel(LogonVersionText(), this);
    SetThemeRole(lVersion, ThemeRole::SecondaryText);

    cbLanguage = new QComboBox(this);
    cbLanguage->setMaxVisibleItems(20);
    cbLanguage->setMinimumWidth(130);

    lDatabase = new QLabel(this);
    beDatabase = new QComboBox(this);
    beDatabase->setEditable(true);
    beDatabase->setInsertPolicy(QComboBox::NoInsert);
    beDatabase->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    beDatabase->setMinimumContentsLength(20);
    lDatabase->setBuddy(beDatabase);
    // The browse action sits inside the drop-down's line edit, not beside it.
    bBrowse = AddBrowseButton(beDatabase->lineEdit());

    lPassword = new QLabel(this);
    ePassword = new QLineEdit(this);
    ePassword->setEchoMode(QLineEdit::Password);
    lPassword->setBuddy(ePassword);

    pServerLogin = new QWidget(this);
    lServerUser = new QLabel(pServerLogin);
    eServerUser = new QLineEdit(pServerLogin);
    lServerUser->setBuddy(eServerUser);
    lServerPassword = new QLabel(pServerLogin);
    eServerPassword = new QLineEdit(pServerLogin);
    eServerPassword->setEchoMode(QLineEdit::Password);
    lServerPassword->setBuddy(eServerPassword);
    auto* serverGrid = new QGridLayout(pServerLogin);
    serverGrid->setContentsMargins(0, 0, 0, 0);
    serverGrid->setVerticalSpacing(4);
    serverGrid->addWidget(lServerUser, 0, 0);
    serverGrid->addWidget(lServerPassword, 0, 1);
    serverGrid->addWidget(eServerUser, 1, 0);
    serverGrid->addWidget(eServerPassword, 1, 1);
    // The server user starts out as the stored database user name.
    eServerUser->setText(DbUserName());

    lCreateNewDbLink = new LinkLabel(QString(), this);
    QFont linkFont = lCreateNewDbLink->font();
    linkFont.setPixelSize(13);
    lCreateNewDbLink->setFont(linkFont);

    bOk = new QPushButton(this);
    bOk->setDefault(true);
    bOk->setEnabled(false);
    bCancel = new QPushButton(this);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(lHeaderTop);
    titles->addWidget(lVersion);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 16, 0);
    header->addWidget(icon);
    header->addSpacing(8);
    header->addLayout(titles);
    header->addStretch(1);
    header->addWidget(cbLanguage, 0, Qt::AlignTop);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bOk);
    buttons->addWidget(bCancel);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(24, 0, 24, 16);
    body->setSpacing(4);
    body->addWidget(lDatabase);
    body->addWidget(beDatabase);
    body->addSpacing(8);
    body->addWidget(lPassword);
    body->addWidget(ePassword);
    body->addSpacing(8);
    body->addWidget(pServerLogin);
    body->addSpacing(14);
    body->addWidget(lCreateNewDbLink, 0, Qt::AlignLeft);
    body->addStretch(1);
    body->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(header);
    layout->addSpacing(kHeaderHeight - 60);
    layout->addLayout(body, 1);

    setTabOrder(cbLanguage, beDatabase);
    setTabOrder(beDatabase, ePassword);
    setTabOrder(ePassword, eServerUser);
    setTabOrder(eServerUser, eServerPassword);
    setTabOrder(eServerPassword, bOk);
    setTabOrder(bOk, bCancel);
    // The link is no tab stop either; Ctrl+N follows it from the keyboard.
    lCreateNewDbLink->setFocusPolicy(Qt::NoFocus);
    // Ctrl+N opens the new-database dialog, just as the link does.
    auto* newDatabase = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);

    // Creation: touch mode comes with the look; languages; texts; known databases; last database.
    FillLanguages(true);
    // Texts are assigned after the language list is filled, so they appear in the selected
    // language.
    AssignTexts();
    // This calls the member AddKnownDatabase, so a path listed twice, or in another letter case
    // where case does not count, appears only once.
    for (const QString& path : ReadKnownDatabases())
        AddKnownDatabase(path);
    // No entry is selected at first. The last stored location goes in as text, and only when that
    // is blank does the first known database take its place.
    beDatabase->setCurrentIndex(-1);
    beDatabase->setEditText(ReadSettingStr(QStringLiteral("DB Location"), QString()));
    if (beDatabase->currentText().trimmed().isEmpty() && beDatabase->count() > 0)
        beDatabase->setCurrentIndex(0);

    // Signals are connected after the initial filling, so the filling triggers no slot; the two
    // calls at the end set the first state by hand.
    connect(cbLanguage, &QComboBox::currentIndexChanged, this, &TLogon_frm::cbLanguageChange);
    connect(beDatabase, &QComboBox::currentTextChanged, this, &TLogon_frm::UpdateOkButton);
    connect(ePassword, &QLineEdit::textChanged, this, &TLogon_frm::UpdateOkButton);
    connect(beDatabase, &QComboBox::currentTextChanged, this, &TLogon_frm::UpdateServerLogin);
    connect(bBrowse, &QAction::triggered, this, &TLogon_frm::beDatabaseBrowseClick);
    connect(bOk, &QPushButton::clicked, this, &TLogon_frm::bOkClick);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lCreateNewDbLink, &LinkLabel::clicked, this, &TLogon_frm::lCreateNewDbLinkClick);
    connect(newDatabase, &QShortcut::activated, this, &TLogon_frm::lCreateNewDbLinkClick);
    UpdateOkButton();
    UpdateServerLogin();
}

void TLogon_frm::UpdateServerLogin()
{
    const bool server = !IsLocalDatabasePath(beDatabase->currentText().trimmed());
    // isVisibleTo works before the dialog is shown. When the wanted state is already set, both
    // size and visibility stay as they are.
    if (server == pServerLogin->isVisibleTo(this))
        return;
    pServerLogin->setVisible(server);
    setFixedSize(450, server ? kHeight + kServerLoginHeight : kHeight);
}

void TLogon_frm::FillLanguages(bool fallbackToEnglish)
{
    // The blocker keeps the refilling from firing cbLanguageChange, which would store the language
    // and emit languageChanged.
    const QSignalBlocker blocker(cbLanguage);
    FillLanguageList(cbLanguage);
    SelectStoredLanguage(cbLanguage, fallbackToEnglish);
}

void TLogon_frm::AssignTexts()
{
    setWindowTitle(GetLangText(74));
    lDatabase->setText(GetLangText(75) + QLatin1Char(':'));
    lPassword->setText(GetLangText(27) + QLatin1Char(':'));
    lServerUser->setText(GetLangText(863) + QLatin1Char(':'));
    lServerPassword->setText(GetLangText(864) + QLatin1Char(':'));
    // The placeholder appears only when the "DB Password" setting of the "Options" section is not
    // empty.
    eServerPassword->setPlaceholderText(
        ReadSettingStr(QStringLiteral("DB Password"), QStringLiteral("Options")).isEmpty()
            ? QString()
            : GetLangText(865));
    lCreateNewDbLink->setText(GetLangText(76));
    lCreateNewDbLink->setToolTip(QKeySequence(Qt::CTRL | Qt::Key_N).toString(QKeySequence::NativeText));
    TranslateBrowseButton(bBrowse);
    bOk->setText(GetLangText(1));
    bCancel->setText(GetLangText(2));
}

void TLogon_frm::AddKnownDatabase(const QString& path)
{
    // This checks against the current drop-down entries, not against the file.
    if (!ContainsDatabasePath(KnownDatabases(), path))
        beDatabase->addItem(path);
}

QStringList TLogon_frm::KnownDatabases() const
{
    QStringList paths;
    for (int i = 0; i < beDatabase->count(); ++i)
        paths << beDatabase->itemText(i);
    return paths;
}

void TLogon_frm::UpdateOkButton()
{
    bOk->setEnabled(!beDatabase->currentText().trimmed().isEmpty() && !ePassword->text().trimmed().isEmpty());
}

void TLogon_frm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus goes to the first field still to fill: the path when it is blank, else the password.
    if (beDatabase->currentText().trimmed().isEmpty())
        beDatabase->setFocus();
    else
        ePassword->setFocus();
    raise();
    activateWindow();
}

void TLogon_frm::paintEvent(QPaintEvent* event)
{
    // The background picture: a warm header band over the panel's body, in the theme's colours.
    const ThemeColours& colours = CurrentColours();
    QPainter painter(this);
    // The whole dialog is filled first, then the gradient band from y 0 to 78, then a 2-pixel
    // accent line at y 78 and 79; the base class paints last.
    painter.fillRect(rect(), colours.panel);
    QLinearGradient band(0, 0, 0, kHeaderHeight);
    band.setColorAt(0, colours.headerBandTop);
    band.setColorAt(1, colours.headerBandBottom);
    painter.fillRect(QRect(0, 0, width(), kHeaderHeight), band);
    painter.fillRect(QRect(0, kHeaderHeight, width(), 2), colours.accent);
    QDialog::paintEvent(event);
}

void TLogon_frm::beDatabaseBrowseClick()
{
    // The file chooser starts in the folder of the current path when that folder exists, else in
    // the database folder.
    QString folder = QFileInfo(beDatabase->currentText().trimmed()).absolutePath();
    if (beDatabase->currentText().trimmed().isEmpty() || !QFileInfo(folder).isDir())
        folder = GetDatabaseFolder();
    const QString chosen =
        Messages().chooseOpenFile(GetLangText(98), folder, GetLangText(544) + QStringLiteral(" (*.fdb)"));
    if (!chosen.isEmpty()) {
        AddKnownDatabase(chosen);
        beDatabase->setEditText(chosen);
        ePassword->setFocus();
    }
    // This check runs whether or not a file was chosen, so it also warns about a typed path that
    // contains an apostrophe.
    if (beDatabase->currentText().contains(QLatin1Char('\'')))
        ShowWarning(GetLangText(131));
}

void TLogon_frm::bOkClick()
{
    // The check is repeated so that a call with incomplete fields does nothing.
    UpdateOkButton();
    if (!bOk->isEnabled())
        return;
    // No busy cursor here: the opening asks and reports through message boxes, and a long upgrade
    // shows the wait box.
    // The server login goes with a server path only; a local file keeps the stored values.
    if (pServerLogin->isVisibleTo(this))
        SetDbLogin(eServerUser->text(), eServerPassword->text());
    else
        SetDbLogin(QString(), QString());
    // The raw field texts are passed on; trimming applies only to the enable checks.
    const bool opened = Session::Open(beDatabase->currentText(), ePassword->text());
    if (!opened) {
        // An old database on a server cannot be used from here: the program ends, as after a cancel.
        if (Session::UpgradeRefused()) {
            reject();
            return;
        }
        ePassword->setFocus();
        ePassword->selectAll();
        return;
    }
    // Only a held path longer than five characters is stored as the next default location.
    const QString held = Session::HeldDatabasePath();
    if (held.length() > 5)
        WriteSettingStr(QStringLiteral("DB Location"), QString(), held);
    // The result is Accepted before pending events run and the sync status shows; accept then
    // closes the dialog.
    setResult(QDialog::Accepted);
    QApplication::processEvents();
    if (Session::SyncAfterLogon())
        ShowStatusText(1, FtpSyncCompletedText());
    accept();
}

void TLogon_frm::cbLanguageChange()
{
    // When the selected language cannot be stored, the texts stay as they are and no signal goes
    // out.
    if (!StoreSelectedLanguage(cbLanguage))
        return;
    AssignTexts();
    Q_EMIT languageChanged();
}

void TLogon_frm::lCreateNewDbLinkClick()
{
    TNewDatabase_frm dialog(this);
    // The session already holds the created database. Its path joins the drop-down, and this
    // dialog accepts, so done writes the list with it.
    if (RunModal(dialog) == QDialog::Accepted) {
        AddKnownDatabase(Session::HeldDatabasePath());
        accept();
        return;
    }
    // The new-database dialog may have switched the language.
    FillLanguages(false);
    AssignTexts();
    Q_EMIT languageChanged();
}

void TLogon_frm::done(int result)
{
    // Every way out writes the drop-down back, which drops the entries whose files were gone.
    WriteKnownDatabases(KnownDatabases());
    QDialog::done(result);
}
