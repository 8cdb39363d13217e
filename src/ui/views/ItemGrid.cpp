#include "ui/views/ItemGrid.h"

#include "app/Language.h"
#include "ui/views/FindPanel.h"
#include "ui/views/ItemGridView.h"
#include "ui/views/ViewColumns.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

TItemGrid::TItemGrid(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cxgPellora"));
    LevelTabs = new QTabBar(this);
    LevelTabs->setObjectName(QStringLiteral("cxgPelloraLevels"));
    LevelTabs->setDocumentMode(true);
    LevelTabs->setExpanding(false);
    LevelTabs->setDrawBase(false);
    // Both lists' captions stay whole: at the window's smallest size (touch mode, German) scroll
    // arrows cut the second one.
    LevelTabs->setUsesScrollButtons(false);
    LevelTabs->setElideMode(Qt::ElideNone);
    // Captions come with TranslateForm.
    LevelTabs->addTab(QString());
    LevelTabs->addTab(QString());
    // Reached by Tab, and the arrows switch the list, so that the cards need no mouse; a click
    // leaves the focus in the list.
    LevelTabs->setFocusPolicy(Qt::TabFocus);

    cxgPelloraDBTableView1 = new ItemGridView(QStringLiteral("cxgPelloraDBTableView1"), PasswordViewColumns(),
                                              QStringLiteral("TITLE"), this);
    cxgPelloraDBTableView2 = new ItemGridView(QStringLiteral("cxgPelloraDBTableView2"), CardViewColumns(),
                                              QStringLiteral("NAME"), this);
    // The card list always has its odd rows shaded.
    cxgPelloraDBTableView2->setAlternatingRowColors(true);

    m_stack = new QStackedWidget(this);
    FindPanel1 = new FindPanel(this);
    FindPanel1->setObjectName(QStringLiteral("FindPanel1"));
    FindPanel2 = new FindPanel(this);
    FindPanel2->setObjectName(QStringLiteral("FindPanel2"));
    for (int level : {Passwords, CreditCards}) {
        auto* page = new QWidget(m_stack);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->setSpacing(0);
        auto* findRow = new QVBoxLayout;
        findRow->setContentsMargins(4, 4, 4, 4);
        findRow->addWidget(findPanel(level));
        pageLayout->addLayout(findRow);
        pageLayout->addWidget(view(level), 1);
        m_stack->addWidget(page);
        ItemGridView* levelView = view(level);
        connect(findPanel(level), &QLineEdit::textChanged, levelView, &ItemGridView::setFindText);
        connect(findPanel(level), &FindPanel::leaveDown, levelView, [levelView] { levelView->setFocus(); });
    }
    setTabOrder(FindPanel1, cxgPelloraDBTableView1);
    setTabOrder(FindPanel2, cxgPelloraDBTableView2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(LevelTabs);
    layout->addWidget(m_stack, 1);

    connect(LevelTabs, &QTabBar::currentChanged, this, [this](int level) {
        if (level < 0 || level == m_level)
            return;
        const int previous = m_level;
        m_level = level;
        m_stack->setCurrentIndex(level);
        Q_EMIT focusedViewChanged(previous, level);
    });
}

ItemGridView* TItemGrid::view(int level) const
{
    return level == CreditCards ? cxgPelloraDBTableView2 : cxgPelloraDBTableView1;
}

FindPanel* TItemGrid::findPanel(int level) const
{
    return level == CreditCards ? FindPanel2 : FindPanel1;
}

void TItemGrid::focusFindPanel()
{
    findPanel(m_level)->setFocus(Qt::ShortcutFocusReason);
    findPanel(m_level)->selectAll();
}

void TItemGrid::clearFindPanels()
{
    FindPanel1->clear();
    FindPanel2->clear();
}

ItemGridView* TItemGrid::focusedView() const
{
    return view(m_level);
}

int TItemGrid::focusedLevel() const
{
    return m_level;
}

void TItemGrid::setFocusedLevel(int level)
{
    LevelTabs->setCurrentIndex(level);
}

void TItemGrid::setLevelTabsVisible(bool visible)
{
    LevelTabs->setVisible(visible);
}

void TItemGrid::setOddRowColor(bool passwordsView)
{
    cxgPelloraDBTableView1->setAlternatingRowColors(passwordsView);
}

void TItemGrid::TranslateForm()
{
    LevelTabs->setTabText(Passwords, GetLangText(226));
    LevelTabs->setTabText(CreditCards, GetLangText(227));
    cxgPelloraDBTableView1->TranslateForm();
    cxgPelloraDBTableView2->TranslateForm();
    // A screen reader names each list as its tab does.
    cxgPelloraDBTableView1->setAccessibleName(GetLangText(226));
    cxgPelloraDBTableView2->setAccessibleName(GetLangText(227));
    FindPanel1->TranslateForm();
    FindPanel2->TranslateForm();
}

QSize TItemGrid::minimumSizeHint() const
{
    // Never narrower than both lists' captions (German in touch mode is wider than the 160 pixels
    // that are enough otherwise).
    const QSize hint = QWidget::minimumSizeHint();
    return QSize(qMax(160, LevelTabs->sizeHint().width()), hint.height());
}
