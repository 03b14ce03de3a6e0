/*
 * Applies core-dump protection once per process, as an environment variable or the build default
 * decides, and wraps explicit_bzero and malloc_trim.
 */
#include "Platform/Foundation/ProcessMemory.hpp"

#include "Platform/Foundation/Logger.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace Foundation {
namespace {

bool shouldProtect(ProcessMemory::CoreDumps unlessAsked)
{
    // "keep" and "refuse" override the build's choice; any other value, or none, leaves it to
    // `unlessAsked`.
    const char* asked = std::getenv("CORVENDALE_CORE_DUMPS");
    if (asked && std::string_view(asked) == "keep")
        return false;
    if (asked && std::string_view(asked) == "refuse")
        return true;
    return unlessAsked == ProcessMemory::CoreDumps::refuse;
}

} // namespace

void ProcessMemory::protect(CoreDumps unlessAsked)
{
    static std::once_flag once;
    // call_once lets only the first call decide; a later call with another argument does nothing.
    std::call_once(once, [unlessAsked] {
        if (!shouldProtect(unlessAsked))
            return;
        std::string failures;
        const rlimit none {0, 0};
        if (setrlimit(RLIMIT_CORE, &none) != 0)
            failures += std::string("the core size limit: ") + std::strerror(errno);
        if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
            failures += std::string(failures.empty() ? "" : "; ") + "not dumpable: " + std::strerror(errno);
        if (!failures.empty())
            Logger("Foundation", "ProcessMemory").error("This process's memory may reach a core file or another process (%{public}@)", failures);
    });
}

void ProcessMemory::wipe(void* bytes, std::size_t count)
{
    // A null pointer or a zero count is skipped.
    if (bytes && count)
        explicit_bzero(bytes, count);
}

void ProcessMemory::releaseFreedPages()
{
#if !defined(__SANITIZE_ADDRESS__)
    ::malloc_trim(0);
#endif
}

} // namespace Foundation
