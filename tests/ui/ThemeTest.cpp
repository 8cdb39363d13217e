// The two looks: every colour pair we draw is readable, icons stand out on dark, the desktop's choice
// is read from the portal (a stand-in served on a private bus) or the GTK and KDE files, and a switch
// shows at once in an open window.
#include "ui/theme/Theme.h"
#include "PrivateSessionBus.h"
#include "TestEnv.h"
#include "app/Settings.h"
#include "ui/theme/Contrast.h"
#include "ui/theme/DesktopColorScheme.h"
#include "ui/theme/ThemedIcon.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// One parameter of ContrastTest: a name for the test's label and the pair carrying its own minimum
// ratio.
struct ContrastCase
{
    std::string name;
    ColourPair pair;
};

std::vector<ContrastCase> contrastCases()
{
    std::vector<ContrastCase> cases;
    // Gathers every pair ColourPairsOf gives for each of the two themes, named like Light_ plus
    // the pair's name, so each pair runs as a test of its own.
    for (const auto& [theme, colours] :
         {std::pair<const char*, const ThemeColours*>{"Light", &LightColours()}, {"Dark", &DarkColours()}}) {
        for (const ColourPair& pair : ColourPairsOf(*colours))
            cases.push_back({std::string(theme) + "_" + pair.name, pair});
    }
    return cases;
}

// gtest uses this to print a failing parameter by its name instead of its bytes.
void PrintTo(const ContrastCase& c, std::ostream* out)
{
    *out << c.name;
}

class ContrastTest : public testing::TestWithParam<ContrastCase>
{
};

TEST_P(ContrastTest, PairIsReadable)
{
    const ColourPair& pair = GetParam().pair;
    EXPECT_GE(ContrastRatio(pair.foreground, pair.background), pair.minimum)
        << pair.foreground.name().toStdString() << " on " << pair.background.name().toStdString();
}

// The name generator reuses each case's name, so the pair names must be unique and valid as gtest
// test names.
INSTANTIATE_TEST_SUITE_P(BothThemes, ContrastTest, testing::ValuesIn(contrastCases()),
                         [](const testing::TestParamInfo<ContrastCase>& info) { return info.param.name; });

TEST(ContrastRatioTest, MatchesTheGuidelinesFormula)
{
    // Black on white gives the largest ratio, 21, in either order; grey 0x77 on white comes to
    // about 4.48; a colour against itself gives 1.
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    EXPECT_NEAR(ContrastRatio(QColor(0x12, 0x34, 0x56), QColor(0x12, 0x34, 0x56)), 1.0, 1e-9);
}

TEST(ContrastRatioTest, InkIsMadeReadableKeepingItsHue)
{
    const QColor slate(0x3b, 0x46, 0x50);
    const QColor darkPanel = DarkColours().panel;
    // InkReadableOn must leave an ink already at the ratio unchanged, and otherwise return one
    // meeting it: lighter on the dark panel, darker on white, with the hue kept within 0.03.
    EXPECT_EQ(InkReadableOn(slate, Qt::white, kTextContrast), slate) << "already readable: unchanged";
    const QColor lighter = InkReadableOn(slate, darkPanel, kGraphicsContrast);
    EXPECT_GE(ContrastRatio(lighter, darkPanel), kGraphicsContrast);
    EXPECT_GT(lighter.lightness(), slate.lightness());
    const QColor orange(0xc8, 0x56, 0x0f);
    const QColor readableOrange = InkReadableOn(orange, darkPanel, kTextContrast);
    EXPECT_GE(ContrastRatio(readableOrange, darkPanel), kTextContrast);
    EXPECT_NEAR(readableOrange.hueF(), orange.hueF(), 0.03);
    // A light ink on a white background goes darker instead.
    const QColor darker = InkReadableOn(QColor(0xcc, 0xdd, 0xff), Qt::white, kTextContrast);
    EXPECT_GE(ContrastRatio(darker, Qt::white), kTextContrast);
}

