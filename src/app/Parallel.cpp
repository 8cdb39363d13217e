/*
 * Hands the loop to a BackgroundFor and returns only after its waitForAll.
 */
#include "app/Parallel.h"

#include "app/BackgroundFor.h"

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work,
                 const std::function<void()>& betweenChunks)
{
    BackgroundFor(count, work, betweenChunks).waitForAll();
}
