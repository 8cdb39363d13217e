/*
 * Shows an entry's password history in a two-column tree and acts on the current row. Load reads
 * the rows by key, and fill rebuilds the tree, masking each row whose list number is not in the
 * shown set. SetCurrentPassword records the editor's password, which drives the caption's count
 * and whether Use is allowed. The buttons and the Delete key act through currentRow, which indexes
 * the vector by the tree's current row, so the tree and the vector must keep the same order.
 */
#include "ui/entry/EntryHistoryPage.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "db/DbError.h"
#include "db/DecryptionCache.h"
#include "db/ItemDelete.h"
#include "db/ListDefinition.h"
#include "ui/common/GuiGlobals.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>

namespace {

QString shortDate(const QDate& date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

} // namespace

TEntryHistoryPage::TEntryHistoryPage(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    gridHistory->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    gridHistory->header()->setStretchLastSection(true);
    // The filter turns the Delete key on the tree into bDeleteHistoryClick.
    gridHistory->installEventFilter(this);
    pHistoryBody->setVisible(false);
    connect(bHistory, &QToolButton::toggled, this, &TEntryHistoryPage::SetExpanded);
    connect(gridHistory, &QTreeWidget::currentItemChanged, this, &TEntryHistoryPage::updateButtons);
    connect(bShowHistory, &QPushButton::clicked, this, &TEntryHistoryPage::bShowHistoryClick);
    connect(bCopyHistory, &QPushButton::clicked, this, &TEntryHistoryPage::bCopyHistoryClick);
    connect(bUseHistory, &QPushButton::clicked, this, &TEntryHistoryPage::bUseHistoryClick);
    connect(bDeleteHistory, &QPushButton::clicked, this, &TEntryHistoryPage::bDeleteHistoryClick);
    TranslateForm();
    updateButtons();
}

void TEntryHistoryPage::Forget()
{
    gridHistory->clear();
    // Each held password goes through WipeText before the containers are cleared.
    for (HistoryRow& row : m_rows)
        WipeText(row.pass);
    m_rows.clear();
    m_shown.clear();
    WipeText(m_current);
    m_current.clear();
}

void TEntryHistoryPage::SetExpanded(bool expanded)
{
    // Blocking the button's signals stops setChecked from calling SetExpanded again through the
    // toggled connection.
    const QSignalBlocker block(bHistory);
    bHistory->setChecked(expanded);
    bHistory->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    pHistoryBody->setVisible(expanded);
}

void TEntryHistoryPage::ShowHistory()
{
    SetExpanded(true);
    gridHistory->setFocus();
}

void TEntryHistoryPage::updateCaption()
{
    // "History (2 older passwords)": what the section holds, also while it is closed.
    const int older = OlderPasswords();
    bHistory->setText(GetLangText(733) + QStringLiteral(" (") + GetLangTextCount(736, 735, older) +
                      QLatin1Char(')'));
}

void TEntryHistoryPage::TranslateForm()
{
    gridHistory->setHeaderLabels({GetLangText(743), GetLangText(27)});
    bCopyHistory->setText(GetLangText(38));
    bUseHistory->setText(GetLangText(737));
    bDeleteHistory->setText(GetLangText(744));
    updateCaption();
    updateButtons();
}

bool TEntryHistoryPage::Load(int pelloraIndex)
{
    m_key = pelloraIndex;
    // Each load starts fully masked. On a database error the rows are emptied, and fill still
    // runs, so the previous entry's rows leave the tree.
    m_shown.clear();
    bool loaded = true;
    try {
        m_rows = ReadPasswordHistory(pelloraIndex);
    } catch (const DbError&) {
        m_rows.clear();
        loaded = false;
    }
    fill();
    return loaded;
}

void TEntryHistoryPage::SetCurrentPassword(const QString& password)
{
    m_current = password;
    updateCaption();
    updateButtons();
}

int TEntryHistoryPage::OlderPasswords() const
{
    int older = 0;
    for (const HistoryRow& row : m_rows)
        older += row.pass != m_current ? 1 : 0;
    return older;
}

void TEntryHistoryPage::fill()
{
    // The current row index is kept across the rebuild and clamped to the new range. With row 4
    // current and three rows left, row 2 becomes current; with no row current (-1), row 0 does.
    const int current = gridHistory->currentIndex().row();
    gridHistory->clear();
    for (const HistoryRow& row : m_rows) {
        auto* item = new QTreeWidgetItem(gridHistory);
        item->setText(0, shortDate(row.modifiedDate));
        item->setText(1, m_shown.contains(row.listNr) ? row.pass : MaskText());
    }
    if (!m_rows.empty())
        gridHistory->setCurrentItem(gridHistory->topLevelItem(qBound(0, current, int(m_rows.size()) - 1)));
    updateCaption();
    updateButtons();
}

const HistoryRow* TEntryHistoryPage::currentRow() const
{
    const int row = gridHistory->currentIndex().row();
    return row >= 0 && row < int(m_rows.size()) ? &m_rows[size_t(row)] : nullptr;
}

void TEntryHistoryPage::updateButtons()
{
    const HistoryRow* row = currentRow();
    bShowHistory->setText(GetLangText(row && m_shown.contains(row->listNr) ? 35 : 34));
    for (QPushButton* button : {bShowHistory, bCopyHistory, bDeleteHistory})
        button->setEnabled(row != nullptr);
    // The password the box holds already cannot be taken back again.
    bUseHistory->setEnabled(row && row->pass != m_current);
}

void TEntryHistoryPage::bShowHistoryClick()
{
    const HistoryRow* row = currentRow();
    if (!row)
        return;
    if (m_shown.contains(row->listNr))
        m_shown.remove(row->listNr);
    else
        m_shown.insert(row->listNr);
    // Only the current item's text changes; the vector is not touched, so row stays valid.
    gridHistory->currentItem()->setText(1, m_shown.contains(row->listNr) ? row->pass : MaskText());
    updateButtons();
}

void TEntryHistoryPage::bCopyHistoryClick()
{
    if (const HistoryRow* row = currentRow())
        CopyToClipboard(row->pass);
}

void TEntryHistoryPage::bUseHistoryClick()
{
    const HistoryRow* row = currentRow();
    // The test matching Use's enabled state is repeated because the method is public and can be
    // called directly.
    if (row && row->pass != m_current)
        Q_EMIT passwordTakenBack(row->pass, row->listNr);
}

void TEntryHistoryPage::bDeleteHistoryClick()
{
    const HistoryRow* row = currentRow();
    // Nothing is removed unless the user confirms. A database error shows its message and leaves
    // the rows and the tree unchanged.
    if (!row || !AskYesNo(GetLangTextFmt(738, shortDate(row->modifiedDate))))
        return;
    try {
        DeleteHistoryRow(m_key, row->listNr);
    } catch (const DbError& error) {
        ShowError(error.message());
        return;
    }
    // The list number is taken out of the shown set before the erase, which makes row dangle; the
    // pointer's offset from data() gives the index to erase.
    m_shown.remove(row->listNr);
    m_rows.erase(m_rows.begin() + (row - m_rows.data()));
    fill();
    Q_EMIT historyChanged();
}

bool TEntryHistoryPage::eventFilter(QObject* watched, QEvent* event)
{
    // Delete in the list deletes the row, as in the main window's grid.
    if (watched == gridHistory && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        bDeleteHistoryClick();
        // The key is consumed whether or not a row was deleted, so Delete never reaches the tree
        // itself.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
