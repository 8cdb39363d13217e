#pragma once

#include <QString>
#include <functional>

// The character sets a generated password may draw from.
struct PasswordCharSets
{
    bool upper = true;
    bool lower = true;
    bool digits = true;
    bool signs = false;
};

// Answers a uniformly drawn index in [0, count).
using RandomIndex = std::function<int(int count)>;

// The default draw: the operating system's cryptographic generator, without modulo bias.
int SystemRandomIndex(int count);

// The alphabet of the ticked sets in the order upper, lower, digits, signs; with no set ticked,
// lower-case letters and digits.
QString PasswordAlphabet(const PasswordCharSets& sets);

// The password a new entry starts with: 16 characters from upper- and lower-case letters and digits.
QString RandomDefaultPassword();

// A password of `length` characters from the chosen sets. A result that is a common password is
// thrown away and drawing starts again; after 301 draws the loop gives up, so the result can then be
// shorter than asked (callers that need the full length check it).
QString MakePassword(int length, const PasswordCharSets& sets = {});
QString MakePasswordWith(int length, const PasswordCharSets& sets, const RandomIndex& draw);

// How many characters one MakePassword call draws at most.
constexpr int kMakePasswordDrawLimit = 301;
