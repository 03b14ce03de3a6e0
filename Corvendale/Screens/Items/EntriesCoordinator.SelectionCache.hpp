#pragma once

#include "Shared/Model/Entry.hpp"
#include "Shared/Stores/RecordStore.FlagCounts.hpp"

#include "Platform/Foundation/NSObject.hpp"
#include "Platform/Foundation/String.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Shared {
class RecordStore;
} // namespace Shared

namespace Corvendale {

// EntriesCoordinator.SelectionCache: what the commands that act on the list's selection need to judge it
// (how many of its items are favorites, archived or trashed, and its first item), read from the record
// store once per change of selection or of the store's summaries. A menu asks a dozen questions of a
// whole vault selected; only the first reads it.
class EntriesCoordinatorSelectionCache : public Foundation::NSObject {
public:
    const std::shared_ptr<Shared::RecordStore>& recordStore() const { return m_recordStore; }
    std::size_t selectedCount() const { return m_selectedCount; }
    const std::optional<Foundation::String>& firstSelectedEntryID() const { return m_firstSelectedEntryID; }
    // Of the selected items that exist.
    const Shared::RecordStoreFlagCounts& flagCounts() const { return m_flagCounts; }
    const std::optional<Shared::Entry>& firstSelectedEntry() const { return m_firstSelectedEntry; }

    // Reads again when the selection (told by its revision) or the store's summaries changed since the
    // last read. Everything is read before anything is kept: a failing read throws and leaves the cache
    // as it was, so the commands never judge new identifiers by an old item and the next update tries
    // again.
    void update(const std::vector<Foundation::String>& selectedEntryIDs, std::uint64_t selectionRevision);

protected:
    friend Foundation::Construct;
    explicit EntriesCoordinatorSelectionCache(std::shared_ptr<Shared::RecordStore> recordStore)
        : m_recordStore(std::move(recordStore))
    {
    }

private:
    std::shared_ptr<Shared::RecordStore> m_recordStore;
    // The selection's revision and the store's summaries version the answers were read at.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> m_readAt;
    std::size_t m_selectedCount = 0;
    std::optional<Foundation::String> m_firstSelectedEntryID;
    Shared::RecordStoreFlagCounts m_flagCounts;
    std::optional<Shared::Entry> m_firstSelectedEntry;
};

} // namespace Corvendale
