#pragma once

#include <QString>
#include <QStringView>
#include <vector>

// The case-folded texts of one list column, end to end in one buffer with a NUL after each, so that a
// search over every row is one scan of the buffer and a hit never spans two rows. Rows are appended
// as the list grows.
class FoldedColumn
{
public:
    void append(const QString& text);
    int rows() const { return int(m_ends.size()); }
    // Marks hit[row] for every row whose text holds the folded needle (which holds no NUL).
    void findAll(QStringView needle, std::vector<char>& hit) const;
    bool contains(int row, QStringView needle) const;
    void clear();

private:
    QString m_text;
    std::vector<quint32> m_ends; // where each row's NUL stands
};

// A text as the find panel compares it: case-folded, without NUL characters.
QString FoldForFind(const QString& text);
