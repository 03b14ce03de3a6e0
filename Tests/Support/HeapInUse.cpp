/*
 * Measures heap use for tests. The current byte total comes from the address sanitizer's count
 * when built with it, and otherwise from glibc's mallinfo2 (bytes in ordinary blocks plus bytes in
 * mmapped ones). Under the sanitizer, malloc and free hooks are installed once: they count one
 * thread's block requests through a thread-local pointer, and they track process-wide growth in
 * atomics while a measure is on. Without the sanitizer, both measures just run the work and answer
 * nothing. A nested measure of the same kind would reset the shared state the outer one reads.
 */
#include "Tests/Support/HeapInUse.hpp"

#include <atomic>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime answers these; GCC ships no header that declares them.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*allocated)(const volatile void*, std::size_t),
                                                         void (*freed)(const volatile void*));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* block);
#else
#include <malloc.h>
#endif

namespace TestSupport {

#if defined(__SANITIZE_ADDRESS__)
namespace {

// Hooks once installed stay: they count only while a thread's count is asked for.
thread_local std::size_t* allocations = nullptr;
// What every thread holds beyond the start of a measure, and the most it held.
std::atomic<bool> measuring {false};
std::atomic<std::int64_t> growth {0};
std::atomic<std::int64_t> peakGrowth {0};

// Counts a block for this thread only while its pointer is set, and adds the block's size to the
// shared growth only while a peak measure runs.
void allocated(const volatile void*, std::size_t size)
{
    if (allocations)
        ++*allocations;
    if (measuring.load(std::memory_order_relaxed)) {
        auto now = growth.fetch_add(static_cast<std::int64_t>(size)) + static_cast<std::int64_t>(size);
        // On failure compare_exchange_weak reloads `peak`, so the loop ends once the stored peak
        // is at least `now`. Example: this thread reaches 150, another stores 120 first, and the
        // retry still stores 150.
        for (auto peak = peakGrowth.load(); now > peak && !peakGrowth.compare_exchange_weak(peak, now);) { }
    }
}

// The free hook gets no size, so the sanitizer is asked for the size of the block being freed.
void freed(const volatile void* block)
{
    if (measuring.load(std::memory_order_relaxed))
        growth.fetch_sub(static_cast<std::int64_t>(__sanitizer_get_allocated_size(block)));
}

void installHooks()
{
    // A function-local static runs the install once, even when threads race to it.
    [[maybe_unused]] static const int installed = __sanitizer_install_malloc_and_free_hooks(allocated, freed);
}

} // namespace
#endif

std::size_t heapBytesInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks + mallinfo2().hblkhd;
#endif
}

} // namespace TestSupport

namespace TestSupport {

std::optional<std::size_t> allocationsMadeBy(const std::function<void()>& work)
{
#if defined(__SANITIZE_ADDRESS__)
    installHooks();
    std::size_t count = 0;
    // Points the hook at a local, so only allocations made on this thread are counted.
    allocations = &count;
    try {
        work();
    } catch (...) {
        // Cleared before rethrowing so the hook never writes to `count` after it is gone.
        allocations = nullptr;
        throw;
    }
    allocations = nullptr;
    return count;
#else
    work();
    return std::nullopt;
#endif
}

} // namespace TestSupport

namespace TestSupport {

std::optional<std::size_t> peakHeapGrowthDuring(const std::function<void()>& work)
{
#if defined(__SANITIZE_ADDRESS__)
    installHooks();
    growth = 0;
    peakGrowth = 0;
    measuring = true;
    try {
        work();
    } catch (...) {
        measuring = false;
        throw;
    }
    measuring = false;
    // Answers the highest point reached, not what is still held at the end.
    return static_cast<std::size_t>(peakGrowth.load());
#else
    work();
    return std::nullopt;
#endif
}

} // namespace TestSupport
