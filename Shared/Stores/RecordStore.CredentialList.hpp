#pragma once

#include "Shared/Stores/RecordStore.Index.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Shared {

// The AutoFill credential list as last made, kept so that the next is made from what changed: every item
// in the list's order (by title) with the hosts it gives AutoFill, each of its sites once. A summary
// never changes, so an item whose summary is the one kept keeps its hosts; only new summaries (new and
// changed items) have theirs made. Not thread-safe.
class RecordStore::CredentialList {
public:
    using Summaries = std::vector<std::shared_ptr<const Index::Summary>>;

    // Takes the items, in the order Index::ordered gives by title; answers whether any credential (a
    // host, a user name, an item, or their order) differs from the list kept. The first list differs.
    bool update(const Summaries& ordered);
    // Each credential in order: its host and its item.
    void forEach(const std::function<void(const std::string& host, const EntryIndex& item)>& visit) const;
    // Tells one list's credentials from another's (not from a change that leaves them as they are).
    std::uint64_t digest() const;
    void clear();
    // How many items' hosts the last update made.
    std::size_t lastMade() const { return m_lastMade; }

    // The host a credential is listed for: without a "www." that only repeats a domain ("www.com" keeps it).
    static std::string listedHost(const Foundation::String& website);

private:
    struct Kept {
        std::shared_ptr<const Index::Summary> summary;
        std::vector<std::string> hosts;
    };
    static std::vector<std::string> hostsOf(const EntryIndex& item);

    std::vector<Kept> m_items;
    bool m_made = false;
    std::size_t m_lastMade = 0;
};

} // namespace Shared
