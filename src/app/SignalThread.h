#pragma once

#include <functional>
#include <initializer_list>

// Hands the given signals to `handler`, called on a thread of their own (sigwait), instead of
// interrupting whatever thread the kernel picks. The signals are blocked in the calling thread and
// so in every thread started later, the database engine's included: the engine reacts to SIGINT and
// SIGTERM with a shutdown of its own that, racing the program's own rollback and detach, can leave
// the process hanging. Call first in main, before any thread is started; once per program.
void RouteSignalsToThread(std::initializer_list<int> signalNumbers, std::function<void(int)> handler);

// Ends the process by the signal, as its default action would.
[[noreturn]] void DieOfSignal(int signalNumber);
