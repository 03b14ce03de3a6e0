/*
 * Reads items from the store and answers the vault's lists and queries from the in-memory index.
 * `entries` fetches the objects of the identifiers asked for, opens their sealed revisions on
 * every core and merges records a sync fetched one at a time; the summaries of merged items go
 * back into the index after the unlocked work ends. The index queries run in callbacks that
 * `withIndex` hands the index and whether the safe-for-inspection mode hides items. A list is
 * selected under the index's lock and sorted outside it: it follows the changes since the index's
 * last order when it can, and otherwise is selected and sorted afresh. Attachments are opened with
 * the key, and those of items the mode hides are left out.
 */
#include "Shared/Stores/RecordStore.hpp"

#include "Shared/Crypto/Cryptor.hpp"
#include "Shared/Crypto/CryptorError.hpp"
#include "Shared/Model/DispatchQueue.hpp"
#include "Shared/Model/EntryRevision.hpp"
#include "Shared/Model/EntryShareLink.hpp"
#include "Shared/Stores/AttachmentDataStore.hpp"
#include "Shared/Stores/AttachmentObject.hpp"
#include "Shared/Stores/EntryObject.hpp"
#include "Shared/Stores/RecordSealing.hpp"
#include "Shared/Stores/RecordStore.BulkTransfer.hpp"
#include "Shared/Stores/RecordStore.Index.hpp"
#include "Shared/Stores/RecordStore.Templates.hpp"
#include "Shared/Stores/RecordStoreError.hpp"
#include "Shared/Stores/Vault.hpp"

#include "Basalwork/Base/JSONCoder.hpp"

#include "Platform/CoreData/NSManagedObjectContext.hpp"
#include "Platform/Foundation/Codable.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Logger.hpp"

#include <algorithm>
#include <exception>
#include <mutex>
#include <unordered_map>

