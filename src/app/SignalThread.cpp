/*
 * Moves signal handling off arbitrary threads. The signals are blocked in the caller, and a
 * detached thread takes them one at a time with sigwait and calls handler there. DieOfSignal
 * restores the default action, unblocks the signal and raises it, so the process ends by that
 * signal.
 */
#include "app/SignalThread.h"

#include <csignal>
#include <cstdlib>
#include <pthread.h>
#include <signal.h>
#include <thread>

void RouteSignalsToThread(std::initializer_list<int> signalNumbers, std::function<void(int)> handler)
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : signalNumbers)
        sigaddset(&set, signalNumber);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set, handler = std::move(handler)] {
        for (;;) {
            int signalNumber = 0;
            if (sigwait(&set, &signalNumber) == 0)
                handler(signalNumber);
        }
    }).detach();
}

void DieOfSignal(int signalNumber)
{
    std::signal(signalNumber, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    std::raise(signalNumber);
    std::_Exit(128 + signalNumber);
}
