/*
 * Runs a pyftpdlib FTP server as a child python3 process for tests, and hands out the settings
 * that reach it directly or through its SITE proxy role. The constructor packs the options into
 * one compact JSON argument, starts the embedded script and reads the script's first output line,
 * "PORT n", to learn the port the server bound. A port of zero marks a server that failed or was
 * stopped. The script appends each command line it receives to a log file in the test home, which
 * commands() reads back. SilentServer is a listening socket that nobody accepts on, and the
 * fixture builds a fresh server per test from overridable options.
 */
#include "FtpServerFixture.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace {

// The server: pyftpdlib with a handler that logs commands, knows ACCT and plays a SITE proxy.
const char* const kServerScript = R"PY(
import json, logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

cfg = json.loads(sys.argv[1])
logging.basicConfig(level=logging.CRITICAL)
auth = DummyAuthorizer()
auth.add_user(cfg['user'], cfg['password'], cfg['root'], perm=cfg['perm'])
if cfg['proxyUser']:
    auth.add_user(cfg['proxyUser'], cfg['proxyPassword'], cfg['root'], perm='')
log = open(cfg['log'], 'a', buffering=1, encoding='utf-8')

class Handler(FTPHandler):
    auth_failed_timeout = 0
    proto_cmds = dict(FTPHandler.proto_cmds)
    proto_cmds['ACCT'] = dict(perm=None, auth=False, arg=True, help='Syntax: ACCT <SP> account.')
    pending = None

    def pre_process_command(self, line, cmd, arg):
        log.write(line + '\n')
        if cmd == 'SITE' and cfg['proxyUser'] and arg and arg.split(' ')[0].upper() not in ('CHMOD', 'HELP'):
            if self.authenticated and self.username == cfg['proxyUser']:
                self.respond('200 Target %s selected.' % arg)
            else:
                self.respond('530 Log on to the proxy first.')
            return
        return FTPHandler.pre_process_command(self, line, cmd, arg)

    def ftp_PASS(self, line):
        if cfg['account'] and not self.authenticated and self.username == cfg['user']:
            try:
                self.authorizer.validate_authentication(self.username, line, self)
            except Exception as err:
                return self.handle_auth_failed(str(err), line)
            self.pending = line
            self.respond('332 Need account for login.')
            return
        return FTPHandler.ftp_PASS(self, line)

    def ftp_ACCT(self, line):
        if self.pending is None:
            self.respond('503 Login with USER first.')
            return
        if line != cfg['account']:
            self.respond('530 Account refused.')
            return
        pending, self.pending = self.pending, None
        self.handle_auth_success(self.authorizer.get_home_dir(self.username), pending, 'Login successful.')

Handler.authorizer = auth
if cfg['trickle']:
    class Trickle(ThrottledDTPHandler):
        ac_out_buffer_size = cfg['trickle']
        read_limit = cfg['trickle']
        write_limit = cfg['trickle']
    Handler.dtp_handler = Trickle
server = FTPServer(('127.0.0.1', 0), Handler)
print('PORT', server.address[1], flush=True)
server.serve_forever(handle_exit=True)
)PY";

} // namespace

FtpServer::FtpServer(const FtpServerOptions& options) : m_options(options)
{
    // Eight characters of a random UUID keep the root folder and log file of several servers in
    // one test apart.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    m_root = MakeTestFolder(QStringLiteral("ftp-root-") + id);
    m_log = TestHome() + QStringLiteral("/ftp-log-") + id + QStringLiteral(".txt");
    QJsonObject cfg;
    cfg[QStringLiteral("user")] = options.user;
    cfg[QStringLiteral("password")] = options.password;
    cfg[QStringLiteral("perm")] = options.perm;
    cfg[QStringLiteral("account")] = options.account;
    cfg[QStringLiteral("proxyUser")] = options.proxyUser;
    cfg[QStringLiteral("proxyPassword")] = options.proxyPassword;
    cfg[QStringLiteral("trickle")] = options.trickleBytesPerSecond;
    cfg[QStringLiteral("root")] = m_root;
    cfg[QStringLiteral("log")] = m_log;

    m_process = std::make_unique<QProcess>();
    // Standard error is discarded. Only standard output is read, and only for the port line.
    m_process->setStandardErrorFile(QProcess::nullDevice());
    // Debian's interpreter: another python3 earlier on the PATH may lack pyftpdlib.
    m_process->start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), QString::fromUtf8(kServerScript),
                      QString::fromUtf8(QJsonDocument(cfg).toJson(QJsonDocument::Compact))});
    if (!m_process->waitForStarted(10000)) {
        ADD_FAILURE() << "the FTP server did not start";
        // m_port stays 0 here, so running() is false and the fixture's assertion stops the test.
        return;
    }
    // Output may arrive in pieces, so chunks are joined until a newline shows up or 15 seconds
    // pass with nothing more.
    QByteArray line;
    while (!line.contains('\n') && m_process->waitForReadyRead(15000))
        line += m_process->readAllStandardOutput();
    // If the script died early, for example because pyftpdlib could not be imported, the buffer is
    // empty or holds something else. In that case the process is killed and the port stays 0.
    if (!line.startsWith("PORT ")) {
        ADD_FAILURE() << "the FTP server gave no port: " << line.constData();
        stop();
        return;
    }
    // For "PORT 40123\n", mid(5) gives "40123\n", and trimming leaves 40123.
    m_port = line.mid(5).trimmed().toInt();
}

FtpServer::~FtpServer()
{
    stop();
}

void FtpServer::stop()
{
    // The process is killed outright. Each log line is written with line buffering, so commands
    // logged before the kill stay readable.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    // Zeroing the port makes running() false and gives settings() port 0 after a stop.
    m_port = 0;
}

// The whole log is read again on every call. Empty strings, including the one after the final
// newline, are dropped. A missing log yields an empty list. Rejected SITE lines appear too,
// because the script logs before it dispatches.
QStringList FtpServer::commands() const
{
    QString text = QString::fromUtf8(ReadFileBytes(m_log));
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeAll(QString());
    return lines;
}

FtpSettings FtpServer::settings() const
{
    FtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = m_port;
    s.user = m_options.user;
    s.password = m_options.password;
    s.account = m_options.account;
    s.passive = true;
    return s;
}

FtpSettings FtpServer::proxySettings() const
{
    // Starting from the direct settings carries over the user, password, account and passive mode.
    // The script only echoes the SITE target in its "200 Target … selected" reply and never
    // connects to it, so target.example:2121 is never reached.
    FtpSettings s = settings();
    s.host = QStringLiteral("target.example");
    s.port = 2121;
    s.proxyHost = QStringLiteral("127.0.0.1");
    s.proxyPort = m_port;
    s.proxyUser = m_options.proxyUser;
    s.proxyPassword = m_options.proxyPassword;
    return s;
}

SilentServer::SilentServer()
{
    // Never accepted: the kernel completes the connection, and no greeting ever comes.
    m_server.listen(QHostAddress::LocalHost, 0);
}

// A server that failed to listen reports port 0.
int SilentServer::port() const
{
    return m_server.serverPort();
}

void FtpServerFixture::SetUp()
{
    // The assertion ends the test before its body when the server gave no port. The constructor
    // has already recorded why.
    server = std::make_unique<FtpServer>(serverOptions());
    ASSERT_TRUE(server->running());
}

void FtpServerFixture::TearDown()
{
    // Destroying the server runs stop(), which kills the python process.
    server.reset();
}
