#pragma once

#include <QWidget>

class QAction;
class QHBoxLayout;
class QMenu;
class QToolButton;

// The quick access toolbar: small buttons for frequent commands, and a menu at its end where the
// user shows or hides each of them.
class QuickAccessBar : public QWidget
{
    Q_OBJECT
public:
    explicit QuickAccessBar(QWidget* parent = nullptr);
    // Tooltip of the button that opens the customize menu.
    void setCustomizeHint(const QString& text);

    void addCommand(QAction* command, bool shown);
    void setCommandShown(QAction* command, bool shown);
    bool isCommandShown(QAction* command) const;
    bool hasCommand(QAction* command) const;
    // The customise menu of the bar's end; the ribbon adds its own entries below the commands.
    QMenu* customizeMenu() const { return m_menu; }

Q_SIGNALS:
    void aboutToShowMenu();

private:
    struct Entry
    {
        QAction* command;
        QToolButton* button;
        QAction* toggle;
    };
    QHBoxLayout* m_layout;
    QToolButton* m_customize;
    QMenu* m_menu;
    QAction* m_commandsEnd;
    QList<Entry> m_entries;
};
