/*
 * Keeps the session state in file-level globals. g_loggedOnPath records the database a logon
 * succeeded on, while g_busy and g_whenIdle hold back queued actions until no BusyScope is alive.
 * Open, Create, Close and Lock work on the data module dm1 and clear the recorded path before
 * anything else, so a failure leaves the session logged off. Queued actions always run from the
 * event loop through a queued call, never inside the caller.
 */
#include "ui/mainwindow/DatabaseSession.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/DbSettings.h"
#include "db/OpenDatabase.h"
#include "db/UpgradeSteps.h"
#include "security/MasterKey.h"
#include "sync/SyncTriggers.h"

#include <QCoreApplication>
#include <vector>

namespace {
// Empty means logged off; IsLoggedOn also compares it with the database the connection now holds.
QString g_loggedOnPath;
int g_busy = 0;
std::vector<std::function<void()>> g_whenIdle;

// Does nothing while a scope is alive; the end of the last scope queues it again. The queue is
// swapped out before running, so an action that calls WhenIdle adds to a new queue rather than to
// the one being walked.
void runWhenIdle()
{
    if (g_busy > 0)
        return;
    std::vector<std::function<void()>> actions;
    actions.swap(g_whenIdle);
    for (const auto& action : actions)
        action();
}
} // namespace

namespace Session {

QString HeldDatabasePath()
{
    // Before the data module exists, dm1 is null and the path is empty.
    return dm1 ? dm1->MainConnection.database() : QString();
}

bool IsLoggedOn()
{
    return dm1 && dm1->MainConnection.connected() && !g_loggedOnPath.isEmpty() &&
           g_loggedOnPath == dm1->MainConnection.database();
}

bool Open(const QString& path, const QString& password)
{
    // Cleared before the attempt: a failed open may leave the connection holding the path, but
    // IsLoggedOn stays false.
    g_loggedOnPath.clear();
    if (!OpenDatabase(path, password))
        return false;
    // The path is taken back from the connection rather than the argument, so IsLoggedOn compares
    // like with like.
    g_loggedOnPath = HeldDatabasePath();
    return true;
}

bool UpgradeRefused()
{
    return TakeUpgradeRefusal();
}

bool Create(const QString& path, const QString& password)
{
    Tdm1& dm = *DataModuleCreate();
    // Create never records a logon; g_loggedOnPath stays empty after it returns.
    g_loggedOnPath.clear();
    QString reason;
    if (!dm.CreateNewDatabase(path, password, &reason)) {
        ShowError(WithErrorDetails(
            GetLangText(321) + QLatin1Char('\n') + path + QStringLiteral("\n\n") + GetLangText(322), reason));
        return false;
    }
    try {
        // Commits only when a transaction is open; a DbError there is shown and counts as a failed
        // creation.
        if (dm.MainConnection.inTransaction())
            dm.MainConnection.commit();
    } catch (const DbError& error) {
        ShowError(error.message());
        return false;
    }
    return true;
}

void Close()
{
    g_loggedOnPath.clear();
    if (dm1)
        dm1->CloseDatabase();
}

BusyScope::BusyScope()
{
    ++g_busy;
}

BusyScope::~BusyScope()
{
    // Only the scope that brings the count to zero schedules the queue, and only when something is
    // waiting.
    if (--g_busy == 0 && !g_whenIdle.empty())
        QMetaObject::invokeMethod(qApp, &runWhenIdle, Qt::QueuedConnection);
}

bool IsBusy()
{
    return g_busy > 0;
}

void WhenIdle(std::function<void()> action)
{
    g_whenIdle.push_back(std::move(action));
    // Even when nothing is busy the action runs later from the event loop, not inside this call.
    if (g_busy == 0)
        QMetaObject::invokeMethod(qApp, &runWhenIdle, Qt::QueuedConnection);
}

void Lock()
{
    // Uploads only after a real logon, not for a connection a wrong password left open.
    if (IsLoggedOn())
        SyncOnLock();
    g_loggedOnPath.clear();
    if (dm1) {
        try {
            dm1->CloseDatabase();
        } catch (const DbError&) {
            // The lock goes on: the database is left all the same.
        }
        // Database and server are emptied, so the connection no longer holds the old path and
        // HeldDatabasePath returns empty.
        dm1->MainConnection.setDatabase(QString());
        dm1->MainConnection.setServer(QString());
    }
    // The key opens every field; a locked program keeps nothing that reads them.
    FDbKeyStr.fill(QLatin1Char(' '));
    FDbKeyStr.clear();
    ForgetDbPassword();
}

bool SyncAfterLogon()
{
    return SyncOnLogon();
}

void SyncBeforeLeaving()
{
    // A connection left open by a wrong password is no database the user worked in.
    if (IsLoggedOn())
        SyncBeforeNewDatabase();
}

void SyncAtClose()
{
    if (IsLoggedOn())
        SyncOnClose();
}

} // namespace Session
