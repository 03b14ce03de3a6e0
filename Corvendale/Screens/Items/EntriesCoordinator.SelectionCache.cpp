#include "Corvendale/Screens/Items/EntriesCoordinator.SelectionCache.hpp"

#include "Shared/Stores/RecordStore.hpp"

namespace Corvendale {

void EntriesCoordinatorSelectionCache::update(const std::vector<Foundation::String>& selectedEntryIDs, std::uint64_t selectionRevision)
{
    // The version is read first: a change that lands while the rest is read leaves a version that the
    // next update finds moved on.
    const std::pair readAt {selectionRevision, m_recordStore->summariesVersion()};
    if (readAt == m_readAt)
        return;
    std::optional<Foundation::String> firstID;
    if (!selectedEntryIDs.empty())
        firstID = selectedEntryIDs.front();
    auto counts = m_recordStore->flagCounts(selectedEntryIDs);
    std::optional<Shared::Entry> first;
    if (firstID)
        first = m_recordStore->entry(*firstID);

    m_readAt = readAt;
    m_selectedCount = selectedEntryIDs.size();
    m_firstSelectedEntryID = std::move(firstID);
    m_flagCounts = counts;
    m_firstSelectedEntry = std::move(first);
}

} // namespace Corvendale
