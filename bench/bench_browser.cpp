// get-logins for one page in a database of 10,000 entries, against reading the plain columns of the
// whole list and one field decryption, measured in the same run: once with the links in memory (the
// usual case), once right after an entry changed (the links are read again).
#include "BenchSupport.h"

#include "db/Query.h"
#include "integration/browser/BrowserHost.h"
#include "integration/browser/BrowserRecords.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

// The count of entries made for this run, which the summary text below also prints as "10000
// entries"; the indices 10, 5000 and 9999 that GiveLinks uses all lie in 0 to kEntries - 1.
constexpr int kEntries = 10000;

// Prompts that answer without a user: association always gets the name "bench", every site is
// allowed and saving is always refused, so no request waits on a dialog.
class AllowEverySite : public IBrowserPrompts
{
public:
    QString associate(const QString&) override { return QStringLiteral("bench"); }
    SiteAnswer allowSite(const QString&, const QStringList&) override { return {true, false}; }
    bool allowSave(const QString&, const QString&, const QString&, bool) override { return false; }
};

// Every entry gets a link of its own; three share the domain the benchmark asks for.
void GiveLinks()
{
    // Rewrites the URL of all entries so that each host is unique; only the three entries set by
    // the second update share the domain that getLogins asks for.
    DbStatement update(dm1->MainConnection);
    update.setSql(
        QStringLiteral("update PELLORA_MAIN set URL = 'https://site' || PELLORAINDEX || '.example/login'"));
    update.execute();
    update.setSql(QStringLiteral(
        "update PELLORA_MAIN set URL = 'https://shop.example' where PELLORAINDEX in (10, 5000, 9999)"));
    update.execute();
    // Committed so that later statements and queries on this connection, including those the host
    // makes, see the new links.
    dm1->MainConnection.commitRetaining();
}

// A client that talks to the host in process through host.handle, with no browser or socket; the
// constructor exchanges keys and associates, then send() encrypts each request. Members are built
// in declaration order, so records and prompts exist before host takes them.
struct Browser
{
    BrowserRecords records{BrowserRecords::Hooks{}};
    AllowEverySite prompts;
    BrowserHost host{records, prompts};
    BrowserBox::KeyPair keys = BrowserBox::NewKeyPair();
    BrowserBox::KeyPair idKeys = BrowserBox::NewKeyPair();
    QByteArray hostKey;
    QString id;

    // Seals the compact JSON under a fresh nonce with the host's public key and this client's
    // secret key, wraps it in the envelope the host expects, and opens the answer under the nonce
    // incremented by one.
    QJsonObject send(const QJsonObject& message)
    {
        const QByteArray nonce = BrowserBox::RandomNonce();
        const QByteArray box = BrowserBox::Seal(QJsonDocument(message).toJson(QJsonDocument::Compact), nonce,
                                                hostKey, keys.secretKey);
        const QJsonObject envelope{{"action", message.value("action")},
                                   {"message", QString::fromLatin1(box.toBase64())},
                                   {"nonce", QString::fromLatin1(nonce.toBase64())},
                                   {"clientID", "bench"}};
        const QJsonObject answer =
            QJsonDocument::fromJson(host.handle(1, QJsonDocument(envelope).toJson(QJsonDocument::Compact)))
                .object();
        QByteArray plain;
        BrowserBox::Open(QByteArray::fromBase64(answer.value("message").toString().toLatin1()),
                         BrowserBox::Incremented(nonce), hostKey, keys.secretKey, &plain);
        return QJsonDocument::fromJson(plain).object();
    }

    // The key exchange is sent unencrypted, since hostKey is still empty; its answer supplies the
    // host's public key that every later send() needs, so association must come after it.
    Browser()
    {
        const QJsonObject request{{"action", "change-public-keys"},
                                  {"publicKey", QString::fromLatin1(keys.publicKey.toBase64())},
                                  {"nonce", QString::fromLatin1(BrowserBox::RandomNonce().toBase64())},
                                  {"clientID", "bench"}};
        const QJsonObject answer =
            QJsonDocument::fromJson(host.handle(1, QJsonDocument(request).toJson())).object();
        hostKey = QByteArray::fromBase64(answer.value("publicKey").toString().toLatin1());
        id = send({{"action", "associate"},
                   {"key", QString::fromLatin1(keys.publicKey.toBase64())},
                   {"idKey", QString::fromLatin1(idKeys.publicKey.toBase64())}})
                 .value("id")
                 .toString();
    }
};

