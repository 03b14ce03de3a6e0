#include "Basalwork/Interface/ListPairing.hpp"

#include "Platform/Foundation/FatalError.hpp"

#include <cstdint>
#include <vector>

namespace Basalwork::detail {

namespace {

// An identifier's old occurrences not yet paired: the first of them, the rest chained through
// `nextOccurrence`, so that taking the first is constant time however often the identifier repeats. Half
// a cache line, so that a large list's table takes as little memory as it can: its probes are most of the
// pairing's time.
struct Occurrences {
    const Foundation::String* id = nullptr;
    std::uint32_t tag = 0;
    std::uint32_t first = 0;
};
constexpr std::uint32_t none = 0xFFFF'FFFF;

// Open addressing over one flat array: one hash per identifier, no allocation per entry.
class OccurrenceTable {
public:
    explicit OccurrenceTable(std::size_t count)
    {
        std::size_t capacity = 16;
        while (capacity < count * 2)
            capacity *= 2;
        m_slots.resize(capacity);
        m_mask = capacity - 1;
    }

    void prefetch(std::size_t hash) const { __builtin_prefetch(&m_slots[hash & m_mask]); }

    // The slot of the identifier, made when missing and `create` is set; nothing otherwise.
    Occurrences* find(const Foundation::String* id, std::size_t hash, bool create)
    {
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        for (std::size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            Occurrences& slot = m_slots[at];
            if (!slot.id) {
                if (!create)
                    return nullptr;
                slot.id = id;
                slot.tag = tag;
                slot.first = none;
                return &slot;
            }
            if (slot.tag == tag && *slot.id == *id)
                return &slot;
        }
    }

private:
    std::vector<Occurrences> m_slots;
    std::size_t m_mask = 0;
};

std::vector<std::size_t> hashesOf(std::span<const Foundation::String* const> ids)
{
    std::vector<std::size_t> hashes(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        hashes[i] = ids[i]->hash();
    return hashes;
}

// How far ahead the slot a probe will read is asked for, so that the waits for a large table overlap.
constexpr std::size_t prefetchDistance = 8;

} // namespace

ListPairing::ListPairing(std::span<const Foundation::String* const> oldIDs, std::span<const Foundation::String* const> newIDs)
    : m_oldIndexOfNew(newIDs.size(), unpaired)
    , m_newIndexOfOld(oldIDs.size(), unpaired)
{
    if (oldIDs.size() >= none)
        Foundation::fatalError("A list too long to pair");
    OccurrenceTable occurrencesOf(oldIDs.size());
    const auto oldHashes = hashesOf(oldIDs);
    std::vector<std::uint32_t> nextOccurrence(oldIDs.size(), none);
    // Backwards, so that each identifier's chain runs in the old order.
    for (std::size_t j = oldIDs.size(); j-- > 0;) {
        if (j >= prefetchDistance)
            occurrencesOf.prefetch(oldHashes[j - prefetchDistance]);
        Occurrences& occurrences = *occurrencesOf.find(oldIDs[j], oldHashes[j], true);
        nextOccurrence[j] = occurrences.first;
        occurrences.first = static_cast<std::uint32_t>(j);
    }
    const auto newHashes = hashesOf(newIDs);
    for (std::size_t i = 0; i < newIDs.size(); ++i) {
        if (i + prefetchDistance < newIDs.size())
            occurrencesOf.prefetch(newHashes[i + prefetchDistance]);
        Occurrences* found = occurrencesOf.find(newIDs[i], newHashes[i], false);
        if (!found || found->first == none)
            continue;
        const auto j = found->first;
        found->first = nextOccurrence[j];
        m_oldIndexOfNew[i] = j;
        m_newIndexOfOld[j] = static_cast<std::int64_t>(i);
    }
}

std::vector<Difference> ListPairing::differences(const std::vector<bool>& changed) const
{
    std::vector<Difference> result;
    std::vector<std::int64_t> removalsBefore(m_newIndexOfOld.size());
    std::int64_t removals = 0;
    for (std::size_t j = 0; j < m_newIndexOfOld.size(); ++j) {
        removalsBefore[j] = removals;
        if (m_newIndexOfOld[j] == unpaired) {
            result.push_back(Difference::removed(static_cast<std::int64_t>(j)));
            ++removals;
        }
    }
    std::int64_t insertions = 0;
    for (std::size_t i = 0; i < m_oldIndexOfNew.size(); ++i) {
        const auto newIndex = static_cast<std::int64_t>(i);
        const auto j = m_oldIndexOfNew[i];
        if (j == unpaired) {
            result.push_back(Difference::inserted(newIndex));
            ++insertions;
            continue;
        }
        if (i < changed.size() && changed[i])
            result.push_back(Difference::updatedInPlace(newIndex));
        // It stays put when as many paired elements precede it in the new list as in the old one.
        if (newIndex != j - removalsBefore[static_cast<std::size_t>(j)] + insertions)
            result.push_back(Difference::moved(j, newIndex));
    }
    return result;
}

} // namespace Basalwork::detail
