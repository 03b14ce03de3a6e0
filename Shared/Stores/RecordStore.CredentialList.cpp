/*
 * Keeps the AutoFill host list in step with the index's ordered summaries. It reuses the hosts of
 * each summary it already holds and makes hosts only for summaries it hasn't kept. update walks
 * the new list and the kept list together, relying on both being in alphabetical order, and
 * answers whether any credential it yields differs. forEach, digest and memoryUsed read what the
 * last update left.
 */
#include "Shared/Stores/RecordStore.CredentialList.hpp"

#include "Shared/Model/Site.hpp"

#include <algorithm>

namespace Shared {

std::string RecordStore::CredentialList::listedHost(const Foundation::String& website)
{
    auto host = Site::host(website);
    if (host.starts_with("www.") && Site::registrableDomain(std::string_view(host).substr(4)))
        host.erase(0, 4);
    return host;
}

void RecordStore::CredentialList::addHostsOf(const EntryIndex& item, Hosts& hosts)
{
    const auto first = hosts.ends.size();
    for (const auto& website : item.websites) {
        auto host = listedHost(website);
        if (host.empty())
            continue;
        bool seen = false;
        // Duplicates are looked for only among the hosts this item added, from first onward, so
        // two items for one site each list it.
        for (auto each = first; each < hosts.ends.size() && !seen; ++each)
            seen = hosts.at(each) == host;
        if (!seen)
            hosts.add(host);
    }
}

bool RecordStore::CredentialList::update(const Summaries& ordered)
{
    using SortMethod = Settings::Items::SortMethod;
    bool changed = !m_made;
    m_lastMade = 0;
    std::vector<Kept> next;
    next.reserve(ordered.size());
    Hosts nextHosts;
    nextHosts.text.reserve(m_hosts.text.size());
    nextHosts.ends.reserve(m_hosts.ends.size());
    std::size_t old = 0;
    auto gives = [&](std::size_t item) { return m_items[item].hostsEnd != hostsBegin(item); };
    for (const auto& summary : ordered) {
        // Both lists are in one order: those kept before this item are gone from where they were.
        for (; old < m_items.size() && m_items[old].summary != summary && Index::precedes(*m_items[old].summary, *summary, SortMethod::alphabetical);
             ++old)
            changed = changed || gives(old);
        // Any kept item the loop above passed over is no longer in the list; dropping it changes
        // the list only if it gave a host.
        const auto begin = nextHosts.ends.size();
        // Same shared summary pointer: the item is unchanged, so its hosts are copied from the old
        // text without being made again.
        if (old < m_items.size() && m_items[old].summary == summary) {
            for (auto host = hostsBegin(old); host < m_items[old].hostsEnd; ++host)
                nextHosts.add(m_hosts.at(host));
            next.push_back({summary, nextHosts.ends.size()});
            ++old;
            continue;
        }
        addHostsOf(summary->index, nextHosts);
        const auto end = nextHosts.ends.size();
        ++m_lastMade;
        // The same item changed in place (its title as it was): the list differs only if what it gives does.
        if (old < m_items.size() && m_items[old].summary->index.entryID == summary->index.entryID) {
            const auto beforeBegin = hostsBegin(old);
            const auto beforeEnd = m_items[old].hostsEnd;
            bool sameHosts = beforeEnd - beforeBegin == end - begin;
            for (std::size_t i = 0; sameHosts && i < end - begin; ++i)
                sameHosts = m_hosts.at(beforeBegin + i) == nextHosts.at(begin + i);
            // Example: an item edited in place keeps its entry identifier at this position; the
            // list differs only if its hosts differ, or if it gives hosts and its username
            // changed.
            changed = changed || !sameHosts || (end != begin && m_items[old].summary->index.username != summary->index.username);
            ++old;
        } else {
            changed = changed || end != begin;
        }
        next.push_back({summary, end});
    }
    // Kept items after the last new summary are gone as well.
    for (; old < m_items.size(); ++old)
        changed = changed || gives(old);
    m_items = std::move(next);
    m_hosts = std::move(nextHosts);
    // Grown as the hosts came: kept for as long as the vault is open, at their size.
    m_hosts.text.shrink_to_fit();
    m_hosts.ends.shrink_to_fit();
    m_made = true;
    return changed;
}

void RecordStore::CredentialList::forEach(const std::function<void(std::string_view host, const EntryIndex& item)>& visit) const
{
    for (std::size_t item = 0; item < m_items.size(); ++item)
        for (auto host = hostsBegin(item); host < m_items[item].hostsEnd; ++host)
            visit(m_hosts.at(host), m_items[item].summary->index);
}

std::size_t RecordStore::CredentialList::memoryUsed() const
{
    // Capacities, not sizes, are counted, so room reserved but unused is included.
    return m_items.capacity() * sizeof(Kept) + m_hosts.text.capacity() + m_hosts.ends.capacity() * sizeof(std::size_t);
}

std::uint64_t RecordStore::CredentialList::digest() const
{
    // Each host, username and entry identifier is hashed and folded in with an xor and a multiply,
    // in forEach order, so a change of order also changes the digest.
    std::uint64_t digest = 14695981039346656037ULL;
    auto mix = [&digest](std::string_view text) { digest = (digest ^ std::hash<std::string_view> {}(text)) * 1099511628211ULL; };
    forEach([&](std::string_view host, const EntryIndex& item) {
        mix(host);
        mix(item.username.view());
        mix(item.entryID.view());
    });
    return digest;
}

void RecordStore::CredentialList::clear()
{
    m_items.clear();
    m_items.shrink_to_fit();
    m_hosts = {};
    // With m_made cleared, the next update reports a change even when it lists nothing.
    m_made = false;
}

} // namespace Shared
