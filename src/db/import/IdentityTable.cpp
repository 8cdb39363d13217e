/*
 * Remembers which title, user name and link identities an import has met, with the line that first
 * held each. digestOf turns an identity, trimmed and case-folded, into a 128-bit digest. findOrAdd
 * looks that digest up in an open-addressed table whose size is a power of two, probing one slot
 * on at a time and adding the digest when it is absent. grow rebuilds the table before it passes
 * three quarters full, and m_slots and m_lines are always resized together so that they share
 * indexes.
 */
#include "db/import/IdentityTable.h"

#include <QCryptographicHash>
#include <cstring>

namespace {

struct Digest
{
    quint64 high = 0;
    quint64 low = 0;
};

Digest digestOf(const QString& title, const QString& userName, const QString& url)
{
    QCryptographicHash hash(QCryptographicHash::Blake2b_160);
    for (const QString* part : {&title, &userName, &url}) {
        const QString folded = part->trimmed().toCaseFolded();
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(folded.utf16()), folded.size() * 2));
        // The lengths keep ("ab", "c") apart from ("a", "bc").
        const qint64 length = folded.size();
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&length), sizeof length));
    }
    const QByteArrayView result = hash.resultView();
    Digest digest;
    // BLAKE2b-160 gives 20 bytes; only the first 16 are used, as the high and low words.
    std::memcpy(&digest.high, result.data(), sizeof digest.high);
    std::memcpy(&digest.low, result.data() + sizeof digest.high, sizeof digest.low);
    digest.low |= 1; // 0 marks a free slot
    return digest;
}

} // namespace

std::optional<int> IdentityTable::findOrAdd(const QString& title, const QString& userName, const QString& url,
                                            int line)
{
    // The first call finds no slots and grows the table to 1024. With 1024 slots, the 769th entry
    // grows it, since (768 + 1) * 4 = 3076 > 3072. Because the table never gets full, the probe
    // below always ends.
    if ((m_used + 1) * 4 > m_slots.size() * 3)
        grow();
    const Digest digest = digestOf(title, userName, url);
    const size_t mask = m_slots.size() - 1;
    // The high word picks the first slot; the search moves one slot on, wrapping at the end, until
    // it meets this digest or a free slot.
    for (size_t i = size_t(digest.high) & mask;; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (slot.low == 0) {
            slot = {digest.high, digest.low};
            m_lines[i] = line;
            ++m_used;
            return std::nullopt;
        }
        if (slot.high == digest.high && slot.low == digest.low)
            return m_lines[i];
    }
}

void IdentityTable::grow()
{
    const std::vector<Slot> old = std::move(m_slots);
    const std::vector<int> oldLines = std::move(m_lines);
    m_slots.assign(std::max<size_t>(1024, old.size() * 2), Slot());
    m_lines.assign(m_slots.size(), 0);
    const size_t mask = m_slots.size() - 1;
    for (size_t o = 0; o < old.size(); ++o) {
        if (old[o].low == 0)
            continue;
        size_t i = size_t(old[o].high) & mask;
        while (m_slots[i].low != 0)
            i = (i + 1) & mask;
        m_slots[i] = old[o];
        m_lines[i] = oldLines[o];
    }
}
