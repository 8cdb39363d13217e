/*
 * Runs FTP operations through libcurl, with one easy handle per operation, each driven by a multi
 * handle that Impl keeps between operations. Impl holds the settings, the current directory that
 * goes into every URL, the last listing, the last server reply, and the transfer state used by the
 * write and read callbacks. Each public operation sets that state, runs the handle, and clears the
 * state with resetTransfer on success and on failure. Connect must succeed before the operations
 * that talk to the server. Every operation reads the abort flag and the global timeouts.
 */
#include "sync/FtpClient.h"

#include "app/Language.h"
#include "app/WaitSeam.h"
#include "sync/FtpUrl.h"

#include <QFile>
#include <QUrl>
#include <csignal>
#include <curl/curl.h>
#include <limits>
#include <mutex>

namespace {

// Copied into each new easy handle, so a change made through SetFtpTimeouts applies from the next
// operation on.
FtpTimeouts g_timeouts;

// Listings are small; a server that sends more is not one we can use.
constexpr qint64 kMaxListingBytes = 16 * 1024 * 1024;

void initCurl()
{
    // curl_global_init must run once before any easy handle exists; call_once ensures this even
    // when two clients start together.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter
{
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct ListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CommandList = std::unique_ptr<curl_slist, ListDeleter>;

void append(CommandList& list, const QString& command)
{
    curl_slist* grown = curl_slist_append(list.get(), command.toUtf8().constData());
    if (!grown)
        throw FtpError(GetLangText(286));
    // curl_slist_append returns the head of the list, which is the old head when the list is not
    // empty. Resetting the unique_ptr to that same pointer would free the list, so ownership is
    // released first. On failure the old list is untouched and still owned.
    list.release();
    list.reset(grown);
}

} // namespace

namespace {
// Declared volatile sig_atomic_t so that RequestFtpAbort can be called from a signal handler. run
// never clears it, so after a request every operation fails until ClearFtpAbort is called.
volatile std::sig_atomic_t g_abort = 0;
}

void RequestFtpAbort()
{
    g_abort = 1;
}

void ClearFtpAbort()
{
    g_abort = 0;
}

bool FtpAbortRequested()
{
    return g_abort != 0;
}

long FtpDeadlineMs(const FtpTimeouts& timeouts, qint64 bytes)
{
    // qMax keeps a zero or negative rate from dividing by zero. Example: base 30 s, 1000 bytes/s
    // and 50000 bytes give 80 s, that is 80000 ms. The result is capped at half the long range.
    const qint64 seconds = timeouts.baseDeadlineSeconds + bytes / qMax(1, timeouts.minBytesPerSecond);
    return static_cast<long>(qMin<qint64>(seconds * 1000, std::numeric_limits<long>::max() / 2));
}

FtpTimeouts GetFtpTimeouts()
{
    return g_timeouts;
}

void SetFtpTimeouts(const FtpTimeouts& timeouts)
{
    g_timeouts = timeouts;
}

FtpError::FtpError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

struct FtpClient::Impl
{
    FtpSettings settings;
    // Created on the first run and kept until closeConnections, so operations without a proxy can
    // reuse its connections.
    CURLM* multi = nullptr;
    bool connected = false;
    QString directory;
    std::vector<FtpEntry> entries;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // The last non-empty line the server sent. onDebug records it, newEasy clears it, and describe
    // adds it to error texts.
    QByteArray lastReply;

    // Transfer state of the running operation.
    QByteArray* sink = nullptr;
    QFile* sinkFile = nullptr;
    // resetTransfer sets this to zero, at which onWrite rejects the first byte, so a download must
    // set it before running.
    qint64 sinkLimit = 0;
    qint64 received = 0;
    bool overLimit = false;
    QFile* sourceFile = nullptr;
    const QByteArray* sourceData = nullptr;
    qint64 sourceOffset = 0;

    explicit Impl(const FtpSettings& s) : settings(s)
    {
        initCurl();
        CheckFtpValues(settings);
    }

    ~Impl() { closeConnections(); }

    bool viaProxy() const { return !settings.proxyHost.trimmed().isEmpty(); }

    void closeConnections()
    {
        if (multi) {
            curl_multi_cleanup(multi);
            multi = nullptr;
        }
        connected = false;
    }

    QByteArray url(const QByteArray& path) const
    {
        // With a proxy the URL names the proxy; the real host is named by the SITE command that
        // newEasy adds.
        const QByteArray host = viaProxy() ? FtpHostForUrl(settings.proxyHost, FtpFieldName(166, true))
                                           : FtpHostForUrl(settings.host, FtpFieldName(166));
        const int port = FtpPortOrDefault(viaProxy() ? settings.proxyPort : settings.port);
        return "ftp://" + host + ':' + QByteArray::number(port) + '/' + path;
    }

    QByteArray directoryUrl() const
    {
        const QByteArray dir = EncodeFtpDirectory(directory);
        // The trailing slash makes libcurl treat the URL as a directory. With no directory, the
        // URL ends at the root slash that url adds.
        return url(dir.isEmpty() ? dir : dir + '/');
    }

    QByteArray fileUrl(const QString& name) const
    {
        const QByteArray dir = EncodeFtpDirectory(directory);
        // The name is percent-encoded, and CURLOPT_PATH_AS_IS keeps libcurl from normalising the
        // path.
        return url((dir.isEmpty() ? dir : dir + '/') + QUrl::toPercentEncoding(name));
    }

    static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
    {
        // Only control-connection lines from the server are recorded. The callback is called at
        // all only because newEasy turns on CURLOPT_VERBOSE.
        if (type == CURLINFO_HEADER_IN) {
            QByteArray line(data, static_cast<int>(size));
            line = line.trimmed();
            if (!line.isEmpty())
                static_cast<Impl*>(user)->lastReply = line;
        }
        return 0;
    }

    static size_t onWrite(char* data, size_t size, size_t count, void* user)
    {
        Impl* self = static_cast<Impl*>(user);
        const qint64 bytes = static_cast<qint64>(size * count);
        // Counted before the check, so a chunk that crosses the limit is rejected whole. Returning
        // less than was given makes libcurl stop with a write error.
        self->received += bytes;
        if (self->received > self->sinkLimit) {
            self->overLimit = true;
            return 0;
        }
        if (self->sink) {
            self->sink->append(data, static_cast<int>(bytes));
            return bytes;
        }
        // A short file write also returns 0 and aborts the transfer.
        if (self->sinkFile && self->sinkFile->write(data, bytes) == bytes)
            return bytes;
        return 0;
    }

    static size_t onRead(char* buffer, size_t size, size_t count, void* user)
    {
        Impl* self = static_cast<Impl*>(user);
        const qint64 room = static_cast<qint64>(size * count);
        if (self->sourceFile) {
            const qint64 got = self->sourceFile->read(buffer, room);
            // Zero at end of file ends the upload; a read error aborts it.
            return got < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(got);
        }
        // With no file, sourceData must be set; zero once the offset reaches its size ends the
        // upload.
        const qint64 left = self->sourceData->size() - self->sourceOffset;
        const qint64 n = qMin(room, left);
        memcpy(buffer, self->sourceData->constData() + self->sourceOffset, static_cast<size_t>(n));
        self->sourceOffset += n;
        return static_cast<size_t>(n);
    }

    EasyHandle newEasy(const QByteArray& target, CommandList& quote)
    {
        EasyHandle easy(curl_easy_init());
        if (!easy)
            throw FtpError(GetLangText(257));
        CURL* e = easy.get();
        const FtpTimeouts timeouts = g_timeouts;
        errorBuffer[0] = 0;
        lastReply.clear();
        // libcurl copies string options, so the temporary UTF-8 buffers below may go after each
        // call. The CURLOPT_QUOTE list is not copied, which is why quote belongs to the caller and
        // must live until run returns.
        curl_easy_setopt(e, CURLOPT_URL, target.constData());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(e, CURLOPT_PATH_AS_IS, 1L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, &Impl::onDebug);
        curl_easy_setopt(e, CURLOPT_DEBUGDATA, this);
        // Only IPv4, and with EPSV and EPRT off, only PASV and PORT.
        curl_easy_setopt(e, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
        curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 0L);
        curl_easy_setopt(e, CURLOPT_TRANSFERTEXT, 0L);
        // SINGLECWD sends one CWD to the whole directory, then the file command with the bare
        // name.
        curl_easy_setopt(e, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
        curl_easy_setopt(e, CURLOPT_FTP_USE_EPSV, 0L);
        curl_easy_setopt(e, CURLOPT_FTP_USE_EPRT, 0L);
        // The data connection goes to the control connection's address, ignoring the address in
        // the PASV reply.
        curl_easy_setopt(e, CURLOPT_FTP_SKIP_PASV_IP, 1L);
        // "-" selects active mode on the default address; nullptr keeps passive mode.
        curl_easy_setopt(e, CURLOPT_FTPPORT, settings.passive ? nullptr : "-");
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connectMs));
        // This option takes whole seconds, rounded up: 1500 ms gives 2 s.
        curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                         static_cast<long>((timeouts.responseMs + 999) / 1000));
        curl_easy_setopt(e, CURLOPT_ACCEPTTIMEOUT_MS, static_cast<long>(timeouts.responseMs));
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(qMax(1, timeouts.lowSpeedBytes)));
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(timeouts.stallSeconds));
        // The deadline for an operation without payload; store, List and Retrieve set their own
        // from their byte counts.
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, FtpDeadlineMs(timeouts, 0));

        // Through a proxy, these credentials log on to the proxy, and the target's credentials go
        // into the quote commands.
        const QString& user = viaProxy() ? settings.proxyUser : settings.user;
        const QString& password = viaProxy() ? settings.proxyPassword : settings.password;
        if (!user.isEmpty()) {
            curl_easy_setopt(e, CURLOPT_USERNAME, user.toUtf8().constData());
            curl_easy_setopt(e, CURLOPT_PASSWORD, password.toUtf8().constData());
        }
        if (viaProxy()) {
            // Logged on to the proxy: name the target, then log on to it. The commands would be sent
            // again on a reused connection, so every operation gets a fresh one.
            const QString target = settings.host.trimmed();
            FtpHostForUrl(target, FtpFieldName(166));
            const int port = FtpPortOrDefault(settings.port);
            append(quote, QStringLiteral("SITE ") + target +
                              (port == 21 ? QString() : QStringLiteral(":%1").arg(port)));
            append(quote, QStringLiteral("USER ") +
                              (settings.user.isEmpty() ? QStringLiteral("anonymous") : settings.user));
            append(quote, QStringLiteral("PASS ") + settings.password);
            // Only servers that ask for an account accept ACCT; a refusal is no error.
            if (!settings.account.isEmpty())
                append(quote, QStringLiteral("*ACCT ") + settings.account);
            curl_easy_setopt(e, CURLOPT_QUOTE, quote.get());
            curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
        } else if (!settings.account.isEmpty()) {
            // Without a proxy, libcurl sends the account itself when the server asks for one.
            curl_easy_setopt(e, CURLOPT_FTP_ACCOUNT, settings.account.toUtf8().constData());
        }
        return easy;
    }

    QString describe(CURLcode code) const
    {
        // Takes libcurl's detailed buffer first, then the generic text for the code. It adds the
        // last 4xx or 5xx reply unless the text already holds it: "Access denied: 530" gets a
        // second line, "530 Login incorrect.".
        QString text = QString::fromUtf8(errorBuffer).trimmed();
        if (text.isEmpty())
            text = QString::fromUtf8(curl_easy_strerror(code));
        const QString reply = QString::fromUtf8(lastReply);
        if ((reply.startsWith(QLatin1Char('4')) || reply.startsWith(QLatin1Char('5'))) &&
            !text.contains(reply))
            text += QLatin1Char('\n') + reply;
        return text;
    }

    // Runs one operation through the multi interface so that the window keeps repainting while we
    // wait for the network.
    void run(CURL* easy)
    {
        if (!multi) {
            multi = curl_multi_init();
            if (!multi)
                throw FtpError(GetLangText(257));
        }
        if (curl_multi_add_handle(multi, easy) != CURLM_OK)
            throw FtpError(GetLangText(257));
        CURLcode result = CURLE_OK;
        bool done = false;
        while (!done) {
            int running = 0;
            // A failure of the multi handle becomes CURLE_FAILED_INIT, which describe then
            // reports.
            const CURLMcode status = curl_multi_perform(multi, &running);
            if (status != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                    result = message->data.result;
                    done = true;
                }
            }
            // If running drops to 0 without a DONE message for this handle, the loop ends with
            // done false, and the last throw reports it.
            if (done || running == 0)
                break;
            if (FtpAbortRequested()) {
                // The handle is removed before throwing, because the caller's EasyHandle frees the
                // easy handle, which must not stay in the multi.
                curl_multi_remove_handle(multi, easy);
                throw FtpError(GetLangText(256));
            }
            // Waits up to 20 ms for network activity, then lets the window repaint.
            curl_multi_poll(multi, nullptr, 0, 20, nullptr);
            KeepResponsive();
        }
        curl_multi_remove_handle(multi, easy);
        if (result != CURLE_OK)
            throw FtpError(describe(result));
        if (!done)
            throw FtpError(GetLangText(258));
    }

    void resetTransfer()
    {
        sink = nullptr;
        sinkFile = nullptr;
        sinkLimit = 0;
        received = 0;
        overLimit = false;
        sourceFile = nullptr;
        sourceData = nullptr;
        sourceOffset = 0;
    }

    void requireConnected() const
    {
        if (!connected)
            throw FtpError(GetLangText(259));
    }

    // Needs sourceFile or sourceData to be set. The deadline grows with the upload size, and
    // CURLOPT_APPEND 0 makes libcurl send STOR rather than APPE.
    void store(const QString& remoteName, qint64 size)
    {
        requireConnected();
        CheckFtpRemoteName(remoteName);
        CommandList quote;
        EasyHandle easy = newEasy(fileUrl(remoteName), quote);
        curl_easy_setopt(easy.get(), CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy.get(), CURLOPT_APPEND, 0L);
        curl_easy_setopt(easy.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
        curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT_MS, FtpDeadlineMs(g_timeouts, size));
        curl_easy_setopt(easy.get(), CURLOPT_READFUNCTION, &Impl::onRead);
        curl_easy_setopt(easy.get(), CURLOPT_READDATA, this);
        run(easy.get());
    }
};