namespace Shared {

namespace {

// One logger for the file, made on first use; a function-local static is initialised once even
// when first reached from several threads.
const Foundation::Logger& logger()
{
    static const Foundation::Logger logger("Shared", "RecordStore");
    return logger;
}

} // namespace

// --- Reading ------------------------------------------------------------------------------------------

std::optional<Entry> RecordStore::entry(const Foundation::String& id) const
{
    // A single item goes through the batch read, so it is merged, hidden by the mode and indexed
    // the same way; missing or hidden gives nothing.
    auto entries = this->entries({id});
    if (entries.empty())
        return std::nullopt;
    return std::move(entries.front());
}

std::optional<EntryRevision> RecordStore::visibleRevision(EntryObject& object, const Cryptor::Key& key) const
{
    auto revision = currentRevision(object, key);
    // The revision is read, and merged when it must be, even when the mode then hides it.
    if (isSafeForInspectionModeActive() && !revision.entry.isSafeForInspection)
        return std::nullopt;
    return revision;
}

EntryRevision RecordStore::currentRevision(EntryObject& object, const Cryptor::Key& key) const
{
    // An object holding a record fetched from the account is merged with its local revision; any
    // other is read as stored.
    return object.remoteSealedEntry() ? mergeRemote(object, key) : readRevision(object, key);
}

std::vector<Entry> RecordStore::entries(const std::vector<Foundation::String>& ids) const
{
    // Items merged on the way with what a sync fetched: the index, when there is one, shows them as read.
    std::vector<EntryIndex> merged;
    auto result = performUnlockedWithoutIndex([&](const Cryptor::Key& key) {
        // One fetch for all of them, not one each; for most of the vault, without naming each.
        std::unordered_map<std::string, std::shared_ptr<EntryObject>> byID;
        if (!ids.empty()) {
            // The index's size is read under its mutex and the lock is let go before fetching;
            // without an index it is zero, which forces fetches by name.
            std::size_t indexed = 0;
            {
                std::lock_guard lock(m_indexMutex);
                indexed = m_index ? m_index->size() : 0;
            }
            auto take = [&](const CoreData::NSFetchRequest<EntryObject>& request) {
                auto fetched = m_context->fetch(request);
                byID.reserve(byID.size() + fetched.size());
                for (auto& object : fetched)
                    byID.emplace(object->id().utf8(), std::move(object));
            };
            // For example, 6,000 identifiers against 10,000 indexed items: more than 64, and
            // 12,000 ≥ 10,000, so one fetch of every item. Sixty-four identifiers or fewer are
            // always fetched by name.
            if (indexed != 0 && ids.size() > 64 && ids.size() * 2 >= indexed) {
                take(SyncedObject::existing<EntryObject>());
            } else {
                // Named a few hundred at a time, so that each fetch looks its names up in the index.
                constexpr std::size_t namesPerFetch = 250;
                // For example, 600 identifiers are fetched as 250, 250 and 100 names.
                for (std::size_t start = 0; start < ids.size(); start += namesPerFetch) {
                    auto end = std::min(ids.size(), start + namesPerFetch);
                    take(SyncedObject::existing<EntryObject>(std::vector<Foundation::String>(ids.begin() + static_cast<std::ptrdiff_t>(start),
                                                                                             ids.begin() + static_cast<std::ptrdiff_t>(end))));
                }
            }
        }
        // Objects keep the order of `ids`: an identifier with no object leaves a null and is
        // skipped below, and one repeated gets the same object each time.
        std::vector<std::shared_ptr<EntryObject>> objects(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (auto found = byID.find(ids[i].utf8()); found != byID.end())
                objects[i] = found->second;
        }
        // Opening and decoding is most of reading many items: it runs on every core. Records fetched from
        // the account are merged below, in order, as they change the objects.
        struct Opened {
            std::optional<EntryRevision> revision;
            std::exception_ptr failure;
        };
        std::vector<Opened> opened(objects.size());
        // The sealed bytes are read in place: the objects stay as they are until all are open.
        std::vector<std::pair<Foundation::String, const Foundation::Data*>> sealed(objects.size());
        // Only objects with no fetched record get their bytes set here; the others keep an empty
        // identifier, are skipped by the parallel pass and merged one at a time below, since
        // merging changes them.
        for (std::size_t i = 0; i < objects.size(); ++i) {
            if (objects[i] && objects[i]->primitiveValue("remoteSealedEntry").isNil())
                sealed[i] = {objects[i]->id(), objects[i]->primitiveValue("sealedEntry").as<Foundation::Data>()};
        }
        // Each task writes only its own slot of `opened`; a failure is caught and kept rather than
        // thrown on a worker thread.
        concurrentPerform(objects.size(), [&](std::size_t i) {
            if (!objects[i] || sealed[i].first.isEmpty())
                return;
            try {
                opened[i].revision = RecordSealing::openRevision(sealed[i].first, sealed[i].second, key);
            } catch (...) {
                opened[i].failure = std::current_exception();
            }
        });
        std::vector<Entry> result;
        result.reserve(objects.size());
        bool inspecting = isSafeForInspectionModeActive();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            if (!objects[i])
                continue;
            EntryRevision revision;
            // A fetched record is merged here, in order, and its new summary kept for the index.
            if (objects[i]->remoteSealedEntry()) {
                revision = currentRevision(*objects[i], key);
                merged.push_back(EntryIndex::make(revision.entry));
            } else if (!opened[i].revision && !opened[i].failure)
                revision = currentRevision(*objects[i], key);
            else if (opened[i].failure)
                std::rethrow_exception(opened[i].failure);
            else
                revision = std::move(*opened[i].revision);
            // A hidden item is left out of the result, though any merge of it still reaches the
            // index.
            if (!inspecting || revision.entry.isSafeForInspection)
                result.push_back(std::move(revision.entry));
        }
        // Merging changed objects in the context; they are saved before the closure returns.
        if (m_context->hasChanges())
            saveOrRollBack();
        // Letting go of many objects and their sealed bytes takes a while, and nothing waits for it: the
        // context holds its objects weakly, so they may go on any thread.
        if (objects.size() > 1000) {
            auto held = std::make_shared<std::pair<decltype(byID), decltype(objects)>>(std::move(byID), std::move(objects));
            Foundation::DispatchQueue::global()->async([held] {
                held->first.clear();
                held->second.clear();
            });
        }
        return result;
    });
    // Outside the unlocked work: the merged summaries replace their items in the index and
    // observers are told, only when something was merged.
    if (!merged.empty()) {
        updateIndex(merged, {});
        postDidUpdateRecords();
    }
    return result;
}

std::vector<Entry> RecordStore::allEntries() const
{
    // The identifiers are taken from the index in its callback, then read through `entries`
    // outside it.
    return entries(withIndex([](const Index& index, bool) { return index.ids(); }));
}

