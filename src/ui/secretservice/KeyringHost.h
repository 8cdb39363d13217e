#pragma once

#include "integration/secretservice/SecretServiceHost.h"

#include <QObject>
#include <QPointer>
#include <map>
#include <memory>

class SecretService;
class TKeyringAccessDialog;
class TMainFormQV_frm;

// The window's side of the desktop keyring: serves it on the session bus while the option
// "SecretService" is on, tells it when the database opens and closes, brings the logon forward for
// an unlock, and asks the user about programs in a dialog that does not block the window.
class TKeyringHost : public QObject, public SecretServiceHost
{
    Q_OBJECT
public:
    enum class State
    {
        Off,
        Serving,
        NameTaken, // another provider owns org.freedesktop.secrets
        NoBus
    };

    explicit TKeyringHost(TMainFormQV_frm* window);
    ~TKeyringHost() override;

    // Starts, stops or restarts the service as the settings now say.
    void ApplySettings();
    // The database was opened by a logon / is about to close.
    void DatabaseOpened();
    void DatabaseClosing();
    State state() const { return m_state; }
    // The language text that says how the keyring stands.
    static int StateText(State state);

    // The one host of the main window; null when there is none.
    static TKeyringHost* Instance();

    static QString GroupSetting();

    bool IsUnlocked() const override;
    void BringLogonForward() override;
    void LockDatabase() override;
    int AskAccess(const QString& program, const QStringList& labels,
                  std::function<void(Answer)> done) override;
    void CancelAsk(int id) override;
    void ItemsChanged() override;

    // How often a client asked for the logon (the window tests wait for it).
    int LogonRequests() const { return m_logonRequests; }
    // The bus to serve on instead of the session bus (the window tests' private bus); empty: the
    // session bus.
    static void UseBusForTesting(const QString& address);

private:
    void Stop();

    TMainFormQV_frm* m_window;
    std::unique_ptr<SecretService> m_service;
    QString m_group;
    State m_state = State::Off;
    std::map<int, QPointer<TKeyringAccessDialog>> m_dialogs;
    int m_nextAsk = 0;
    int m_logonRequests = 0;
};
