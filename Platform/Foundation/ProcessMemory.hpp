#pragma once

#include <cstddef>

namespace Foundation {

// What a process that holds secrets does with its memory.
struct ProcessMemory {
    enum class CoreDumps { keep, refuse };

    // Keeps this process's memory to itself before it reads a secret: no core file (a core size limit of
    // 0, soft and hard) and not dumpable (its /proc files become root's, so no other process of the same
    // user can read or trace it). CORVENDALE_CORE_DUMPS=keep or =refuse decides; without either,
    // `unlessAsked` does (a program passes its build's `buildCoreDumps`). A step that fails is logged,
    // once; the program goes on.
    static void protect(CoreDumps unlessAsked);

    // Zeroes the bytes in a way the compiler cannot leave out as a dead store.
    static void wipe(void* bytes, std::size_t count);

    // Gives the pages of the heap's freed blocks back to the system; from any thread. Under the address
    // sanitizer its own allocator holds the heap and the C library's is never set up: asked there from
    // several threads at once, the library's trim races its one-time set-up and crashes, and it would give
    // nothing back anyway, so it is not asked.
    static void releaseFreedPages();
};

// What a program does with core dumps unless asked: a release build refuses them; a debug build is there
// to be debugged. Each file that reads it has its own, so it is decided as a program's main is built: a
// debug build's copy of a program built with CORVENDALE_RELEASE_CORE_DUMPS decides as the release build
// does, and the tests start that copy to see the release default.
#if defined(NDEBUG) || defined(CORVENDALE_RELEASE_CORE_DUMPS)
constexpr ProcessMemory::CoreDumps buildCoreDumps = ProcessMemory::CoreDumps::refuse;
#else
constexpr ProcessMemory::CoreDumps buildCoreDumps = ProcessMemory::CoreDumps::keep;
#endif

} // namespace Foundation
