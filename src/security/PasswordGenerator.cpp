/*
 * Builds password alphabets from the chosen character sets and draws characters from them. The
 * default draw is SystemRandomIndex, which rejects values that would bias small indexes;
 * MakePasswordWith takes any draw with the same contract.
 */
#include "security/PasswordGenerator.h"

#include "security/CommonPasswords.h"

#include <botan/system_rng.h>
#include <cstdint>
#include <limits>

namespace {

const char16_t kSigns[] = u"!\"#\u00A4%&/()=?-_";

} // namespace

int SystemRandomIndex(int count)
{
    if (count <= 1)
        return 0;
    // Rejection sampling: values at or above the largest multiple of count would favour small indexes.
    const uint32_t range = uint32_t(count);
    // For count 62, the max value % 62 is 3, so the limit is 4294967292 = 62 × 69273666. Below it
    // each index occurs equally often, and the 4 values from the limit up are drawn again.
    const uint32_t limit =
        std::numeric_limits<uint32_t>::max() - std::numeric_limits<uint32_t>::max() % range;
    Botan::RandomNumberGenerator& rng = Botan::system_rng();
    for (;;) {
        uint32_t value = 0;
        rng.randomize(reinterpret_cast<uint8_t*>(&value), sizeof value);
        if (value < limit)
            return int(value % range);
    }
}

QString PasswordAlphabet(const PasswordCharSets& sets)
{
    QString alphabet;
    if (sets.upper)
        alphabet += QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    if (sets.lower)
        alphabet += QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    if (sets.digits)
        alphabet += QStringLiteral("0123456789");
    if (sets.signs)
        alphabet += QString::fromUtf16(kSigns);
    if (alphabet.isEmpty())
        alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    return alphabet;
}

QString RandomDefaultPassword()
{
    // Upper case, lower case and digits give 62 characters.
    const QString alphabet = PasswordAlphabet({true, true, true, false});
    QString password;
    for (int i = 0; i < 16; ++i)
        password += alphabet[SystemRandomIndex(int(alphabet.size()))];
    return password;
}

QString MakePasswordWith(int length, const PasswordCharSets& sets, const RandomIndex& draw)
{
    if (length <= 0)
        return {};
    const QString alphabet = PasswordAlphabet(sets);
    QString result;
    int draws = 0;
    // One character is appended per draw, so the common-password test runs once the result reaches
    // exactly the asked length. A common result is cleared and drawing restarts, but draws keeps
    // counting across restarts; a length above 301 therefore always comes back short.
    for (;;) {
        result += alphabet[draw(int(alphabet.size()))];
        ++draws;
        if (result.size() >= length && IsCommonPassword(result))
            result.clear();
        if (result.size() >= length || draws >= kMakePasswordDrawLimit)
            break;
    }
    return result;
}

QString MakePassword(int length, const PasswordCharSets& sets)
{
    return MakePasswordWith(length, sets, SystemRandomIndex);
}
