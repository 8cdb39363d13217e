/*
 * The options dialog fills its widgets from stored settings and adds a Secret Service page and a
 * Browser page built in code. It writes everything back when OK passes the FTP field checks.
 * FormCreate fixes the order: translate captions, fill the language list, load settings, add the
 * Browser page, install validators, then connect the slots. A language change applies at once, and
 * clearing the password history commits immediately; every other choice waits for SaveSettings.
 * FTP and proxy passwords are stored only while the open database has a key.
 */
#include "ui/options/OptionsForm.h"

#include "ui_OptionsForm.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "app/Platform.h"
#include "app/Settings.h"
#include "app/TextFormat.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/SyncFlag.h"
#include "security/MasterKey.h"
#include "sync/FtpSettingsStore.h"
#include "ui/common/AppLook.h"
#include "ui/common/DialogLayout.h"
#include "ui/common/GuiGlobals.h"
#include "ui/common/SecretClipboard.h"
#include "ui/common/WindowLanguage.h"
#include "ui/options/BrowserOptionsPage.h"
#include "ui/options/SecretServicePage.h"
#include "ui/options/ThemeOption.h"

#include <QRegularExpressionValidator>

namespace {
const QString kOptions = QStringLiteral("Options");
const QString kFtpSync = QString::fromLatin1(kFtpSyncSection);
const QString kProductName = QStringLiteral("Trelvani");

// Appends a colon to a translated caption, so a text "Port" becomes "Port:".
QString withColon(int id)
{
    return GetLangText(id) + QLatin1Char(':');
}
} // namespace

TOptions_frm::TOptions_frm(QWidget* parent) : QDialog(parent), ui(new Ui::Options_frm)
{
    ui->setupUi(this);
    // The page gets its tab without a caption; TranslateForm, called from FormCreate, supplies it.
    pageSecretService = new TSecretServicePage(ui->pcOptions);
    ui->pcOptions->addTab(pageSecretService, QString());
    FormCreate();
}

TOptions_frm::~TOptions_frm() = default;

void TOptions_frm::FormCreate()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowIcon(ProgramIcon());
    TranslateForm();
    {
        // The blocker keeps the filling and preselecting of the list from emitting
        // currentIndexChanged.
        const QSignalBlocker blocker(ui->cbLanguage);
        FillLanguageList(ui->cbLanguage);
        SelectStoredLanguage(ui->cbLanguage, true);
    }
    // Settings are loaded only once SaveSettings has written "Verification" as "A1". Until the
    // first OK, the widgets keep the values from the form's design.
    if (ReadSettingStr(QStringLiteral("Verification"), kOptions) == QLatin1String("A1"))
        LoadSettings();
    // On a removable drive the startup box cannot be changed, matching SaveSettings, which skips
    // registration there.
    ui->cbWindowsStartup->setEnabled(!IsUsbMode());
    // The Browser page is created after TranslateForm has run, so its caption is given here. It
    // loads its settings regardless of the "Verification" check.
    auto* browser = new TBrowserOptionsPage(ui->pcOptions);
    ui->pcOptions->addTab(browser, GetLangText(760));
    browser->LoadSettings();
    ui->pcOptions->setCurrentWidget(ui->pageGeneral);

    // Ports are typed as digits; the range is checked on OK.
    const QRegularExpression digits(QStringLiteral("[0-9]{0,5}"));
    // Up to five digits get through, e.g. 99999, so a value over 65535 can still be typed and must
    // be refused by CheckFtpFields.
    ui->eFTPPort->setValidator(new QRegularExpressionValidator(digits, ui->eFTPPort));
    ui->eProxyPort->setValidator(new QRegularExpressionValidator(digits, ui->eProxyPort));
    // The passwords are stored encrypted under the open database's key; without one they stay as stored.
    if (!CanStorePasswords()) {
        for (QLineEdit* password : {ui->eFTPPassword, ui->eProxyPassword}) {
            // The fields are cleared after LoadSettings filled them, so no stored password stays
            // visible. SaveSettings skips both passwords in this state because it asks
            // CanStorePasswords again.
            password->clear();
            password->setEnabled(false);
            password->setToolTip(GetLangText(319));
        }
    }

    connect(ui->bOK, &QPushButton::clicked, this, &TOptions_frm::bOKClick);
    connect(ui->bCancel, &QPushButton::clicked, this, &TOptions_frm::bCancelClick);
    connect(ui->cbLanguage, &QComboBox::currentIndexChanged, this, &TOptions_frm::cbLanguagePropertiesChange);
    connect(ui->bClearPasswordHistory, &QPushButton::clicked, this,
            &TOptions_frm::bClearPasswordHistoryClick);
    connect(ui->bTestConnect, &QPushButton::clicked, this, &TOptions_frm::bTestConnectClick);
    // clicked, unlike toggled, fires only on user clicks, so LoadSettings checking the box never
    // triggers the sync check.
    connect(ui->cbUseLiveSync, &QCheckBox::clicked, this, &TOptions_frm::cbUseLiveSyncClick);
}

