#pragma once

#include "Platform/Foundation/String.hpp"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

namespace Shared {

// Item identifiers that several owners read and none changes: a whole vault selected passes from the
// list through the details' states without a copy at each hand.
class EntryIDList {
public:
    EntryIDList()
        : EntryIDList(std::vector<Foundation::String> {})
    {
    }
    EntryIDList(std::vector<Foundation::String> ids)
        : m_ids(std::make_shared<const std::vector<Foundation::String>>(std::move(ids)))
    {
    }
    EntryIDList(std::initializer_list<Foundation::String> ids)
        : EntryIDList(std::vector<Foundation::String>(ids))
    {
    }

    const std::vector<Foundation::String>& ids() const { return *m_ids; }
    operator const std::vector<Foundation::String>&() const { return *m_ids; }
    std::size_t size() const { return m_ids->size(); }
    bool empty() const { return m_ids->empty(); }

    friend bool operator==(const EntryIDList& lhs, const EntryIDList& rhs) { return lhs.m_ids == rhs.m_ids || *lhs.m_ids == *rhs.m_ids; }
    friend bool operator==(const EntryIDList& lhs, const std::vector<Foundation::String>& rhs) { return *lhs.m_ids == rhs; }

private:
    std::shared_ptr<const std::vector<Foundation::String>> m_ids;
};

} // namespace Shared
