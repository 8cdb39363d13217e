/*
 * Loads a language file into a global list of lines and answers text requests by index, cutting
 * each line's five-character prefix and the blanks and control characters around it. The
 * formatting helpers fill the placeholder "%s", matched in either case. A request outside the
 * loaded lines shows a problem message and returns empty text. The language comes from the
 * settings or the locale, and its file is found in the language folder by case-insensitive name.
 */
#include "app/Language.h"

#include "app/CodePage.h"
#include "app/MessageSeam.h"
#include "app/Platform.h"
#include "app/Settings.h"
#include "app/TextFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Read from any thread (const access only); replaced only when the language changes.
QStringList g_lines;

// Removes blanks and control characters at both ends (everything up to code 32).
QString trimControls(const QString& text)
{
    int start = 0;
    int end = text.size();
    while (start < end && text[start].unicode() <= ' ')
        ++start;
    while (end > start && text[end - 1].unicode() <= ' ')
        --end;
    return text.mid(start, end - start);
}

const char* const kProblem = "There is a problem with your language file. Please contact technical support";

// Id of the text that holds a language's name in the language itself ("Deutsch").
constexpr int kOwnNameId = 524;

// Decodes the whole file just to read one line. An unreadable file, one too short for that id, or
// one holding "(unused)" there gives empty text.
QString ownNameIn(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QStringList lines = DecodeLanguageLines(file.readAll());
    if (lines.size() <= kOwnNameId)
        return QString();
    const QString text = trimControls(lines.at(kOwnNameId).mid(5));
    return text == QLatin1String("(unused)") ? QString() : text;
}

} // namespace

QStringList DecodeLanguageLines(const QByteArray& data)
{
    QString text;
    if (data.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(data.mid(3));
    else if (data.startsWith("\xFF\xFE"))
        text = QStringDecoder(QStringDecoder::Utf16LE).decode(data.mid(2));
    else if (data.startsWith("\xFE\xFF"))
        text = QStringDecoder(QStringDecoder::Utf16BE).decode(data.mid(2));
    else
        text = FromLegacyBytes(data);
    QStringList lines;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Every terminator ends a line, empty lines included, so blank lines keep their place and
        // line n stays text id n; "a\n\n" gives "a" and "". A CR directly followed by LF counts
        // once.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << text.mid(start, i - start);
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    // Only text after the last terminator forms a further line, so a terminator at the very end
    // adds none.
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

QString LanguageFolder()
{
    return GetDataFolder() + QStringLiteral("/language");
}

QString LanguageFilePath(const QString& name)
{
    const QString wanted = name + QStringLiteral(".dat");
    const QString exact = LanguageFolder() + QLatin1Char('/') + wanted;
    // The exact name is tried first, then a case-insensitive scan. With no match the exact,
    // nonexistent path is returned, so callers must check it.
    if (QFileInfo(exact).isFile())
        return exact;
    // File names of languages are compared without regard to letter case.
    const QStringList files = QDir(LanguageFolder()).entryList(QDir::Files);
    for (const QString& file : files) {
        if (file.compare(wanted, Qt::CaseInsensitive) == 0)
            return LanguageFolder() + QLatin1Char('/') + file;
    }
    return exact;
}

bool LoadLanguageFileFrom(const QString& path)
{
    // Clearing first means a failed load leaves no texts, and each later request reports the
    // problem instead of showing the previous language.
    g_lines.clear();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    g_lines = DecodeLanguageLines(file.readAll());
    return true;
}

QString SystemLanguageName()
{
    QString locale;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable that is set but empty counts as unset, and the next one is tried.
        locale = qEnvironmentVariable(variable);
        if (!locale.isEmpty())
            break;
    }
    // Keeps the part before "_" and then before ".", lowercased: "de_DE.UTF-8" gives "de", and
    // "C.UTF-8" gives "c" and so english.
    const QString language = locale.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('.'), 0, 0).toLower();
    if (language == QLatin1String("de"))
        return QStringLiteral("german");
    if (language == QLatin1String("sv"))
        return QStringLiteral("swedish");
    return QStringLiteral("english");
}

QString ChosenLanguageName()
{
    QString name = ReadSettingStr(QStringLiteral("Language"), QString());
    if (name.isEmpty())
        name = SystemLanguageName();
    if (!QFileInfo(LanguageFilePath(name)).isFile())
        name = QStringLiteral("english");
    return name;
}

bool LoadLanguageFile()
{
    if (LoadLanguageFileFrom(LanguageFilePath(ChosenLanguageName())))
        return true;
    ShowError(QStringLiteral("Translation file not found. Please contact Technical Support."));
    return false;
}

