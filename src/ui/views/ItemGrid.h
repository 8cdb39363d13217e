#pragma once

#include <QWidget>

class FindPanel;
class ItemGridView;
class QStackedWidget;
class QTabBar;

// The grid area: the level tabs "Passwords" and "Credit Cards" above the view of each level, each
// view with its find panel above the rows.
class TItemGrid : public QWidget
{
    Q_OBJECT
public:
    QSize minimumSizeHint() const override;
    enum Level
    {
        Passwords = 0,
        CreditCards = 1
    };

    explicit TItemGrid(QWidget* parent = nullptr);

    ItemGridView* cxgPelloraDBTableView1 = nullptr; // password entries
    ItemGridView* cxgPelloraDBTableView2 = nullptr; // credit cards
    QTabBar* LevelTabs = nullptr;
    FindPanel* FindPanel1 = nullptr; // above the password entries
    FindPanel* FindPanel2 = nullptr; // above the credit cards

    ItemGridView* view(int level) const;
    FindPanel* findPanel(int level) const;
    // Instant Search: the focus goes into the focused view's find panel.
    void focusFindPanel();
    // Empties both find panels (and so their filters).
    void clearFindPanels();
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