void TOptions_frm::TranslateForm()
{
    setWindowTitle(GetLangText(46));
    ui->pcOptions->setTabText(ui->pcOptions->indexOf(ui->pageGeneral), GetLangText(190));
    ui->pcOptions->setTabText(ui->pcOptions->indexOf(ui->pageLiveSync), GetLangText(162));
    // The Browser page is found by search because no member holds it. During the first call from
    // FormCreate it does not exist yet and is skipped.
    if (auto* browser = findChild<TBrowserOptionsPage*>()) {
        ui->pcOptions->setTabText(ui->pcOptions->indexOf(browser), GetLangText(760));
        browser->TranslateForm();
    }
    ui->pcOptions->setTabText(ui->pcOptions->indexOf(pageSecretService), GetLangText(800));
    pageSecretService->TranslateForm();
    ui->gbTopOptions->setTitle(GetLangText(108));
    ui->gbView->setTitle(GetLangTextFmt(88, kProductName));
    ui->gbSecurity->setTitle(GetLangTextFmt(89, kProductName));
    ui->gbHost->setTitle(GetLangText(165));
    ui->gbProxy->setTitle(GetLangText(174));
#ifdef Q_OS_WIN
    ui->cbWindowsStartup->setText(GetLangTextFmt(124, kProductName));
#else
    // Here the program starts with the desktop session (its autostart entry), not with Windows.
    ui->cbWindowsStartup->setText(GetLangTextFmt(527, kProductName));
#endif
    ui->cbStayOnTop->setText(GetLangTextFmt(90, kProductName));
    ui->cbConfirmDelete->setText(GetLangText(91));
    ui->cbTrayIcon->setText(GetLangText(92));
    ui->cbAutoFormat->setText(GetLangText(120));
    ui->cbOddRowColor->setText(GetLangText(193));
    ui->cbHideCreditCards->setText(GetLangText(222));
    ui->cbCheckboxSelect->setText(GetLangText(232));
    ui->cbClearClipboardOnMinimize->setText(GetLangTextFmt(93, kProductName));
    ui->lClearClipboardAfter->setText(GetLangText(315));
    ui->lClearClipboardSeconds->setText(GetLangText(316));
    ui->cbLockDatabaseOnMinimize->setText(GetLangTextFmt(94, kProductName));
    ui->cbLockWhenInactive->setText(GetLangText(95));
    ui->lMinOfInactivity->setText(GetLangText(96));
    ui->lClearPasswordHistory->setText(withColon(223));
    ui->bClearPasswordHistory->setText(GetLangText(224));
    ui->lLanguage->setText(withColon(103));
    ui->lTheme->setText(withColon(900));
    TranslateThemeBox(ui->cbTheme);
    ui->cbUseLiveSync->setText(GetLangText(163));
    ui->bTestConnect->setText(GetLangText(164));
    ui->lFTPHost->setText(withColon(166));
    ui->lProxyHost->setText(withColon(166));
    ui->lFTPPort->setText(withColon(167));
    ui->lProxyPort->setText(withColon(167));
    ui->lFTPUser->setText(withColon(168));
    ui->lProxyUser->setText(withColon(168));
    ui->lFTPPassword->setText(withColon(169));
    ui->lProxyPassword->setText(withColon(169));
    ui->lFTPAccount->setText(withColon(170));
    ui->lFTPDirectory->setText(withColon(171));
    ui->lFTPTransfer->setText(withColon(172));
    ui->cbUsePassiveMode->setText(GetLangText(173));
    ui->bOK->setText(GetLangText(1));
    ui->bCancel->setText(GetLangText(2));
    AlignLabelColumn({ui->lFTPHost, ui->lFTPPort, ui->lFTPUser, ui->lFTPPassword, ui->lFTPAccount,
                      ui->lFTPDirectory, ui->lFTPTransfer, ui->lProxyHost, ui->lProxyPort, ui->lProxyUser,
                      ui->lProxyPassword});
    // The two boxes in front of the numbers line up.
    AlignLabelColumn({ui->lClearClipboardAfter, ui->cbLockWhenInactive});
}

