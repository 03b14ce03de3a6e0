#pragma once

namespace TestSupport {

// Waits until the worker pool has run all it was given and its threads have retired: work a test left
// behind (a store catching up after an unlock, a list made again) ends before the next test removes the
// folders it works in. At most `realWaitLimit`; answers whether it ended.
bool waitForWorkersToFinish();

} // namespace TestSupport
