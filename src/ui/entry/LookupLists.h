#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

class DecryptionCache;

// The values of one plain column of PELLORA_MAIN, trimmed, without blanks, each once (letter case
// ignored), in the database's order. Throws DbError.
QStringList ReadLookupValues(const QString& column);

// The user names of every entry for the editor's drop-down list. Stored user names differ even when
// equal (each has its own random seed), so every row is decrypted: that runs on background threads
// and the list arrives through ready() while the editor already takes input.
class TUserNameLookup : public QObject
{
    Q_OBJECT
public:
    explicit TUserNameLookup(QObject* parent = nullptr);
    ~TUserNameLookup() override;

    // Reads the stored values (on this thread) and starts the decryption. False on a database error.
    bool Start();
    bool IsFinished() const { return m_finished; }
    // Blocks until the list is ready and delivered (tests and the benchmark).
    void WaitUntilReady();

Q_SIGNALS:
    // The decrypted user names, trimmed, without blanks, each once (letter case ignored), sorted.
    void ready(const QStringList& names);

private:
    void Deliver();

    std::unique_ptr<DecryptionCache> m_cache;
    quint64 m_generation = 0;
    bool m_finished = false;
};
