#pragma once

#include <QString>

// The strength meter of the entry editor, as plain functions the editors and the command line share.

enum class StrengthLevel
{
    None,
    VeryWeak,
    Weak,
    Medium,
    Strong,
    VeryStrong
};

struct PasswordStrength
{
    int score = 0;       // 0 to 100; 5 for a common password
    bool common = false; // the password is in the common-password list
    StrengthLevel level = StrengthLevel::None;
    int textId = 0;   // language text of the level; 0 for an empty password
    unsigned rgb = 0; // bar colour 0xRRGGBB
};

// The score before the common-password check (0 for an empty or blank password).
int PasswordScore(const QString& password);
StrengthLevel StrengthLevelOf(int score);
int StrengthTextId(StrengthLevel level);
unsigned StrengthColour(StrengthLevel level);
// Everything the meter shows for a password; the info panel shows text 192 when `common`, else 36.
PasswordStrength RatePassword(const QString& password);
// The password as the meter sees it: blanks and control characters at both ends removed.
QString StrengthTrimmed(const QString& password);
