#pragma once

#include <QtGlobal>
#include <optional>

class QWidget;

// Keeps an editor from overwriting what someone else saved meanwhile (a database shared on a server):
// it notes the stored state of the item when the editor opens it and, before a save, tells whether it
// moved, asking the user what to do.
class TEditGuard
{
public:
    enum class Outcome
    {
        Save,       // nobody else changed it: save as usual
        KeepMine,   // save mine over theirs (an entry keeps theirs in its history first)
        TakeTheirs, // store nothing: theirs stays
        SaveAsNew,  // someone deleted it: save mine as a new item
        Stay        // store nothing now: the editor stays open
    };

    explicit TEditGuard(bool card) : m_card(card) {}

    // The item as the editor read it. A failed reading leaves the save unguarded.
    void Opened(int key);
    // Before saving the item: asks when it was changed or deleted since it was opened. Throws DbError
    // when the item cannot be read.
    Outcome BeforeSave(int key, QWidget* parent) const;
    // After a save: what is stored now is the editor's own.
    void Saved(int key) { Opened(key); }

private:
    bool m_card;
    std::optional<qint64> m_stamp;
};
