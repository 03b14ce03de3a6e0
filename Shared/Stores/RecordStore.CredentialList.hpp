#pragma once

#include "Shared/Stores/RecordStore.Index.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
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
    void forEach(const std::function<void(std::string_view host, const EntryIndex& item)>& visit) const;
    // Tells one list's credentials from another's (not from a change that leaves them as they are).
    std::uint64_t digest() const;
    void clear();
    // How many items' hosts the last update made.
    std::size_t lastMade() const { return m_lastMade; }
    // What the list holds, in bytes, beyond its own object.
    std::size_t memoryUsed() const;

    // The host a credential is listed for: without a "www." that only repeats a domain ("www.com" keeps it).
    static std::string listedHost(const Foundation::String& website);

private:
    // A vault's worth of items: each item's hosts lie one after another in one text, each host's end
    // beside them, rather than in a vector and a string of their own per item.
    struct Kept {
        std::shared_ptr<const Index::Summary> summary;
        // The item's hosts are those from the previous item's end to this one.
        std::size_t hostsEnd = 0;
    };
    struct Hosts {
        std::string text;
        std::vector<std::size_t> ends;
        std::string_view at(std::size_t host) const
        {
            auto begin = host == 0 ? 0 : ends[host - 1];
            return std::string_view(text).substr(begin, ends[host] - begin);
        }
        void add(std::string_view host)
        {
            text += host;
            ends.push_back(text.size());
        }
    };
    // Adds the item's hosts, each of its sites once.
    static void addHostsOf(const EntryIndex& item, Hosts& hosts);
    std::size_t hostsBegin(std::size_t item) const { return item == 0 ? 0 : m_items[item - 1].hostsEnd; }

    std::vector<Kept> m_items;
    Hosts m_hosts;
    bool m_made = false;
    std::size_t m_lastMade = 0;
};

} // namespace Shared
