// The main window's commands on the database file as a whole: change of the master password, backup
// and restore.
#include "ui/mainwindow/MainForm.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "app/WaitSeam.h"
#include "db/Attachments.h"
#include "db/Backup.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/ItemListModel.h"
#include "db/Restore.h"
#include "ui/dbsettings/ChangeDbPasswordForm.h"
#include "ui/dialogs/LogonForm.h"
#include "ui/mainwindow/DatabaseSession.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

QString backupFilter()
{
    return GetLangText(543) + QStringLiteral(" (*.bak)");
}

QString folderOf(const QString& databasePath)
{
    return QFileInfo(databasePath).absolutePath();
}

// A service line as the narrow wait dialog can show it: without the tool's name in front, and
// shortened in the middle when it is still too long for one line there.
QString waitLine(const QString& line)
{
    constexpr int kLongest = 44;
    QString text = line.trimmed();
    if (text.startsWith(QLatin1String("gbak:")))
        text = text.mid(5).trimmed();
    if (text.size() > kLongest)
        text = text.left(kLongest / 2 - 1) + QChar(0x2026) + text.right(kLongest / 2);
    return text;
}

// The service's lines appear in the wait dialog as they come, the status texts in the status bar; the
// reason of a failure is kept for the message after the wait dialog has gone.
ServiceProgress waitDialogProgress(TMainFormQV_frm& window, QString& failure)
{
    ServiceProgress progress;
    progress.line = [](const QString& line) { ShowWaitForm(waitLine(line)); };
    progress.status = [&window](const QString& text) { window.SetStatusText(1, text); };
    progress.failure = [&failure](const QString& reason) { failure = reason; };
    return progress;
}

// A failed backup or restore says why, in the engine's words, not only in the status bar.
void showFailure(int text, const QString& reason)
{
    if (!reason.isEmpty())
        ShowError(WithErrorDetails(GetLangText(text), reason));
}

// The question before a restore names the database that goes and the day of the backup that comes.
bool restoreConfirmed(const QString& databasePath, const QString& backupFile)
{
    const QDateTime written = QFileInfo(backupFile).lastModified();
    const QString when = QLocale().toString(written, QLocale::ShortFormat);
    return AskYesNo(GetLangTextArgs(461, {QFileInfo(databasePath).fileName(), when}));
}

// A restore can only succeed with a backup file we can read and a folder beside the database that
// we can write the new file into. Both are checked before the database is closed, so that a mistake
// costs no logon; the message names what is wrong. True when the restore may start.
bool restoreCanStart(const QString& databasePath, const QString& backupFile)
{
    QFile backup(backupFile);
    if (!QFileInfo(backupFile).isFile() || !backup.open(QIODevice::ReadOnly)) {
        ShowWarning(GetLangText(336) + QStringLiteral("\n\n") + QDir::toNativeSeparators(backupFile));
        return false;
    }
    const QFileInfo target(QFileInfo::exists(databasePath) ? QFileInfo(databasePath).canonicalFilePath()
                                                           : databasePath);
    if (!QFileInfo(target.absolutePath()).isWritable()) {
        ShowWarning(GetLangText(337) + QStringLiteral("\n\n") +
                    QDir::toNativeSeparators(target.absolutePath()));
        return false;
    }
    return true;
}

} // namespace

void TMainFormQV_frm::miChangeDbPasswordLClick()
{
    // While locked there is no database to work on.
    if (!Session::IsLoggedOn())
        return;
    // Said before the passwords are typed; the change itself asks again when it starts.
    if (!DatabaseIsAlone(dm1->MainConnection, 880))
        return;
    TChangeDbPassword_frm dialog(this);
    if (ShowDialog(dialog) != QDialog::Accepted)
        return;
    // The other list takes the new key when it is next shown.
    FRefreshViewOnChange = true;
    RefreshCurrentView();
    ShowInfo(GetLangText(462));
}

void TMainFormQV_frm::miBackupDatabaseLClick()
{
    if (!Session::IsLoggedOn())
        return;
    const QString databasePath = Session::HeldDatabasePath();
    DropStayOnTop();
    const QString backupFile =
        Messages().chooseSaveFile(GetLangText(100), folderOf(databasePath), backupFilter());
    TakeStayOnTopBack();
    // Whether an existing file may go is settled before the lists close and the wait dialog shows.
    if (backupFile.isEmpty() || !BackupTargetAccepted(databasePath, backupFile))
        return;

    QString failure;
    bool written = false;
    {
        const Session::BusyScope busy;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The lists hold nothing of the connection; they are read again from the reconnected database.
        qryPellora->close();
        qryPelloraCard->close();
        ShowWaitForm(GetLangText(58));
        written = BackupDatabase(databasePath, backupFile, true, waitDialogProgress(*this, failure));
        HideWaitForm();
        QApplication::restoreOverrideCursor();
    }
    showFailure(60, failure);
    if (!Session::IsLoggedOn()) {
        LockForLogon(); // the database could not be reopened: the user logs on again
        return;
    }
    ReopenViews();
    if (written)
        ShowInfo(GetLangText(59));
}

void TMainFormQV_frm::miRestoreBackupLClick()
{
    if (!Session::IsLoggedOn())
        return;
    const QString databasePath = Session::HeldDatabasePath();
    DropStayOnTop();
    const QString backupFile =
        Messages().chooseOpenFile(GetLangText(99), folderOf(databasePath), backupFilter());
    TakeStayOnTopBack();
    if (backupFile.isEmpty() || !DatabaseIsAlone(dm1->MainConnection, 881) ||
        !restoreCanStart(databasePath, backupFile) || !restoreConfirmed(databasePath, backupFile))
        return;

    bool restored = false;
    QString failure;
    {
        const Session::BusyScope busy;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        qryPellora->close();
        qryPelloraCard->close();
        ShowWaitForm(GetLangText(64));
        restored = RestoreDatabase(databasePath, backupFile, waitDialogProgress(*this, failure));
        HideWaitForm();
        QApplication::restoreOverrideCursor();
    }
    // The restored database marks itself as needing a sync upload; its master password is the one
    // it had when it was backed up.
    // Said before the logon, so that the user knows which master password it asks for.
    if (restored)
        ShowInfo(GetLangText(65));
    else
        showFailure(66, failure);
    LockForLogon();
    if (!restored)
        SetStatusText(1, GetLangText(66));
}

void TMainFormQV_frm::LockForLogon()
{
    LockPellora(true);
}
