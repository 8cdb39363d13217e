#pragma once

#include <cstddef>
#include <functional>

// Runs work(i) for every i in [0, count) spread over the processor's cores, the calling thread among
// them, and returns when every call has ended. work must be safe to run on several threads at once and
// must not throw. betweenChunks, when given, runs on the calling thread between its pieces of work
// (to keep a window responsive).
void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work,
                 const std::function<void()>& betweenChunks = {});
