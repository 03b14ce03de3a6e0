/*
 * Maps entry identifiers to their positions in a list of summaries through an open-addressing
 * table with linear probing, built once per list and then only read. Each 64-bit slot holds a tag
 * from the hash's upper half in its high 32 bits and the position plus one in its low 32 bits, so
 * a zero slot is empty and most mismatches are ruled out without reading an identifier.
 * EntriesVCRows joins the items with the positions shown, which shownRow binary-searches, and the
 * search text.
 */
#include "Shared/Screens/EntriesVC.Rows.hpp"

#include "Shared/Model/DispatchQueue.hpp"

#include <algorithm>
#include <functional>

namespace Shared {

namespace {

// Forcing the low bit keeps every tag nonzero; e.g. a hash whose upper half is 0 gives tag 1 <<
// 32.
std::uint64_t tagOf(std::size_t hash)
{
    return static_cast<std::uint64_t>(hash >> 32 | 1) << 32;
}

} // namespace

EntriesVCRows::Items::Items(std::vector<Summary> summaries)
    : m_summaries(std::move(summaries))
{
    // Smallest power of two that is at least 16 and at least twice the count, so the table stays
    // at most half full and probes stay short: 100 summaries give 256 slots.
    std::size_t capacity = 16;
    while (capacity < m_summaries.size() * 2)
        capacity *= 2;
    m_table.assign(capacity, 0);
    m_mask = capacity - 1;
    // Hashing reads every identifier where it lies: shared among the cores for a large list.
    std::vector<std::size_t> hashes(m_summaries.size());
    auto hashOf = [&](std::size_t position) { hashes[position] = std::hash<std::string_view> {}(m_summaries[position]->entryID.view()); };
    if (m_summaries.size() >= 16'384) {
        constexpr std::size_t run = 4096;
        // Ceiling division: 20,000 summaries make 5 parts, the last covering 16,384 to 19,999;
        // each position is written by one part only.
        concurrentPerform((m_summaries.size() + run - 1) / run, [&](std::size_t part) {
            for (auto position = part * run; position < std::min(m_summaries.size(), (part + 1) * run); ++position)
                hashOf(position);
        });
    } else {
        for (std::size_t position = 0; position < m_summaries.size(); ++position)
            hashOf(position);
    }
    // Each slot's memory is asked for a block ahead of its probe; an identifier is read only when its
    // tag is met again.
    constexpr std::size_t ahead = 16;
    for (std::size_t position = 0; position < m_summaries.size(); ++position) {
        if (position + ahead < m_summaries.size())
            __builtin_prefetch(&m_table[hashes[position + ahead] & m_mask]);
        auto hash = hashes[position];
        auto tag = tagOf(hash);
        for (auto at = hash & m_mask;; at = (at + 1) & m_mask) {
            auto entry = m_table[at];
            if (!entry) {
                m_table[at] = tag | (position + 1);
                break;
            }
            // An identifier given twice keeps its first place.
            if ((entry & ~std::uint64_t {0xFFFF'FFFF}) == tag
                && m_summaries[(entry & 0xFFFF'FFFF) - 1]->entryID.view() == m_summaries[position]->entryID.view()) {
                // The later copy gets no slot, so position() returns the first place.
                m_hasRepeats = true;
                break;
            }
        }
    }
}

std::optional<std::uint32_t> EntriesVCRows::Items::position(std::string_view entryID) const
{
    auto hash = std::hash<std::string_view> {}(entryID);
    auto tag = tagOf(hash);
    for (auto at = hash & m_mask;; at = (at + 1) & m_mask) {
        auto entry = m_table[at];
        if (!entry)
            return std::nullopt;
        auto position = static_cast<std::uint32_t>(entry & 0xFFFF'FFFF) - 1;
        if ((entry & ~std::uint64_t {0xFFFF'FFFF}) == tag && m_summaries[position]->entryID.view() == entryID)
            return position;
    }
}

// It tries the position just after the last pair first, then a lookup, using each of this list's
// positions at most once; e.g. this [A, B, C] and later [B, C, D] give 1 by lookup, 2 as next,
// then unpaired. A repeat in later finds its first position taken and stays unpaired.
std::vector<std::uint32_t> EntriesVCRows::Items::positionsOf(const Items& later) const
{
    std::vector<std::uint32_t> positions(later.size(), unpaired);
    std::vector<bool> taken(size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < later.size(); ++i) {
        const auto& summary = later.m_summaries[i];
        std::optional<std::uint32_t> found;
        if (next < size() && !taken[next]
            && (m_summaries[next] == summary || m_summaries[next]->entryID.view() == summary->entryID.view()))
            found = static_cast<std::uint32_t>(next);
        else if (found = position(summary->entryID.view()); found && taken[*found])
            found.reset();
        if (!found)
            continue;
        taken[*found] = true;
        positions[i] = *found;
        next = *found + 1;
    }
    return positions;
}

// Empty items rather than null, so m_items can always be dereferenced.
EntriesVCRows::EntriesVCRows()
    : m_items(std::make_shared<const Items>(std::vector<Summary> {}))
{
}

EntriesVCRows::EntriesVCRows(std::shared_ptr<const Items> items, std::vector<std::uint32_t> shown, Foundation::String searchText)
    : m_items(std::move(items))
    , m_shown(std::move(shown))
    , m_searchText(std::move(searchText))
{
}

std::optional<std::int64_t> EntriesVCRows::shownRow(const Foundation::String& entryID) const
{
    auto position = m_items->position(entryID.view());
    if (!position)
        return std::nullopt;
    // An item filtered out of m_shown finds no equal value and has no row.
    auto found = std::lower_bound(m_shown.begin(), m_shown.end(), *position);
    if (found == m_shown.end() || *found != *position)
        return std::nullopt;
    return found - m_shown.begin();
}

} // namespace Shared
