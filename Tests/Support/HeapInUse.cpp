#include "Tests/Support/HeapInUse.hpp"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime answers these; GCC ships no header that declares them.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*allocated)(const volatile void*, std::size_t),
                                                         void (*freed)(const volatile void*));
#else
#include <malloc.h>
#endif

namespace TestSupport {

#if defined(__SANITIZE_ADDRESS__)
namespace {

// Hooks once installed stay: they count only while a thread's count is asked for.
thread_local std::size_t* allocations = nullptr;

void allocated(const volatile void*, std::size_t)
{
    if (allocations)
        ++*allocations;
}

void freed(const volatile void*) { }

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
    [[maybe_unused]] static const int installed = __sanitizer_install_malloc_and_free_hooks(allocated, freed);
    std::size_t count = 0;
    allocations = &count;
    try {
        work();
    } catch (...) {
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