FtpClient::FtpClient(const FtpSettings& settings) : d(std::make_unique<Impl>(settings)) {}

FtpClient::~FtpClient() = default;

void FtpClient::Connect()
{
    // Drops any earlier connections and the directory, so Connect always starts at the login
    // directory.
    d->closeConnections();
    d->directory.clear();
    CommandList quote;
    EasyHandle easy = d->newEasy(d->url(QByteArray()), quote);
    // NOBODY on the root URL logs in and transfers nothing; connected is set only after that
    // succeeds.
    curl_easy_setopt(easy.get(), CURLOPT_NOBODY, 1L);
    d->run(easy.get());
    d->connected = true;
}

bool FtpClient::Connected() const
{
    return d->connected;
}

void FtpClient::ChangeDir(const QString& directory)
{
    d->requireConnected();
    CheckFtpValue(FtpFieldName(171), directory);
    const QString previous = d->directory;
    // Set before the URL is built, because directoryUrl reads it, and restored if the server
    // refuses.
    d->directory = directory;
    CommandList quote;
    EasyHandle easy = d->newEasy(d->directoryUrl(), quote);
    curl_easy_setopt(easy.get(), CURLOPT_NOBODY, 1L);
    try {
        d->run(easy.get());
    } catch (...) {
        d->directory = previous;
        throw;
    }
}

