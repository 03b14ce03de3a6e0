#include "Tests/Support/FreedMemory.hpp"

#include <algorithm>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

namespace TestSupport {

#if defined(__SANITIZE_ADDRESS__)
__attribute__((no_sanitize_address)) std::optional<std::string> readFreedMemory(const void* block, std::size_t count)
{
    std::string bytes(count, '\0');
    const auto* from = static_cast<const volatile char*>(block);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = from[i];
    return bytes;
}

namespace {

// The sanitizer's checks are not inlined into a function without them, so the loop touches no library
// function: a call per byte of gigabytes is too slow. `copy` holds the `count` bytes read from `begin` on.
__attribute__((no_sanitize_address)) void findFreedIn(std::uintptr_t begin, const char* copy, std::size_t count,
                                                       const char* needle, std::size_t needleSize,
                                                       std::vector<std::uintptr_t>& places)
{
    for (std::size_t i = 0; i + needleSize <= count; ++i) {
        if (copy[i] != needle[0])
            continue;
        std::size_t matched = 1;
        while (matched < needleSize && copy[i + matched] == needle[matched])
            ++matched;
        // What is in use is not poisoned; what was freed is, whether it is in the quarantine or not.
        if (matched == needleSize && __asan_address_is_poisoned(reinterpret_cast<const void*>(begin + i)))
            places.push_back(begin + i);
    }
}

// Other threads map and unmap memory while the search runs (a thread's stack goes when it ends), so the
// memory is copied through the kernel, which answers a range gone meanwhile with an error, not a crash.
// Only pages in memory are read: most of the sanitizer's reserved heap was never touched, and reading
// it through the kernel would bring every page in.
void findFreedInRange(std::uintptr_t begin, std::uintptr_t end, std::string_view needle, std::string& copy,
                      std::vector<std::uintptr_t>& places)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t window = copy.size() - needle.size();
    std::vector<unsigned char> resident(window / page);
    for (auto at = begin; at < end; at += window) {
        const auto length = std::min<std::size_t>(window, end - at);
        if (mincore(reinterpret_cast<void*>(at), length, resident.data()) != 0)
            continue; // gone meanwhile
        const auto pages = (length + page - 1) / page;
        for (std::size_t first = 0; first < pages;) {
            if (!(resident[first] & 1)) {
                ++first;
                continue;
            }
            auto last = first;
            while (last < pages && (resident[last] & 1))
                ++last;
            // A text that begins in the last page may end in the next.
            const auto from = at + first * page;
            const auto count = std::min<std::size_t>((last - first) * page + needle.size() - 1, end - from);
            iovec local {copy.data(), count};
            iovec remote {reinterpret_cast<void*>(from), count};
            const auto read = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
            if (read > 0)
                findFreedIn(from, copy.data(), static_cast<std::size_t>(read), needle.data(), needle.size(), places);
            first = last;
        }
    }
}

} // namespace

std::vector<std::string> freedMemoryHolding(std::string_view needle)
{
    // The sanitizer's shadow of all memory is written only by the sanitizer, and is terabytes large.
    constexpr std::uintptr_t shadowBegin = 0x7fff8000, shadowEnd = 0x10007fff8000;
    std::vector<std::string> places;
    if (needle.empty())
        return places;
    // Wiped before it is freed: else the next search finds the needle in it.
    std::string copy((1 << 20) + needle.size(), '\0');
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::string range, permissions;
        fields >> range >> permissions;
        const auto dash = range.find('-');
        const auto begin = std::stoull(range.substr(0, dash), nullptr, 16);
        const auto end = std::stoull(range.substr(dash + 1), nullptr, 16);
        if (permissions.rfind("rw", 0) != 0 || (begin >= shadowBegin && end <= shadowEnd))
            continue;
        std::vector<std::uintptr_t> found;
        findFreedInRange(begin, end, needle, copy, found);
        for (auto address : found) {
            std::ostringstream place;
            place << std::hex << "0x" << address;
            places.push_back(place.str());
        }
    }
    explicit_bzero(copy.data(), copy.size());
    return places;
}
#else
std::optional<std::string> readFreedMemory(const void*, std::size_t)
{
    return std::nullopt;
}

std::vector<std::string> freedMemoryHolding(std::string_view)
{
    return {};
}
#endif

std::size_t bytesLeftInPlace(std::string_view held, std::string_view now)
{
    constexpr std::size_t bookkeeping = 16;
    std::size_t left = 0;
    for (std::size_t i = bookkeeping; i < std::min(held.size(), now.size()); ++i)
        left += held[i] != '\0' && held[i] == now[i];
    return left;
}

} // namespace TestSupport
