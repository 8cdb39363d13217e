/*
 * Runs the keyring service for the main window and carries out what it asks of the UI.
 * ApplySettings() reads the options and starts or stops a SecretService, recording the outcome in
 * m_state. Access questions are shown as non-blocking dialogs kept in m_dialogs by id until
 * answered or cancelled; Stop() drops the service and every open dialog. Lock state follows
 * DatabaseOpened() and DatabaseClosing().
 */
#include "ui/secretservice/KeyringHost.h"

#include "app/Settings.h"
#include "integration/secretservice/SecretService.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/secretservice/KeyringAccessDialog.h"

#include <QApplication>
#include <QDBusConnection>

namespace {

// Set by the last host constructed and cleared only by that same host's destructor.
TKeyringHost* g_instance = nullptr;
QString g_testBus;

const QString kTestConnection = QStringLiteral("trelvani-keyring-test");

// With no test address the session bus is used; otherwise a named connection is opened, which
// Stop() closes again.
QDBusConnection keyringBus()
{
    if (g_testBus.isEmpty())
        return QDBusConnection::sessionBus();
    return QDBusConnection::connectToBus(g_testBus, kTestConnection);
}

} // namespace

TKeyringHost::TKeyringHost(TMainFormQV_frm* window) : QObject(window), m_window(window)
{
    g_instance = this;
}

TKeyringHost::~TKeyringHost()
{
    Stop();
    if (g_instance == this)
        g_instance = nullptr;
}

TKeyringHost* TKeyringHost::Instance()
{
    return g_instance;
}

QString TKeyringHost::GroupSetting()
{
    const QString group =
        ReadSettingStr(QStringLiteral("SecretServiceGroup"), QStringLiteral("Options")).trimmed();
    // A blank or whitespace-only setting falls back to the default group name.
    return group.isEmpty() ? QStringLiteral("Secret Service") : group;
}

// Gives the language text number for each state; Off shares the final return.
int TKeyringHost::StateText(State state)
{
    switch (state) {
    case State::Serving:
        return 803;
    case State::NameTaken:
        return 804;
    case State::NoBus:
        return 805;
    case State::Off:
        break;
    }
    return 806;
}

void TKeyringHost::ApplySettings()
{
    const bool wanted = ReadSettingFlag(QStringLiteral("SecretService"), QStringLiteral("Options"));
    const QString group = GroupSetting();
    // Already serving the wanted group: restarting would needlessly drop the service.
    if (m_service && wanted && group == m_group)
        return;
    Stop();
    if (!wanted)
        return;
    m_group = group;
    m_service = std::make_unique<SecretService>(*this, group);
    switch (m_service->Start(keyringBus())) {
    case SecretService::StartResult::Started:
        m_state = State::Serving;
        return;
    case SecretService::StartResult::NameTaken:
        m_state = State::NameTaken;
        break;
    case SecretService::StartResult::NoBus:
        m_state = State::NoBus;
        break;
    }
    // On either failure the state keeps the reason while the service object is dropped.
    m_service.reset();
}

void TKeyringHost::Stop()
{
    // Dialogs still open are deleted without going through answer(), so they emit no answer.
    for (auto& dialog : m_dialogs)
        if (dialog.second)
            dialog.second->deleteLater();
    m_dialogs.clear();
    m_service.reset();
    m_state = State::Off;
    if (!g_testBus.isEmpty())
        QDBusConnection::disconnectFromBus(kTestConnection);
}

void TKeyringHost::DatabaseOpened()
{
    if (m_service)
        m_service->SetLocked(false);
}

void TKeyringHost::DatabaseClosing()
{
    if (m_service)
        m_service->SetLocked(true);
}

// Follows the session's logon state, not the calls to DatabaseOpened().
bool TKeyringHost::IsUnlocked() const
{
    return Session::IsLoggedOn();
}

void TKeyringHost::UseBusForTesting(const QString& address)
{
    g_testBus = address;
}

void TKeyringHost::ItemsChanged()
{
    m_window->RefreshCurrentView();
}

void TKeyringHost::BringLogonForward()
{
    ++m_logonRequests;
    // Locked in the tray: showing the window brings its logon. Otherwise the logon is open already.
    if (!m_window->isVisible()) {
        m_window->miRestoreWindowClick();
        return;
    }
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
    // Whatever modal widget is active is brought to the front with the window.
    if (QWidget* logon = QApplication::activeModalWidget()) {
        logon->raise();
        logon->activateWindow();
    }
}

void TKeyringHost::LockDatabase()
{
    // Passes whether the window is shown at this moment.
    m_window->LockPellora(m_window->isVisible());
}

int TKeyringHost::AskAccess(const QString& program, const QStringList& labels,
                            std::function<void(Answer)> done)
{
    // Ids start at 1 and are not reused while this host exists.
    const int id = ++m_nextAsk;
    auto* dialog = new TKeyringAccessDialog(program, labels, m_window);
    m_dialogs[id] = dialog;
    // The entry is removed before the callback runs, so a CancelAsk for this id made from within
    // the callback does nothing.
    connect(dialog, &TKeyringAccessDialog::answered, this, [this, id, done](Answer answer) {
        m_dialogs.erase(id);
        done(answer);
    });
    // show() rather than exec(): the call returns at once and several questions can be open
    // together.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return id;
}

// An unknown or already answered id is ignored.
void TKeyringHost::CancelAsk(int id)
{
    const auto found = m_dialogs.find(id);
    if (found == m_dialogs.end())
        return;
    if (found->second) {
        // Disconnecting first means the dialog's answer can no longer reach the callback.
        found->second->disconnect(this);
        found->second->deleteLater();
    }
    m_dialogs.erase(found);
}
