// The main window's showing, closing, placement and stay-on-top rule.
#include "ui/mainwindow/MainForm.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "app/Settings.h"
#include "db/ItemListModel.h"
#include "ui/common/DialogRunner.h"
#include "ui/common/SecretClipboard.h"
#include "ui/dialogs/KnownDatabases.h"
#include "ui/dialogs/NewDatabaseForm.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/LiveRefresh.h"
#include "ui/mainwindow/Locking.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/QuickFilterPanel.h"
#include "ui/mainwindow/StayOnTop.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QSplitter>
#include <cstdlib>

namespace {
const QString kPlacement = QStringLiteral("MainFormQV_frm");
}

void TMainFormQV_frm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Every show by the program (start, return from the tray) leads to the logon once the window
    // is on the screen; a window system's un-minimise is no new show.
    if (!event->spontaneous())
        QMetaObject::invokeMethod(this, &TMainFormQV_frm::FormShow, Qt::QueuedConnection);
}

void TMainFormQV_frm::FormShow()
{
    if (m_inShow || m_ended || m_closing || !isVisible())
        return;
    m_inShow = true;
    timerTimeout.stop();
    RestorePlacement();

    bool done = false;
    if (!KnownDatabasesFileExists() && AskYesNo(GetLangText(134))) {
        TNewDatabase_frm dialog(this);
        if (ShowDialog(dialog) == QDialog::Accepted) {
            // The new database is open: the lists show it (empty), not what was there before.
            ReopenViews();
            done = true;
        }
    }
    if (!done) {
        if (isMinimized())
            showNormal();
        if (!Session::IsLoggedOn() && !LogonAgain()) {
            m_inShow = false;
            return;
        }
    }
    FocusGrid();
    TakeStayOnTopBack();
    Commands->miRestoreWindow->setVisible(false);
    m_inShow = false;
    UpdateInactivityLock();
}

int TMainFormQV_frm::ShowDialog(QDialog& dialog)
{
    DropStayOnTop();
    const int result = RunModal(dialog);
    TakeStayOnTopBack();
    return result;
}

void TMainFormQV_frm::DropStayOnTop()
{
    SetWindowStayOnTop(this, false);
}

void TMainFormQV_frm::TakeStayOnTopBack()
{
    SetWindowStayOnTop(this, StayOnTopSetting());
}

void TMainFormQV_frm::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    // Work that rewrites the database finishes first; the window closes right after it.
    if (Session::IsBusy()) {
        event->ignore();
        Session::WhenIdle([window = QPointer<TMainFormQV_frm>(this)] {
            if (window)
                window->close();
        });
        return;
    }
    m_closing = true;
    // A value the user copied elsewhere stays on the clipboard.
    SecretClipboard::instance().clearIfOurs();
    StorePlacement();
    StoreLayouts();
    Session::SyncAtClose();
    hide();
    QApplication::processEvents();
    QApplication::restoreOverrideCursor();
    // Nothing decrypted outlives the window; the database is committed and closed, and nothing waits
    // for its events any more.
    LiveRefresh->Stop();
    qryPellora->close();
    qryPelloraCard->close();
    Session::Close();
    event->accept();
    // The window may have been hidden in the tray: the program ends all the same.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TMainFormQV_frm::EndSession()
{
    CloseOpenDialogs();
    close();
}

namespace {
// The display can vanish under the program (its connection breaks and the toolkit ends the process
// with exit()): the window state is saved and the database closed all the same.
void endAtExit()
{
    if (MainFormQV_frm)
        MainFormQV_frm->EndWithoutDisplay();
}
} // namespace

void TMainFormQV_frm::WatchForExit()
{
    // Registered after the database engine first opened a database, so that this runs before the
    // engine's own clean-up.
    static bool registered = false;
    if (!registered && std::atexit(endAtExit) == 0)
        registered = true;
}

void TMainFormQV_frm::EndWithoutDisplay()
{
    if (m_closing)
        return;
    m_closing = true;
    StorePlacement();
    StoreLayouts();
    qryPellora->close();
    qryPelloraCard->close();
    Session::Close();
}

void TMainFormQV_frm::EndApplication()
{
    m_ended = true;
    m_closing = true;
    hide();
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TMainFormQV_frm::miRestoreWindowClick()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    if (isVisible())
        FormShow();
    else
        show();
    raise();
    activateWindow();
}

void TMainFormQV_frm::TrayIconDblClick()
{
    timerTimeout.stop();
    miRestoreWindowClick();
}
