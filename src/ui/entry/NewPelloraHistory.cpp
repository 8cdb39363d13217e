// The entry editor's history section: the earlier passwords of a stored entry, one of which can be
// taken back into the password box.
#include "ui/entry/EntryHistoryPage.h"
#include "ui/entry/NewPelloraForm.h"
#include "ui/entry/OneTimeCodeField.h"

#include <initializer_list>

void TNewPellora_frm::SetUpHistory()
{
    m_history = new TEntryHistoryPage(this);
    m_history->setObjectName(QStringLiteral("pHistory"));
    // Between the fields and the report line; only stored entries have a history.
    layoutMain->insertWidget(layoutMain->indexOf(pInfo), m_history);
    m_history->setVisible(false);
    connect(m_history, &TEntryHistoryPage::passwordTakenBack, this, &TNewPellora_frm::PasswordTakenBack);
    connect(bePassword, &QLineEdit::textChanged, m_history, &TEntryHistoryPage::SetCurrentPassword);
    // After the one-time code, before OK.
    QWidget* previous = OneTimeCode()->bRemoveOneTimeCode;
    for (QWidget* next : std::initializer_list<QWidget*>{m_history->bHistory, m_history->gridHistory,
                                                         m_history->bShowHistory, m_history->bCopyHistory,
                                                         m_history->bUseHistory, m_history->bDeleteHistory}) {
        setTabOrder(previous, next);
        previous = next;
    }
}

void TNewPellora_frm::LoadHistory(int PelloraIndex)
{
    m_history->Load(PelloraIndex);
    m_history->SetCurrentPassword(bePassword->text());
    m_history->setVisible(m_history->RowCount() > 0);
}

void TNewPellora_frm::ShowHistory()
{
    if (m_history->isHidden())
        return;
    m_history->ShowHistory();
}

void TNewPellora_frm::PasswordTakenBack(const QString& password, int listNr)
{
    // Saved like any change of password (a new history row); the row it came from does not count
    // as an earlier use of it.
    m_takenBackFrom = listNr;
    m_takenBackPassword = password;
    bePassword->setText(password);
    bePassword->setFocus();
}