void RecordStore::readEntries(bool includingTrashed, const std::function<void(std::size_t count)>& counted,
                              const std::function<void(std::vector<Entry>& batch)>& batch) const
{
    RecordStoreBulkTransfer(*this).readEntries(includingTrashed, counted, batch);
}

bool RecordStore::containsEntry(const Foundation::String& id) const
{
    // A summary the mode hides answers false, as if the item were absent.
    return withIndex([&](const Index& index, bool safeOnly) {
        const auto* found = index.find(id);
        return found && (!safeOnly || found->isSafeForInspection);
    });
}

std::vector<EntryIndex> RecordStore::entryIndices(const std::vector<Foundation::String>& ids) const
{
    // Unknown and hidden identifiers are skipped, so the result can be shorter than `ids`; the
    // rest keep their order.
    return withIndex([&](const Index& index, bool safeOnly) {
        std::vector<EntryIndex> result;
        for (const auto& id : ids) {
            if (const auto* found = index.find(id); found && (!safeOnly || found->isSafeForInspection))
                result.push_back(*found);
        }
        return result;
    });
}

RecordStore::FlagCounts RecordStore::flagCounts(const std::vector<Foundation::String>& ids) const
{
    return withIndex([&](const Index& index, bool safeOnly) {
        // Counts the identifiers in [from, to); a repeated identifier counts each time, and each
        // flag adds 0 or 1.
        auto countPart = [&](std::size_t from, std::size_t to) {
            FlagCounts counts;
            index.findEach(ids.data() + from, to - from, [&](const EntryIndex* found) {
                if (!found || (safeOnly && !found->isSafeForInspection))
                    return;
                ++counts.found;
                counts.favorite += found->isFavorite;
                counts.archived += found->isArchived;
                counts.trashed += found->isTrashed;
            });
            return counts;
        };
        // A whole vault selected: each lookup waits on memory, so its parts are looked up on every core
        // (the index does not change while its lock is held).
        constexpr std::size_t part = 8192;
        // Under 16,384 identifiers one pass counts them; 20,000 gives three parts (0–8,192,
        // 8,192–16,384, 16,384–20,000), each writing only its own entry before the sums.
        if (ids.size() < 2 * part)
            return countPart(0, ids.size());
        std::vector<FlagCounts> parts((ids.size() + part - 1) / part);
        concurrentPerform(parts.size(), [&](std::size_t i) { parts[i] = countPart(i * part, std::min(ids.size(), (i + 1) * part)); });
        FlagCounts counts;
        for (const auto& each : parts) {
            counts.found += each.found;
            counts.favorite += each.favorite;
            counts.archived += each.archived;
            counts.trashed += each.trashed;
        }
        return counts;
    });
}

// For example, index version 7 gives 14 without the mode and 15 with it, so no two pairs of
// version and mode share a number.
std::uint64_t RecordStore::summariesVersion() const
{
    // Every index, and every state of one, has a version of its own; the mode decides which items a
    // reader sees of it.
    return withIndex([](const Index& index, bool safeOnly) { return index.version() * 2 + (safeOnly ? 1 : 0); });
}

std::vector<EntryIndex> RecordStore::entryIndices(const Entry::Filter& filter, Settings::Items::SortMethod sortMethod,
                                                  const std::optional<Foundation::String>& searchText,
                                                  const std::optional<Foundation::String>& associatedDomain) const
{
    auto shared = sharedEntryIndices(filter, sortMethod, searchText, associatedDomain);
    // Copying a whole vault's summaries is most of such a list: it runs on every core.
    std::vector<EntryIndex> result(shared.size());
    auto copy = [&](std::size_t i) { result[i] = *shared[i]; };
    // Shorter lists are copied in one loop; either way each step writes only its own element.
    if (shared.size() >= 2048) {
        concurrentPerform(shared.size(), copy);
    } else {
        for (std::size_t i = 0; i < shared.size(); ++i)
            copy(i);
    }
    return result;
}

std::vector<std::shared_ptr<const EntryIndex>> RecordStore::sharedEntryIndices(const Entry::Filter& filter, Settings::Items::SortMethod sortMethod,
                                                                               const std::optional<Foundation::String>& searchText,
                                                                               const std::optional<Foundation::String>& associatedDomain) const
{
    auto listed = listOrder(filter, sortMethod, searchText, associatedDomain);
    // `examined` is below `items` when the list followed a few changes rather than testing the
    // whole vault.
    logger().debug("The list looked at %d of %d items", static_cast<std::int64_t>(listed.examined), static_cast<std::int64_t>(listed.items));
    return Index::entries(*listed.order);
}

