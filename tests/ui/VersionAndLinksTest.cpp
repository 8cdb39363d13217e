/*
 * Tests the version text and build number, the feedback mail address, which typed addresses may be
 * opened, how the help file and links reach the desktop, and the About dialog in English and
 * German. OpenedUrls installs itself as QDesktopServices' handler for four schemes, so the tests
 * can see which URLs were opened and nothing is really opened. WithoutAProgram removes those
 * handlers instead and checks that each command then shows its message with the address to copy.
 */
#include "CaseText.h"
#include "UiTestSupport.h"

#include "app/Language.h"
#include "app/Platform.h"
#include "ui/common/VersionInfo.h"
#include "ui/common/WebLinks.h"
#include "ui/dialogs/AboutForm.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One version and the two texts expected for it, the first with the separator " build " and the
// second with "%20build%20".
struct VersionCase
{
    quint16 major, minor, release, build;
    const char* text;
    const char* feedback;
};

// Test listings name the case, not its bytes.
void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << c.text;
}

class VersionTextTest : public ::testing::TestWithParam<VersionCase>
{
};

// A release of zero is left out ("8.1 build 312"), but a build of zero is kept ("8.1.1 build 0").
TEST_P(VersionTextTest, LeavesOutAReleaseOfZero)
{
    const VersionCase& c = GetParam();
    EXPECT_EQ(TVersionInfo::FormatVersion(c.major, c.minor, c.release, c.build, QStringLiteral(" build ")),
              QString::fromLatin1(c.text));
    EXPECT_EQ(
        TVersionInfo::FormatVersion(c.major, c.minor, c.release, c.build, QStringLiteral("%20build%20")),
        QString::fromLatin1(c.feedback));
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionTextTest,
                         ::testing::Values(VersionCase{8, 1, 0, 312, "8.1 build 312", "8.1%20build%20312"},
                                           VersionCase{8, 1, 2, 312, "8.1.2 build 312",
                                                       "8.1.2%20build%20312"},
                                           VersionCase{8, 1, 1, 0, "8.1.1 build 0", "8.1.1%20build%200"}));

TEST(VersionInfo, ComesFromTheProjectVersion)
{
    const TVersionInfo version;
    EXPECT_EQ(version.MajorVersion(), 8);
    EXPECT_EQ(version.MinorVersion(), 1);
}

// git counts the commits reachable from HEAD. The test is skipped when git fails or takes more
// than 30 seconds.
TEST(VersionInfo, TheBuildNumberCountsTheCommitsOfTheCheckout)
{
    QProcess git;
    git.setWorkingDirectory(QStringLiteral(TRELVANI_SOURCE_DIR));
    git.start(QStringLiteral("git"),
              {QStringLiteral("rev-list"), QStringLiteral("--count"), QStringLiteral("HEAD")});
    if (!git.waitForFinished(30000) || git.exitCode() != 0)
        GTEST_SKIP() << "the sources are no git checkout";
    const int commits = QString::fromLatin1(git.readAllStandardOutput()).trimmed().toInt();
    // toInt gives 0 for output that is not a number, so a result that cannot be read fails here.
    ASSERT_GT(commits, 0);
    // Built from this checkout, or from a commit or two before it while the work is being committed.
    EXPECT_GT(TVersionInfo().Build(), 0);
    EXPECT_LE(TVersionInfo().Build(), commits);
    // The build number also closes the version text, for example " build 312".
    EXPECT_TRUE(
        TVersionInfo().VersionText().endsWith(QStringLiteral(" build %1").arg(TVersionInfo().Build())));
}

// The subject and body are URL-encoded: %20 stands for a space and %0D%0A for a line break. The
// body carries the feedback form of the version.
TEST(Feedback, MailCarriesSubjectAndVersion)
{
    const QString address = FeedbackMailAddress();
    EXPECT_TRUE(address.startsWith(QStringLiteral("mailto:")));
    EXPECT_TRUE(address.contains(
        QStringLiteral("?subject=Trelvani%208.1%20Support&body=Trelvani%208.1%0D%0AVersion:%20") +
        TVersionInfo().FeedbackVersionText() + QStringLiteral("%0D%0A%0D%0AMessage:%0D%0A%0D%0A")));
}

struct AddressCase
{
    const char* typed;
    const char* opened; // empty: refused
};

// Test listings name the case, not its bytes.
void PrintTo(const AddressCase& c, std::ostream* os)
{
    *os << CaseText(QString::fromUtf8(c.typed));
}

class WebAddressTest : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P(WebAddressTest, OnlyWebAddressesPass)
{
    const QUrl url = WebAddressFromText(QString::fromUtf8(GetParam().typed));
    // An invalid URL compares as the empty string, which is how the refused cases are written.
    EXPECT_EQ(url.isValid() ? url.toString() : QString(), QString::fromUtf8(GetParam().opened));
}

INSTANTIATE_TEST_SUITE_P(
    Links, WebAddressTest,
    ::testing::Values(AddressCase{"https://bank.example/login", "https://bank.example/login"},
                      AddressCase{"HTTP://Bank.example", "http://bank.example"},
                      AddressCase{"ftp://files.example/x", "ftp://files.example/x"},
                      AddressCase{"  www.example.org  ", "http://www.example.org"},
                      AddressCase{"example.org:8080/a", "http://example.org:8080/a"},
                      AddressCase{"javascript:alert(1)", ""}, AddressCase{"file:///etc/passwd", ""},
                      AddressCase{"mailto:someone@example.org", ""}, AddressCase{"smb://server/share", ""},
                      AddressCase{"", ""}, AddressCase{"http://", ""}));

