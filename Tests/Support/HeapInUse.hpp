#pragma once

#include <cstddef>
#include <functional>
#include <optional>

namespace TestSupport {

// The bytes the process's heap blocks hold now, as their owners asked for them (the address sanitizer's
// count) or as the allocator gave them (elsewhere). Tests of what a structure holds per item take the
// difference across its making, on one thread, with nothing else running.
std::size_t heapBytesInUse();

// How many heap blocks this thread asked for while `work` ran; nothing where only the address sanitizer
// tells (the test then skips).
std::optional<std::size_t> allocationsMadeBy(const std::function<void()>& work);

// The most the heap held beyond what it held before, on any thread, while `work` ran; nothing where only
// the address sanitizer tells. For work that nothing else runs beside.
std::optional<std::size_t> peakHeapGrowthDuring(const std::function<void()>& work);

} // namespace TestSupport
