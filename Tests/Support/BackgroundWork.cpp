/*
 * Shortens the worker pool's idle timeout so idle threads retire quickly, waits up to
 * realWaitLimit for none to remain, then restores the timeout.
 */
#include "Tests/Support/BackgroundWork.hpp"
#include "Tests/Support/MainLoop.hpp"

#include "Platform/Foundation/WorkerPool.hpp"

namespace TestSupport {

bool waitForWorkersToFinish()
{
    auto& pool = Foundation::WorkerPool::shared();
    const auto timeout = pool.idleTimeout();
    pool.setIdleTimeout(0.01);
    const bool finished = pool.waitForThreadCount(0, realWaitLimit);
    pool.setIdleTimeout(timeout);
    return finished;
}

} // namespace TestSupport
