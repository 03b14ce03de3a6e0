#pragma once

#include <cstddef>

namespace Shared {

// Of some items asked for (RecordStore::FlagCounts), how many exist and how many of those are favorites,
// archived or trashed: what the commands on a selection judge it by.
struct RecordStoreFlagCounts {
    std::size_t found = 0;
    std::size_t favorite = 0;
    std::size_t archived = 0;
    std::size_t trashed = 0;
    friend bool operator==(const RecordStoreFlagCounts&, const RecordStoreFlagCounts&) = default;
};

} // namespace Shared
