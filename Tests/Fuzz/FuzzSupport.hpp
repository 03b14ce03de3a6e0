#pragma once

// What the libFuzzer entries share. Each entry sets itself up once per process and reads every input
// in memory where the code under test can take it there; readers that only take files read them from a
// folder in memory (/dev/shm, or $CORVENDALE_FUZZ_SCRATCH), made once and removed at a normal exit.
// A finding stops the process with a message, so that libFuzzer keeps the input that made it.

#include "Platform/Foundation/URL.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace Fuzz {

[[noreturn]] inline void finding(std::string_view what)
{
    std::fprintf(stderr, "Finding: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

// An exception that is not one of ours escaped the code under test.
[[noreturn]] inline void foreignException(std::string_view where)
{
    std::string what;
    try {
        throw;
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {
        what = "(not a std::exception)";
    }
    finding(std::string(where) + " threw an exception that is not one of ours: " + what);
}

inline const std::filesystem::path& scratchFolder()
{
    static const auto& folder = *new std::filesystem::path([] {
        std::string base = "/dev/shm";
        if (const char* chosen = std::getenv("CORVENDALE_FUZZ_SCRATCH"); chosen && *chosen)
            base = chosen;
        else if (!std::filesystem::is_directory(base))
            base = std::filesystem::temp_directory_path().string();
        std::string pattern = base + "/CorvendaleFuzz.XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchFolder(), ignored);
        });
        return pattern;
    }());
    return folder;
}

// The input as a file of the scratch folder, replaced by each input.
inline Foundation::URL inputFile(const std::uint8_t* data, std::size_t size, const std::string& name)
{
    auto path = (scratchFolder() / name).string();
    int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        std::perror(path.c_str());
        std::abort();
    }
    while (size > 0) {
        auto written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            std::perror(path.c_str());
            std::abort();
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    ::close(descriptor);
    return Foundation::URL::fileURLWithPath(Foundation::String(path), false);
}

// An empty folder of the scratch folder, emptied again for each input.
inline Foundation::URL emptyFolder(const std::string& name)
{
    auto path = scratchFolder() / name;
    std::error_code ignored;
    if (!std::filesystem::is_directory(path) || !std::filesystem::is_empty(path)) {
        std::filesystem::remove_all(path, ignored);
        std::filesystem::create_directory(path, ignored);
    }
    return Foundation::URL::fileURLWithPath(Foundation::String(path.string()), true);
}

inline std::string_view text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace Fuzz
