#pragma once

#include <QString>
#include <vector>

// Many values of one key at once, spread over the processor's cores: each value costs a key
// derivation, so lists of thousands are worth the threads.

// DecryptText of every value, in order.
std::vector<QString> DecryptTexts(const std::vector<QString>& stored, const QString& key);
// CheckDecryptText of every value, in order.
std::vector<bool> CheckDecryptTexts(const std::vector<QString>& stored, const QString& key);
// EncryptText of every value with a random seed each, in order.
std::vector<QString> EncryptTexts(const std::vector<QString>& plain, const QString& key);
