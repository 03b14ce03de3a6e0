/*
 * Drives the main thread. Each turn fires due scheduler deadlines, then runs the main dispatch
 * queue's pending items and records the longest turn. run repeats turns, calls the before-waiting
 * observers and sleeps until work arrives or the next deadline. Other entry points drain the queue
 * until background work ends, meaning either work held through AwaitedWork handles or the shared
 * worker pool. A process-wide counter under one mutex and condition variable links those handles
 * to the loop that waits for them.
 */
#include "Platform/Foundation/RunLoop.hpp"

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/DispatchScheduler.hpp"
#include "Platform/Foundation/FatalError.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/Thread.hpp"
#include "Platform/Foundation/Timer.hpp"
#include "Platform/Foundation/WorkerPool.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace Foundation {

namespace {

// count is the number of live AwaitedWork objects; ended only grows, so a waiter notices that some
// work finished even if new work began and count is unchanged.
struct AwaitedWorkCount {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t count = 0;
    std::uint64_t ended = 0;
};

AwaitedWorkCount& awaitedWork()
{
    // Never freed: work may end on a worker while the process exits.
    static auto* count = new AwaitedWorkCount;
    return *count;
}

} // namespace

class RunLoop::AwaitedWork {
public:
    AwaitedWork()
    {
        std::lock_guard lock(awaitedWork().mutex);
        ++awaitedWork().count;
    }
    ~AwaitedWork()
    {
        auto& work = awaitedWork();
        {
            std::lock_guard lock(work.mutex);
            --work.count;
            ++work.ended;
        }
        // Notified after the lock is released, so woken waiters do not block on it at once.
        work.changed.notify_all();
    }
    AwaitedWork(const AwaitedWork&) = delete;
    AwaitedWork& operator=(const AwaitedWork&) = delete;
};

std::shared_ptr<const RunLoop::AwaitedWork> RunLoop::beginAwaitedWork()
{
    // Shared, so the work stays live while any copy exists and ends when the last one is
    // destroyed.
    return std::make_shared<const AwaitedWork>();
}

void RunLoop::runUntilIdleAwaitingWork()
{
    auto& work = awaitedWork();
    for (;;) {
        runUntilIdle();
        std::unique_lock lock(work.mutex);
        // Returns only when no awaited work is live and the main queue is empty; items queued
        // after the drain send it round again.
        if (work.count == 0) {
            // What the last of it queued may have arrived since the turns ended.
            if (DispatchQueue::main()->pendingItemCount() == 0)
                return;
            continue;
        }
        auto ended = work.ended;
        // Sleeps until at least one piece of work ends, then drains again whatever it may have
        // queued.
        work.changed.wait(lock, [&] { return work.ended != ended; });
    }
}

const std::shared_ptr<RunLoop>& RunLoop::main()
{
    // Allocated and never deleted, so the loop outlives static destruction at exit.
    static auto* loop = new std::shared_ptr<RunLoop>(make<RunLoop>());
    return *loop;
}

bool RunLoop::runOnce()
{
    precondition(Thread::isMainThread(), "The main run loop turns only on the main thread");
    // The main loop fires deadlines itself on the manual clock; on the real clock the scheduler's thread
    // does, and firing here as well only makes due work run sooner.
    const auto start = std::chrono::steady_clock::now();
    bool ran = DispatchScheduler::fireDue();
    auto& queue = *DispatchQueue::main();
    // Only the items pending at the start run in this turn, so items they queue wait for the next
    // turn.
    std::size_t queued = queue.pendingItemCount();
    for (std::size_t i = 0; i < queued; ++i)
        ran = queue.performNextMainItem() || ran;
    if (ran)
        noteTurn(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return ran;
}

void RunLoop::noteTurn(double seconds)
{
    const auto nanoseconds = static_cast<std::int64_t>(seconds * 1e9);
    auto longest = m_longestTurnNanoseconds.load(std::memory_order_relaxed);
    // On failure compare_exchange_weak reloads `longest`, so the loop ends once the stored value
    // is at least this turn's; a 0.0123 s turn is stored as 12300000 ns only if that is larger.
    while (nanoseconds > longest && !m_longestTurnNanoseconds.compare_exchange_weak(longest, nanoseconds, std::memory_order_relaxed)) {
    }
}

double RunLoop::takeLongestTurn()
{
    // Reads and resets in one step, so each turn counts toward exactly one report.
    return static_cast<double>(m_longestTurnNanoseconds.exchange(0, std::memory_order_relaxed)) / 1e9;
}

void RunLoop::runUntilIdle()
{
    while (runOnce()) {
    }
}

void RunLoop::waitForWork(double realSeconds)
{
    DispatchQueue::main()->waitForMainWork(realSeconds);
}

void RunLoop::run()
{
    // Cleared on entry, so a stop made before run was called does not end it.
    m_stopped = false;
    while (!m_stopped) {
        runUntilIdle();
        const auto drawing = std::chrono::steady_clock::now();
        for (const auto& observer : m_beforeWaitingObservers)
            observer();
        if (!m_beforeWaitingObservers.empty())
            noteTurn(std::chrono::duration<double>(std::chrono::steady_clock::now() - drawing).count());
        if (m_stopped)
            break;
        double wait = 0.25;
        if (auto deadline = DispatchScheduler::nextDeadline())
            wait = std::clamp(*deadline - Clock::uptime(), 0.0, wait);
        DispatchQueue::main()->waitForMainWork(wait);
    }
}

bool RunLoop::runUntilBackgroundWorkEnds(double realSeconds)
{
    precondition(Thread::isMainThread(), "The main run loop turns only on the main thread");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    for (;;) {
        // Work that waits for the main queue (a `sync` onto it, a completion it awaits) ends only while
        // the main queue turns.
        runUntilIdle();
        // The pool and the main queue must both be idle. Each round waits at most 0.01 s on the
        // pool, and the deadline is checked afterwards, so even 0 seconds allows one round.
        if (WorkerPool::shared().waitUntilIdle(0.01) && DispatchQueue::main()->pendingItemCount() == 0)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

void RunLoop::endBackgroundWorkBeforeExit(int status, double realSeconds)
{
    if (runUntilBackgroundWorkEnds(realSeconds)) {
        WorkerPool::shared().keepWorkersUntilExit();
        return;
    }
    static const Logger logger("Foundation", "RunLoop");
    logger.error("Work on the queues still ran %{public}@ ms after the main loop ended: the program ends without it",
                 std::to_string(static_cast<int>(realSeconds * 1000)));
    // _Exit runs no destructors or atexit handlers and does not flush stdio, so buffers are
    // flushed first.
    std::fflush(nullptr);
    std::_Exit(status);
}

void RunLoop::stop()
{
    m_stopped = true;
    // Wakes a loop that waits for work, so that it sees the stop at once.
    DispatchQueue::main()->async([] {});
}

void RunLoop::addBeforeWaitingObserver(std::function<void()> observer)
{
    precondition(Thread::isMainThread(), "The main run loop's observers are added on the main thread");
    m_beforeWaitingObservers.push_back(std::move(observer));
}

void RunLoop::add(const std::shared_ptr<Timer>& timer, const Mode&)
{
    // The mode is ignored, and a null timer does nothing.
    if (timer)
        timer->schedule();
}

} // namespace Foundation
