#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TestSupport {

// What a heap block holds now, after it was freed: where the address sanitizer keeps freed blocks out of
// use for a while (its quarantine), they stay mapped and are read past its checks. Nothing elsewhere,
// where reading a freed block is not safe.
std::optional<std::string> readFreedMemory(const void* block, std::size_t count);

// How many bytes of `held`, the text a block held from its start, are still in their places in `now`,
// what the freed block holds. The allocator keeps its own bookkeeping in a freed block's first 16 bytes,
// which are not counted.
std::size_t bytesLeftInPlace(std::string_view held, std::string_view now);

} // namespace TestSupport

namespace TestSupport {

// Every place in this process's freed heap memory that holds `needle`, as its address: what the address
// sanitizer keeps of freed blocks, inside its quarantine and out. Empty where freed memory cannot be read
// safely (see readFreedMemory). The sanitizer writes over a freed block's first 8 bytes.
std::vector<std::string> freedMemoryHolding(std::string_view needle);

} // namespace TestSupport
