#pragma once

#include "Platform/Foundation/IndexPath.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace UIKit {

// Index paths in order, without repeats, held in one block: a table's selection can be every row of a
// large list, and a tree of them would cost a node each to make, walk and free.
class SortedIndexPaths {
public:
    using const_iterator = std::vector<Foundation::IndexPath>::const_iterator;

    SortedIndexPaths() = default;
    // From paths in any order, repeats allowed.
    static SortedIndexPaths of(std::vector<Foundation::IndexPath> paths)
    {
        std::ranges::sort(paths);
        paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
        SortedIndexPaths sorted;
        sorted.m_paths = std::move(paths);
        return sorted;
    }

    bool empty() const { return m_paths.empty(); }
    std::size_t size() const { return m_paths.size(); }
    const_iterator begin() const { return m_paths.begin(); }
    const_iterator end() const { return m_paths.end(); }
    const std::vector<Foundation::IndexPath>& paths() const { return m_paths; }

    bool contains(const Foundation::IndexPath& path) const { return std::ranges::binary_search(m_paths, path); }
    // A path after every other goes in in constant time, so paths added in order cost no search.
    bool insert(const Foundation::IndexPath& path)
    {
        if (m_paths.empty() || m_paths.back() < path) {
            m_paths.push_back(path);
            return true;
        }
        auto at = std::ranges::lower_bound(m_paths, path);
        if (*at == path)
            return false;
        m_paths.insert(at, path);
        return true;
    }
    std::size_t erase(const Foundation::IndexPath& path)
    {
        auto at = std::ranges::lower_bound(m_paths, path);
        if (at == m_paths.end() || *at != path)
            return 0;
        m_paths.erase(at);
        return 1;
    }
    void clear() { m_paths.clear(); }

private:
    std::vector<Foundation::IndexPath> m_paths;
};

} // namespace UIKit
