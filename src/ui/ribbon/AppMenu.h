#pragma once

#include <QFrame>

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

private:
    QToolButton* makeButton(QAction* command, bool large);

    QVBoxLayout* m_entries;
    QHBoxLayout* m_footer;
};
