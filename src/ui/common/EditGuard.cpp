/*
 * Compares a row's change stamp read when an editor opened it with one read just before saving,
 * and turns the difference into an Outcome. It asks the user through the conflict dialog or a
 * yes/no question.
 */
#include "ui/common/EditGuard.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "db/ChangeStamp.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "ui/common/DialogRunner.h"
#include "ui/dialogs/EditConflictForm.h"

void TEditGuard::Opened(int key)
{
    m_stamp.reset();
    // Without a connection, or for a new item with a negative key, no stamp is kept, so BeforeSave
    // lets the save pass.
    if (!dm1 || !dm1->MainConnection.connected() || key < 0)
        return;
    try {
        m_stamp = ReadRowStamp(dm1->MainConnection, m_card, key);
    } catch (const DbError&) {
    }
}

TEditGuard::Outcome TEditGuard::BeforeSave(int key, QWidget* parent) const
{
    if (!m_stamp || key < 0 || !dm1)
        return Outcome::Save;
    const std::optional<qint64> now = ReadRowStamp(dm1->MainConnection, m_card, key);
    // No stamp now means the row is gone; Yes saves the edits as a new item.
    if (!now)
        return AskYesNo(GetLangText(m_card ? 877 : 874)) ? Outcome::SaveAsNew : Outcome::Stay;
    if (*now == *m_stamp)
        return Outcome::Save;
    TEditConflict_frm question(m_card, parent);
    switch (RunModal(question)) {
    case TEditConflict_frm::KeepMine:
        return Outcome::KeepMine;
    case TEditConflict_frm::TakeTheirs:
        return Outcome::TakeTheirs;
    default:
        return Outcome::Stay;
    }
}