// Every command icon we ship, tinted for the dark panels, stands out from them; icons of several
// colours stay as drawn.
TEST(ThemedIconTest, EveryShippedIconStandsOutOnDark)
{
    const QDir folder(QStringLiteral(TRELVANI_SOURCE_DIR "/data/icons"));
    const QStringList files = folder.entryList({QStringLiteral("*.svg")}) +
                              QDir(QStringLiteral(TRELVANI_SOURCE_DIR "/data/entry-icons/buttons"))
                                  .entryList({QStringLiteral("*.svg")});
    ASSERT_GT(files.size(), 30);
    // Captures the six-digit colour of the .ColorScheme-Text class in the tinted SVG; an icon
    // without it must come back byte for byte, as icons of several colours are left alone.
    const QRegularExpression ink(
        QStringLiteral(R"(\.ColorScheme-Text\s*\{\s*color\s*:\s*(#[0-9a-fA-F]{6}))"));
    int tinted = 0;
    for (QString name : files) {
        // A name is looked up first in the icons folder, otherwise in the buttons folder.
        const QString path = QFileInfo::exists(folder.filePath(name))
                                 ? folder.filePath(name)
                                 : QStringLiteral(TRELVANI_SOURCE_DIR "/data/entry-icons/buttons/") + name;
        const QByteArray svg = ReadFileBytes(path);
        const QByteArray dark = TintedSvg(svg, DarkColours().panel);
        const QRegularExpressionMatch match = ink.match(QString::fromUtf8(dark));
        if (!match.hasMatch()) {
            EXPECT_EQ(dark, svg) << name.toStdString();
            continue;
        }
        EXPECT_GE(ContrastRatio(QColor(match.captured(1)), DarkColours().panel), kGraphicsContrast)
            << name.toStdString();
        // Counts only icons whose text changed, so an ink already readable on dark passes without
        // counting toward the more than 10 expected.
        tinted += dark != svg;
    }
    EXPECT_GT(tinted, 10) << "the dark slate icons are lightened";
}

TEST(ThemedIconTest, PaintsTheInkOfTheThemeInUse)
{
    const QIcon icon = ThemedSvgIcon(QStringLiteral(TRELVANI_SOURCE_DIR "/data/icons/edit.svg"));
    // Renders the same icon under each theme and ends on Light, so later tests start from it.
    ThemeManager::instance().apply(ThemeChoice::Light);
    const QImage light = icon.pixmap(22, 22).toImage();
    ThemeManager::instance().apply(ThemeChoice::Dark);
    const QImage dark = icon.pixmap(22, 22).toImage();
    ThemeManager::instance().apply(ThemeChoice::Light);
    // The ink of the most opaque pixel.
    auto ink = [](const QImage& picture) {
        const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
        QRgb best = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > qAlpha(best))
                    best = image.pixel(x, y);
        return QColor(qRed(best), qGreen(best), qBlue(best));
    };
    EXPECT_EQ(ink(light), QColor(0x1c, 0x6b, 0xb8)) << "drawn as it is on light";
    EXPECT_GE(ContrastRatio(ink(dark), DarkColours().panel), kGraphicsContrast);
    EXPECT_GT(ink(dark).lightness(), ink(light).lightness());
}

TEST(ThemeChoiceTest, StoredAsTextAndDefaultsToTheDesktop)
{
    // With nothing stored the choice follows the desktop; each choice written reads back, the text
    // Dark stored directly is read, and an unknown word falls back to following the desktop.
    EXPECT_EQ(ReadThemeChoice(), ThemeChoice::FollowDesktop);
    for (ThemeChoice choice : {ThemeChoice::Light, ThemeChoice::Dark, ThemeChoice::FollowDesktop}) {
        ASSERT_TRUE(WriteThemeChoice(choice));
        EXPECT_EQ(ReadThemeChoice(), choice);
    }
    WriteSettingStr(QStringLiteral("Theme"), QStringLiteral("Options"), QStringLiteral("Dark"));
    EXPECT_EQ(ReadThemeChoice(), ThemeChoice::Dark);
    WriteSettingStr(QStringLiteral("Theme"), QStringLiteral("Options"), QStringLiteral("purple"));
    EXPECT_EQ(ReadThemeChoice(), ThemeChoice::FollowDesktop);
}

