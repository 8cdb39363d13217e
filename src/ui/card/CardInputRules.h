#pragma once

#include <QString>

// What a card's fields may hold. Empty fields always pass: a card may be stored with only its name.
struct CardInput
{
    QString cardName;
    QString cardNumber;
    QString pin;
    QString expirationMonth;
    QString expirationYear;
    QString securityCode;
};

enum class CardField
{
    None,
    CardName,
    CardNumber,
    Pin,
    ExpirationMonth,
    ExpirationYear,
    SecurityCode
};

struct CardInputProblem
{
    CardField field = CardField::None;
    int textId = 0; // the message that names the problem
};

// The first field that breaks a rule, in the order the dialog shows them.
CardInputProblem CheckCardInput(const CardInput& input);

// The input with every field other than the name emptied where it equals the stored value: a value
// that an earlier version let in is kept as it is, and only what the user changed is checked.
CardInput ChangedCardInput(const CardInput& typed, const CardInput& stored);
