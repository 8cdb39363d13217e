#pragma once

#include <QWidget>

class ItemGridView;
class QStackedWidget;
class QTabBar;

// The grid area: the level tabs "Passwords" and "Credit Cards" above the view of each level.
class TItemGrid : public QWidget
{
    Q_OBJECT
public:
    enum Level
    {
        Passwords = 0,
        CreditCards = 1
    };

    explicit TItemGrid(QWidget* parent = nullptr);

    ItemGridView* cxgPelloraDBTableView1 = nullptr; // password entries
    ItemGridView* cxgPelloraDBTableView2 = nullptr; // credit cards
    QTabBar* LevelTabs = nullptr;

    ItemGridView* view(int level) const;
    ItemGridView* focusedView() const;
    int focusedLevel() const;
    void setFocusedLevel(int level);
    // HideCreditCards: without the tabs the user cannot switch levels.
    void setLevelTabsVisible(bool visible);
    void setOddRowColor(bool passwordsView);
    void TranslateForm();

Q_SIGNALS:
    void focusedViewChanged(int previousLevel, int level);

private:
    QStackedWidget* m_stack = nullptr;
    int m_level = Passwords;
};
