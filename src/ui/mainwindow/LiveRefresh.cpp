#include "ui/mainwindow/LiveRefresh.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/ItemListModel.h"
#include "security/MasterKey.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"

#include <QItemSelection>
#include <QItemSelectionModel>
#include <QPointer>
#include <QScrollBar>
#include <memory>

namespace {

// What the user sees of a list, by item keys, so that it survives a new reading of the rows.
struct ViewState
{
    int focusedKey = -1;
    int focusedRow = -1;
    QList<int> selectedKeys;
    int vertical = 0;
    int horizontal = 0;
};

ViewState captureState(const ItemGridView& view, const ItemListModel& list)
{
    ViewState state;
    state.focusedRow = view.currentListRow();
    state.focusedKey = state.focusedRow >= 0 ? list.key(state.focusedRow) : -1;
    for (int row : view.selectedListRows())
        state.selectedKeys << list.key(row);
    state.vertical = view.verticalScrollBar()->value();
    state.horizontal = view.horizontalScrollBar()->value();
    return state;
}

void restoreScroll(ItemGridView& view, const ViewState& state)
{
    view.verticalScrollBar()->setValue(state.vertical);
    view.horizontalScrollBar()->setValue(state.horizontal);
}

void restoreSelection(ItemGridView& view, const ItemListModel& list, const ViewState& state)
{
    QItemSelection selection;
    for (int key : state.selectedKeys) {
        const QModelIndex shown = view.viewIndexOfListRow(list.rowOfKey(key));
        if (shown.isValid())
            selection.select(shown, shown);
    }
    if (!selection.isEmpty())
        view.selectionModel()->select(selection,
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void restoreState(ItemGridView& view, ItemListModel& list, const ViewState& state)
{
    // The focused item where it is now; when another program deleted it, the row that took its place.
    int focus = state.focusedKey >= 0 ? list.rowOfKey(state.focusedKey) : -1;
    if (focus < 0 && state.focusedRow >= 0 && list.rowCount() > 0)
        focus = qMin(state.focusedRow, list.rowCount() - 1);
    if (focus >= 0)
        view.focusListRowWhenFound(focus);
    restoreSelection(view, list, state);
    restoreScroll(view, state);
}

TLiveRefresh*& mainWatcher()
{
    static TLiveRefresh* watcher = nullptr;
    return watcher;
}

} // namespace

TLiveRefresh* LiveRefreshOfMainWindow()
{
    return mainWatcher();
}

TLiveRefresh::TLiveRefresh(TMainFormQV_frm& window) : QObject(&window), m_window(window)
{
    mainWatcher() = this;
    connect(this, &QObject::destroyed, [] { mainWatcher() = nullptr; });
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &TLiveRefresh::CheckNow);
}

void TLiveRefresh::Start()
{
    m_haveStamp = false;
    m_lost = false;
    m_listener.reset();
    if (!dm1 || !dm1->MainConnection.connected() || dm1->MainConnection.isLocal()) {
        m_timer.stop();
        return;
    }
    m_timer.start();
    if (!listen())
        CheckNow();
}

void TLiveRefresh::Stop()
{
    m_timer.stop();
    m_listener.reset();
    m_haveStamp = false;
}

bool TLiveRefresh::listen()
{
    m_listener.reset();
    try {
        if (!ChangeTriggersPresent(dm1->MainConnection))
            return false;
        // Runs on the client library's thread: it only posts the look to this one.
        m_listener = std::make_unique<ChangeListener>(dm1->MainConnection, [this] {
            QMetaObject::invokeMethod(this, &TLiveRefresh::CheckNow, Qt::QueuedConnection);
        });
        return true;
    } catch (const DbError&) {
        // No events from this server (a firewall before its event port, for example): the stamp.
        m_listener.reset();
        return false;
    }
}

void TLiveRefresh::CheckNow()
{
    // A password change, backup or restore owns the connection until it ends; a lock closes it. A
    // look posted by an event just before watching stopped finds nothing to do.
    if (!m_timer.isActive() || m_lost || m_asking || !dm1 || !Session::IsLoggedOn() || Session::IsBusy() ||
        !dm1->MainConnection.connected())
        return;
    if (!m_listener) {
        checkStamp();
        return;
    }
    try {
        if (!m_listener->listening()) {
            // The connection was made anew (a backup, a reconnect): what changed meanwhile shows now.
            if (!listen()) {
                checkStamp();
                return;
            }
            refreshChanged({true, true});
            return;
        }
        const ItemChanges changes = m_listener->take();
        // Events tell nothing of a server that went away: one round trip each look does.
        dm1->MainConnection.ping();
        refreshChanged(changes);
    } catch (const DbError& error) {
        if (error.isConnectionLost())
            OfferReconnect(error);
    }
}

void TLiveRefresh::refreshChanged(const ItemChanges& changes)
{
    if (changes.entries)
        refreshList(TItemGrid::Passwords);
    if (changes.cards)
        refreshList(TItemGrid::CreditCards);
}

void TLiveRefresh::checkStamp()
{
    ChangeStamp stamp;
    try {
        stamp = ReadChangeStamp(dm1->MainConnection);
    } catch (const DbError& error) {
        if (error.isConnectionLost())
            OfferReconnect(error);
        return;
    }
    const ChangeStamp before = m_stamp;
    const bool compare = m_haveStamp;
    m_stamp = stamp;
    m_haveStamp = true;
    if (!compare)
        return;
    try {
        ItemChanges changes;
        changes.entries = stamp.entriesDiffer(before);
        changes.cards = stamp.cardsDiffer(before);
        refreshChanged(changes);
    } catch (const DbError& error) {
        // The next reading tries again.
        m_haveStamp = false;
        if (error.isConnectionLost())
            OfferReconnect(error);
    }
}

void TLiveRefresh::refreshList(int level)
{
    ItemListModel* list = m_window.ListOf(level);
    if (!list->isOpen())
        return;
    ItemGridView* view = m_window.cxgPellora->view(level);
    const ViewState state = captureState(*view, *list);
    // The list keeps its select, so a filter stays in force; the find text stays with the view.
    list->open(GetDbKey());
    restoreState(*view, *list, state);
    // A find over decrypted columns shows a changed row once its values are decrypted again, and the
    // view then focuses its row anew: the selection and the scroll position are set again after that,
    // unless the user moved on meanwhile.
    QPointer<ItemGridView> guarded(view);
    QPointer<ItemListModel> rows(list);
    const auto again = [guarded, rows, state] {
        if (!guarded || !rows)
            return;
        const int row = guarded->currentListRow();
        if ((row >= 0 ? rows->key(row) : -1) != state.focusedKey)
            return;
        restoreSelection(*guarded, *rows, state);
        restoreScroll(*guarded, state);
    };
    if (!list->isDecryptionFinished()) {
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(list, &ItemListModel::decryptionFinished, this, [again, once] {
            QObject::disconnect(*once);
            again();
        });
    }
    // A decryption that ended before the connection tells the view through a queued call: after it.
    QTimer::singleShot(0, this, again);
    m_window.ListReloaded(level);
}

bool TLiveRefresh::OfferReconnect(const DbError& error)
{
    if (m_asking)
        return false;
    m_asking = true;
    m_lost = true;
    m_window.SetStatusText(1, GetLangText(867));
    QString reason = error.message();
    bool back = false;
    while (!back && AskYesNo(WithErrorDetails(GetLangText(866), reason))) {
        try {
            DbConnection& connection = dm1->MainConnection;
            connection.connect();
            connection.startTransaction();
            back = true;
        } catch (const DbError& again) {
            reason = again.message();
        }
    }
    m_asking = false;
    if (!back)
        return false;
    m_lost = false;
    m_haveStamp = false;
    m_window.SetStatusText(1, GetLangText(868));
    // The new attachment waits for events anew before the lists are read: nothing falls between.
    if (m_listener)
        listen();
    // What others changed meanwhile shows at once.
    for (int level : {TItemGrid::Passwords, TItemGrid::CreditCards}) {
        try {
            refreshList(level);
        } catch (const DbError&) {
        }
    }
    CheckNow();
    return true;
}
