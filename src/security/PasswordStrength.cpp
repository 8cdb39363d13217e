/*
 * Rates a password: PasswordScore gives 0 to 100 from its character classes and length, and
 * StrengthLevelOf, StrengthTextId and StrengthColour map that score. RatePassword chains them and
 * forces a common password down to 5. Each trimmed copy is wiped by a scope guard on every return.
 */
#include "security/PasswordStrength.h"

#include "security/CommonPasswords.h"
#include "security/UnsharedText.h"

#include <QScopeGuard>

namespace {

bool containsAnyOf(const QString& text, const QString& characters)
{
    for (const QChar c : text) {
        if (characters.contains(c))
            return true;
    }
    return false;
}

const QString& upperClass()
{
    static const QString s = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return s;
}
const QString& lowerClass()
{
    static const QString s = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    return s;
}
const QString& digitClass()
{
    static const QString s = QStringLiteral("0123456789");
    return s;
}
const QString& symbolClass()
{
    static const QString s = QString::fromUtf16(u";:-_=+\\|//?^&!.@$\u00A3#*()%~<>{}[]");
    return s;
}

} // namespace

// Only code units up to the space (control characters and the space) are stripped from both ends;
// a no-break space or inner blanks stay.
QString StrengthTrimmed(const QString& password)
{
    int start = 0;
    int end = int(password.size());
    while (start < end && password[start].unicode() <= ' ')
        ++start;
    while (end > start && password[end - 1].unicode() <= ' ')
        --end;
    return password.mid(start, end - start);
}

int PasswordScore(const QString& password)
{
    QString p = StrengthTrimmed(password);
    const auto wipe = qScopeGuard([&p] { WipeUnsharedText(p); });
    const int n = int(p.size());
    if (n == 0)
        return 0;
    // Characters outside the four classes, such as inner spaces or accented letters, add nothing.
    // "abcdEF12" has 8 characters: 20 + 20 + 10 = 50, plus 10 for length, gives 60. "abc" gives
    // 20, halved to 10.
    int score = 0;
    if (containsAnyOf(p, upperClass()))
        score += 20;
    if (containsAnyOf(p, lowerClass()))
        score += 20;
    if (containsAnyOf(p, digitClass()))
        score += 10;
    if (containsAnyOf(p, symbolClass()))
        score += 15;
    // Halving comes before the length bonuses, and all bonuses together add up to exactly 100.
    if (n > 7)
        score += 10;
    else
        score /= 2;
    if (n > 12)
        score += 15;
    if (n > 15)
        score += 10;
    return qMin(score, 100);
}

StrengthLevel StrengthLevelOf(int score)
{
    // For example, 60 is Medium, and the score of 5 given to a common password is VeryWeak.
    if (score < 35)
        return StrengthLevel::VeryWeak;
    if (score < 50)
        return StrengthLevel::Weak;
    if (score < 75)
        return StrengthLevel::Medium;
    if (score < 95)
        return StrengthLevel::Strong;
    return StrengthLevel::VeryStrong;
}

int StrengthTextId(StrengthLevel level)
{
    switch (level) {
    case StrengthLevel::None:
        return 0;
    case StrengthLevel::VeryWeak:
        return 157;
    case StrengthLevel::Weak:
        return 158;
    case StrengthLevel::Medium:
        return 159;
    case StrengthLevel::Strong:
        return 160;
    case StrengthLevel::VeryStrong:
        return 161;
    }
    return 0;
}

unsigned StrengthColour(StrengthLevel level)
{
    switch (level) {
    case StrengthLevel::None:
        return 0;
    case StrengthLevel::VeryWeak:
        return 0xFF0000;
    case StrengthLevel::Weak:
        return 0xFF8000;
    case StrengthLevel::Medium:
        return 0xFFFF00;
    // Strong and VeryStrong share one colour.
    case StrengthLevel::Strong:
    case StrengthLevel::VeryStrong:
        return 0xC0DCC0;
    }
    return 0;
}

PasswordStrength RatePassword(const QString& password)
{
    PasswordStrength result;
    QString p = StrengthTrimmed(password);
    const auto wipe = qScopeGuard([&p] { WipeUnsharedText(p); });
    // An empty or all-blank password returns the default-constructed result unchanged.
    if (p.isEmpty())
        return result;
    result.score = PasswordScore(p);
    result.common = IsCommonPassword(p);
    // A common password drops to 5 whatever its classes and length scored.
    if (result.common)
        result.score = 5;
    result.level = StrengthLevelOf(result.score);
    result.textId = StrengthTextId(result.level);
    result.rgb = StrengthColour(result.level);
    return result;
}
