/*
 * Cycles keyboard focus among the registered regions of one window on F6 and Shift+F6. Each region
 * keeps a guarded pointer to the widget in it that last had focus, updated from the
 * application-wide focusChanged signal. move walks the list circularly from the focused region,
 * and focusTarget picks the widget a candidate region gives focus to.
 */
#include "ui/common/FocusCycle.h"

#include <QApplication>
#include <QShortcut>

namespace {

// A widget counts only while shown, enabled and reachable by Tab; click-only focus policies are
// left out.
bool takesTabFocus(const QWidget* widget)
{
    return widget->isVisible() && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

} // namespace

FocusCycle::FocusCycle(QWidget* window) : QObject(window), m_window(window)
{
    auto* forward = new QShortcut(QKeySequence(Qt::Key_F6), window);
    forward->setContext(Qt::WindowShortcut);
    connect(forward, &QShortcut::activated, this, [this] { next(); });
    auto* backward = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), window);
    backward->setContext(Qt::WindowShortcut);
    connect(backward, &QShortcut::activated, this, [this] { previous(); });
    connect(qApp, &QApplication::focusChanged, this, &FocusCycle::focusChanged);
}

void FocusCycle::addRegion(QWidget* region)
{
    m_regions.push_back({region, nullptr});
}

int FocusCycle::currentRegion() const
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return -1;
    for (int i = 0; i < int(m_regions.size()); ++i) {
        const QWidget* region = m_regions[size_t(i)].widget;
        if (region && (region == focus || region->isAncestorOf(focus)))
            return i;
    }
    return -1;
}

QWidget* FocusCycle::focusTarget(int index) const
{
    if (index < 0 || index >= int(m_regions.size()))
        return nullptr;
    const Region& region = m_regions[size_t(index)];
    if (!region.widget || !region.widget->isVisible() || !region.widget->isEnabled())
        return nullptr;
    if (region.last && region.widget->isAncestorOf(region.last) && takesTabFocus(region.last))
        return region.last;
    if (takesTabFocus(region.widget))
        return region.widget;
    // The first control of the region in the window's Tab order.
    QWidget* start = region.widget;
    // The focus chain runs through the whole window and wraps around, so the loop stops once it is
    // back at the region widget.
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (region.widget->isAncestorOf(w) && takesTabFocus(w))
            return w;
    }
    return nullptr;
}

bool FocusCycle::next()
{
    return move(1);
}

bool FocusCycle::previous()
{
    return move(-1);
}

bool FocusCycle::move(int step)
{
    const int count = int(m_regions.size());
    if (count == 0)
        return false;
    const int current = currentRegion();
    // With no focused region, the start sits one step past an end, so the first step lands on
    // region 0 going forward and on the last region going backward: with count 3 and step -1, the
    // index starts at 3 and becomes (3-1+3)%3 = 2.
    int index = current < 0 ? (step > 0 ? -1 : count) : current;
    for (int tried = 0; tried < count; ++tried) {
        index = (index + step + count) % count;
        // Returning to the region that already holds focus ends the search, so F6 never lands
        // inside the same region again.
        if (index == current)
            break;
        if (QWidget* target = focusTarget(index)) {
            target->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    return false;
}

void FocusCycle::focusChanged(QWidget*, QWidget* now)
{
    // Only focus changes inside this window are recorded; when regions are nested, every enclosing
    // region records the widget.
    if (!now || now->window() != m_window)
        return;
    for (Region& region : m_regions) {
        if (region.widget && (region.widget == now || region.widget->isAncestorOf(now)))
            region.last = now;
    }
}
