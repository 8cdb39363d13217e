#pragma once

#include <QChar>
#include <QString>

// Upper-cases the first character and every character after a separator (blank, double quote,
// & ( , - . / : and backslash); nothing else changes.
QString AutoFormatText(const QString& text);
// The typed key as the editors insert it: upper-cased at the start or after a separator while
// "UseAutoFormat" is on, unchanged otherwise. caret 0 is before the first character.
QChar AutoFormatKey(const QString& text, QChar key, int caret);
// The same rule with the setting's value given.
QChar AutoFormatKeyWith(bool enabled, const QString& text, QChar key, int caret);
// "PassVisible" (root) equals 1.
bool IsPassVisible();
