/*
 * Counts down a single-shot precise timer and, while it runs, restarts it on each keyboard, mouse,
 * wheel, touch or tablet event seen through a filter on the application object. The filter goes on
 * in start and comes off in stop and on timeout, so between runs no input is watched.
 */
#include "ui/common/InactivityTimer.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

} // namespace

InactivityTimer::InactivityTimer(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    // Stopping before the signal takes the filter off first, so a handler may call start again for
    // a fresh count.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        stop();
        Q_EMIT timeout();
    });
}

void InactivityTimer::setInterval(int milliseconds)
{
    m_timer.setInterval(milliseconds);
    // A running count starts over with the new interval instead of keeping the time already spent.
    if (m_timer.isActive())
        m_timer.start();
}

void InactivityTimer::start()
{
    // One filter on the application sees the input of every window, dialogs included.
    if (!m_watching && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        m_watching = true;
    }
    m_timer.start();
}

void InactivityTimer::stop()
{
    m_timer.stop();
    if (m_watching && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_watching = false;
}

bool InactivityTimer::eventFilter(QObject* watched, QEvent* event)
{
    // An event reaches the filter once per widget it travels up through; restarting is cheap.
    if (isUserInput(event->type()) && m_timer.isActive())
        m_timer.start();
    return QObject::eventFilter(watched, event);
}
