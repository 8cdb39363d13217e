// The order and the find filter of a list view over many rows: the view's rows always equal what a
// plain search of the shown texts over the sorted rows gives, however the find text grows or shrinks.
#include "TestEnv.h"
#include "app/Settings.h"
#include "db/ItemListModel.h"
#include "security/FieldCipher.h"
#include "ui/views/GroupRowsModel.h"
#include "ui/views/ItemGridView.h"
#include "ui/views/ItemListProxy.h"
#include "ui/views/ViewColumns.h"

#include <QCollator>
#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

const QString kKey = QStringLiteral("database key of the view test");
const QStringList kShown{QStringLiteral("TITLE"), QStringLiteral("USERNAME_CALC"),
                         QStringLiteral("PASS_CALC"), QStringLiteral("GROUPNAME")};

// 300 entries whose titles, user names and groups mix letter cases, digits and accents.
RowSet ManyEntries()
{
    RowSet rows;
    rows.columns =
        QStringList{QStringLiteral("PELLORAINDEX"), QStringLiteral("TITLE"), QStringLiteral("USERNAME"),
                    QStringLiteral("PASS"), QStringLiteral("GROUPNAME")};
    const QStringList words{QStringLiteral("Bank"),  QStringLiteral("mail"), QStringLiteral("ÉCOLE"),
                            QStringLiteral("école"), QStringLiteral("Shop"), QStringLiteral("straße")};
    for (int i = 0; i < 300; ++i) {
        const QString title = words[(i * 7) % words.size()] + QStringLiteral(" %1").arg((i * 37) % 300);
        const QString user = QStringLiteral("User%1@%2.org").arg(i % 50).arg(words[i % words.size()]);
        rows.rows.push_back({i, title, EncryptText(user, kKey),
                             EncryptText(QStringLiteral("pw%1").arg(i), kKey),
                             QStringLiteral("Group %1").arg(i % 7)});
    }
    return rows;
}

class ListViewOrder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteSettingInt(QStringLiteral("PassVisible"), QString(), 1);
        entries = ManyEntries();
        list = std::make_unique<ItemListModel>(EntryListDefinition());
        list->setLoader([this](const QStringList&) { return entries; });
        view = std::make_unique<ItemGridView>(QStringLiteral("view"), PasswordViewColumns(),
                                              QStringLiteral("TITLE"));
        view->setListModel(list.get());
        list->open(kKey);
        while (list->isLoading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        list->waitForDecryption();
        QCoreApplication::processEvents();
    }

    // The list rows the view shows, in its order.
    std::vector<int> shownRows() const
    {
        std::vector<int> rows;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            rows.push_back(view->listRow(view->model()->index(row, 0)));
        return rows;
    }

    // The rows a plain search gives, in the order of the view without a find text.
    std::vector<int> expectedRows(const std::vector<int>& order, const QString& find) const
    {
        std::vector<int> rows;
        for (int row : order) {
            bool found = find.isEmpty();
            for (const QString& column : kShown)
                found = found || list->text(row, column).contains(find, Qt::CaseInsensitive);
            if (found)
                rows.push_back(row);
        }
        return rows;
    }

    RowSet entries;
    std::unique_ptr<ItemListModel> list;
    std::unique_ptr<ItemGridView> view;
};

TEST_F(ListViewOrder, AGrowingOrShrinkingFindTextShowsWhatAFreshSearchShows)
{
    const std::vector<int> order = shownRows();
    ASSERT_EQ(order.size(), 300u);
    // Typing, deleting and typing other text, with case and accents the search folds.
    for (const QString& find :
         {QStringLiteral("e"), QStringLiteral("éc"), QStringLiteral("ÉCO"), QStringLiteral("éc"),
          QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("123"), QStringLiteral("2"),
          QStringLiteral("STRASSE"), QStringLiteral("straße 1"), QStringLiteral("user4"),
          QStringLiteral("user4@"), QStringLiteral("PW29"), QStringLiteral("group 3"), QStringLiteral("zzz"),
          QString()}) {
        view->setFindText(find);
        EXPECT_EQ(shownRows(), expectedRows(order, find)) << find.toStdString();
    }
}

