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
    // The widest a caption line may be before it is split at a blank.
    void setCaptionWidth(int maxWidth);
    // Splits a caption at the blank nearest its middle when it is too wide for one line.
    static QString WrapCaption(const QString& caption, const QFontMetrics& metrics, int maxWidth);
    // While a drop-down menu is open the button gets no leave event: once it closes, a button the
    // pointer has left drops its highlight.
    static void DropHighlightAfterMenu(QToolButton* button, QMenu* menu);
    QSize sizeHint() const override;
    void updateCaption();

protected:
    void actionEvent(QActionEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int m_captionWidth;
};

// A group of large buttons on the ribbon with its caption below them. A group that does not fit
// folds into one button whose menu holds its commands.
class RibbonGroup : public QWidget
{
    Q_OBJECT
public:
    // How tightly the buttons are packed when the ribbon is short of room: first the captions of the
    // wide buttons fold onto two lines, then the margins shrink; only then does a group fold.
    enum Density
    {
        Normal,
        FoldedCaptions,
        Tight
    };

    RibbonGroup(const QString& name, QWidget* parent = nullptr);

    RibbonButton* addAction(QAction* action, QMenu* dropDown = nullptr);
    void setCaption(const QString& caption);
    QString caption() const;
    void setDensity(Density density);
    Density density() const { return m_density; }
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
    Density m_density = Normal;
    bool m_collapsed = false;
};
