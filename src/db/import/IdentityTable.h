#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

// Title, user name and link of the items an import has seen, as a duplicate test compares them (blanks
// at the ends and letter case do not make two entries different), each with the line of the file that
// held it first. Kept as 128-bit digests in a flat table (a few dozen bytes a row, no copy of a user
// name), so that a file of a million rows costs some 40 MB here at most.
class IdentityTable
{
public:
    // The line recorded for an entry that is in the database already.
    static constexpr int kInDatabase = -1;

    // The line recorded for this identity; when there is none, records `line` and returns nothing.
    std::optional<int> findOrAdd(const QString& title, const QString& userName, const QString& url, int line);
    size_t size() const { return m_used; }

private:
    struct Slot
    {
        quint64 high = 0;
        quint64 low = 0; // never 0 in a used slot
    };
    void grow();

    std::vector<Slot> m_slots;
    std::vector<int> m_lines; // beside the slots, so that a slot takes no padding
    size_t m_used = 0;
};
