/*
 * Gives each test a fresh temporary home. setHome creates config, data, cache and runtime folders,
 * points HOME, the XDG variables and QSettings at them, and resets the locale to C.UTF-8. The
 * Registrar, created once through InstallFreshHomePerTest, does this once at once and then appends
 * a listener that repeats it before every test and clears the message sink after it.
 * RecordingMessages installs itself as that sink, recording shown texts and questions and
 * answering from queued answers and file names.
 */
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> g_home;

void setHome()
{
    // Replacing g_home destroys the previous QTemporaryDir, which removes the previous test's home
    // along with its files.
    g_home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/trelvani-test-XXXXXX"));
    const QString home = g_home->path();
    for (const char* sub : {"config", "data", "cache", "runtime"})
        QDir(home).mkpath(QString::fromLatin1(sub));
    // The runtime folder is limited to its owner, as the XDG base directory rules require of
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/cache")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (home + QStringLiteral("/runtime")).toLocal8Bit());
    // Every test starts on a system whose language is English; a test of another sets it itself.
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qputenv("LANG", "C.UTF-8");
    // QSettings works out the user's folder once per process: point it at this test's folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home + QStringLiteral("/config"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home + QStringLiteral("/config"));
}

class FreshHomeListener : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo&) override { setHome(); }
    // Clearing the sink after each test keeps a RecordingMessages instance from outliving its test
    // as the active sink.
    void OnTestEnd(const testing::TestInfo&) override { SetMessages(nullptr); }
};

struct Registrar
{
    Registrar()
    {
        setHome();
        testing::UnitTest::GetInstance()->listeners().Append(new FreshHomeListener);
    }
};

} // namespace

void InstallFreshHomePerTest()
{
    // The static local means repeated calls set the home and register the listener only once.
    static Registrar registrar;
}

QString TestHome()
{
    // Before InstallFreshHomePerTest has run, this is empty, so paths built from it start at "/".
    return g_home ? g_home->path() : QString();
}

QString MakeTestFolder(const QString& name)
{
    const QString path = TestHome() + QLatin1Char('/') + name;
    // Removing the folder first means a reused name always starts empty.
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

void WriteTextFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    file.write(data);
}

QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives empty bytes rather than a failure.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

RecordingMessages::RecordingMessages()
{
    SetMessages(this);
}

RecordingMessages::~RecordingMessages()
{
    SetMessages(nullptr);
}

void RecordingMessages::show(Kind kind, const QString& text)
{
    entries.push_back({kind, text});
}

// Each question is recorded and onQuestion runs before the answer is chosen. Queued answers are
// used in order, and an empty queue answers no.
bool RecordingMessages::question(const QString& text)
{
    questions << text;
    if (onQuestion)
        onQuestion();
    if (answers.empty())
        return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

QString RecordingMessages::chooseOpenFile(const QString&, const QString&, const QString&)
{
    if (fileNames.empty())
        return {};
    QString name = fileNames.front();
    fileNames.pop_front();
    return name;
}

QString RecordingMessages::chooseSaveFile(const QString& title, const QString& folder, const QString& filter)
{
    // Save dialogs draw from the same queue of file names as open dialogs.
    return chooseOpenFile(title, folder, filter);
}

QStringList RecordingMessages::texts() const
{
    QStringList list;
    for (const Entry& entry : entries)
        list << entry.text;
    return list;
}

bool RecordingMessages::contains(const QString& text) const
{
    return texts().contains(text);
}

void RecordingMessages::clear()
{
    // Queued answers and file names are kept, so clearing does not change what later questions and
    // dialogs receive.
    entries.clear();
    questions.clear();
}
