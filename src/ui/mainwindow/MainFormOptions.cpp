// The Options command: the dialog, and the settings the window takes from it afterwards.
#include "ui/mainwindow/MainForm.h"

#include "ui/options/OptionsForm.h"

void TMainFormQV_frm::miOptionsLClick()
{
    TOptions_frm dialog(this);
    // A new language shows in the window at once, also when the dialog is cancelled afterwards.
    connect(&dialog, &TOptions_frm::languageChanged, this, &TMainFormQV_frm::TranslateForm);
    // Merged entries show at once, whatever the dialog ends with; the other list when it is next shown.
    connect(&dialog, &TOptions_frm::databaseMerged, this, [this] {
        FRefreshViewOnChange = true;
        RefreshCurrentView();
    });
    if (ShowDialog(dialog) == QDialog::Accepted) {
        ApplySettings();
        if (!m_languageLoaded)
            return;
        TranslateForm();
        ShowItemDetails();
    }
    ApplyViewSettings();
}
