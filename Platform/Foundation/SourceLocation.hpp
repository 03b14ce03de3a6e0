#pragma once

namespace Foundation {

// Where a call was written, taken as a default argument so that a report names the caller. The
// compilers' builtins give it where std::source_location is missing (clang before 15 over libstdc++).
struct SourceLocation {
    const char* fileName = "";
    unsigned line = 0;

    static constexpr SourceLocation current(const char* fileName = __builtin_FILE(), unsigned line = __builtin_LINE())
    {
        return {fileName, line};
    }
};

} // namespace Foundation
