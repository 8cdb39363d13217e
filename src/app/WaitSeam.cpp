#include "app/WaitSeam.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {
IWait* g_wait = nullptr;
}

void SetWaitSeam(IWait* wait)
{
    g_wait = wait;
}

void ShowWaitForm(const QString& text, int maximum)
{
    if (g_wait)
        g_wait->show(text, maximum);
    KeepResponsive();
}

void SetWaitProgress(int position)
{
    if (g_wait)
        g_wait->setProgress(position);
    KeepResponsive();
}

void HideWaitForm()
{
    if (g_wait)
        g_wait->hide();
}

void KeepResponsive()
{
    // Pumping on every row would cost more than the row; a few times per frame is enough.
    static QElapsedTimer timer;
    if (timer.isValid() && timer.elapsed() < 15)
        return;
    timer.start();
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}