// ---- The desktop's files ----

struct FilesCase
{
    const char* name;
    const char* file; // under the configuration folder
    const char* text;
    int expected; // -1 nothing said, 0 light, 1 dark
};

void PrintTo(const FilesCase& c, std::ostream* out)
{
    *out << c.name;
}

class DesktopFilesTest : public testing::TestWithParam<FilesCase>
{
};

TEST_P(DesktopFilesTest, ReadsThePreference)
{
    // GTK_THEME is cleared first, as GtkPrefersDark lets it decide before the file, as the test
    // below shows.
    qunsetenv("GTK_THEME");
    const QString config = MakeTestFolder(QStringLiteral("config"));
    // Creates the file's subfolder, gtk-3.0 or gtk-4.0 and none for kdeglobals, in a fresh folder
    // passed as the configuration folder.
    QDir(config).mkpath(QFileInfo(QString::fromLatin1(GetParam().file)).path());
    WriteTextFile(config + "/" + GetParam().file, GetParam().text);
    // The file name picks the reader: kdeglobals goes to KdePrefersDark, the GTK settings files to
    // GtkPrefersDark.
    const bool kde = QString::fromLatin1(GetParam().file) == QLatin1String("kdeglobals");
    const std::optional<bool> dark =
        kde ? DesktopColorScheme::KdePrefersDark(config) : DesktopColorScheme::GtkPrefersDark(config);
    // The optional maps to -1 when empty, else 0 or 1, to compare with expected.
    EXPECT_EQ(dark.has_value() ? int(*dark) : -1, GetParam().expected);
}

// Dark is told by the preference key (1 or true), a theme name such as Arc-Dark, or for KDE the
// scheme name or a dark window background (49,54,59 dark, 239,240,241 light); a value that is no
// colour gives no answer.
INSTANTIATE_TEST_SUITE_P(
    GtkAndKde, DesktopFilesTest,
    testing::Values(
        FilesCase{"GtkPrefersDark", "gtk-3.0/settings.ini",
                  "[Settings]\ngtk-theme-name = Adwaita\ngtk-application-prefer-dark-theme = 1\n", 1},
        FilesCase{"GtkPrefersDarkTrue", "gtk-4.0/settings.ini",
                  "[Settings]\ngtk-application-prefer-dark-theme=true\n", 1},
        FilesCase{"GtkDarkThemeName", "gtk-3.0/settings.ini", "[Settings]\ngtk-theme-name=Arc-Dark\n", 1},
        FilesCase{"GtkLightTheme", "gtk-3.0/settings.ini",
                  "[Settings]\ngtk-theme-name=Adwaita\ngtk-application-prefer-dark-theme=0\n", 0},
        FilesCase{"GtkSaysNothing", "gtk-3.0/settings.ini", "[Settings]\ngtk-font-name=Cantarell 11\n", -1},
        FilesCase{"KdeBreezeDark", "kdeglobals", "[General]\nColorScheme=BreezeDark\n", 1},
        FilesCase{"KdeDarkWindowColour", "kdeglobals",
                  "[General]\nColorScheme=MyScheme\n\n[Colors:Window]\nBackgroundNormal=49,54,59\n", 1},
        FilesCase{"KdeLightWindowColour", "kdeglobals", "[Colors:Window]\nBackgroundNormal=239,240,241\n", 0},
        FilesCase{"KdeBreezeLight", "kdeglobals", "[General]\nColorScheme=BreezeLight\n", 0},
        FilesCase{"KdeBrokenColour", "kdeglobals", "[Colors:Window]\nBackgroundNormal=dark\n", -1}),
    [](const testing::TestParamInfo<FilesCase>& info) { return std::string(info.param.name); });

