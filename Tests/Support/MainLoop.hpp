#pragma once

#include <functional>

namespace TestSupport {

// Runs the main queue, and whatever falls due at the current time, until nothing is left, work that the
// main loop awaits from other threads included (RunLoop::beginAwaitedWork).
void runMainLoopUntilIdle();

// Moves the manual clock forward by `seconds`, stopping at every deadline on the way so that work runs
// at the time it is due and work it schedules falls due in turn.
void advanceClock(double seconds);

// How long a test waits, in real seconds, for work on other threads (a sync, a key derivation, another
// process): far past what it takes on a loaded machine under the sanitizers, short of CTest's limit.
inline constexpr double realWaitLimit = 30;

// Work on other threads hands its outcome to the main queue, or to state the test reads: turns the main
// loop (`turn`, by default until idle) until `done` holds after a turn, for at most `limit` real seconds,
// whatever the manual clock says. Between turns it waits for work to reach the main queue (a few
// milliseconds at most) rather than spin. Answers whether `done` held.
bool waitUntil(const std::function<bool()>& done, double limit = realWaitLimit, const std::function<void()>& turn = runMainLoopUntilIdle);

} // namespace TestSupport
