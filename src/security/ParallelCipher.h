#pragma once

#include <QString>
#include <vector>

// Many values of one key at once, spread over the processor's cores: each value costs a key
// derivation, so lists of thousands are worth the threads.

// DecryptText of every value, in order.
std::vector<QString> DecryptTexts(const std::vector<QString>& stored, const QString& key);
// DecryptCheckedText of every value in one pass: the texts go to plain, the answers (true: the value
// verified under key) are returned, in order.
std::vector<bool> DecryptCheckedTexts(const std::vector<QString>& stored, const QString& key,
                                      std::vector<QString>& plain);
// EncryptText of every value with a random seed each, in order.
std::vector<QString> EncryptTexts(const std::vector<QString>& plain, const QString& key);
