#include "Platform/Foundation/UrgentWork.hpp"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Foundation {

namespace {

struct Gauge {
    std::mutex mutex;
    std::condition_variable ended;
    std::size_t underWay = 0;
    std::uint64_t waits = 0;
};

Gauge& gauge()
{
    // Never freed: urgent work may end on a worker while the process exits.
    static auto* shared = new Gauge;
    return *shared;
}

} // namespace

std::shared_ptr<const void> UrgentWork::begin()
{
    auto& g = gauge();
    {
        std::lock_guard lock(g.mutex);
        ++g.underWay;
    }
    return std::shared_ptr<const void>(&g, [](const void*) {
        auto& g = gauge();
        {
            std::lock_guard lock(g.mutex);
            --g.underWay;
        }
        g.ended.notify_all();
    });
}

bool UrgentWork::isUnderWay()
{
    auto& g = gauge();
    std::lock_guard lock(g.mutex);
    return g.underWay > 0;
}

bool UrgentWork::awaitEnd(const std::function<bool()>& giveUp)
{
    auto& g = gauge();
    std::unique_lock lock(g.mutex);
    if (g.underWay == 0)
        return false;
    ++g.waits;
    while (g.underWay > 0) {
        lock.unlock();
        const bool givingUp = giveUp();
        lock.lock();
        if (givingUp)
            break;
        // What gives up (a stop, a waiter) tells no one here: looked at again now and then.
        g.ended.wait_for(lock, std::chrono::milliseconds(5), [&] { return g.underWay == 0; });
    }
    return true;
}

std::uint64_t UrgentWork::waitCount()
{
    auto& g = gauge();
    std::lock_guard lock(g.mutex);
    return g.waits;
}

} // namespace Foundation
