/*
 * Installs the build once into a temporary prefix with `cmake --install` and runs the installed
 * programs from there, so each check sees the files where the install puts them. `run` is the one
 * helper for child processes: it feeds standard input, waits with a time limit and hands back exit
 * status and both outputs. The `InstalledPrograms` fixture owns the prefix for the whole suite,
 * and every test checks the install result before it starts. The metadata and package tests need
 * no install and call the system validators and the packaging script directly.
 */
#include "TestEnv.h"
#include "app/Platform.h"
#include "app/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The programs as `cmake --install` lays them out under a prefix of their own, run from there.
namespace {

// Result of one child process; status stays -1 when the program could not start, was killed or
// crashed.
struct Ran
{
    int status = -1;
    QString out;
    QString err;
};

// Gets its result in this order: start, write all of `input` to standard input, close it, then
// wait up to `timeoutMs` (120000 ms, two minutes, by default). A process still running then is
// killed.
Ran run(const QString& program, const QStringList& arguments, const QByteArray& input = {},
        int timeoutMs = 120000)
{
    QProcess process;
    process.start(program, arguments);
    Ran result;
    // A start failure, such as a missing program, leaves status -1 and puts Qt's error text into
    // `err`.
    if (!process.waitForStarted()) {
        result.err = process.errorString();
        return result;
    }
    process.write(input);
    // Closing standard input sends end of file, so a program reading passwords line by line stops
    // instead of waiting until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs))
        process.kill();
    // After a kill, this wait lets the exit status and the remaining output settle before they are
    // read.
    process.waitForFinished();
    // Only a normal exit gives the real exit code; a crash or kill gives -1, so `status == 0`
    // means the program finished on its own and succeeded.
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

class InstalledPrograms : public ::testing::Test
{
protected:
    // Installed once for the suite: the install is the slow part, and no test changes the prefix.
    static void SetUpTestSuite()
    {
        // Inside the build folder: a prefix on a RAM disk would count as a portable copy.
        s_prefix = std::make_unique<QTemporaryDir>(QStringLiteral(TRELVANI_BUILD_DIR "/test-install-XXXXXX"));
        // The install result is kept rather than asserted here, so that `SetUp` reports it, with
        // its output, in each test that depends on it.
        s_installed = run(QStringLiteral(TRELVANI_CMAKE),
                          {QStringLiteral("--install"), QStringLiteral(TRELVANI_BUILD_DIR),
                           QStringLiteral("--prefix"), s_prefix->path()});
    }
    // Removing the `QTemporaryDir` deletes the installed tree.
    static void TearDownTestSuite() { s_prefix.reset(); }

    void SetUp() override
    {
        ASSERT_EQ(s_installed.status, 0) << qPrintable(s_installed.out + s_installed.err);
        // The path tests below expect the installed layout, so a build folder that
        // `IsUsbModeForPath` accepts stops every test here with this message.
        ASSERT_FALSE(IsUsbModeForPath(prefix())) << "the build folder lies on a removable drive or RAM disk";
    }

    static QString prefix() { return s_prefix->path(); }
    // For example, `bin("trelvani-cli")` gives `<prefix>/bin/trelvani-cli`.
    static QString bin(const char* program)
    {
        return prefix() + QStringLiteral("/bin/") + QLatin1String(program);
    }

    // Shared by every test of the suite and created in `SetUpTestSuite`, so `prefix()` may only be
    // called after it has run.
    static std::unique_ptr<QTemporaryDir> s_prefix;
    static Ran s_installed;
};

std::unique_ptr<QTemporaryDir> InstalledPrograms::s_prefix;
Ran InstalledPrograms::s_installed;

TEST_F(InstalledPrograms, EveryFileLandsWhereTheDesktopLooksForIt)
{
    for (const char* path :
         {"bin/trelvani", "bin/trelvani-cli", "share/trelvani/language/english.dat",
          "share/trelvani/language/german.dat", "share/trelvani/language/swedish.dat",
          "share/trelvani/help/index.html", "share/applications/trelvani.desktop",
          "share/icons/hicolor/scalable/apps/trelvani.svg", "share/icons/hicolor/16x16/apps/trelvani.png",
          "share/icons/hicolor/48x48/apps/trelvani.png", "share/icons/hicolor/256x256/apps/trelvani.png",
          "share/metainfo/example.orvantis.Trelvani.metainfo.xml", "share/man/man1/trelvani.1.gz",
          "share/man/man1/trelvani-cli.1.gz", "share/bash-completion/completions/trelvani-cli",
          "share/doc/trelvani/copyright"}) {
        // `isFile` is false both for a missing path and for a folder, so each entry must be a
        // regular file.
        EXPECT_TRUE(QFileInfo(prefix() + QLatin1Char('/') + QLatin1String(path)).isFile()) << path;
    }
    // A `language` folder next to the binaries would mean the data was installed beside the
    // programs instead of under `share/`.
    EXPECT_FALSE(QFileInfo::exists(prefix() + QStringLiteral("/bin/language")))
        << "data belongs under share/";
}

TEST_F(InstalledPrograms, CliCreatesAddsAndListsFromThePrefix)
{
    const QString db = MakeTestFolder(QStringLiteral("db")) + QStringLiteral("/vault.fdb");
    // `create` reads the master password from standard input; `add` then reads the master password
    // and the entry's password as two lines.
    const Ran created = run(bin("trelvani-cli"), {QStringLiteral("create"), db}, "master\n");
    ASSERT_EQ(created.status, 0) << qPrintable(created.err);
    const Ran added = run(bin("trelvani-cli"),
                          {QStringLiteral("add"), db, QStringLiteral("--title"), QStringLiteral("Bank"),
                           QStringLiteral("--username"), QStringLiteral("ann")},
                          "master\nsecret\n");
    ASSERT_EQ(added.status, 0) << qPrintable(added.err);
    const Ran listed =
        run(bin("trelvani-cli"), {QStringLiteral("ls"), db, QStringLiteral("--json")}, "master\n");
    ASSERT_EQ(listed.status, 0) << qPrintable(listed.err);
    // The quotes make the check match a JSON string value rather than any text that merely
    // contains the word.
    EXPECT_TRUE(listed.out.contains(QStringLiteral("\"Bank\""))) << qPrintable(listed.out);
    EXPECT_TRUE(listed.out.contains(QStringLiteral("\"ann\""))) << qPrintable(listed.out);
}

TEST_F(InstalledPrograms, WindowFindsItsLanguageFilesAndManual)
{
    // Sets the language before the installed program starts. The German help text then proves that
    // it found `german.dat`, and the printed paths prove that it looks under this prefix.
    ASSERT_TRUE(WriteSettingStr(QStringLiteral("Language"), QString(), QStringLiteral("German")));
    const Ran help = run(bin("trelvani"), {QStringLiteral("--help")});
    ASSERT_EQ(help.status, 0) << qPrintable(help.err);
    EXPECT_TRUE(help.out.contains(QStringLiteral("Öffnet das Trelvani-Fenster"))) << qPrintable(help.out);
    EXPECT_TRUE(help.out.contains(prefix() + QStringLiteral("/share/trelvani/language")))
        << qPrintable(help.out);
    EXPECT_TRUE(help.out.contains(prefix() + QStringLiteral("/share/trelvani/help/index.html")))
        << qPrintable(help.out);

    // The window itself starts from the prefix and keeps running until it is told to end.
    QProcess window;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the window start with no display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    window.setProcessEnvironment(environment);
    window.start(bin("trelvani"), {});
    ASSERT_TRUE(window.waitForStarted());
    // A false return means the window was still running after 3 seconds; if it ended early, its
    // standard error explains why.
    EXPECT_FALSE(window.waitForFinished(3000))
        << qPrintable(QString::fromUtf8(window.readAllStandardError()));
    // Asks the window to end; a kill follows only if it has not ended within 10 seconds.
    window.terminate();
    if (!window.waitForFinished(10000))
        window.kill();
    window.waitForFinished();
}

TEST_F(InstalledPrograms, ManualPageListsEveryCommandOfTheHelp)
{
    // `gzip -dc` writes the decompressed page to standard output, where `run` collects it.
    const Ran page =
        run(QStringLiteral("gzip"),
            {QStringLiteral("-dc"), prefix() + QStringLiteral("/share/man/man1/trelvani-cli.1.gz")});
    ASSERT_EQ(page.status, 0) << qPrintable(page.err);
    const Ran help = run(bin("trelvani-cli"), {QStringLiteral("--help")});
    ASSERT_EQ(help.status, 0);
    int commands = 0;
    for (const QString& line : help.out.split(QLatin1Char('\n'))) {
        // Only lines indented by two spaces are counted as commands of the help.
        if (!line.startsWith(QStringLiteral("  ")))
            continue;
        QStringList words;
        // Collects the leading words that start with a lower-case letter. A line such as `  sync
        // export DB FILE` gives `sync export`. A double space yields an empty word and stops the
        // name as well.
        for (const QString& word : line.trimmed().split(QLatin1Char(' '))) {
            if (word.isEmpty() || !word.at(0).isLower())
                break;
            words << word;
        }
        // Roff text writes a hyphen as `\-`, so the name is escaped the same way before it is
        // looked for as a `.B` line.
        const QString name = words.join(QLatin1Char(' ')).replace(QLatin1Char('-'), QStringLiteral("\\-"));
        EXPECT_TRUE(page.out.contains(QStringLiteral(".B ") + name + QLatin1Char('\n'))) << qPrintable(name);
        ++commands;
    }
    // Fewer than 11 counted lines would mean the help output was not parsed as expected.
    EXPECT_GT(commands, 10);
}

// One completion case. `name` becomes the test name's suffix, and `offered` is the complete
// expected output, so exactly one candidate must come back.
struct CompletionCase
{
    const char* name;
    const char* words; // the command line typed so far; the last word is being completed
    const char* offered;
};

class InstalledCompletion : public InstalledPrograms, public ::testing::WithParamInterface<CompletionCase>
{
};

TEST_P(InstalledCompletion, OffersWhatTheProgramTakes)
{
    const CompletionCase& c = GetParam();
    // The script sets the program path as word 0 and the typed words unquoted, so bash splits
    // them, then calls `_trelvani_cli` and prints each reply on its own line. For "sync ex" this
    // gives COMP_WORDS=(path sync ex) and COMP_CWORD=2.
    const QString script = QStringLiteral("source '%1/share/bash-completion/completions/trelvani-cli'\n"
                                          "COMP_WORDS=('%2' %3); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                                          "_trelvani_cli; printf '%s\\n' \"${COMPREPLY[@]}\"\n")
                               .arg(prefix(), bin("trelvani-cli"), QLatin1String(c.words));
    const Ran completed = run(QStringLiteral("bash"), {QStringLiteral("-c"), script});
    ASSERT_EQ(completed.status, 0) << qPrintable(completed.err);
    EXPECT_EQ(completed.out.trimmed(), QLatin1String(c.offered));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstalledCompletion,
    ::testing::Values(CompletionCase{"Command", "sy", "sync"},
                      CompletionCase{"SyncSubcommand", "sync ex", "export"},
                      CompletionCase{"Option", "ls vault.fdb --show", "--show-secrets"},
                      CompletionCase{"SyncOption", "sync export db f --ov", "--overwrite"}),
    [](const ::testing::TestParamInfo<CompletionCase>& info) { return info.param.name; });

// Runs the two validators on the source copies of the desktop file and the metainfo; they need no
// install.
TEST(DesktopMetadata, PassesDebiansValidators)
{
    struct Check
    {
        const char* program;
        QStringList arguments;
    };
    const Check checks[] = {
        {"desktop-file-validate", {QStringLiteral(TRELVANI_SOURCE_DIR "/data/trelvani.desktop")}},
        {"appstreamcli",
         {QStringLiteral("validate"), QStringLiteral("--no-net"),
          QStringLiteral(TRELVANI_SOURCE_DIR "/data/example.orvantis.Trelvani.metainfo.xml")}},
    };
    for (const Check& check : checks) {
        const QString program = QStandardPaths::findExecutable(QLatin1String(check.program));
        // A missing validator counts as a failure, not a skip, so the check cannot pass by being
        // left out.
        if (program.isEmpty()) {
            ADD_FAILURE() << check.program << " is missing: scripts/install-deps.sh installs it";
            continue;
        }
        const Ran result = run(program, check.arguments);
        EXPECT_EQ(result.status, 0) << check.program << ": " << qPrintable(result.out + result.err);
        // Validators may report errors in their output without a failing exit code, so the output
        // is checked for `error:` as well.
        EXPECT_FALSE(result.out.contains(QStringLiteral("error:"))) << qPrintable(result.out);
    }
}

// Only a missing `dpkg-deb` skips this test; the script gets the build folder through
// `TRELVANI_PACKAGE_BUILD` and writes the package into a fresh test folder.
TEST(DebianPackage, BuildsLintianCleanWithItsFilesAndDependencies)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dpkg-deb")).isEmpty())
        GTEST_SKIP() << "dpkg-deb is not installed";
    const QString out = MakeTestFolder(QStringLiteral("package"));
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TRELVANI_PACKAGE_BUILD"), QStringLiteral(TRELVANI_BUILD_DIR));
    script.setProcessEnvironment(environment);
    script.start(QStringLiteral(TRELVANI_SOURCE_DIR "/scripts/package.sh"), {out});
    ASSERT_TRUE(script.waitForStarted());
    // The packaging may take up to 600000 ms, which is ten minutes.
    script.waitForFinished(600000);
    const QString output = QString::fromUtf8(script.readAllStandardOutput() + script.readAllStandardError());
    ASSERT_EQ(script.exitCode(), 0) << qPrintable(output);
    // Lintian marks errors with `E: ` at the start of a line, and the leading newline keeps the
    // match at a line start.
    EXPECT_FALSE(output.contains(QStringLiteral("\nE: "))) << qPrintable(output);

    const QStringList debs = QDir(out).entryList({QStringLiteral("trelvani_*_amd64.deb")});
    // Exactly one amd64 package must have been made, so `first()` is the package to check.
    ASSERT_EQ(debs.size(), 1) << qPrintable(output);
    const QString deb = out + QLatin1Char('/') + debs.first();
    // `dpkg-deb -c` lists the archive with paths that start with `./usr`, which is the form the
    // paths below use.
    const Ran contents = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb});
    for (const char* path :
         {"./usr/bin/trelvani", "./usr/bin/trelvani-cli", "./usr/share/trelvani/language/german.dat",
          "./usr/share/applications/trelvani.desktop", "./usr/share/man/man1/trelvani-cli.1.gz",
          "./usr/share/doc/trelvani/copyright"})
        EXPECT_TRUE(contents.out.contains(QLatin1String(path))) << path;
    const Ran depends =
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Depends")});
    for (const char* package : {"libqt6widgets6", "libfbclient2", "libbotan-2", "firebird3.0-server-core"})
        EXPECT_TRUE(depends.out.contains(QLatin1String(package)))
            << package << " in " << qPrintable(depends.out);
}

} // namespace
