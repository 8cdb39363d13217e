#pragma once

#include <QString>

// Loads the language file the settings name (LoadLanguageFile) and gives Qt's own texts (standard
// buttons of message boxes, the context menus of text fields, file dialogs) the same language, from
// the translations Debian ships with Qt. A language Qt has no translation for leaves them in English.
// Dates are written in the same language.
bool LoadWindowLanguage();

// Gives Qt's own texts and the dates the window shows the language of the named language file
// ("English", "German", ...) alone.
void LoadQtTranslation(const QString& languageName);