void TOptions_frm::LoadSettings()
{
    // The Secret Service page already loaded itself in its constructor; it reloads here with the
    // rest.
    pageSecretService->LoadSettings();
    const auto flag = [](const QString& name) { return ReadSettingFlag(name, kOptions); };
    ui->cbWindowsStartup->setChecked(flag(QStringLiteral("WindowsStartup")));
    ui->cbStayOnTop->setChecked(flag(QStringLiteral("StayOnTop")));
    ui->cbConfirmDelete->setChecked(flag(QStringLiteral("ConfirmDelete")));
    ui->cbTrayIcon->setChecked(flag(QStringLiteral("TrayIcon")));
    ui->cbAutoFormat->setChecked(flag(QStringLiteral("UseAutoFormat")));
    ui->cbOddRowColor->setChecked(flag(QStringLiteral("OddRowColor")));
    ui->cbHideCreditCards->setChecked(flag(QStringLiteral("HideCreditCards")));
    // CheckboxSelect is read as a bool defaulting to false, unlike the integer flags around it;
    // SaveSettings writes it with WriteSettingBool to match.
    ui->cbCheckboxSelect->setChecked(ReadSettingBool(QStringLiteral("CheckboxSelect"), kOptions, false));
    ui->cbClearClipboardOnMinimize->setChecked(flag(QStringLiteral("ClearClipboardOnMinimize")));
    // The seconds come from SecretClipboard, while SaveSettings writes them back as
    // "ClearClipboardSeconds" in "Options".
    ui->seClearClipboardSeconds->setValue(SecretClipboard::ClearClipboardSeconds());
    ui->cbLockDatabaseOnMinimize->setChecked(flag(QStringLiteral("LockDatabaseOnMinimize")));
    ui->cbLockWhenInactive->setChecked(flag(QStringLiteral("LockWhenInactive")));
    ui->seLockMinutes->setValue(ReadSettingInt(QStringLiteral("LockAfterMinutes"), kOptions));
    SelectStoredTheme(ui->cbTheme);

    ui->cbUseLiveSync->setChecked(ReadSettingBool(QStringLiteral("Use FTPSync"), kFtpSync, false));
    const FtpSettings ftp = LoadFtpSettings();
    ui->eFTPHost->setText(ftp.host);
    ui->eFTPPort->setText(QString::number(ftp.port));
    ui->eFTPUser->setText(ftp.user);
    ui->eFTPPassword->setText(ftp.password);
    ui->eFTPAccount->setText(ftp.account);
    ui->eFTPDirectory->setText(ftp.directory);
    ui->cbUsePassiveMode->setChecked(ftp.passive);
    ui->eProxyHost->setText(ftp.proxyHost);
    ui->eProxyPort->setText(QString::number(ftp.proxyPort));
    ui->eProxyUser->setText(ftp.proxyUser);
    ui->eProxyPassword->setText(ftp.proxyPassword);
    m_shownFtpPassword = ftp.password;
    m_shownProxyPassword = ftp.proxyPassword;
}

void TOptions_frm::cbLanguagePropertiesChange()
{
    // When StoreSelectedLanguage returns false, nothing is retranslated and languageChanged is not
    // emitted.
    if (!StoreSelectedLanguage(ui->cbLanguage))
        return;
    // The centre is taken before retranslation changes the size. For example, a centre at (500,
    // 400) and a new rect centre of (220, 150) move the dialog to (280, 250).
    const QPoint centre = geometry().center();
    TranslateForm();
    // Longer texts widen the dialog; it stays centred where it was.
    if (isVisible()) {
        adjustSize();
        move(centre - rect().center());
    }
    // Emitted even while the dialog is hidden, so the other windows retranslate in any case.
    Q_EMIT languageChanged();
}

void TOptions_frm::bClearPasswordHistoryClick()
{
    try {
        // The deletion is committed at once and no Cancel brings it back: the user sees what goes first.
        DbQuery count(ConnectedMainConnection());
        // One query yields both numbers: all history rows and the count of distinct PELLORAINDEX
        // values.
        count.setSql(QStringLiteral("select count(*), count(distinct PELLORAINDEX) from PELLORA_HISTORY"));
        count.open();
        const QString rows = GetLangTextCount(559, 560, count.field(0).asInteger());
        const QString entries = GetLangTextCount(561, 562, count.field(1).asInteger());
        // The count query is closed before the delete runs on the same connection.
        count.close();
        if (!AskYesNo(GetLangTextArgs(460, {rows, entries})))
            return;
        DbStatement statement(ConnectedMainConnection());
        statement.setSql(QStringLiteral("delete from PELLORA_HISTORY"));
        statement.execute();
        // The delete is committed here only when the main connection has a transaction open;
        // Cancel does not undo it.
        if (dm1->MainConnection.inTransaction())
            dm1->MainConnection.commitRetaining();
    } catch (const DbError& e) {
        // A database error from counting or from deleting ends here with its message, and the
        // success notice is skipped.
        ShowError(GetLangText(320) + QLatin1Char('\n') + e.message());
        return;
    }
    ShowInfo(GetLangText(225));
}

