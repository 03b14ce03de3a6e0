#include "Tests/Support/FreedMemory.hpp"

#include <algorithm>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif
#include <cstdint>
#include <fstream>
#include <sstream>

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
// function: a call per byte of gigabytes is too slow.
__attribute__((no_sanitize_address)) void findFreedIn(std::uintptr_t begin, std::uintptr_t end, const char* needle,
                                                       std::size_t needleSize, std::vector<std::uintptr_t>& places)
{
    const auto* bytes = reinterpret_cast<const char*>(begin);
    const std::size_t count = end - begin;
    for (std::size_t i = 0; i + needleSize <= count; ++i) {
        if (bytes[i] != needle[0])
            continue;
        std::size_t matched = 1;
        while (matched < needleSize && bytes[i + matched] == needle[matched])
            ++matched;
        // What is in use is not poisoned; what was freed is, whether it is in the quarantine or not.
        if (matched == needleSize && __asan_address_is_poisoned(reinterpret_cast<const void*>(begin + i)))
            places.push_back(begin + i);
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
        findFreedIn(begin, end, needle.data(), needle.size(), found);
        for (auto address : found) {
            std::ostringstream place;
            place << std::hex << "0x" << address;
            places.push_back(place.str());
        }
    }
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
