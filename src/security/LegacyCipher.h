#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

// The field format of old databases: Blowfish, then AES-256, then Twofish, each in CFB-8 and each
// followed by Base64, all keyed from SHA-512 of the key bytes. Deterministic, without integrity check.

// The three ciphers keyed once for one key, for converting many values: keying Blowfish alone costs
// more than decrypting a short value. Both operations may run on several threads at once.
class LegacyCipherKey
{
public:
    explicit LegacyCipherKey(const QByteArray& key);
    ~LegacyCipherKey();
    LegacyCipherKey(const LegacyCipherKey&) = delete;
    LegacyCipherKey& operator=(const LegacyCipherKey&) = delete;

    QByteArray encrypt(const QByteArray& text) const;
    // Never throws; a wrong key or foreign input gives arbitrary or empty bytes.
    QByteArray decrypt(const QByteArray& stored) const;

private:
    struct Stage;
    std::vector<std::unique_ptr<Stage>> m_stages;
};

QByteArray LegacyEncryptText(const QByteArray& text, const QByteArray& key);
// Never throws; a wrong key or foreign input gives arbitrary or empty bytes.
QByteArray LegacyDecryptText(const QByteArray& stored, const QByteArray& key);

// The same on texts, converted to and from bytes through the legacy code page.
QString LegacyEncryptString(const QString& text, const QString& key);
QString LegacyDecryptString(const QString& stored, const QString& key);