void TOptions_frm::bOKClick()
{
    // Invalid FTP fields leave the dialog open with nothing saved; CheckFtpFields has already
    // shown the message and focused the field.
    if (!CheckFtpFields())
        return;
    SaveSettings();
    accept();
}

void TOptions_frm::bCancelClick()
{
    reject();
}

void TOptions_frm::SaveSettings()
{
    pageSecretService->SaveSettings();
    // Newly switched on: the first lock, close or database switch uploads the database.
    if (!ReadSettingBool(QStringLiteral("Use FTPSync"), kFtpSync, false) && ui->cbUseLiveSync->isChecked()) {
        MarkNeedsSync();
        try {
            // dm1 may be null when no database is open; the flag is committed at once only while a
            // transaction is running.
            if (dm1 && dm1->MainConnection.inTransaction())
                dm1->MainConnection.commitRetaining();
        } catch (const DbError&) {
            // The flag stays in the open transaction and is made durable by its next commit.
        }
    }
    // Writing "A1" makes later openings of the dialog load the stored settings.
    WriteSettingStr(QStringLiteral("Verification"), kOptions, QStringLiteral("A1"));
    // A manifest that cannot be written has already been reported by the page; the dialog still
    // saves the rest and closes.
    if (auto* browser = findChild<TBrowserOptionsPage*>())
        browser->SaveSettings();
    const auto writeFlag = [](const QString& name, bool on) { WriteSettingInt(name, kOptions, on ? 1 : 0); };
    writeFlag(QStringLiteral("StayOnTop"), ui->cbStayOnTop->isChecked());
    writeFlag(QStringLiteral("ConfirmDelete"), ui->cbConfirmDelete->isChecked());
    writeFlag(QStringLiteral("TrayIcon"), ui->cbTrayIcon->isChecked());
    writeFlag(QStringLiteral("ClearClipboardOnMinimize"), ui->cbClearClipboardOnMinimize->isChecked());
    writeFlag(QStringLiteral("LockDatabaseOnMinimize"), ui->cbLockDatabaseOnMinimize->isChecked());
    writeFlag(QStringLiteral("LockWhenInactive"), ui->cbLockWhenInactive->isChecked());
    WriteSettingInt(QStringLiteral("LockAfterMinutes"), kOptions, ui->seLockMinutes->value());
    writeFlag(QStringLiteral("UseAutoFormat"), ui->cbAutoFormat->isChecked());
    writeFlag(QStringLiteral("OddRowColor"), ui->cbOddRowColor->isChecked());
    WriteSettingInt(QStringLiteral("ClearClipboardSeconds"), kOptions, ui->seClearClipboardSeconds->value());
    // A program on a removable drive does not register itself to start with the desktop.
    if (!IsUsbMode() && SetWindowsStartup(ui->cbWindowsStartup->isChecked()))
        writeFlag(QStringLiteral("WindowsStartup"), ui->cbWindowsStartup->isChecked());
    writeFlag(QStringLiteral("HideCreditCards"), ui->cbHideCreditCards->isChecked());
    StoreSelectedTheme(ui->cbTheme);
    WriteSettingBool(QStringLiteral("Use FTPSync"), kFtpSync, ui->cbUseLiveSync->isChecked());

    FtpSettings ftp = TrimmedFtpSettings(TypedFtpSettings());
    // An FTP port that is not a number is stored as the standard port, a proxy port as 0.
    bool isNumber = false;
    // The port is parsed from the trimmed text. An empty FTP port, the only non-number the digit
    // validator lets through, is stored as 21.
    ui->eFTPPort->text().trimmed().toInt(&isNumber);
    if (!isNumber)
        ftp.port = 21;
    SaveFtpSettings(ftp, false);
    // Only a password the user typed is stored: OK must not wipe one that could not be shown.
    if (CanStorePasswords()) {
        // A password that did not decrypt shows as empty. Leaving the field empty equals the
        // remembered "", so nothing is written and the stored value survives.
        if (ui->eFTPPassword->text() != m_shownFtpPassword)
            StoreFtpPassword(ftp.password);
        if (ui->eProxyPassword->text() != m_shownProxyPassword)
            StoreProxyPassword(ftp.proxyPassword);
    }
    WriteSettingBool(QStringLiteral("CheckboxSelect"), kOptions, ui->cbCheckboxSelect->isChecked());
}

bool TOptions_frm::CanStorePasswords() const
{
    // All three conditions are needed: a data module, a connected main connection and a non-empty
    // key from GetDbKey.
    return dm1 && dm1->MainConnection.connected() && !GetDbKey().isEmpty();
}