QString GetLangText(int id)
{
    if (id < 0 || id >= g_lines.size()) {
        // Reports the missing id first, then the general problem notice, and gives empty text.
        ShowPlainMessage(QStringLiteral("ID:") + QString::number(id) + QStringLiteral("  Result:"));
        ShowInfo(QString::fromLatin1(kProblem));
        return QString();
    }
    return trimControls(g_lines.at(id).mid(5));
}

QString GetLangTextFmt(int id, const QString& argument)
{
    if (id < 0 || id >= g_lines.size()) {
        ShowInfo(QString::fromLatin1(kProblem));
        return QString();
    }
    QString text = g_lines.at(id).mid(5);
    const QLatin1String placeholder("%s");
    const int first = text.indexOf(placeholder, 0, Qt::CaseInsensitive);
    // Without a placeholder the argument lands after the first character.
    const int insertAt = first < 0 ? 1 : first + 2;
    text.insert(qMin(insertAt, int(text.size())), argument);
    const int again = text.indexOf(placeholder, 0, Qt::CaseInsensitive);
    if (again >= 0)
        text.remove(again, 2);
    return trimControls(text);
}

QString GetLangTextArgs(int id, const QStringList& arguments)
{
    if (id < 0 || id >= g_lines.size()) {
        ShowInfo(QString::fromLatin1(kProblem));
        return QString();
    }
    const QString text = g_lines.at(id).mid(5);
    const QLatin1String placeholder("%s");
    QString result;
    int from = 0;
    for (const QString& argument : arguments) {
        // Each argument fills the next placeholder after the previous one, so text inside inserted
        // arguments is never searched: "%s of %s" with "1" and "5" gives "1 of 5".
        const int at = text.indexOf(placeholder, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        result += QStringView(text).mid(from, at - from);
        result += argument;
        from = at + 2;
    }
    // Arguments beyond the placeholders are dropped, and placeholders beyond the arguments are
    // removed from the remaining text.
    result += text.mid(from).remove(placeholder, Qt::CaseInsensitive);
    return trimControls(result);
}

bool CountTakesSingular(qint64 count)
{
    return count == 1;
}

QString GetLangTextCount(int singularId, int pluralId, qint64 count)
{
    // A count of 1 picks the singular id; any other count, 0 and negatives included, picks the
    // plural. The number is written in plain digits.
    return GetLangTextFmt(CountTakesSingular(count) ? singularId : pluralId, QString::number(count));
}

QString GetActiveLanguageName()
{
    // For a header "X | Y" the name is "X" and the translator "Y". Without a bar the name is empty
    // and the translator is the whole trimmed header.
    const QString header = g_lines.isEmpty() ? QString() : g_lines[0];
    const int bar = header.indexOf(QLatin1Char('|'));
    return bar < 0 ? QString() : header.left(bar).trimmed();
}

QString GetTranslatorName()
{
    const QString header = g_lines.isEmpty() ? QString() : g_lines[0];
    const int bar = header.indexOf(QLatin1Char('|'));
    return (bar < 0 ? header : header.mid(bar + 1)).trimmed();
}

int LanguageFlagIndex(const QString& name)
{
    static const std::pair<const char*, int> kFlags[] = {{"english", 0},
                                                         {"swedish", 1},
                                                         {"german", 2},
                                                         {"dutch", 3},
                                                         {"portuguese", 4},
                                                         {"french", 5},
                                                         {"italian", 6},
                                                         {"polish", 7},
                                                         {"danish", 8},
                                                         {"finnish", 9},
                                                         {"norwegian", 10},
                                                         {"spanish", 11},
                                                         {"croatian", 12},
                                                         {"serbian", 13},
                                                         {"czech", 14},
                                                         {"russian", 15},
                                                         {"turkish", 16},
                                                         {"chinese (simplified)", 17},
                                                         {"chinese (traditional)", 17},
                                                         {"greek", 18},
                                                         {"persian", 19},
                                                         {"portuguese (brazil)", 20},
                                                         {"arabic", 21},
                                                         {"afrikaans", 22},
                                                         {"latvian", 23}};
    // Names are compared lowercased and whole. Both Chinese variants share one flag, and an
    // unknown name gives -1.
    const QString lower = name.toLower();
    for (const auto& [flagName, index] : kFlags) {
        if (lower == QLatin1String(flagName))
            return index;
    }
    return -1;
}

std::vector<LanguageItem> ListLanguages()
{
    std::vector<LanguageItem> items;
    const QFileInfoList files =
        QDir(LanguageFolder()).entryInfoList({QStringLiteral("*.dat")}, QDir::Files, QDir::Unsorted);
    for (const QFileInfo& file : files) {
        // chopped(4) drops the ".dat" that the name filter required.
        const QString name = file.fileName().chopped(4);
        const QString display = AutoFormatText(name);
        const QString own = ownNameIn(file.filePath());
        items.push_back({display, own.isEmpty() ? display : own, LanguageFlagIndex(name)});
    }
    return items;
}