// An empty folder gives no answer from either reader; with a light theme in the file, GTK_THEME
// Adwaita:dark still wins, and with it unset the file's Adwaita reads as light.
TEST(DesktopFilesTest, GtkThemeVariableComesFirstAndNothingMeansNothing)
{
    const QString config = MakeTestFolder(QStringLiteral("config"));
    qunsetenv("GTK_THEME");
    EXPECT_FALSE(DesktopColorScheme::GtkPrefersDark(config).has_value());
    EXPECT_FALSE(DesktopColorScheme::KdePrefersDark(config).has_value());
    QDir(config).mkpath(QStringLiteral("gtk-3.0"));
    WriteTextFile(config + "/gtk-3.0/settings.ini", "[Settings]\ngtk-theme-name=Adwaita\n");
    qputenv("GTK_THEME", "Adwaita:dark");
    EXPECT_EQ(DesktopColorScheme::GtkPrefersDark(config), std::optional<bool>(true));
    qunsetenv("GTK_THEME");
    EXPECT_EQ(DesktopColorScheme::GtkPrefersDark(config), std::optional<bool>(false));
}

// ---- The portal, served by a stand-in on a bus of the test's own ----

class PortalTest : public testing::Test
{
protected:
    // Points the manager back at the session bus and Light so no later test listens on this bus,
    // then closes the process's input and waits up to 5 s before killing it, and drops the named
    // connection last.
    void TearDown() override
    {
        ThemeManager::instance().setDesktopBus(QDBusConnection::sessionBus());
        ThemeManager::instance().apply(ThemeChoice::Light);
        if (portal.state() != QProcess::NotRunning) {
            portal.closeWriteChannel();
            if (!portal.waitForFinished(5000))
                portal.kill();
        }
        if (!connectionName.isEmpty())
            QDBusConnection::disconnectFromBus(connectionName);
    }

    bool startBus()
    {
        if (!bus.Start(MakeTestFolder(QStringLiteral("bus"))))
            return false;
        // A static counter gives each connection a new name, because QDBusConnection::connectToBus
        // with a name still registered returns the existing connection.
        static int count = 0;
        connectionName = QStringLiteral("theme-test-%1").arg(++count);
        return QDBusConnection::connectToBus(bus.address(), connectionName).isConnected();
    }

    // The portal with the given scheme; "old" serves only the Read of portals before version 2.
    bool startPortal(int scheme, bool old = false)
    {
        // The script gets the private bus address and the scheme to serve.
        QStringList arguments{QStringLiteral(TRELVANI_SOURCE_DIR "/tests/ui/desktop/fake_portal.py"),
                              bus.address(), QString::number(scheme)};
        if (old)
            arguments << QStringLiteral("old");
        portal.start(QStringLiteral("/usr/bin/python3"), arguments);
        // Returns once the script prints ready, or false when waitForLine runs out after about 10
        // s.
        return waitForLine("ready");
    }

    bool waitForLine(const QByteArray& word)
    {
        QElapsedTimer clock;
        clock.start();
        // Other lines are read and dropped; waiting at most 200 ms at a time keeps rechecking the
        // clock, so the loop ends after about 10 s even if the process prints nothing.
        while (clock.elapsed() < 10000) {
            if (portal.canReadLine() && portal.readLine().trimmed() == word)
                return true;
            portal.waitForReadyRead(200);
        }
        return false;
    }

    // Looks up the connection made in startBus by its name each time.
    QDBusConnection connection() const { return QDBusConnection(connectionName); }

    PrivateSessionBus bus;
    QProcess portal;
    QString connectionName;
};

TEST_F(PortalTest, ReadsTheColourScheme)
{
    ASSERT_TRUE(startBus()) << "dbus-daemon did not start";
    // With no portal yet, nobody answers on the bus, which must give no answer rather than light.
    EXPECT_FALSE(DesktopColorScheme::PortalPrefersDark(connection()).has_value()) << "no portal on the bus";
    // Scheme 1 reads as dark, 2 as light and 0 as no preference; each set is confirmed by the
    // script's changed line before reading.
    ASSERT_TRUE(startPortal(1)) << portal.readAllStandardError().toStdString();
    EXPECT_EQ(DesktopColorScheme::PortalPrefersDark(connection()), std::optional<bool>(true));
    portal.write("set 2\n");
    ASSERT_TRUE(waitForLine("changed"));
    EXPECT_EQ(DesktopColorScheme::PortalPrefersDark(connection()), std::optional<bool>(false));
    portal.write("set 0\n");
    ASSERT_TRUE(waitForLine("changed"));
    EXPECT_FALSE(DesktopColorScheme::PortalPrefersDark(connection()).has_value()) << "no preference";
}

