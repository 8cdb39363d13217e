/*
 * Appends each row's folded text and a NUL to one buffer and records where that NUL stands in
 * m_ends. findAll scans the buffer once and maps each hit to its row by binary search over m_ends;
 * contains searches one row's slice. clear overwrites the buffer before freeing it.
 */
#include "db/FoldedColumn.h"

#include <algorithm>

QString FoldForFind(const QString& text)
{
    QString folded = text.toCaseFolded();
    // NULs are removed so the only ones left in the buffer are the row separators.
    folded.remove(QChar(0));
    return folded;
}

void FoldedColumn::append(const QString& text)
{
    m_text += FoldForFind(text);
    m_text += QChar(0);
    // Appending "ab" then "c" gives "ab\0c\0" with ends 2 and 4.
    m_ends.push_back(quint32(m_text.size() - 1));
}

void FoldedColumn::findAll(QStringView needle, std::vector<char>& hit) const
{
    const QStringView all(m_text);
    qsizetype from = 0;
    while (from < all.size()) {
        const qsizetype at = all.indexOf(needle, from);
        if (at < 0)
            return;
        // The row that holds the hit; the next search starts after its end.
        const auto end = std::lower_bound(m_ends.begin(), m_ends.end(), quint32(at));
        if (end == m_ends.end())
            return;
        hit[size_t(end - m_ends.begin())] = 1;
        // Starting past that row's NUL marks each row at most once.
        from = qsizetype(*end) + 1;
    }
}

bool FoldedColumn::contains(int row, QStringView needle) const
{
    if (row < 0 || row >= rows())
        return false;
    const quint32 begin = row == 0 ? 0 : m_ends[size_t(row) - 1] + 1;
    // Row 1 of the example starts at 3 and is 1 character long, giving "c" without its NUL.
    return QStringView(m_text).mid(begin, m_ends[size_t(row)] - begin).contains(needle);
}

void FoldedColumn::clear()
{
    // A column of decrypted secrets is overwritten before its memory goes back.
    if (!m_text.isEmpty() && m_text.data_ptr().isMutable())
        std::fill(m_text.begin(), m_text.end(), QChar(0));
    m_text.clear();
    m_text.squeeze();
    m_ends.clear();
    m_ends.shrink_to_fit();
}