RecordStore::ListOrder RecordStore::listOrder(const Entry::Filter& filter, Settings::Items::SortMethod sortMethod,
                                              const std::optional<Foundation::String>& searchText,
                                              const std::optional<Foundation::String>& associatedDomain,
                                              const std::function<bool(std::uint64_t version, bool safeOnly)>& wanted) const
{
    std::shared_ptr<const Index::Order> previous;
    std::optional<Index::ChangesSince> changes;
    std::optional<Index::Order::Selection> selection;
    // Only a list of a filter alone can follow changes since an order or record a selection for
    // the next one.
    const bool byFilterAlone = !searchText && !associatedDomain;
    ListOrder listed;
    bool declined = false;
    auto selected = withIndex([&](const Index& index, bool safeOnly) {
        listed.items = index.size();
        // A declined list returns the item count with a null order and `examined` of zero; nothing
        // is selected or sorted.
        if (wanted && !wanted(index.version(), safeOnly)) {
            declined = true;
            return std::vector<std::shared_ptr<const Index::Summary>> {};
        }
        // Held by this shared pointer, the last order outlives its replacement in the index while
        // this list uses it.
        previous = index.lastOrder();
        // The same list as the last, a few items changed since (a sync's, a save's): those few are
        // looked at, not the whole vault.
        if (byFilterAlone && previous && previous->sortMethod == sortMethod) {
            // Nothing when the previous order cannot be followed (another index, filter or mode,
            // or too many changes); the whole index is then selected below.
            changes = index.changesSince(*previous, filter, safeOnly);
            if (changes)
                return std::vector<std::shared_ptr<const Index::Summary>> {};
        }
        // Where the index stands is taken in the same locked call as the selection, so a later
        // list follows exactly the changes made after this one.
        if (byFilterAlone)
            selection = index.selection(filter, safeOnly);
        return index.select(filter, searchText, associatedDomain, safeOnly);
    });
    if (declined)
        return listed;
    // Sorting a whole vault takes a while: other readers need not wait for it.
    std::shared_ptr<const Index::Order> order;
    // Three cases: nothing changed, so the last order is reused; a few changed, so they are merged
    // into a copy; or the fresh selection is sorted.
    if (changes && changes->none) {
        // Asked again with nothing changed (the AutoFill credential list after the list's own): the same.
        order = previous;
    } else if (changes) {
        order = std::make_shared<const Index::Order>(Index::followed(*previous, std::move(*changes)));
        listed.examined = order->examined;
    } else {
        // With the previous order, summaries it already holds keep their places and only the rest
        // are sorted; every item counts as examined.
        auto made = Index::ordered(std::move(selected), sortMethod, previous.get());
        made.selection = std::move(selection);
        made.examined = listed.items;
        listed.examined = listed.items;
        order = std::make_shared<const Index::Order>(std::move(made));
    }
    // Dropped before the lock, so that this function keeps no second reference to the order about
    // to be replaced.
    previous.reset();
    listed.order = order;
    {
        // An index opened since may start from it too: an order only says where a sort starts.
        std::lock_guard lock(m_indexMutex);
        // The index is looked up again under the lock, since it may have gone or been replaced
        // since the selection.
        if (m_index)
            order = m_index->rememberOrder(std::move(order));
    }
    // The order replaced is let go of outside the lock.
    order.reset();
    return listed;
}

std::int64_t RecordStore::count(const Entry::Filter& filter) const
{
    // The index answers filters of flags alone from its counts, without a scan.
    return withIndex([&](const Index& index, bool safeOnly) { return index.count(filter, safeOnly); });
}

bool RecordStore::hasEntries(const Entry::Filter& filter) const
{
    // Asked on the main thread as the list appears: the first item that passes answers it.
    return withIndex([&](const Index& index, bool safeOnly) { return index.hasEntries(filter, safeOnly); });
}

bool RecordStore::hasEntries(const Foundation::String& associatedDomain) const
{
    // Matched against the sites each item names, with hidden items left out.
    return withIndex([&](const Index& index, bool safeOnly) { return index.hasEntries(associatedDomain, safeOnly); });
}

std::vector<Foundation::String> RecordStore::tagsInUse() const
{
    return withIndex([](const Index& index, bool safeOnly) { return index.tagsInUse(safeOnly); });
}

