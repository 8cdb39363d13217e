// The FTP page of the options dialog: the values as typed, their checks, the connection test and
// the rule for switching sync on.
#include "ui/options/OptionsForm.h"

#include "ui_OptionsForm.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "db/DataModule.h"
#include "sync/FtpConnectionTest.h"
#include "sync/FtpSettingsStore.h"

bool CanUseFtpSync()
{
    return dm1 && dm1->MainConnection.connected() && dm1->MainConnection.isLocal();
}

FtpSettings TOptions_frm::TypedFtpSettings() const
{
    FtpSettings s;
    s.host = ui->eFTPHost->text();
    s.port = FtpPortFromField(ui->eFTPPort->text());
    s.user = ui->eFTPUser->text();
    s.password = ui->eFTPPassword->text();
    s.account = ui->eFTPAccount->text();
    s.directory = ui->eFTPDirectory->text();
    s.proxyHost = ui->eProxyHost->text();
    s.proxyPort = FtpPortFromField(ui->eProxyPort->text());
    s.proxyUser = ui->eProxyUser->text();
    s.proxyPassword = ui->eProxyPassword->text();
    s.passive = ui->cbUsePassiveMode->isChecked();
    return s;
}

bool TOptions_frm::CheckFtpFields()
{
    // A line break would end the FTP command the value is sent in (and break the settings file).
    const std::pair<QLineEdit*, QLabel*> texts[] = {
        {ui->eFTPHost, ui->lFTPHost},           {ui->eFTPUser, ui->lFTPUser},
        {ui->eFTPPassword, ui->lFTPPassword},   {ui->eFTPAccount, ui->lFTPAccount},
        {ui->eFTPDirectory, ui->lFTPDirectory}, {ui->eProxyHost, ui->lProxyHost},
        {ui->eProxyUser, ui->lProxyUser},       {ui->eProxyPassword, ui->lProxyPassword},
    };
    QLineEdit* wrong = nullptr;
    QString message;
    for (const auto& [edit, label] : texts) {
        if (edit->text().contains(QLatin1Char('\n')) || edit->text().contains(QLatin1Char('\r')) ||
            edit->text().contains(QChar(0))) {
            wrong = edit;
            message = GetLangTextFmt(317, label->text().chopped(1));
            break;
        }
    }
    if (!wrong) {
        for (QLineEdit* port : {ui->eFTPPort, ui->eProxyPort}) {
            const QString text = port->text().trimmed();
            bool isNumber = false;
            const int value = text.toInt(&isNumber);
            if (!text.isEmpty() && (!isNumber || value < 0 || value > 65535)) {
                wrong = port;
                message = GetLangText(318);
                break;
            }
        }
    }
    if (!wrong)
        return true;
    ShowInfo(message);
    ui->pcOptions->setCurrentWidget(ui->pageLiveSync);
    wrong->setFocus();
    return false;
}

void TOptions_frm::bTestConnectClick()
{
    if (!CheckFtpFields())
        return;
    bool merged = false;
    TestFtpConnection(TypedFtpSettings(), &merged);
    if (merged)
        Q_EMIT databaseMerged();
}

void TOptions_frm::cbUseLiveSyncClick(bool checked)
{
    // Sync sends a copy of a local database file; a database on a server or none at all cannot take part.
    if (checked && !CanUseFtpSync()) {
        ui->cbUseLiveSync->setChecked(false);
        ShowInfo(GetLangText(175));
    }
}
