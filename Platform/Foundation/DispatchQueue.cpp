/*
 * Runs work for three kinds of queue: the main queue only stores items in `pending` for the run
 * loop to take one at a time, a serial queue stores them and keeps at most one drain running
 * through its target or the worker pool, and a concurrent queue passes each item straight to its
 * target or the pool. The `draining` flag, read and written under the state mutex, marks which
 * thread currently owns a serial queue. `sync` either runs inline, takes the serial queue over on
 * the calling thread by waiting for a turn marker, or enqueues a wrapper and blocks on a promise.
 * A per-thread stack of running queues answers `isCurrent` and detects `sync` deadlocks.
 */
#include "Platform/Foundation/DispatchQueue.hpp"

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/DispatchGroup.hpp"
#include "Platform/Foundation/DispatchScheduler.hpp"
#include "Platform/Foundation/DispatchWorkItem.hpp"
#include "Platform/Foundation/FatalError.hpp"
#include "Platform/Foundation/Thread.hpp"
#include "Platform/Foundation/WorkerPool.hpp"

#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <vector>

namespace Foundation {
namespace {

// The queues whose items this thread is running now, innermost last (sync nests them).
thread_local std::vector<const DispatchQueue*> t_runningQueues;

// Pushes the queue for the lifetime of the scope; nested `sync` calls stack up and unwind in
// order.
class RunningOn {
public:
    explicit RunningOn(const DispatchQueue* queue) { t_runningQueues.push_back(queue); }
    ~RunningOn() { t_runningQueues.pop_back(); }
    RunningOn(const RunningOn&) = delete;
    RunningOn& operator=(const RunningOn&) = delete;
};

// An exception escaping any async item stops the program, naming the queue's label.
void runUncaught(const std::function<void()>& work, const std::string& label)
{
    try {
        work();
    } catch (const std::exception& exception) {
        fatalError("Uncaught exception on queue \"" + label + "\": " + exception.what());
    } catch (...) {
        fatalError("Uncaught exception on queue \"" + label + "\"");
    }
}

} // namespace

struct DispatchQueue::State {
    // Work to run, or the turn of a thread waiting in `sync` to run its work itself.
    struct Item {
        std::function<void()> work;
        // Non-null only for a `sync` waiter's marker, whose `work` is then empty.
        std::promise<void>* turn = nullptr;
    };
    std::mutex mutex;
    std::condition_variable workArrived;
    std::deque<Item> pending;
    // A serial queue is owned by one thread at a time: a worker draining it, or a thread inside `sync`.
    // While it is not, nothing is pending.
    bool draining = false;
};

DispatchQueue::DispatchQueue(std::string label, Kind kind, DispatchQoS::QoSClass qos)
    : m_label(std::move(label))
    , m_kind(kind)
    , m_qos(qos)
    , m_state(std::make_unique<State>())
{
}

DispatchQueue::~DispatchQueue() = default;

const std::shared_ptr<DispatchQueue>& DispatchQueue::main()
{
    // Never deleted, so the main queue outlives every other static.
    static auto* queue = new std::shared_ptr<DispatchQueue>(
        make<DispatchQueue>("com.apple.main-thread", Kind::main, DispatchQoS::QoSClass::userInteractive));
    return *queue;
}

const std::shared_ptr<DispatchQueue>& DispatchQueue::global(DispatchQoS::QoSClass qos)
{
    static auto* queues = [] {
        // Indexed by the QoS class's numeric value, and queue i is created with the class whose
        // value is i, so `global(qos)` finds the queue made for that class.
        auto* all = new std::array<std::shared_ptr<DispatchQueue>, 6>;
        const char* labels[] = {"com.apple.root.background-qos", "com.apple.root.utility-qos",
                                "com.apple.root.default-qos", "com.apple.root.user-initiated-qos",
                                "com.apple.root.user-interactive-qos", "com.apple.root.default-qos"};
        for (std::size_t i = 0; i < all->size(); ++i)
            (*all)[i] = make<DispatchQueue>(labels[i], Kind::concurrent, static_cast<DispatchQoS::QoSClass>(i));
        return all;
    }();
    return (*queues)[static_cast<std::size_t>(qos)];
}

std::shared_ptr<DispatchQueue> DispatchQueue::create(std::string label, Attributes attributes, DispatchQoS::QoSClass qos)
{
    // Any attributes other than serial give a concurrent queue.
    return make<DispatchQueue>(std::move(label), attributes == Attributes::serial ? Kind::serial : Kind::concurrent, qos);
}

std::shared_ptr<DispatchQueue> DispatchQueue::create(std::string label, DispatchQoS::QoSClass qos, Attributes attributes,
                                                    AutoreleaseFrequency autoreleaseFrequency,
                                                    std::shared_ptr<DispatchQueue> target)
{
    auto queue = create(std::move(label), attributes, qos);
    // Set before the queue is handed out, so no other thread reads these fields while they change.
    queue->m_autoreleaseFrequency = autoreleaseFrequency;
    queue->m_target = std::move(target);
    return queue;
}

bool DispatchQueue::isCurrent() const
{
    // Scans the whole stack, so a queue stays current inside a `sync` nested in its own work.
    for (const auto* queue : t_runningQueues)
        if (queue == this)
            return true;
    return isMain() && Thread::isMainThread();
}

void DispatchQueue::async(std::function<void()> work)
{
    enqueue(std::move(work));
}

void DispatchQueue::async(const std::shared_ptr<DispatchWorkItem>& item)
{
    enqueue([item] { item->perform(); });
}

void DispatchQueue::async(const std::shared_ptr<DispatchGroup>& group, std::function<void()> work)
{
    // Entering before the item is queued keeps a group waiter from seeing the group empty before
    // the work has run.
    group->enter();
    enqueue([group, work = std::move(work)] {
        work();
        group->leave();
    });
}

void DispatchQueue::enqueue(std::function<void()> work)
{
    // The captured `self` keeps the queue alive until its drain or item has run.
    auto self = sharedSelf(this);
    switch (m_kind) {
    case Kind::main: {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->pending.push_back({std::move(work)});
        }
        m_state->workArrived.notify_all();
        return;
    }
    case Kind::serial: {
        bool startDrain = false;
        {
            std::lock_guard lock(m_state->mutex);
            m_state->pending.push_back({std::move(work)});
            // Only the push that finds the queue idle starts a drain: three async calls in a row
            // submit one `drainSerial`, and the other two just join its list.
            if (!m_state->draining) {
                m_state->draining = true;
                startDrain = true;
            }
        }
        if (startDrain) {
            // With a target, the whole drain runs as one item of that target.
            if (m_target)
                m_target->enqueue([self] { self->drainSerial(); });
            else
                WorkerPool::shared().submit([self] { self->drainSerial(); });
        }
        return;
    }
    case Kind::concurrent: {
        // The marker is set inside the closure, so it is in place on whichever thread runs the
        // item.
        auto run = [self, work = std::move(work)] {
            RunningOn running(self.get());
            runUncaught(work, self->m_label);
        };
        if (m_target)
            m_target->enqueue(std::move(run));
        else
            WorkerPool::shared().submit(std::move(run));
        return;
    }
    }
}

