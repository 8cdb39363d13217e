#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Language texts: line n of the loaded language file holds the text of id n after a five-character
// prefix; line 0 holds "language name | translator".

// The language of the system's locale for messages (LC_ALL, LC_MESSAGES, LANG, the first one set):
// "german" for de, "swedish" for sv, otherwise "english".
QString SystemLanguageName();
// The language the program shows: the "Language" setting; with no setting yet, the system's language;
// "english" when the file of either is missing.
QString ChosenLanguageName();
// (Re)loads the file named by the "Language" setting, falling back to english. On failure shows the
// "Translation file not found" error and returns false; the front end then ends the program.
bool LoadLanguageFile();
// Loads one file directly (tests, tools). False when it cannot be read.
bool LoadLanguageFileFrom(const QString& path);
QString GetLangText(int id);
QString GetLangTextFmt(int id, const QString& argument);
// For texts with several "%s": each one takes the next argument, in order. The arguments are inserted
// as they are (a "%s" inside one stays), so paths and messages from elsewhere pass unchanged.
QString GetLangTextArgs(int id, const QStringList& arguments);
// A text with a count: the singular text for a count that takes the singular, else the plural text,
// with its "%s" replaced by the count. Every language we ship (English, German, Swedish) has one
// singular, for exactly 1, and one plural for every other count (0, 2, 21, ...).
QString GetLangTextCount(int singularId, int pluralId, qint64 count);
bool CountTakesSingular(qint64 count);
QString GetActiveLanguageName();
QString GetTranslatorName();
// Path of the language file for a display name (case-insensitive match in the language folder).
QString LanguageFilePath(const QString& name);
QString LanguageFolder();

struct LanguageItem
{
    QString display; // value: AutoFormatText of the file name, as the "Language" setting stores it
    QString ownName; // description: the language's name in itself ("Deutsch"), from its file
    int flagIndex;   // image of the flag list, -1 for none
};
// The installed languages in the order the file system lists them.
std::vector<LanguageItem> ListLanguages();
int LanguageFlagIndex(const QString& name);
// Splits file contents into lines: a byte-order mark selects UTF-8 or UTF-16, otherwise the legacy
// code page; lines end in CR LF, LF or CR.
QStringList DecodeLanguageLines(const QByteArray& data);
