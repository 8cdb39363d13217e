#include "app/GlobalFunctions.h"
#include "app/SingleInstance.h"
#include "ui/GuiMessages.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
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
    if (!hasDisplay()) {
        std::fprintf(stderr, "Trelvani needs a graphical desktop and none was found; use trelvani-cli instead.\n");
        return 1;
    }
    QApplication app(argc, argv);
    GuiMessages messages;
    SetMessages(&messages);

    SingleInstance instance;
    if (!instance.acquire()) {
        ShowInfo(QStringLiteral("Trelvani is already running."));
        return 0;
    }

    const QStringList args = QCoreApplication::arguments();
    const bool startHidden = args.size() > 1 && args[1].toLower() == QLatin1String("/m") &&
                             ReadSettingInt(QStringLiteral("TrayIcon"), QStringLiteral("Options")) != 0;
    QApplication::setApplicationDisplayName(QStringLiteral("Trelvani 8.1"));

    if (!LoadLanguageFile())
        return 1;
    ApplyRegVer();
    WriteFirstRunValues();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Trelvani 8.1"));
    if (!startHidden)
        window.show();
    return app.exec();
}