// Records what the desktop was asked to open.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    // The slot is found by its name "open", so it has to stay a slot with that name and signature.
    OpenedUrls()
    {
        for (const char* scheme : {"file", "http", "https", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~OpenedUrls() override
    {
        // Removes the handlers again, so later tests in the process use the desktop's default
        // handling.
        for (const char* scheme : {"file", "http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};

TEST(Help, OpensTheManualBesideTheProgramAndNothingWhenItIsMissing)
{
    const QString folder = MakeTestFolder(QStringLiteral("program"));
    SetAppFolderForTesting(folder);
    OpenedUrls opened;
    OpenHelpFile();
    // With no help folder beside the program, nothing is handed to the desktop.
    EXPECT_TRUE(opened.urls.isEmpty());

    QDir(folder).mkpath(QStringLiteral("help"));
    WriteTextFile(folder + QStringLiteral("/help/index.html"), "<html></html>");
    OpenHelpFile();
    // Reset before the assertions, so a failing ASSERT does not leave the test folder as the
    // program folder.
    SetAppFolderForTesting(QString());
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(folder + QStringLiteral("/help/index.html")));
}

// The commands that hand an address to the desktop, and what the user must be able to copy when
// nothing there can open it.
struct NoProgramCase
{
    // name labels the case in listings and test names, open runs the command, textId is the
    // language text of the message, and shown gives the address the message must end with.
    const char* name;
    std::function<void()> open;
    int textId;
    std::function<QString()> shown;
};

void PrintTo(const NoProgramCase& c, std::ostream* os)
{
    *os << c.name;
}

class WithoutAProgram : public ::testing::TestWithParam<NoProgramCase>
{
protected:
    void SetUp() override
    {
        UseEnglish();
        // The offscreen desktop has nothing to open addresses with; a handler must not hide that.
        for (const char* scheme : {"file", "http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
};

TEST_P(WithoutAProgram, TheAddressIsShownToCopy)
{
    const QString folder = MakeTestFolder(QStringLiteral("program"));
    QDir(folder).mkpath(QStringLiteral("help"));
    WriteTextFile(folder + QStringLiteral("/help/index.html"), "<html></html>");
    SetAppFolderForTesting(folder);
    RecordingMessages messages;
    GetParam().open();
    const QString shown = GetParam().shown();
    SetAppFolderForTesting(QString());
    ASSERT_EQ(messages.texts().size(), 1);
    // The message is the language text, then a blank line, then the address.
    EXPECT_EQ(messages.texts()[0], GetLangText(GetParam().textId) + QStringLiteral("\n\n") + shown);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, WithoutAProgram,
    ::testing::Values(NoProgramCase{"Link", [] { OpenWebAddress(QStringLiteral("example.org/login")); }, 466,
                                    [] { return QStringLiteral("http://example.org/login"); }},
                      NoProgramCase{"Community", [] { OpenWebAddress(SocialPageAddress()); }, 466,
                                    [] { return SocialPageAddress(); }},
                      NoProgramCase{"Help", [] { OpenHelpFile(); }, 466,
                                    [] { return QDir::toNativeSeparators(HelpFilePath()); }},
                      NoProgramCase{"Feedback", [] { SendFeedback(); }, 467,
                                    [] { return QStringLiteral("support@orvantis.example"); }}),
    [](const ::testing::TestParamInfo<NoProgramCase>& info) { return std::string(info.param.name); });

TEST(Help, RefusedLinksAreNotHandedToTheDesktop)
{
    OpenedUrls opened;
    EXPECT_FALSE(OpenWebAddress(QStringLiteral("file:///etc/passwd")));
    EXPECT_TRUE(OpenWebAddress(QStringLiteral("example.org")));
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls[0], QUrl(QStringLiteral("http://example.org")));
}

TEST(About, ShowsVersionTranslationAndWarnings)
{
    UseEnglish();
    TAbout_frm about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Trelvani"));
    EXPECT_EQ(about.lbl_AppNameVer->text(),
              QStringLiteral("Trelvani\u2122 8.1 (") + TVersionInfo().VersionText() + QLatin1Char(')'));
    EXPECT_EQ(about.lbl_Translation->text(), QStringLiteral("Active Language: English"));
    EXPECT_EQ(about.lbl_Translator->text(), QStringLiteral("Translation by: ") + GetTranslatorName());
    // The five warning labels show the language texts 4 to 8 in order.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(about.lbl_warning[i]->text(), GetLangText(4 + i));
    EXPECT_TRUE(about.Label5->text().startsWith(
        QStringLiteral("Powered by the embedded Firebird database engine v")));
}

TEST(About, SpeaksTheLanguageOfTheWindow)
{
    // The German file is read from the source tree and not through the settings.
    ASSERT_TRUE(LoadLanguageFileFrom(QStringLiteral(TRELVANI_SOURCE_DIR "/data/language/german.dat")));
    TAbout_frm about;
    EXPECT_EQ(about.windowTitle(), QString::fromUtf8("Über Trelvani"));
    EXPECT_EQ(about.lbl_Translation->text(), QStringLiteral("Aktive Sprache: German"));
    EXPECT_TRUE(about.lbl_Translator->text().startsWith(QStringLiteral("Übersetzt von: ")));
    EXPECT_EQ(about.Button2->text(), QStringLiteral("Homepage..."));
    EXPECT_EQ(about.Button1->text(), QStringLiteral("Technischer Support..."));
    EXPECT_TRUE(
        about.Label5->text().startsWith(QStringLiteral("Mit der eingebetteten Firebird-Datenbank-Engine v")));
    // Switches back so later tests in the same process start in English. This line is not reached
    // when the German file fails to load.
    UseEnglish();
}

} // namespace

#include "VersionAndLinksTest.moc"
