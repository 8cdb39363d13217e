/*
 * Builds the browser integration for the main window and ties it to that window. BrowserRecords
 * gets hooks that call back into the window (is the database open, lock, a request while locked,
 * data changed); BrowserHost answers through the records and the prompts; BrowserListener serves
 * the host on a socket. The objects are created in order of use (records and prompts, then host,
 * then listener), and the listener is deleted first. ApplySettings starts or stops the listener to
 * match the setting, and lock changes are passed on only while it listens.
 */
#include "ui/mainwindow/BrowserIntegration.h"

#include "app/Settings.h"
#include "db/ItemListModel.h"
#include "integration/browser/BrowserHost.h"
#include "integration/browser/BrowserListener.h"
#include "integration/browser/BrowserRecords.h"
#include "security/MasterKey.h"
#include "ui/dialogs/BrowserPrompts.h"
#include "ui/mainwindow/MainForm.h"

#include <QTimer>

const char* const kBrowserIntegrationSetting = "BrowserIntegration";
const char* const kBrowserUnlockRequestSetting = "BrowserUnlockRequest";

namespace {

const QString kOptions = QStringLiteral("Options");

} // namespace

TBrowserIntegration::TBrowserIntegration(TMainFormQV_frm* window) : QObject(window), m_window(window)
{
    BrowserRecords::Hooks hooks;
    // The database counts as open exactly when the window is not locked.
    hooks.isOpen = [window] { return !window->IsLocked(); };
    // Locking and the logon run from the event loop, after the answer has gone out.
    hooks.lock = [window] { QTimer::singleShot(0, window, [window] { window->LockPellora(false); }); };
    // A request against the locked database brings the window up only when the unlock-request
    // setting is 1; any other value leaves the request unanswered here.
    hooks.lockedRequest = [window] {
        if (ReadSettingInt(QLatin1String(kBrowserUnlockRequestSetting), kOptions) == 1)
            QTimer::singleShot(0, window, [window] { window->miRestoreWindowClick(); });
    };
    // After a change, the current view is refreshed when DataControllerInUse() returns 0;
    // otherwise list 0 is opened again with the database key.
    hooks.changed = [window] {
        if (window->DataControllerInUse() == 0)
            window->RefreshCurrentView();
        else
            window->ListOf(0)->open(GetDbKey());
    };
    m_records = std::make_unique<BrowserRecords>(std::move(hooks));
    m_prompts = std::make_unique<TBrowserPrompts>(window);
    m_host = std::make_unique<BrowserHost>(*m_records, *m_prompts);
    m_listener = new BrowserListener(*m_host, this);
}

TBrowserIntegration::~TBrowserIntegration()
{
    // QObject deletes its children only after the unique_ptr members are gone, so the listener
    // would outlive the host it holds a reference to; deleting it here makes it go first.
    delete m_listener;
}

void TBrowserIntegration::ApplySettings()
{
    // Any value other than 1, including a missing setting that reads otherwise, counts as off.
    const bool on = ReadSettingInt(QLatin1String(kBrowserIntegrationSetting), kOptions) == 1;
    if (on && !m_listener->listening())
        m_listener->start(BrowserListener::DefaultSocketPath());
    else if (!on && m_listener->listening())
        m_listener->stop();
}

void TBrowserIntegration::DatabaseLocked(bool locked)
{
    if (m_listener->listening())
        m_listener->notify(locked);
}

bool TBrowserIntegration::Listening() const
{
    return m_listener->listening();
}
