#pragma once

#include <cstddef>

namespace Foundation {

// What a process that holds secrets does with its memory.
struct ProcessMemory {
    // Keeps this process's memory to itself before it reads a secret: no core file (a core size limit of
    // 0, soft and hard) and not dumpable (its /proc files become root's, so no other process of the same
    // user can read or trace it). Release builds do this unless CORVENDALE_CORE_DUMPS=keep; debug builds
    // only when CORVENDALE_CORE_DUMPS=refuse. A step that fails is logged, once; the program goes on.
    static void protect();

    // Zeroes the bytes in a way the compiler cannot leave out as a dead store.
    static void wipe(void* bytes, std::size_t count);
};

} // namespace Foundation
