#pragma once

#include "Platform/Foundation/OptionSet.hpp"

namespace UIKit {

// The kinds of scrolling a pan follows: a trackpad's continuous motion or a wheel's discrete steps.
struct UIScrollTypeMask : Foundation::OptionSet<UIScrollTypeMask> {
    static constexpr UIScrollTypeMask continuous() { return {1u << 0}; }
    static constexpr UIScrollTypeMask discrete() { return {1u << 1}; }
    static constexpr UIScrollTypeMask all() { return {(1u << 0) | (1u << 1)}; }
};

} // namespace UIKit
