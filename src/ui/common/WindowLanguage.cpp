#include "ui/common/WindowLanguage.h"
#include "app/Language.h"
#include "app/Settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace {

// The shipped language files and the locales of Qt's translations for them.
QString localeOfLanguage(const QString& name)
{
    if (name.compare(QLatin1String("german"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("de");
    if (name.compare(QLatin1String("swedish"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("sv");
    return QString();
}

void applyQtTranslation(const QString& locale)
{
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (locale.isEmpty())
        return;
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QLocale(locale), QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get()))
        installed = std::move(translator);
}

// Dates and month names follow the window's language; the system's country stays where the language
// has a locale for it (German in Austria, Swedish in Finland, English in Germany), so that the order of
// day and month is the one the user is used to. A language file of its own leaves the system's locale.
void applyDateLocale(const QString& languageName)
{
    static const QLocale system = QLocale::system();
    QLocale::Language language = QLocale::AnyLanguage;
    if (languageName.compare(QLatin1String("english"), Qt::CaseInsensitive) == 0)
        language = QLocale::English;
    else if (const QString code = localeOfLanguage(languageName); !code.isEmpty())
        language = QLocale(code).language();
    if (language == QLocale::AnyLanguage || language == system.language()) {
        QLocale::setDefault(system);
        return;
    }
    QLocale::setDefault(QLocale(language, system.territory()));
}

} // namespace

bool LoadWindowLanguage()
{
    const bool loaded = LoadLanguageFile();
    LoadQtTranslation(loaded ? ChosenLanguageName() : QString());
    return loaded;
}

void LoadQtTranslation(const QString& languageName)
{
    applyQtTranslation(localeOfLanguage(languageName));
    applyDateLocale(languageName);
}
