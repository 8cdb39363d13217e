#pragma once

#include <QByteArray>
#include <QString>

class QComboBox;
class QLabel;

// Shared routines that need the clipboard, pictures or widgets.

// Plain text on the clipboard, marked for clipboard managers as a secret not to be kept.
void CopyToClipboard(const QString& text);
// A null blob clears the picture; bytes that are no picture clear it too.
void LoadBlobBitmap(QLabel* image, const QByteArray& blob, bool isNull);
// Fills a language selector with the installed languages and their flags; returns their number.
int FillLanguageList(QComboBox* combo);
