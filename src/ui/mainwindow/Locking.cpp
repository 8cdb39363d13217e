// Locking the open database, and logging on again after a lock.
#include "ui/mainwindow/Locking.h"

#include "app/Language.h"
#include "db/ItemListModel.h"
#include "ui/common/AppLook.h"
#include "ui/common/SecretClipboard.h"
#include "ui/common/UiResources.h"
#include "ui/dialogs/LogonForm.h"
#include "ui/mainwindow/BrowserIntegration.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/DetailsRegion.h"
#include "ui/mainwindow/LiveRefresh.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/MainTray.h"
#include "ui/secretservice/KeyringHost.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QSystemTrayIcon>

void CloseOpenDialogs()
{
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (!popup->close())
            break;
    }
    // Topmost first, so that a question asked by an editor is answered before the editor goes.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        auto* dialog = qobject_cast<QDialog*>(*it);
        if (dialog && dialog->isVisible())
            dialog->reject();
    }
}

QIcon LockedProgramIcon()
{
    const QIcon program = ProgramIcon();
    // Drawn as it is, not tinted for a dark look: the badge under it is white in every theme.
    InitUiResources();
    const QIcon lock(QStringLiteral(":/ui/icons/lock.svg"));
    QIcon locked;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap = program.pixmap(size, size);
        QPainter painter(&pixmap);
        const int badge = qMax(10, size * 9 / 16);
        const QRect corner(size - badge, size - badge, badge, badge);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(corner);
        lock.paint(&painter, corner.adjusted(badge / 8, badge / 8, -badge / 8, -badge / 8));
        painter.end();
        locked.addPixmap(pixmap);
    }
    return locked;
}

void TMainFormQV_frm::miLockPelloraClick()
{
    LockPellora(isVisible());
}

void TMainFormQV_frm::LockPellora(bool ShowLogon)
{
    if (m_locking || m_closing)
        return;
    // A password change, backup or restore must finish first: leaving the database half-way would
    // commit half of it.
    if (Session::IsBusy()) {
        Session::WhenIdle([this, ShowLogon] { LockPellora(ShowLogon); });
        return;
    }
    m_locking = true;
    timerTimeout.stop();
    LiveRefresh->Stop();
    DropStayOnTop();
    // An editor open now is cancelled: nothing half-typed is saved into the database being left.
    CloseOpenDialogs();

    // The lists overwrite their decrypted texts as they close.
    qryPellora->close();
    qryPelloraCard->close();
    // The keyring keeps what it may show of its items while locked; then the database closes.
    if (Keyring)
        Keyring->DatabaseClosing();
    Session::Lock();
    ClearWindowSecrets();
    // What we copied leaves with the database, as it does when the window closes.
    SecretClipboard::instance().clearIfOurs();

    Commands->miLockPellora->setVisible(false);
    Commands->miRestoreWindow->setVisible(true);
    SetLockMark(true);
    m_locking = false;

    // Only minimising hides the window: the logon appears where the window is. A minimised or hidden
    // window stays so, and asks for the logon when it is shown again.
    if (!ShowLogon || !isVisible() || isMinimized())
        return;
    DropStayOnTop();
    LogonAgain();
}

bool TMainFormQV_frm::LogonAgain()
{
    TLogon_frm logon;
    // The window behind the logon speaks the language picked there at once.
    connect(&logon, &TLogon_frm::languageChanged, this, &TMainFormQV_frm::TranslateForm);
    if (ShowDialog(logon) != QDialog::Accepted) {
        EndApplication();
        return false;
    }
    ReopenViews();
    TranslateForm();
    return true;
}

void TMainFormQV_frm::ClearWindowSecrets()
{
    ClearShownItems();
    Details->lTitle->setText(GetLangText(54));
    Details->lCardName->setText(GetLangText(54));
    UpdateRecordCount();
}

void TMainFormQV_frm::SetLockMark(bool locked)
{
    const QIcon icon = locked ? LockedProgramIcon() : ProgramIcon();
    setWindowIcon(icon);
    Tray->TrayIcon->setIcon(icon);
    if (Browser != nullptr)
        Browser->DatabaseLocked(locked);
}

bool TMainFormQV_frm::IsLocked() const
{
    return !Session::IsLoggedOn();
}