TEST_F(PortalTest, ReadsAnOlderPortalWithoutReadOne)
{
    ASSERT_TRUE(startBus()) << "dbus-daemon did not start";
    ASSERT_TRUE(startPortal(1, true)) << portal.readAllStandardError().toStdString();
    EXPECT_EQ(DesktopColorScheme::PortalPrefersDark(connection()), std::optional<bool>(true));
}

TEST_F(PortalTest, PortalWithoutPreferenceLeavesItToTheGtkFile)
{
    qunsetenv("GTK_THEME");
    qunsetenv("XDG_CURRENT_DESKTOP");
    ASSERT_TRUE(startBus()) << "dbus-daemon did not start";
    ASSERT_TRUE(startPortal(0)) << portal.readAllStandardError().toStdString();
    // With no portal preference and neither GTK_THEME nor XDG_CURRENT_DESKTOP set, the answer
    // falls to the GTK file in the configuration location: absent means light, prefer-dark 1 means
    // dark, and a portal that then says light overrides the file.
    EXPECT_FALSE(DesktopColorScheme::DesktopPrefersDark(connection())) << "nothing published: light";
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QDir(config).mkpath(QStringLiteral("gtk-3.0"));
    WriteTextFile(config + "/gtk-3.0/settings.ini", "[Settings]\ngtk-application-prefer-dark-theme=1\n");
    EXPECT_TRUE(DesktopColorScheme::DesktopPrefersDark(connection()));
    portal.write("set 2\n");
    ASSERT_TRUE(waitForLine("changed"));
    EXPECT_FALSE(DesktopColorScheme::DesktopPrefersDark(connection())) << "the portal comes first";
}

// Following the desktop, an open window changes with the desktop's announcement, without a restart;
// a fixed choice no longer listens.
TEST_F(PortalTest, OpenWindowFollowsTheDesktopAtOnce)
{
    ASSERT_TRUE(startBus()) << "dbus-daemon did not start";
    ASSERT_TRUE(startPortal(2)) << portal.readAllStandardError().toStdString();
    ThemeManager& theme = ThemeManager::instance();
    // setDesktopBus comes before apply, so following the desktop reads and listens on the test's
    // bus; scheme 2 starts the window light.
    theme.setDesktopBus(connection());
    theme.apply(ThemeChoice::FollowDesktop);
    QWidget window;
    window.show();
    ASSERT_FALSE(theme.isDark());
    EXPECT_EQ(window.palette().color(QPalette::Window), LightColours().window);

    int announced = 0;
    QObject::connect(&theme, &ThemeManager::changed, &window, [&] { ++announced; });
    portal.write("set 1\n");
    ASSERT_TRUE(waitForLine("changed"));
    // The change arrives over the bus, so the test waits up to 5 s for isDark, and changed must
    // have been emitted exactly once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return theme.isDark(); }, 5000));
    EXPECT_EQ(announced, 1);
    // Processing events lets the palette change reach the window.
    QApplication::processEvents();
    EXPECT_EQ(window.palette().color(QPalette::Window), DarkColours().window);
    EXPECT_EQ(window.palette().color(QPalette::Base), DarkColours().base);

    theme.apply(ThemeChoice::Light);
    QApplication::processEvents();
    EXPECT_EQ(window.palette().color(QPalette::Window), LightColours().window);
    portal.write("set 1\n");
    ASSERT_TRUE(waitForLine("changed"));
    // With Light fixed, a dark announcement given 300 ms to arrive must not switch the theme.
    QTest::qWait(300);
    EXPECT_FALSE(theme.isDark()) << "a fixed choice ignores the desktop";
}

} // namespace
