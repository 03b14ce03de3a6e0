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

std::vector<std::string> RecordStore::CredentialList::hostsOf(const EntryIndex& item)
{
    std::vector<std::string> hosts;
    for (const auto& website : item.websites) {
        auto host = listedHost(website);
        if (!host.empty() && std::find(hosts.begin(), hosts.end(), host) == hosts.end())
            hosts.push_back(std::move(host));
    }
    return hosts;
}

bool RecordStore::CredentialList::update(const Summaries& ordered)
{
    using SortMethod = Settings::Items::SortMethod;
    bool changed = !m_made;
    m_lastMade = 0;
    std::vector<Kept> next;
    next.reserve(ordered.size());
    std::size_t old = 0;
    auto gives = [](const Kept& kept) { return !kept.hosts.empty(); };
    for (const auto& summary : ordered) {
        // Both lists are in one order: those kept before this item are gone from where they were.
        for (; old < m_items.size() && m_items[old].summary != summary && Index::precedes(*m_items[old].summary, *summary, SortMethod::alphabetical);
             ++old)
            changed = changed || gives(m_items[old]);
        if (old < m_items.size() && m_items[old].summary == summary) {
            next.push_back(std::move(m_items[old++]));
            continue;
        }
        Kept made {summary, hostsOf(summary->index)};
        ++m_lastMade;
        // The same item changed in place (its title as it was): the list differs only if what it gives does.
        if (old < m_items.size() && m_items[old].summary->index.entryID == summary->index.entryID) {
            const auto& before = m_items[old];
            ++old;
            changed = changed || before.hosts != made.hosts || (gives(made) && before.summary->index.username != summary->index.username);
        } else {
            changed = changed || gives(made);
        }
        next.push_back(std::move(made));
    }
    for (; old < m_items.size(); ++old)
        changed = changed || gives(m_items[old]);
    m_items = std::move(next);
    m_made = true;
    return changed;
}

void RecordStore::CredentialList::forEach(const std::function<void(const std::string& host, const EntryIndex& item)>& visit) const
{
    for (const auto& kept : m_items)
        for (const auto& host : kept.hosts)
            visit(host, kept.summary->index);
}

std::uint64_t RecordStore::CredentialList::digest() const
{
    std::uint64_t digest = 14695981039346656037ULL;
    auto mix = [&digest](std::string_view text) { digest = (digest ^ std::hash<std::string_view> {}(text)) * 1099511628211ULL; };
    forEach([&](const std::string& host, const EntryIndex& item) {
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
    m_made = false;
}

} // namespace Shared