void DispatchQueue::drainSerial()
{
    RunningOn running(this);
    for (;;) {
        State::Item item;
        {
            std::lock_guard lock(m_state->mutex);
            // Clearing `draining` under the same lock that `enqueue` checks guarantees no item is
            // left without a drainer.
            if (m_state->pending.empty()) {
                m_state->draining = false;
                return;
            }
            item = std::move(m_state->pending.front());
            m_state->pending.pop_front();
        }
        if (item.turn) {
            // The queue passes to the thread waiting in `sync`, which drains on when its work has run.
            item.turn->set_value();
            // Returns without clearing `draining`: ownership passes to the `sync` thread, whose
            // `handBackAfterSync` resumes draining.
            return;
        }
        runUncaught(item.work, m_label);
    }
}

bool DispatchQueue::performNextMainItem()
{
    std::function<void()> work;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->pending.empty())
            return false;
        work = std::move(m_state->pending.front().work);
        m_state->pending.pop_front();
    }
    RunningOn running(this);
    runUncaught(work, m_label);
    return true;
}

std::size_t DispatchQueue::pendingItemCount() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->pending.size();
}

void DispatchQueue::waitForMainWork(double realSeconds)
{
    std::unique_lock lock(m_state->mutex);
    // The predicate returns at once if an item is already pending and absorbs spurious wakeups.
    m_state->workArrived.wait_for(lock, std::chrono::duration<double>(realSeconds),
                                  [&] { return !m_state->pending.empty(); });
}

