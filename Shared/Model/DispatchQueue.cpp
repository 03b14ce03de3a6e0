/*
 * Runs indexed work and queued closures in parallel on the global dispatch queue, with the calling
 * thread joining in. Each concurrentPerform call shares one Run between the caller and its
 * helpers, and they claim batches of indices from an atomic counter. A ConcurrentPipeline shares
 * one State with every worker it posts, and each worker takes pieces from a locked queue. In both,
 * the first exception is kept and rethrown on the caller's thread only after all claimed work has
 * ended.
 */
#include "Shared/Model/DispatchQueue.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace Shared {
namespace {

// Shared with the helpers, which may start after the work is done and must then find nothing to do.
struct Run {
    std::size_t iterations = 0;
    std::size_t batch = 1;
    // Points at the caller's function, which lives only until concurrentPerform returns; a helper
    // that arrives later claims a start at or past iterations and returns before reading it.
    const std::function<void(std::size_t)>* work = nullptr;
    std::atomic<std::size_t> next {0};
    std::atomic<std::size_t> done {0};
    std::mutex mutex;
    std::condition_variable finished;
    std::exception_ptr failure;

    void perform()
    {
        while (true) {
            const auto start = next.fetch_add(batch);
            if (start >= iterations)
                return;
            const auto end = std::min(start + batch, iterations);
            try {
                for (auto i = start; i < end; ++i)
                    (*work)(i);
            } catch (...) {
                // Only the first failure is kept; the rest of this batch is skipped, but its
                // indices are still counted below so the total can reach iterations.
                std::lock_guard lock(mutex);
                if (!failure)
                    failure = std::current_exception();
            }
            // fetch_add returns the count before this batch, so only the batch that ends last sees
            // the sum reach iterations (97 done plus its 3 gives 100); notifying under the mutex
            // keeps the caller from missing it between its check and its wait.
            if (done.fetch_add(end - start) + (end - start) == iterations) {
                std::lock_guard lock(mutex);
                finished.notify_all();
            }
        }
    }
};

} // namespace

void concurrentPerform(std::size_t iterations, const std::function<void(std::size_t)>& work, std::size_t width)
{
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = width == 0 ? cores : std::min(width, cores);
    if (threads <= 1 || iterations <= 1) {
        for (std::size_t i = 0; i < iterations; ++i)
            work(i);
        return;
    }
    // Small batches taken in turn, so that a worker the machine holds back delays no one; the caller
    // works too instead of waiting.
    auto run = std::make_shared<Run>();
    run->iterations = iterations;
    // About eight batches per thread: 100 iterations on 4 threads gives 100 / 32 = 3, while 5
    // iterations on 8 threads gives 0, raised to 1.
    run->batch = std::max<std::size_t>(1, iterations / (threads * 8));
    run->work = &work;
    // No more helpers than batches, less one for the caller: 100 iterations in batches of 3 make
    // 34 batches, so 4 threads give 3 helpers.
    const auto helpers = std::min(threads, (iterations + run->batch - 1) / run->batch) - 1;
    for (std::size_t helper = 0; helper < helpers; ++helper)
        Foundation::DispatchQueue::global()->async([run] { run->perform(); });
    run->perform();
    std::unique_lock lock(run->mutex);
    run->finished.wait(lock, [&] { return run->done.load() == iterations; });
    if (run->failure)
        std::rethrow_exception(run->failure);
}

struct ConcurrentPipeline::State {
    std::mutex mutex;
    std::condition_variable finished;
    std::deque<std::function<void()>> waiting;
    std::size_t unfinished = 0;
    std::exception_ptr failure;

    // Runs one waiting piece; false when none waits.
    bool runOne()
    {
        std::function<void()> piece;
        {
            std::lock_guard lock(mutex);
            if (waiting.empty())
                return false;
            piece = std::move(waiting.front());
            waiting.pop_front();
        }
        std::exception_ptr thrown;
        try {
            piece();
        } catch (...) {
            thrown = std::current_exception();
        }
        // Destroys the piece and what it captured before it counts as finished, so nothing it
        // holds is still alive when a wait sees unfinished reach zero.
        piece = nullptr;
        std::lock_guard lock(mutex);
        if (thrown && !failure)
            failure = thrown;
        if (--unfinished == 0)
            finished.notify_all();
        return true;
    }

    void wait()
    {
        while (runOne()) {
        }
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return unfinished == 0; });
    }
};

ConcurrentPipeline::ConcurrentPipeline()
    : m_state(std::make_shared<State>())
{
}

ConcurrentPipeline::~ConcurrentPipeline()
{
    // Waits for the pieces but never rethrows; a failure is reported only by finish.
    m_state->wait();
}

void ConcurrentPipeline::add(std::function<void()> piece)
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->waiting.push_back(std::move(piece));
        ++m_state->unfinished;
    }
    // One offer per piece: a worker that comes late finds the piece taken and does nothing.
    Foundation::DispatchQueue::global()->async([state = m_state] { state->runOne(); });
}

void ConcurrentPipeline::finish()
{
    m_state->wait();
    std::lock_guard lock(m_state->mutex);
    // Cleared as it is taken, so one failure is thrown only once.
    if (auto failure = std::exchange(m_state->failure, nullptr))
        std::rethrow_exception(failure);
}

} // namespace Shared
