#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

// F6 and Shift+F6 move the keyboard focus from one region of a window to the next or previous one
// (ribbon, list, find panel, details panel), as desktop programs do. A region gets the focus back
// where it last had it, else on its first control that takes focus by Tab; hidden regions and regions
// without such a control are passed over.
class FocusCycle : public QObject
{
    Q_OBJECT
public:
    // Installs F6 and Shift+F6 on the window.
    explicit FocusCycle(QWidget* window);

    void addRegion(QWidget* region);

    // Both return false when no region can take the focus.
    bool next();
    bool previous();
    // The region holding the focus, or -1.
    int currentRegion() const;
    // The widget a region would give the focus to, or nullptr.
    QWidget* focusTarget(int region) const;

private:
    bool move(int step);
    void focusChanged(QWidget* old, QWidget* now);

    QWidget* m_window;
    struct Region
    {
        QPointer<QWidget> widget;
        QPointer<QWidget> last;
    };
    std::vector<Region> m_regions;
};
