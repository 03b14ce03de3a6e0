#include "Tests/Support/MainLoop.hpp"

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/DispatchScheduler.hpp"
#include "Platform/Foundation/RunLoop.hpp"

#include <chrono>

namespace TestSupport {

void runMainLoopUntilIdle()
{
    Foundation::RunLoop::main()->runUntilIdleAwaitingWork();
}

void advanceClock(double seconds)
{
    using Foundation::Clock;
    // Deadlines are sums on the uptime, which starts wherever the machine's stood; advancing 0.29 and then
    // 0.01 can land an ulp short of a deadline set 0.3 ahead. Anything due within a nanosecond of the
    // target counts as due.
    constexpr double resolution = 1e-9;
    runMainLoopUntilIdle();
    const double target = Clock::uptime() + seconds;
    for (;;) {
        auto deadline = Foundation::DispatchScheduler::nextDeadline();
        if (!deadline || *deadline > target + resolution)
            break;
        if (*deadline > Clock::uptime())
            Clock::advance(*deadline - Clock::uptime());
        runMainLoopUntilIdle();
    }
    if (target > Clock::uptime())
        Clock::advance(target - Clock::uptime());
    runMainLoopUntilIdle();
}

bool waitUntil(const std::function<bool()>& done, double limit, const std::function<void()>& turn)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    for (;;) {
        turn();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        Foundation::RunLoop::main()->waitForWork(0.005);
    }
}

} // namespace TestSupport
