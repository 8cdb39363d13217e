#pragma once

#include "db/ItemReaders.h"
#include "ui_EntryHistoryPage.h"

#include <QSet>
#include <QWidget>
#include <vector>

// The entry editor's history: the entry's earlier passwords, newest first, each masked until shown.
// A password can be copied, taken back into the editor's password box, or deleted from the history
// (after a question). The editor saves a taken-back password like any other change.
class TEntryHistoryPage : public QWidget, public Ui::EntryHistoryPage
{
    Q_OBJECT
public:
    explicit TEntryHistoryPage(QWidget* parent = nullptr);

    // Reads the history of this entry; false on a database error (the page then stays empty).
    bool Load(int pelloraIndex);
    // The password in the editor's box: its row cannot be taken back again.
    void SetCurrentPassword(const QString& password);
    int RowCount() const { return int(m_rows.size()); }
    // How many rows hold another password than the current one.
    int OlderPasswords() const;
    void TranslateForm();
    // Opens the section and puts the focus on the newest row (the details panel's link).
    void ShowHistory();
    void SetExpanded(bool expanded);
    // Wipes every password the page holds (the editor closes).
    void Forget();
    bool IsExpanded() const { return bHistory->isChecked(); }

    void bShowHistoryClick();
    void bCopyHistoryClick();
    void bUseHistoryClick();
    void bDeleteHistoryClick();

Q_SIGNALS:
    // "Use this password": the password of the history row with this number.
    void passwordTakenBack(const QString& password, int listNr);
    // A row was deleted.
    void historyChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();
    void updateCaption();
    void updateButtons();
    // The row of the current item; nullptr when none is current.
    const HistoryRow* currentRow() const;

    int m_key = -1;
    std::vector<HistoryRow> m_rows;
    QSet<int> m_shown; // list numbers of the rows shown in clear
    QString m_current;
};
