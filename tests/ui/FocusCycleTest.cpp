// F6 and Shift+F6 between the regions of a window.
#include "ui/common/FocusCycle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Tests a focus cycle that moves between regions of a window with F6, or backwards with Shift+F6.
// The fixture builds one window with five regions in a row, in this order: a ribbon with two
// buttons, a tree view, a find panel with a line edit, a panel holding only a label, and a details
// panel with a button. It registers them with the cycle in the same order and starts with focus in
// the tree view. The tests check the visiting order with wrap-around, that a region gets back the
// control it last had focused, that hidden, disabled and control-less regions are passed over, and
// that the cycle reports failure when there is nowhere else to go.
class FocusCycleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Every widget ends up owned by the window through its layouts, and the window is a
        // fixture member, so nothing here is deleted by hand.
        auto* layout = new QHBoxLayout(&window);
        ribbon = new QWidget;
        auto* ribbonLayout = new QHBoxLayout(ribbon);
        newButton = new QPushButton(QStringLiteral("New"));
        editButton = new QPushButton(QStringLiteral("Edit"));
        ribbonLayout->addWidget(newButton);
        ribbonLayout->addWidget(editButton);
        list = new QTreeView;
        findPanel = new QWidget;
        auto* findLayout = new QHBoxLayout(findPanel);
        findEdit = new QLineEdit;
        findLayout->addWidget(findEdit);
        labelsOnly = new QWidget;
        (new QHBoxLayout(labelsOnly))->addWidget(new QLabel(QStringLiteral("no control")));
        details = new QWidget;
        auto* detailsLayout = new QHBoxLayout(details);
        copyButton = new QPushButton(QStringLiteral("Copy"));
        detailsLayout->addWidget(copyButton);
        for (QWidget* w : std::initializer_list<QWidget*>{ribbon, list, findPanel, labelsOnly, details})
            layout->addWidget(w);
        cycle = new FocusCycle(&window);
        // Registration order sets region numbers 0 to 4, and F6 follows that order.
        for (QWidget* w : std::initializer_list<QWidget*>{ribbon, list, findPanel, labelsOnly, details})
            cycle->addRegion(w);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        // Focus starts in region 1, which the first test asserts before pressing anything.
        list->setFocus();
    }

    void press(Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The key goes to the focused widget, or to the window when nothing has focus, so F6
        // reaches the cycle either way.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_F6,
                        modifiers);
    }

    QWidget window;
    QWidget* ribbon = nullptr;
    QPushButton* newButton = nullptr;
    QPushButton* editButton = nullptr;
    QTreeView* list = nullptr;
    QWidget* findPanel = nullptr;
    QLineEdit* findEdit = nullptr;
    QWidget* labelsOnly = nullptr;
    QWidget* details = nullptr;
    QPushButton* copyButton = nullptr;
    FocusCycle* cycle = nullptr;
};

TEST_F(FocusCycleTest, F6VisitsEachRegionInTurnAndWrapsAround)
{
    ASSERT_EQ(QApplication::focusWidget(), list);
    press();
    EXPECT_EQ(QApplication::focusWidget(), findEdit);
    press();
    EXPECT_EQ(QApplication::focusWidget(), copyButton) << "a region without a control is passed over";
    press();
    EXPECT_EQ(QApplication::focusWidget(), newButton) << "wraps to the first region";
    press(Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), copyButton) << "Shift+F6 goes back";
    press(Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), findEdit);
}

TEST_F(FocusCycleTest, RegionGetsTheFocusBackWhereItHadIt)
{
    // Focus moves to the second ribbon button, so returning to region 0 must restore that button
    // rather than the first one.
    editButton->setFocus();
    press();
    EXPECT_EQ(QApplication::focusWidget(), list);
    press(Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), editButton);
}

TEST_F(FocusCycleTest, HiddenAndDisabledRegionsArePassedOver)
{
    findPanel->hide();
    details->setEnabled(false);
    press();
    EXPECT_EQ(QApplication::focusWidget(), newButton);
    EXPECT_EQ(cycle->currentRegion(), 0);
    press();
    EXPECT_EQ(QApplication::focusWidget(), list);
}

TEST_F(FocusCycleTest, NothingToFocusLeavesTheFocusWhereItIs)
{
    // Only the tree view, which holds focus now, and the label-only panel are left, so no other
    // region can take focus.
    for (QWidget* w : std::initializer_list<QWidget*>{ribbon, findPanel, details})
        w->hide();
    EXPECT_FALSE(cycle->next());
    EXPECT_EQ(QApplication::focusWidget(), list);
}

} // namespace