void FtpClient::List()
{
    d->requireConnected();
    // Cleared first, so a failed listing leaves no entries.
    d->entries.clear();
    QByteArray listing;
    d->resetTransfer();
    d->sink = &listing;
    d->sinkLimit = kMaxListingBytes;
    CommandList quote;
    EasyHandle easy = d->newEasy(d->directoryUrl(), quote);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &Impl::onWrite);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, d.get());
    // The deadline is sized for the largest listing accepted.
    curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT_MS, FtpDeadlineMs(g_timeouts, kMaxListingBytes));
    try {
        d->run(easy.get());
    } catch (const FtpError&) {
        d->resetTransfer();
        if (d->overLimit)
            throw FtpError(GetLangText(260));
        throw;
    }
    d->resetTransfer();
    d->entries = ParseFtpListing(listing);
}

const std::vector<FtpEntry>& FtpClient::Entries() const
{
    return d->entries;
}

// Looks only at the entries of the last List, with an exact, case-sensitive match; the server is
// not asked.
bool FtpClient::FtpFileExists(const QString& name) const
{
    for (const FtpEntry& entry : d->entries) {
        if (entry.kind == FtpEntryKind::File && entry.name == name)
            return true;
    }
    return false;
}

void FtpClient::Delete(const QString& remoteName)
{
    d->requireConnected();
    CheckFtpRemoteName(remoteName);
    CommandList quote;
    CommandList postQuote;
    // DELE goes as a post-quote command after the directory is entered through its URL. The name
    // is sent as given, not percent-encoded.
    append(postQuote, QStringLiteral("DELE ") + remoteName);
    EasyHandle easy = d->newEasy(d->directoryUrl(), quote);
    curl_easy_setopt(easy.get(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_POSTQUOTE, postQuote.get());
    d->run(easy.get());
}

void FtpClient::Store(const QString& localPath, const QString& remoteName)
{
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        throw FtpError(GetLangTextArgs(410, {localPath, file.errorString()}));
    // The transfer state points at this stack file, so it is cleared on both paths before the file
    // goes.
    d->resetTransfer();
    d->sourceFile = &file;
    try {
        d->store(remoteName, file.size());
    } catch (...) {
        d->resetTransfer();
        throw;
    }
    d->resetTransfer();
}

void FtpClient::StoreData(const QByteArray& data, const QString& remoteName)
{
    d->resetTransfer();
    d->sourceData = &data;
    try {
        d->store(remoteName, data.size());
    } catch (...) {
        d->resetTransfer();
        throw;
    }
    d->resetTransfer();
}

void FtpClient::Retrieve(const QString& remoteName, const QString& localPath, qint64 maxBytes)
{
    d->requireConnected();
    CheckFtpRemoteName(remoteName);
    QFile file(localPath);
    // NewOnly refuses an existing file, so nothing local is overwritten; the new file is readable
    // and writable by its owner only.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw FtpError(GetLangTextArgs(261, {localPath, file.errorString()}));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    d->resetTransfer();
    d->sinkFile = &file;
    d->sinkLimit = maxBytes;
    CommandList quote;
    try {
        EasyHandle easy = d->newEasy(d->fileUrl(remoteName), quote);
        curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &Impl::onWrite);
        curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, d.get());
        // libcurl refuses a file whose announced size is above maxBytes; sinkLimit catches a
        // server that announces no size or sends more.
        curl_easy_setopt(easy.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
        curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT_MS, FtpDeadlineMs(g_timeouts, maxBytes));
        d->run(easy.get());
        if (!file.flush())
            throw FtpError(GetLangTextArgs(254, {localPath, file.errorString()}));
    } catch (const FtpError&) {
        // Read before resetTransfer clears it. The partial file is removed on any FtpError,
        // including a failed flush.
        const bool overLimit = d->overLimit;
        d->resetTransfer();
        file.remove();
        if (overLimit)
            throw FtpError(GetLangTextFmt(262, remoteName));
        throw;
    }
    d->resetTransfer();
}

void FtpClient::Disconnect()
{
    // Also clears connected, so the checked operations refuse until Connect runs again.
    d->closeConnections();
}
