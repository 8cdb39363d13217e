/*
 * Checks the typed card fields against fixed patterns and returns the first one that fails, with
 * the number of its message. ChangedCardInput runs first, so that only edited values reach the
 * check.
 */
#include "ui/card/CardInputRules.h"

#include <QRegularExpression>

namespace {
bool matches(const QString& text, const char* pattern)
{
    // The regular expression is compiled on every call; every pattern is anchored with ^ and $, so
    // it must match the whole text.
    return QRegularExpression(QString::fromLatin1(pattern)).match(text).hasMatch();
}
} // namespace

CardInputProblem CheckCardInput(const CardInput& input)
{
    // Trimming makes a name of only blanks fail just like an empty one.
    if (input.cardName.trimmed().isEmpty())
        return {CardField::CardName, 117};
    // People write card numbers in groups, so blanks and dashes between the digits are kept as typed.
    if (!input.cardNumber.isEmpty() && !matches(input.cardNumber, "^[0-9 -]*$"))
        return {CardField::CardNumber, 305};
    if (!input.pin.isEmpty() && !matches(input.pin, "^[0-9]+$"))
        return {CardField::Pin, 306};
    if (!input.expirationMonth.isEmpty()) {
        const int month = input.expirationMonth.toInt();
        // The pattern runs before the range test. "00" passes the pattern but gives 0 and is
        // rejected, and "13" is rejected by the range.
        if (!matches(input.expirationMonth, "^[0-9]{1,2}$") || month < 1 || month > 12)
            return {CardField::ExpirationMonth, 307};
    }
    // Exactly two or four digits are allowed, so a three-digit year fails.
    if (!input.expirationYear.isEmpty() && !matches(input.expirationYear, "^([0-9]{2}|[0-9]{4})$"))
        return {CardField::ExpirationYear, 308};
    if (!input.securityCode.isEmpty() && !matches(input.securityCode, "^[0-9]+$"))
        return {CardField::SecurityCode, 309};
    return {};
}

CardInput ChangedCardInput(const CardInput& typed, const CardInput& stored)
{
    CardInput changed = typed;
    // The card name is not in this list, so it is always checked, even when it is unchanged.
    for (auto field : {&CardInput::cardNumber, &CardInput::pin, &CardInput::expirationMonth,
                       &CardInput::expirationYear, &CardInput::securityCode}) {
        // Each field is compared through a pointer to member, and only the copy in changed is
        // emptied.
        if (typed.*field == stored.*field)
            (changed.*field).clear();
    }
    return changed;
}
