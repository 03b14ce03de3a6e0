#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace Foundation {

// Work a person is waiting for right now (an unlock's key and its first list). Reading that can wait
// gives way to it between two steps instead of sharing the cores, the memory and the allocator with it:
// at a low priority it still slowed an unlock by a quarter.
class UrgentWork {
public:
    // Urgent work is under way while the answer (or a copy of it) lives.
    static std::shared_ptr<const void> begin();
    static bool isUnderWay();
    // Returns once no urgent work is under way, or `giveUp` answers true (asked every few milliseconds);
    // answers whether it waited at all.
    static bool awaitEnd(const std::function<bool()>& giveUp);
    // How many times work gave way by `awaitEnd`, for tests.
    static std::uint64_t waitCount();
};

} // namespace Foundation
