#pragma once

#include <QString>

// The stored form of every secret value: Base64(seed ‖ AES-256 ciphertext ‖ tag), the key derived from
// the key text and the seed with Whirlpool-0. The routines share no mutable state: any thread may call them.

// Encrypts the UTF-16 code units of `text` under `key`. A random seed (from the operating system's
// cryptographic generator) makes every result different; the fixed seed makes the result a pure
// function of (text, key), which the verification record and the database key rely on. Throws only
// when the operating system cannot give random bytes: it never falls back to weaker ones.
QString EncryptText(const QString& text, const QString& key, bool randomSeed = true);

// The text inside `stored`, without checking the key: a wrong key gives arbitrary characters, and
// anything that is not a stored text gives the empty text or arbitrary characters. Never throws.
QString DecryptText(const QString& stored, const QString& key);

// True exactly when `stored` decodes, its tag verifies under `key` and the decrypted frame is intact
// ("!+1!" before the text, "?-7?" after it). Never throws. The tag alone is not enough: with a short
// tail of t bytes (text length not a multiple of 8 code units), the first t bytes of each full
// ciphertext block do not reach it; a change there garbles the tail instead, which holds the frame's
// end.
bool CheckDecryptText(const QString& stored, const QString& key);

// CheckDecryptText and DecryptText in one pass: true, with the text in `text`, exactly when `stored`
// passes CheckDecryptText. Never throws.
bool DecryptCheckedText(const QString& stored, const QString& key, QString& text);

// The 39-character ASCII verification constant: encrypted under the master password with the fixed
// seed it gives the verification record and the database key. A constant of the stored format.
extern const char* const kVerificationConstant;