void DispatchQueue::sync(const std::function<void()>& work)
{
    // An untargeted concurrent queue needs no ordering, so its work runs inline, marked as running
    // on this queue.
    if (m_kind == Kind::concurrent && !m_target) {
        RunningOn running(this);
        work();
        return;
    }
    // Waiting on this queue from inside it, or from inside a serial queue it drains through, never ends.
    for (const DispatchQueue* queue = this; queue; queue = queue->m_target.get()) {
        if (queue->isSerial() && queue->isCurrent())
            fatalError("DispatchQueue.sync on \"" + m_label + "\" from that queue itself would never return");
    }

    if (m_kind == Kind::serial && !m_target) {
        syncOnCallingThread(work);
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    // Capturing `work` and `done` by reference holds because this thread blocks below until the
    // wrapper has run; an exception reaches the caller through the future.
    enqueue([&work, &done] {
        try {
            work();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    WorkerPool::BlockingScope blocking;
    finished.get();
}

void DispatchQueue::syncOnCallingThread(const std::function<void()>& work)
{
    // The caller runs the work itself once the queue is its own, as soon as it is idle or when the work
    // before it has run: no worker is needed, so a pool busy with other work holds it up no longer than
    // the queue's own work does.
    std::promise<void> turn;
    auto myTurn = turn.get_future();
    bool waits = false;
    {
        std::lock_guard lock(m_state->mutex);
        // If a drain owns the queue, a turn marker waits in line behind earlier items; otherwise
        // the caller claims the queue at once.
        if (m_state->draining) {
            m_state->pending.push_back({{}, &turn});
            waits = true;
        } else {
            m_state->draining = true;
        }
    }
    if (waits) {
        WorkerPool::BlockingScope blocking;
        myTurn.get();
    }
    // Handing back in a destructor returns the queue even when `work` throws, and the exception
    // still reaches the caller.
    struct HandBack {
        DispatchQueue& queue;
        ~HandBack() { queue.handBackAfterSync(); }
    } handBack {*this};
    RunningOn running(this);
    work();
}

void DispatchQueue::handBackAfterSync()
{
    {
        std::lock_guard lock(m_state->mutex);
        // Items that arrived while the `sync` work ran get a fresh drain; otherwise the queue goes
        // idle.
        if (m_state->pending.empty()) {
            m_state->draining = false;
            return;
        }
    }
    WorkerPool::shared().submit([self = sharedSelf(this)] { self->drainSerial(); });
}

void DispatchQueue::asyncAfter(DispatchTime deadline, std::function<void()> work)
{
    asyncAfter(deadline, make<DispatchWorkItem>(std::move(work)));
}

void DispatchQueue::asyncAfter(DispatchTime deadline, const std::shared_ptr<DispatchWorkItem>& item)
{
    // Delayed work goes through the scheduler keyed by the deadline's uptime; the function form
    // first wraps the work in a work item.
    DispatchScheduler::schedule(deadline.uptime, sharedSelf(this), item);
}

} // namespace Foundation
