// The main window's commands that open a dialog or a web page, and the two check buttons of its
// look.
#include "ui/mainwindow/MainForm.h"

#include "ui/common/AppLook.h"
#include "ui/common/WebLinks.h"
#include "ui/dialogs/AboutForm.h"
#include "ui/dialogs/NewDatabaseForm.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/QuickFilterPanel.h"
#include "ui/ribbon/RibbonBar.h"
#include "ui/views/ItemGrid.h"

#include <QAction>
#include <QDialog>

void TMainFormQV_frm::miNewDatabaseLClick()
{
    TNewDatabase_frm dialog(this);
    // The lists of the database left behind must not stay on show for the new one.
    if (ShowDialog(dialog) == QDialog::Accepted) {
        ReopenViews();
        return;
    }
    // A creation that failed has already left the old database: nothing of it may stay on show as
    // if it were open, so the user logs on again.
    if (!Session::IsLoggedOn())
        LockForLogon();
}

void TMainFormQV_frm::miAboutLClick()
{
    TAbout_frm about(this);
    ShowDialog(about);
}

void TMainFormQV_frm::miExitLClick()
{
    close();
}

void TMainFormQV_frm::miQuickFilterLClick()
{
    QuickFilterPanel->setVisible(QuickFilterPanel->isHidden());
    Commands->miQuickFilterL->setChecked(!QuickFilterPanel->isHidden());
}

void TMainFormQV_frm::miTouchMouseModeLClick()
{
    SetTouchMode(Commands->miTouchMouseModeL->isChecked());
    MainRibbon->FollowApplicationFont();
}

void TMainFormQV_frm::dxBarLargeButton2Click()
{
    OpenWebAddress(SocialPageAddress());
}

void TMainFormQV_frm::dxBarLargeButton3Click()
{
    SendFeedback();
}

void TMainFormQV_frm::HelpClick()
{
    OpenHelpFile();
}