std::optional<Attachment> RecordStore::attachment(const Foundation::String& entryID, Entry::Field::ID fieldID) const
{
    // Nothing at each step: no such item or one the mode hides, a field with no attachment, or an
    // attachment with no description.
    auto entry = this->entry(entryID);
    auto attachmentID = entry ? entry->attachmentID(fieldID) : std::nullopt;
    return attachmentID ? attachment(*attachmentID) : std::nullopt;
}

std::optional<Attachment> RecordStore::attachment(const Foundation::String& attachmentID) const
{
    return performUnlocked([&](const Cryptor::Key& key) -> std::optional<Attachment> {
        auto found = m_context->fetch(SyncedObject::existing<AttachmentObject>({attachmentID}));
        // An attachment object without a sealed description reads as absent.
        if (found.empty() || !found.front()->sealedDescription())
            return std::nullopt;
        auto attachment = Basalwork::JSONCoder::shared()->decode<Attachment>(
            Cryptor::open(*found.front()->sealedDescription(), key, RecordSealing::attachmentContext(attachmentID)));
        // The identifier inside the opened description must be the one asked for; any other fails
        // as an authentication error.
        if (attachment.id != attachmentID)
            throw CryptorError::authenticationFailed();
        // The file of an item the safe-for-inspection mode hides is no less hidden than the item.
        if (isSafeForInspectionModeActive() && !containsEntry(attachment.entryID))
            return std::nullopt;
        return attachment;
    });
}

std::vector<Foundation::String> RecordStore::shareItems(const Foundation::String& entryID) const
{
    auto entry = this->entry(entryID);
    // A hidden item is not found either, since `entry` leaves it out.
    if (!entry)
        throw RecordStoreError::entryNotFound(entryID);
    // Two share items, in order: the link's text, then its URL as an absolute string.
    return {EntryShareLink::text(*entry), EntryShareLink::url(*entry).absoluteString()};
}

Foundation::String RecordStore::vaultIDForNewEntries() const
{
    // The unlock is checked first; the count then runs on the context's queue and waits for it.
    requireUnlocked();
    bool exists = m_context->performAndWait([&] { return m_context->count(SyncedObject::existing<Vault>({defaultVaultID()})) > 0; });
    // The default vault must exist in the store, or new items have nowhere to go.
    if (!exists)
        throw RecordStoreError::vaultNotFound(defaultVaultID());
    return defaultVaultID();
}

// --- Attachments --------------------------------------------------------------------------------------

std::vector<Attachment> RecordStore::allAttachments(std::vector<Foundation::String>* unreadable) const
{
    return performUnlocked([&](const Cryptor::Key& key) {
        std::vector<Attachment> attachments;
        for (const auto& object : m_context->fetch(SyncedObject::existing<AttachmentObject>())) {
            auto sealed = object->sealedDescription();
            // An attachment with no description is skipped without being reported as unreadable.
            if (!sealed)
                continue;
            // A failure is caught per attachment, so one unreadable file does not stop the rest;
            // only a `Foundation::Error` is caught, and any other exception ends the read.
            try {
                auto attachment = Basalwork::JSONCoder::shared()->decode<Attachment>(Cryptor::open(*sealed, key, RecordSealing::attachmentContext(object->id())));
                if (attachment.id != object->id())
                    throw CryptorError::authenticationFailed();
                // As in `attachment`, the file of a hidden item is left out.
                if (!isSafeForInspectionModeActive() || containsEntry(attachment.entryID))
                    attachments.push_back(std::move(attachment));
            } catch (const Foundation::Error& error) {
                logger().error("The attachment %{public}@ cannot be opened: %{public}@", object->id().utf8(), error.description());
                // The list of unreadable attachments is optional: with a null pointer they are
                // only logged.
                if (unreadable)
                    unreadable->push_back(Foundation::String("The attachment " + object->id().utf8() + " cannot be opened: " + error.description()));
            }
        }
        return attachments;
    });
}

Foundation::URL RecordStore::decryptAttachmentToTemporaryFile(const Foundation::String& attachmentID) const
{
    // Only in the mode is the attachment opened first, to refuse the file of a hidden item as not
    // found; otherwise the data store is asked directly.
    if (isSafeForInspectionModeActive() && !attachment(attachmentID))
        throw RecordStoreError::attachmentNotFound(attachmentID);
    return m_attachmentDataStore->decryptToTemporaryFile(attachmentID);
}

} // namespace Shared
