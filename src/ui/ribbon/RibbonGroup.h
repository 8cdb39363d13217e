#pragma once

#include <QToolButton>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;

// A large ribbon button: 32-pixel icon over a caption of up to two lines.
class RibbonButton : public QToolButton
{
    Q_OBJECT
public:
    explicit RibbonButton(QAction* action, QWidget* parent = nullptr);
    // Splits a caption at the blank nearest its middle when it is too wide for one line.
    static QString WrapCaption(const QString& caption, const QFontMetrics& metrics, int maxWidth);

protected:
    void actionEvent(QActionEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateCaption();
};

// A group of large buttons on the ribbon with its caption below them. A group that does not fit
// folds into one button whose menu holds its commands.
class RibbonGroup : public QWidget
{
    Q_OBJECT
public:
    RibbonGroup(const QString& name, QWidget* parent = nullptr);

    RibbonButton* addAction(QAction* action, QMenu* dropDown = nullptr);
    void setCaption(const QString& caption);
    QString caption() const;
    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return m_collapsed; }
    int expandedWidth() const;
    QList<QAction*> commands() const { return m_commands; }

private:
    QHBoxLayout* m_buttons;
    QLabel* m_caption;
    QToolButton* m_collapsedButton;
    QMenu* m_collapsedMenu;
    QList<RibbonButton*> m_largeButtons;
    QList<QAction*> m_commands;
    bool m_collapsed = false;
};
