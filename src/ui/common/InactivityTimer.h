#pragma once

#include <QObject>
#include <QTimer>

// Fires once when the program has had no keyboard or mouse input in any of its windows for the
// interval. Input restarts the count while the timer runs; a window that is minimised or hidden
// gets no input, so the count runs on there too.
class InactivityTimer : public QObject
{
    Q_OBJECT
public:
    explicit InactivityTimer(QObject* parent = nullptr);

    void setInterval(int milliseconds);
    int interval() const { return m_timer.interval(); }
    void start();
    void stop();
    bool isActive() const { return m_timer.isActive(); }
    int remainingTime() const { return m_timer.remainingTime(); }

Q_SIGNALS:
    void timeout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer m_timer;
    bool m_watching = false;
};
