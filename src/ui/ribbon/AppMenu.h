#pragma once

#include <QFrame>
#include <utility>
#include <vector>

class QAction;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;

// The ribbon's "File" menu: a column of large entries and two buttons at its foot.
class AppMenu : public QFrame
{
    Q_OBJECT
public:
    explicit AppMenu(QWidget* parent = nullptr);

    void addCommand(QAction* command);
    void addSeparator();
    void addFooterCommand(QAction* command);
    // Opens below the given widget.
    void popup(QWidget* below);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The panel, its foot and its lines in the colours of the theme in use.
    void applyColours();
    QToolButton* makeButton(QAction* command, bool large);
    // Gives every entry a letter to reach it by; inside the open menu the letter alone chooses it.
    void updateMnemonics();

    std::vector<std::pair<QToolButton*, QAction*>> m_buttons; // in the order shown, foot last

    QVBoxLayout* m_entries;
    QHBoxLayout* m_footer;
    QFrame* m_footerBox;
    std::vector<QFrame*> m_lines;
};
