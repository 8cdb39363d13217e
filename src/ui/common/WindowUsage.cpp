/*
 * Handles the command-line requests for help or version before any window exists, printing to
 * standard output. Anything but exactly one recognised argument gives no value, so startup goes on
 * as usual; otherwise the value is the exit code.
 */
#include "ui/common/WindowUsage.h"

#include "app/BuildNumber.h"
#include "app/GlobalFunctions.h"
#include "app/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

void print(const QString& text)
{
    // The text is converted to the local 8-bit encoding before it is written.
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
}

QString versionLine()
{
    return QStringLiteral("trelvani %1.%2.%3.%4")
        .arg(TRELVANI_VERSION_MAJOR)
        .arg(TRELVANI_VERSION_MINOR)
        .arg(TRELVANI_VERSION_RELEASE)
        .arg(BuildNumber());
}

void printUsage()
{
    // The syntax stays as the program reads it; the explanations follow the chosen language.
    print(QStringLiteral("trelvani [/m]"));
    print(QStringLiteral("trelvani --help | --version"));
    print(QString());
    print(GetLangText(840));
    print(QString());
    print(QStringLiteral("  /m         ") + GetLangText(841));
    print(QStringLiteral("  --help     ") + GetLangText(842));
    print(QStringLiteral("  --version  ") + GetLangText(843));
    print(QString());
    print(GetLangTextFmt(844, QDir::toNativeSeparators(GetDataFolder() + QStringLiteral("/language"))));
    const QString manual = GetDataFolder() + QStringLiteral("/help/index.html");
    print(QFileInfo(manual).isFile() ? GetLangTextFmt(845, QDir::toNativeSeparators(manual))
                                     : GetLangText(846));
}

} // namespace

std::optional<int> RunInformationArguments(int argc, char* argv[])
{
    if (argc != 2)
        return std::nullopt;
    const QByteArray argument(argv[1]);
    const bool help = argument == "--help" || argument == "-h";
    if (!help && argument != "--version")
        return std::nullopt;
    // The application object is made only once the argument is known to be one of these requests.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Trelvani"));
    if (!help) {
        print(versionLine());
        return 0;
    }
    // Help needs the language texts; without the language file it prints nothing and exits with 1.
    if (!LoadLanguageFile())
        return 1;
    printUsage();
    return 0;
}
