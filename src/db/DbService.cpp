#include "db/DbService.h"

#include "app/ChildDescriptors.h"
#include "app/Language.h"
#include "app/WaitSeam.h"
#include "db/DatabasePath.h"
#include "db/DbSettings.h"
#include "db/FbApi.h"

#include <QByteArray>
#include <ibase.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Firebird;

namespace {

// Where the service manager lives and the database path as that engine names it.
struct ServiceTarget
{
    QByteArray manager;
    QByteArray databasePath;
};

ServiceTarget targetOf(const QString& databasePath)
{
    if (IsLocalDatabasePath(databasePath))
        return {QByteArrayLiteral("service_mgr"), databasePath.toUtf8()};
    const int colon = databasePath.indexOf(QLatin1Char(':'));
    return {databasePath.left(colon).toUtf8() + ":service_mgr", databasePath.mid(colon + 1).toUtf8()};
}

class Service
{
public:
    explicit Service(const QByteArray& manager)
    {
        fb::Status status;
        FB_TRY
        fb::Ref<IXpbBuilder> spb(fb::util()->getXpbBuilder(&status, IXpbBuilder::SPB_ATTACH, nullptr, 0));
        spb->insertString(&status, isc_spb_user_name, DbUserName().toUtf8().constData());
        spb->insertString(&status, isc_spb_password, DbPassword().toUtf8().constData());
        // Every file name of this service is UTF-8, whatever the locale of the process.
        spb->insertTag(&status, isc_spb_utf8_filename);
        IProvider* dispatcher = fb::master()->getDispatcher();
        m_service.reset(dispatcher->attachServiceManager(
            &status, manager.constData(), spb->getBufferLength(&status), spb->getBuffer(&status)));
        dispatcher->release();
        FB_CATCH(GetLangText(277))
    }
    ~Service()
    {
        // What the engine opened for the service (a backup, a restored file) stays out of children.
        KeepDescriptorsFromChildren();
        if (!m_service)
            return;
        // A successful detach releases the interface itself; after a failed one, drop our reference.
        fb::Status status;
        try {
            m_service->detach(&status);
            m_service.forget();
        } catch (const FbException&) {
        }
    }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    void start(IXpbBuilder* spb)
    {
        fb::Status status;
        FB_TRY
        m_service->start(&status, spb->getBufferLength(&status), spb->getBuffer(&status));
        FB_CATCH(QString())
    }

    // Hands over the service's output line by line until it reports its end; the engine reports a
    // failed backup or restore here, not in start().
    void readLines(const ServiceLineHandler& onLine)
    {
        // Waiting at most a second for a line lets the caller keep its window alive during long
        // silences (big tables print one line at their end).
        const unsigned char send[] = {isc_info_svc_timeout, 1, 0, 0, 0};
        const unsigned char receive[] = {isc_info_svc_line};
        unsigned char buffer[4096];
        for (;;) {
            fb::Status status;
            FB_TRY
            m_service->query(&status, sizeof send, send, sizeof receive, receive, sizeof buffer, buffer);
            FB_CATCH(QString())
            bool timedOut = false;
            bool ended = false;
            bool lines = false;
            const unsigned char* p = buffer;
            const unsigned char* end = buffer + sizeof buffer;
            while (p < end && *p != isc_info_end) {
                const unsigned char item = *p++;
                if (item == isc_info_svc_timeout || item == isc_info_data_not_ready) {
                    timedOut = true;
                    continue;
                }
                if (item == isc_info_truncated) {
                    lines = true; // the rest comes with the next query
                    continue;
                }
                if (item != isc_info_svc_line || p + 2 > end)
                    break;
                const int length = isc_portable_integer(p, 2);
                p += 2;
                if (length == 0) {
                    ended = true;
                    continue;
                }
                if (p + length > end)
                    break;
                lines = true;
                if (onLine)
                    onLine(QString::fromUtf8(reinterpret_cast<const char*>(p), length));
                KeepResponsive();
                p += length;
            }
            // An answer without lines and without a time-out is an end too: never ask forever.
            if (!timedOut && (ended || !lines))
                return;
            KeepResponsive();
        }
    }

private:
    fb::Ref<IService> m_service;
};

// The embedded engine creates the backup file or the database in this process: closed to other users
// from the first byte on.
class PrivateFileCreation
{
public:
#ifdef Q_OS_UNIX
    PrivateFileCreation() : m_previous(umask(077)) {}
    ~PrivateFileCreation()
    {
        umask(m_previous);
    }

private:
    mode_t m_previous;
#endif
};

void runAction(const QByteArray& manager, unsigned char action, const QByteArray& databasePath,
               const QByteArray& backupFile, int options, const ServiceLineHandler& onLine)
{
    Service service(manager);
    fb::Status status;
    fb::Ref<IXpbBuilder> spb;
    FB_TRY
    spb.reset(fb::util()->getXpbBuilder(&status, IXpbBuilder::SPB_START, nullptr, 0));
    spb->insertTag(&status, action);
    spb->insertString(&status, isc_spb_dbname, databasePath.constData());
    spb->insertString(&status, isc_spb_bkp_file, backupFile.constData());
    spb->insertTag(&status, isc_spb_verbose);
    if (options != 0)
        spb->insertInt(&status, isc_spb_options, options);
    FB_CATCH(QString())
    PrivateFileCreation privateFiles;
    service.start(spb.get());
    service.readLines(onLine);
}

} // namespace

void RunBackupService(const QString& databasePath, const QString& backupFile,
                      const ServiceLineHandler& onLine)
{
    const ServiceTarget target = targetOf(databasePath);
    runAction(target.manager, isc_action_svc_backup, target.databasePath, backupFile.toUtf8(), 0, onLine);
}

void RunRestoreService(const QString& backupFile, const QString& databasePath,
                       const ServiceLineHandler& onLine)
{
    const ServiceTarget target = targetOf(databasePath);
    // Create only: the service never replaces an existing file.
    runAction(target.manager, isc_action_svc_restore, target.databasePath, backupFile.toUtf8(),
              isc_spb_res_create, onLine);
}
