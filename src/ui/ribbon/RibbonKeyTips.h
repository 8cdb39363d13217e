#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

class QLabel;
class QToolButton;
class QWidget;

// Key tips: Alt pressed and let go on its own in the ribbon's window puts a letter over every command
// the ribbon shows (the application button, the large buttons, the quick access toolbar, the tab row);
// typing the letter runs the command, as a click does. Esc, Alt again, a click or any other key takes
// the letters away. So every ribbon command is reachable without the mouse, in every language.
class RibbonKeyTips : public QObject
{
    Q_OBJECT
public:
    explicit RibbonKeyTips(QWidget* ribbon);

    bool isShown() const { return !m_tips.empty(); }
    void show();
    void hide();
    // The letter over a button while the tips are shown (empty for one without).
    QString tipOf(const QToolButton* button) const;
    // The buttons that get a tip, in their order on the ribbon.
    QList<QToolButton*> targets() const;

    // One key for each caption, each its own: the first letter of the caption that is still free, else
    // a later letter of it, else any free letter or digit. Digits go to the captions marked numbered.
    static QStringList AssignTips(const QStringList& captions, const QList<bool>& numbered);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inRibbonWindow(QObject* watched) const;
    void run(QToolButton* button);

    struct Tip
    {
        QPointer<QToolButton> button;
        QString key;
        QLabel* label;
    };
    QPointer<QWidget> m_ribbon;
    std::vector<Tip> m_tips;
    bool m_altAlone = false;
};
