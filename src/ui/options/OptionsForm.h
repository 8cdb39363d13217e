#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class Options_frm;
}
struct FtpSettings;
class TSecretServicePage;

// The program's settings. They are read when the dialog opens and written on OK, except the
// language, which takes effect as soon as it is chosen and stays chosen after Cancel.
class TOptions_frm : public QDialog
{
    Q_OBJECT
public:
    explicit TOptions_frm(QWidget* parent = nullptr);
    ~TOptions_frm() override;

    void TranslateForm();

public Q_SLOTS:
    void bOKClick();
    void bCancelClick();
    void cbLanguagePropertiesChange();
    void bClearPasswordHistoryClick();
    void bTestConnectClick();
    void cbUseLiveSyncClick(bool checked);

Q_SIGNALS:
    // The language file was reloaded; the other windows put on their new captions.
    void languageChanged();
    // The connection test downloaded the sync file and merged it: the lists show old entries.
    void databaseMerged();

private:
    void FormCreate();
    void LoadSettings();
    void SaveSettings();
    // The FTP page as the client would use it; ports as typed (0 when not a number).
    FtpSettings TypedFtpSettings() const;
    // Line breaks and ports out of range are refused before anything is stored or sent.
    bool CheckFtpFields();
    bool CanStorePasswords() const;

    std::unique_ptr<Ui::Options_frm> ui;
    TSecretServicePage* pageSecretService = nullptr;
    // The passwords as the dialog showed them: a field left so keeps the stored value, which may be
    // one that does not decrypt under this database's key and showed as empty.
    QString m_shownFtpPassword;
    QString m_shownProxyPassword;
};

// The database may take part in FTP sync: a database is open and lies in a local file.
bool CanUseFtpSync();
