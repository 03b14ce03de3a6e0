// Every heap block the process lets go of through C++ (and ICU) is wiped before the allocator takes it
// back: a typed password or a decrypted item is copied on its way through strings, buffers and screens,
// and none of those copies may stay behind in freed memory for the block's next owner or a memory reader.
//
// Replacement allocation functions take effect only from the executable, ahead of every shared library
// (the sanitizers' runtime included), so this file is linked into each program that holds secrets as an
// object of its own, not into a library.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>
#include <unicode/uclean.h>

namespace {

void wipe(void* block, std::size_t count)
{
    if (count)
        explicit_bzero(block, count);
}

void* allocate(std::size_t size)
{
    if (size == 0)
        size = 1;
    for (;;) {
        if (void* block = std::malloc(size))
            return block;
        auto handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void* allocate(std::size_t size, std::align_val_t alignment)
{
    if (size == 0)
        size = 1;
    const auto align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    for (;;) {
        void* block = nullptr;
        if (posix_memalign(&block, align, size) == 0)
            return block;
        auto handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

// The allocator may have given more than was asked; what the block's owner wrote is within `size`.
void release(void* block, std::size_t size)
{
    if (!block)
        return;
    wipe(block, size);
    std::free(block);
}

void release(void* block)
{
    if (block)
        release(block, malloc_usable_size(block));
}

template <class Allocate>
void* allocateOrNull(Allocate allocate) noexcept
{
    try {
        return allocate();
    } catch (...) {
        return nullptr;
    }
}

// ICU allocates through these once they are set: the same allocator, wiped on the way back. A block
// that must grow moves, so that the old one is wiped too.
void* U_CALLCONV icuAllocate(const void*, std::size_t size)
{
    return std::malloc(size);
}

void* U_CALLCONV icuReallocate(const void*, void* block, std::size_t size)
{
    if (!block)
        return std::malloc(size);
    const std::size_t held = malloc_usable_size(block);
    if (size <= held)
        return block;
    void* moved = std::malloc(size);
    if (!moved)
        return nullptr;
    std::memcpy(moved, block, held);
    release(block, held);
    return moved;
}

void U_CALLCONV icuFree(const void*, void* block)
{
    release(block);
}

// Before main: ICU may already hold blocks from the malloc these wrap, which they free alike.
[[maybe_unused]] const bool icuWipes = [] {
    UErrorCode status = U_ZERO_ERROR;
    u_setMemoryFunctions(nullptr, icuAllocate, icuReallocate, icuFree, &status);
    return U_SUCCESS(status);
}();

} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull([&] { return allocate(size); });
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull([&] { return allocate(size); });
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocate(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocate(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateOrNull([&] { return allocate(size, alignment); });
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateOrNull([&] { return allocate(size, alignment); });
}

void operator delete(void* block) noexcept
{
    release(block);
}
void operator delete[](void* block) noexcept
{
    release(block);
}
void operator delete(void* block, std::size_t size) noexcept
{
    release(block, size);
}
void operator delete[](void* block, std::size_t size) noexcept
{
    release(block, size);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    release(block);
}
void operator delete(void* block, std::align_val_t) noexcept
{
    release(block);
}
void operator delete[](void* block, std::align_val_t) noexcept
{
    release(block);
}
void operator delete(void* block, std::size_t size, std::align_val_t) noexcept
{
    release(block, size);
}
void operator delete[](void* block, std::size_t size, std::align_val_t) noexcept
{
    release(block, size);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    release(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    release(block);
}
