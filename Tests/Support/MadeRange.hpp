#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

namespace TestSupport {

// A range whose elements are made as they are read (`make(position)`), which no container holds: for the
// operations that take any range. Without a count it has no end. It stands in for the standard
// library's views, which clang 14 cannot take apart over libstdc++ 12.
template <class Make>
class MadeRange {
public:
    class Iterator {
    public:
        using value_type = decltype(std::declval<const Make&>()(std::int64_t {}));
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        Iterator(const MadeRange* range, std::int64_t position)
            : m_range(range)
            , m_position(position)
        {
        }
        value_type operator*() const { return m_range->m_make(m_position); }
        Iterator& operator++()
        {
            ++m_position;
            return *this;
        }
        Iterator operator++(int)
        {
            auto before = *this;
            ++m_position;
            return before;
        }
        friend bool operator==(const Iterator& lhs, const Iterator& rhs) { return lhs.m_position == rhs.m_position; }

    private:
        const MadeRange* m_range = nullptr;
        std::int64_t m_position = 0;
    };

    MadeRange(std::int64_t count, Make make)
        : m_count(count)
        , m_make(std::move(make))
    {
    }
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, m_count < 0 ? INT64_MAX : m_count}; }

private:
    std::int64_t m_count;
    Make m_make;
};

// The numbers from `first` up to `last`, not included.
inline auto counting(int first, int last)
{
    return MadeRange(last - first, [first](std::int64_t position) { return first + static_cast<int>(position); });
}

// The numbers from `first` on, without end.
inline auto counting(int first)
{
    return MadeRange(-1, [first](std::int64_t position) { return first + static_cast<int>(position); });
}

} // namespace TestSupport