// Set in main before any benchmark runs; the benchmarks dereference it unchecked.
Browser* g_browser = nullptr;

// A subdomain of shop.example with a path; the benchmarks count on exactly the three entries
// linked to shop.example coming back.
QJsonObject getLogins()
{
    return {{"action", "get-logins"},
            {"url", "https://login.shop.example/account"},
            {"keys",
             QJsonArray{QJsonObject{{"id", g_browser->id},
                                    {"key", QString::fromLatin1(g_browser->idKeys.publicKey.toBase64())}}}}};
}

void BM_GetLogins(benchmark::State& state)
{
    const QJsonObject request = getLogins();
    // Untimed first request, so the timed loop measures the case where the links are already in
    // memory.
    g_browser->send(request); // the links come into memory
    for (auto _ : state) {
        const QJsonObject answer = g_browser->send(request);
        if (answer.value("entries").toArray().size() != 3)
            state.SkipWithError("wrong answer");
    }
}
BENCHMARK(BM_GetLogins)->Unit(benchmark::kMillisecond)->Iterations(50);

// Each request follows a change of an entry (untimed), as after an edit or a sync merge.
void BM_GetLoginsAfterAChange(benchmark::State& state)
{
    const QJsonObject request = getLogins();
    DbStatement touch(dm1->MainConnection);
    // Writes a column to its own value: no data differs, but the row is still updated and
    // committed.
    touch.setSql(QStringLiteral("update PELLORA_MAIN set DAYSVALID = DAYSVALID where PELLORAINDEX = 1"));
    for (auto _ : state) {
        // The update and commit stay outside the timing; only the request that follows is
        // measured.
        state.PauseTiming();
        touch.execute();
        dm1->MainConnection.commitRetaining();
        state.ResumeTiming();
        const QJsonObject answer = g_browser->send(request);
        if (answer.value("entries").toArray().size() != 3)
            state.SkipWithError("wrong answer");
    }
}
BENCHMARK(BM_GetLoginsAfterAChange)->Unit(benchmark::kMillisecond)->Iterations(20);

// The reference: opens a new query over the unencrypted columns of the whole list in each
// iteration and counts its rows.
void BM_ReadPlainColumns(benchmark::State& state)
{
    for (auto _ : state) {
        DbQuery query(dm1->MainConnection);
        query.setSql(QStringLiteral("select PELLORAINDEX, TITLE, URL, GROUPNAME from PELLORA_MAIN"));
        query.open();
        benchmark::DoNotOptimize(query.recordCount());
    }
}
BENCHMARK(BM_ReadPlainColumns)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_OneFieldDecryption(benchmark::State& state)
{
    MeasureOneFieldDecryption(state, GetDbKey());
}
BENCHMARK(BM_OneFieldDecryption)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchHome home;
    benchmark::Initialize(&argc, argv);
    // An empty path means the database could not be made or opened.
    if (EntryDatabase(home.path(), kEntries, QStringLiteral("bench master password")).isEmpty()) {
        std::fprintf(stderr, "cannot make the database\n");
        return 1;
    }
    // Links must be in place before the host serves any request.
    GiveLinks();
    Browser browser;
    g_browser = &browser;
    SecondsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Field decryptions per request is CPU time divided by one decryption, e.g. 2 ms / 20 µs =
    // 100.
    const double field = reporter.cpu["BM_OneFieldDecryption"];
    for (const char* name : {"BM_GetLogins", "BM_GetLoginsAfterAChange"}) {
        const double wall = reporter.wall[name];
        const double cpu = reporter.cpu[name];
        const double plainWall = reporter.wall["BM_ReadPlainColumns"];
        const double plainCpu = reporter.cpu["BM_ReadPlainColumns"];
        // Benchmarks filtered out on the command line read as 0 here, since operator[] inserts
        // zero, and their line is skipped.
        if (wall > 0 && plainWall > 0 && plainCpu > 0 && field > 0)
            std::printf(
                "%s, 10000 entries, 3 matches: %.2f ms wall / %.2f ms CPU (goal 20 ms) = %.3f x "
                "reading the list's plain columns (%.2f ms wall / %.2f ms CPU) in wall time, %.3f x in "
                "CPU time, %.0f field decryptions\n",
                name, wall * 1e3, cpu * 1e3, wall / plainWall, plainWall * 1e3, plainCpu * 1e3,
                cpu / plainCpu, cpu / field);
    }
    DataModuleDestroy();
    return 0;
}
