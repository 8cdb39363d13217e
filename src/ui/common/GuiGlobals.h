#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QComboBox;
class QLabel;

// Shared routines that need the clipboard, pictures or widgets.

// Plain text on the clipboard, marked for clipboard managers as a secret not to be kept, and
// cleared again after a while (see SecretClipboard).
void CopyToClipboard(const QString& text);
// A null blob clears the picture; bytes that are no picture clear it too.
void LoadBlobBitmap(QLabel* image, const QByteArray& blob, bool isNull);
// Fills a language selector with the installed languages and their flags; returns their number.
int FillLanguageList(QComboBox* combo);
// Selects the language stored in "Language" (with no setting yet, the system's language); when it is not
// installed, "English" if fallbackToEnglish, otherwise nothing. Returns the selected index or -1.
int SelectStoredLanguage(QComboBox* combo, bool fallbackToEnglish);
// Stores the language selected in a selector as "Language" and loads it; false when nothing is selected.
bool StoreSelectedLanguage(QComboBox* combo);

// The status bar of the main window as other windows reach it: panel 0 holds the record count,
// panel 1 messages. Nothing happens while no main window listens.
void SetStatusTextSink(std::function<void(int panel, const QString& text)> sink);
void ShowStatusText(int panel, const QString& text);
