#pragma once

#include <QChar>
#include <QString>

// The quick filter button a title belongs to: its first letter or digit (quotes, brackets and other
// signs in front skipped), as a lower-case letter with accents and umlauts folded ('Ü' gives 'u', 'é'
// gives 'e', 'ß' gives 's'), or '#' for a digit, a letter of another script and a title without any,
// so that every title is under exactly one button.
QChar QuickFilterLetter(const QString& title);
