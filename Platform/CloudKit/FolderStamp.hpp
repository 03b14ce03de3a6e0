#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace CloudKit {

// What tells whether a folder's entries changed without listing them: the folder's identity and the
// times its file system moves whenever an entry comes, goes or is renamed, with when they were read.
// Times move in steps (a clock tick, on some file systems a second), so an entry that comes within the
// step of the change before leaves them where they were: only a stamp taken well past the folder's last
// change vouches for a listing made after it. File systems whose times another machine sets (network
// and user-space ones) vouch for nothing.
struct FolderStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // Nanoseconds since 1970, as the file system keeps them: its status change and its modification.
    std::int64_t changed = 0;
    std::int64_t modified = 0;
    // Nanoseconds since 1970 by this machine's clock, read before the folder's times.
    std::int64_t takenAt = 0;
    bool isLocal = false;

    // None when the folder cannot be read.
    static std::optional<FolderStamp> of(const std::string& path);

    // Whether a listing made after this stamp still shows the folder found with `now`.
    bool stillHolds(const FolderStamp& now) const;
};

} // namespace CloudKit