TEST_F(ListViewOrder, SortingByADecryptedColumnFollowsTheCollationAndKeepsPinnedRowsOnTop)
{
    const int userColumn = view->columnOf(QStringLiteral("USERNAME_CALC"));
    view->sortProxy()->setPin(view->model()->index(5, 0), ItemSortProxy::PinnedTop);
    const int pinned = view->listRow(view->model()->index(0, 0));
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        view->sortByColumn(userColumn, order);
        const std::vector<int> rows = shownRows();
        ASSERT_EQ(rows.size(), 300u);
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(true);
        EXPECT_EQ(rows.front(), pinned);
        for (size_t i = 2; i < rows.size(); ++i) {
            const QModelIndex a = view->model()->index(int(i - 1), userColumn);
            const QModelIndex b = view->model()->index(int(i), userColumn);
            const int compared = collator.compare(a.data().toString(), b.data().toString());
            EXPECT_TRUE(order == Qt::AscendingOrder ? compared <= 0 : compared >= 0) << i;
            // Equal names keep the order of the list.
            if (compared == 0) {
                EXPECT_LT(rows[i - 1], rows[i]);
            }
        }
    }
    // A find text keeps the order and the pin.
    view->setFindText(QStringLiteral("user1"));
    const std::vector<int> found = shownRows();
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found, expectedRows(std::vector<int>(found), QStringLiteral("user1")));
}

} // namespace

namespace {

// What a grouped view shows: each row as its group title or its list row.
QStringList GroupedRows(const ItemGridView& view)
{
    QStringList rows;
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        rows << (view.isGroupRow(row) ? view.groupModel()->groupTitle(row)
                                      : QString::number(view.listRow(view.model()->index(row, 0))));
    }
    return rows;
}

} // namespace

TEST(GroupedViewWhileLoading, PagesJoinTheirGroupsWithoutAResetAndTheFocusedRowStays)
{
    WriteSettingInt(QStringLiteral("PassVisible"), QString(), 1);
    const RowSet entries = ManyEntries();
    ItemListModel list(EntryListDefinition());
    // The pages come only when the test lets them, so that it can act between them.
    std::atomic<int> allowed{0};
    list.setBackgroundLoader([&]() -> ItemListModel::BackgroundLoader {
        return [&](const QStringList&, const ItemListModel::RowSink& sink) {
            for (size_t i = 0; i < entries.rows.size(); ++i) {
                while (int(i) >= allowed.load())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                sink(entries.columns, QVariantList(entries.rows[i]));
            }
            return entries.columns;
        };
    });
    list.setPageSize(7);
    ItemGridView view(QStringLiteral("view"), PasswordViewColumns(), QStringLiteral("TITLE"));
    view.setListModel(&list);
    view.setGroupBy(QStringLiteral("GROUPNAME"));
    allowed.store(20);
    list.open(kKey);
    // The first page is in; a row of it gets the focus.
    ASSERT_TRUE(list.isLoading());
    ASSERT_GT(view.model()->rowCount(), 1);
    ASSERT_TRUE(view.focusListRow(3));
    int resets = 0;
    QObject::connect(view.groupModel(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    allowed.store(int(entries.rows.size()));
    while (list.isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    list.waitForDecryption();
    QCoreApplication::processEvents();
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(view.currentListRow(), 3);
    ASSERT_EQ(list.rowCount(), 300);
    // The groups are those of the whole list grouped at once, each group row across every column.
    const QStringList grown = GroupedRows(view);
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        if (view.isGroupRow(row)) {
            EXPECT_EQ(view.columnSpan(row, 0), view.model()->columnCount()) << row;
        }
    }
    view.setGroupBy(QString());
    view.setGroupBy(QStringLiteral("GROUPNAME"));
    EXPECT_EQ(grown, GroupedRows(view));
    EXPECT_EQ(grown.size(), 300 + 7);
}
