#include "app/GlobalFunctions.h"
#include "app/ProcessGuard.h"
#include "app/SingleInstance.h"
#include "db/DataModule.h"
#include "db/ServiceLeftovers.h"
#include "sync/SyncWorkFile.h"
#include "ui/common/AppLook.h"
#include "ui/common/GuiMessages.h"
#include "ui/common/TermSignal.h"
#include "ui/common/WindowUsage.h"
#include "ui/dialogs/WaitForm.h"
#include "ui/mainwindow/MainForm.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <cstdio>

namespace {
bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}
} // namespace

int main(int argc, char* argv[])
{
    ProtectProcessMemory();
    RouteTermSignals();
    if (const std::optional<int> exitCode = RunInformationArguments(argc, argv))
        return *exitCode;
    if (!hasDisplay()) {
        std::fprintf(stderr,
                     "Trelvani needs a graphical desktop and none was found; use trelvani-cli instead.\n");
        return 1;
    }
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trelvani"));
    QApplication::setDesktopFileName(QStringLiteral("trelvani"));
    GuiMessages messages;
    SetMessages(&messages);

    SingleInstance instance;
    if (!instance.acquire()) {
        // In the user's language when a language file can be read; the window has not loaded one yet.
        if (LoadLanguageFileFrom(LanguageFilePath(ChosenLanguageName())))
            ShowInfo(GetLangTextFmt(545, QStringLiteral("Trelvani")));
        else
            ShowInfo(QStringLiteral("Trelvani is already running."));
        return 0;
    }
    RemoveSyncLeftovers();
    RemoveKnownServiceLeftovers();

    const QStringList args = QCoreApplication::arguments();
    // Hidden in the notification area only where there is one: otherwise nothing could bring it back.
    const bool startHidden = args.size() > 1 && args[1].toLower() == QLatin1String("/m") &&
                             ReadSettingInt(QStringLiteral("TrayIcon"), QStringLiteral("Options")) != 0 &&
                             QSystemTrayIcon::isSystemTrayAvailable();
    ApplyAppLook();

    // The window first: it loads the language and writes the first-run values the data module needs.
    TMainFormQV_frm window(args);
    if (!window.LanguageLoaded())
        return 1;
    DataModuleCreate();
    TWait_frm wait;
    wait.SetCentreWindow(&window);
    GuiWait waitSeam(wait);
    SetWaitSeam(&waitSeam);

    // A terminate signal or a quit from elsewhere ends as the Exit command does.
    TermSignalWatcher terminate;
    QObject::connect(&terminate, &TermSignalWatcher::terminateRequested, &window,
                     &TMainFormQV_frm::EndSession);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, [&window] { window.close(); });

    if (!startHidden)
        window.show();
    const int result = app.exec();
    SetWaitSeam(nullptr);
    DataModuleDestroy();
    return result;
}
