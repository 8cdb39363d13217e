#pragma once

#include <QCollator>
#include <QCollatorSortKey>
#include <QString>
#include <optional>

// A text's place in a collator's order, made once so that sorting many texts compares bytes instead of
// collating each pair again. In the C locale the collator compares the case-folded texts code by code
// (its sort keys would not fold the case): there the key is that folded text.
class TextSortKey
{
public:
    TextSortKey(const QCollator& collator, const QString& text)
    {
        if (collator.locale().language() == QLocale::C)
            m_folded = collator.caseSensitivity() == Qt::CaseInsensitive ? text.toCaseFolded() : text;
        else
            m_key = collator.sortKey(text);
    }
    int compare(const TextSortKey& other) const
    {
        if (m_key && other.m_key)
            return m_key->compare(*other.m_key);
        return m_folded.compare(other.m_folded);
    }

private:
    std::optional<QCollatorSortKey> m_key;
    QString m_folded;
};
