/*
 * Resets and repairs the local store, and takes in what the sync engine fetched or deleted. Each
 * database step runs on the one background context inside a write transaction. After it, the
 * in-memory index is updated or dropped under m_indexMutex, and a did-update notification follows.
 * A fetched record waits in remoteSealedEntry until the vault is unlocked. didSynchronize hands
 * catchUpWithOthers the index generation it read. catchUpWithOthers compares that generation and
 * the store's change count with what the index was read at, to tell whether another process saved
 * since.
 */
#include "Shared/Stores/RecordStore.hpp"

#include "Shared/Crypto/Cryptor.hpp"
#include "Shared/Model/DispatchQueue.hpp"
#include "Shared/Model/EntryRevision.hpp"
#include "Shared/Stores/AttachmentDataStore.hpp"
#include "Shared/Stores/AttachmentObject.hpp"
#include "Shared/Stores/EntryObject.hpp"
#include "Shared/Stores/MasterPassword.hpp"
#include "Shared/Stores/Migrations.hpp"
#include "Shared/Stores/Onboarding.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.Index.hpp"
#include "Shared/Stores/RecordStore.Templates.hpp"
#include "Shared/Stores/RecordStoreError.hpp"
#include "Shared/Stores/Vault.hpp"
#include "Shared/Syncwright/PersistentContainer.hpp"
#include "Shared/Syncwright/SyncableType.hpp"

#include "Basalwork/Base/GeneralError.hpp"

#include "Platform/CloudKit/CKRecord.hpp"
#include "Platform/CoreData/NSManagedObjectContext.hpp"
#include "Platform/CoreData/NSPersistentStoreCoordinator.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Logger.hpp"

#include <mutex>
#include <optional>
#include <map>
#include <set>

namespace Shared {

namespace {

const Foundation::Logger& logger()
{
    static const Foundation::Logger logger("Shared", "RecordStore");
    return logger;
}

} // namespace

// --- Resetting and repairing --------------------------------------------------------------------------

void RecordStore::deleteAllLocalRecords()
{
    // Passes false, so every row of every entity goes, including changes not yet pushed.
    removeLocalRecords(false);
}

// Passes true: rows of synced entities that are locally modified or deleted survive, so the next
// push still sends them.
void RecordStore::clearLocalCache()
{
    removeLocalRecords(true);
}

void RecordStore::removeLocalRecords(bool keepingUnpushedChanges)
{
    // Only entities named here are filtered by the unpushed predicate; any other entity of the
    // model is batch-deleted whole, even when keeping unpushed changes.
    std::set<std::string> synced;
    for (const auto& type : syncableTypes())
        synced.insert(type.entityName().utf8());
    std::set<std::string> keptAttachments;
    bool keptItems = false;
    m_context->performAndWait([&] {
        m_context->performInWriteTransaction([&] {
            auto unpushed = Syncwright::Syncable::locallyModifiedPredicate() || Syncwright::Syncable::locallyDeletedPredicate();
            for (const auto& entity : m_container->managedObjectModel()->entities()) {
                CoreData::NSFetchRequest<CoreData::NSManagedObject> request(entity->name());
                if (keepingUnpushedChanges && synced.contains(entity->name().utf8()))
                    request.setPredicate(!unpushed);
                // Batch deletes act on the store directly, so objects the context already holds
                // are stale until the reset below.
                m_context->execute(CoreData::NSBatchDeleteRequest(request));
            }
            m_context->reset();
            if (keepingUnpushedChanges) {
                // Decides below whether the index must be read again from the surviving rows or
                // can simply be emptied.
                keptItems = m_context->count(CoreData::NSFetchRequest<EntryObject>()) > 0;
                // The record names of attachments that survived, so their data files are spared by
                // deleteAllData.
                for (const auto& attachment : m_context->fetch(CoreData::NSFetchRequest<AttachmentObject>()))
                    keptAttachments.insert(attachment->recordName().utf8());
            }
            // A vault whose change waits to be pushed stays; otherwise a fresh one takes the account's.
            if (m_context->count(SyncedObject::existing<Vault>({defaultVaultID()})) == 0) {
                // Marked modified so the fresh vault is pushed.
                auto vault = m_context->insertNewObject<Vault>();
                vault->setRecordName(defaultVaultID());
                vault->markLocallyModified(Foundation::Date::now());
            }
            if (m_context->hasChanges())
                saveOrRollBack();
        });
    });
    // Deleted rows stay in the file's free pages and in its log until they are overwritten: nothing of
    // the old items may be left to read there. The records are gone either way, so a failure here (a
    // reader of another process holding the log) is noted and the clearing goes on.
    try {
        m_container->persistentStoreCoordinator()->compactPersistentStore();
    } catch (const Foundation::Error& error) {
        logger().error("The cleared store could not be compacted: %{public}@", error.description());
    }
    // Runs after the transaction, so the kept names reflect the committed rows.
    m_attachmentDataStore->deleteAllData(keptAttachments);
    {
        std::lock_guard lock(m_indexMutex);
        // The records these failures named are gone, or will be retried from what stayed.
        m_unopened.clear();
    }
    if (keptItems) {
        // Read again from what stayed.
        vaultKeyDidChange();
    } else {
        std::lock_guard lock(m_indexMutex);
        // Only an index already loaded is replaced, by an empty one with the current searchable
        // fields; none loaded stays none.
        if (m_index)
            m_index = std::make_shared<Index>(m_preferenceStore->searchableFields());
    }
    // Posted before the record update, so listeners learn of the reset first.
    post(recordStoreDidPermanentlyResetLocalAndRemoteRecords());
    postDidUpdateRecords();
}

void RecordStore::removeUnnamedAttachmentFiles()
{
    // Without an attachment data store there are no files to prune.
    if (!m_attachmentDataStore)
        return;
    // The callback supplies the names of all attachment rows; it is evaluated on the context's
    // queue by performAndWait.
    m_attachmentDataStore->removeUnnamedData([&] {
        return m_context->performAndWait([&] {
            // Deletion markers count too: names are compared, nothing is opened, so the vault may be locked.
            CoreData::NSFetchRequest<CoreData::NSManagedObject> request(AttachmentObject::entityName());
            request.setPropertiesToFetch({SyncedObject::recordNameKey});
            std::set<std::string> names;
            for (const auto& row : m_context->fetchValues(request)) {
                // Rows whose name is not a string add nothing.
                if (const auto* name = row.front().as<Foundation::String>())
                    names.insert(name->utf8());
            }
            return names;
        });
    });
}

// Entries sharing a record name are merged into one. Later rows of other synced entities that
// reuse a name are deleted without merging.
void RecordStore::repairRecordsUsingTheSameID()
{
    bool repaired = performUnlockedWriting([&](const Cryptor::Key& key) {
        bool repaired = false;
        std::map<std::string, std::vector<std::shared_ptr<EntryObject>>> byName;
        for (auto& object : m_context->fetch(CoreData::NSFetchRequest<EntryObject>()))
            byName[object->recordName().utf8()].push_back(object);
        for (auto& [name, objects] : byName) {
            if (objects.size() < 2)
                continue;
            // The copies merge into the first that opens; the others go from this store only.
            std::optional<EntryRevision> merged;
            std::shared_ptr<EntryObject> keeper;
            // Example: rows A, B, C share a name and A fails to open. merged becomes merge(B, C),
            // keeper is B, and A and C are deleted.
            for (auto& object : objects) {
                try {
                    auto revision = readRevision(*object, key);
                    merged = merged ? EntryRevision::merged(*merged, revision) : revision;
                    if (!keeper)
                        keeper = object;
                } catch (const Foundation::Error&) {
                }
            }
            for (auto& object : objects) {
                // If no copy opens, keeper stays null and every copy of that name is deleted.
                if (object != keeper)
                    m_context->delete_(object);
            }
            if (keeper && merged) {
                writeRevision(*keeper, *merged, key);
                // Marked modified so the merged revision is pushed.
                keeper->markLocallyModified(Foundation::Date::now());
            }
            // Set for every duplicated name, even when nothing opened.
            repaired = true;
        }
        for (const auto& entity : {Vault::entityName(), MasterPassword::entityName(), Migrations::entityName(), Onboarding::entityName(),
                                   AttachmentObject::entityName()}) {
            std::set<std::string> seen;
            for (auto& object : m_context->fetch(CoreData::NSFetchRequest<CoreData::NSManagedObject>(entity))) {
                auto name = std::static_pointer_cast<SyncedObject>(object)->recordName().utf8();
                // The first row fetched with each name stays; fetch order decides which.
                if (!seen.insert(name).second) {
                    m_context->delete_(object);
                    repaired = true;
                }
            }
        }
        if (m_context->hasChanges())
            saveOrRollBack();
        return repaired;
    });
    if (repaired) {
        // Rows were deleted and rewritten, so the index is dropped and read again on the next use.
        vaultKeyDidChange();
        postDidUpdateRecords();
    }
}

// --- Sync ---------------------------------------------------------------------------------------------

std::shared_ptr<CloudKit::CKRecord> RecordStore::ckRecordWithLocalModifications(const Foundation::String& entryID,
                                                                                const CloudKit::CKRecordZoneID& zoneID) const
{
    std::optional<EntryIndex> merged;
    // A fetched copy waiting on the item is merged first, so the record pushed carries both sides.
    // Throws entryNotFound when no live item has the ID.
    auto record = performUnlockedWriting([&](const Cryptor::Key& key) {
        auto object = entryObject(entryID);
        if (!object)
            throw RecordStoreError::entryNotFound(entryID);
        if (object->remoteSealedEntry()) {
            merged = EntryIndex::make(mergeRemote(*object, key).entry);
            saveOrRollBack();
        }
        return object->ckRecordWithLocalModifications(zoneID);
    });
    // The index update and notification wait until the context's work is done, and happen only
    // when a merge took place.
    if (merged) {
        updateIndex({*merged}, {});
        postDidUpdateRecords();
    }
    return record;
}

Foundation::ErrorPtr RecordStore::fetchedRecordsNotOpened() const
{
    std::lock_guard lock(m_indexMutex);
    if (m_unopened.empty())
        return nullptr;
    // Example: with three failures recorded, the message names the first, then adds ", nor 2
    // more".
    const auto& [id, why] = *m_unopened.begin();
    auto others = m_unopened.size() - 1;
    return Basalwork::GeneralError::failedWithMessage(
               Foundation::String("The item " + id + " from iCloud cannot be opened (" + why + ")"
                                  + (others ? ", nor " + std::to_string(others) + " more" : std::string())))
        .clone();
}

void RecordStore::didDeleteRemotely(const std::vector<Foundation::String>& recordNames)
{
    {
        std::lock_guard lock(m_indexMutex);
        // A record deleted in the account no longer needs to open.
        for (const auto& name : recordNames)
            m_unopened.erase(name.utf8());
    }
    // Removal from the index is a no-op when no index is loaded.
    updateIndex({}, recordNames);
    postDidUpdateRecords();
}

void RecordStore::didModifyRemotely(const std::vector<Foundation::String>& recordNames)
{
    mergeFetchedRecords(recordNames);
}

// With no names, every live item awaiting a merge is taken; with names, only those among them.
void RecordStore::mergeFetchedRecords(const std::optional<std::vector<Foundation::String>>& recordNames)
{
    if (!m_cryptor->isUnlocked()) {
        // Merged when the vault opens next.
        m_fetchedWhileLocked = true;
        return;
    }
    std::vector<EntryIndex> indices;
    m_context->performAndWait([&] {
        m_context->performInWriteTransaction([&] {
            auto key = m_cryptor->itemSecretsKey();
            CoreData::NSFetchRequest<EntryObject> request;
            // Awaiting means a fetched copy is stored and the item is not deleted.
            auto awaiting = CoreData::key("remoteSealedEntry") != CoreData::Value() && SyncedObject::notDeleted();
            request.setPredicate(recordNames ? SyncedObject::named(*recordNames) && awaiting : awaiting);
            auto objects = m_context->fetch(request);
            // Opening the fetched copies is most of the work and needs no context: on every core.
            std::vector<std::pair<Foundation::String, Foundation::Data>> sealed;
            sealed.reserve(objects.size());
            for (const auto& object : objects)
                sealed.emplace_back(object->id(), *object->remoteSealedEntry());
            std::vector<std::optional<Foundation::Result<EntryRevision>>> opened(objects.size());
            std::vector<std::optional<Foundation::Data>> sealedIndices(objects.size());
            // Each worker writes only its own slot of opened and sealedIndices, so no lock is
            // needed.
            concurrentPerform(objects.size(), [&](std::size_t index) {
                const auto& [id, data] = sealed[index];
                opened[index] = openRemote(id, data, key);
                // The summary is sealed ahead only for copies that opened; a failure is handed to
                // mergeRemote, which records it in m_unopened.
                if (const auto* remote = opened[index]->successValue())
                    sealedIndices[index] = sealedIndex(id, remote->entry, key);
            });
            for (std::size_t index = 0; index < objects.size(); ++index) {
                auto& object = objects[index];
                try {
                    // Merging stays on the context's thread; one failing item is logged and the
                    // others still merge.
                    indices.push_back(EntryIndex::make(mergeRemote(*object, key, *opened[index], sealedIndices[index]).entry));
                } catch (const Foundation::Error& error) {
                    logger().error("Failed to merge item %{public}@: %{public}@", object->id().utf8(), error.description());
                }
            }
            if (m_context->hasChanges())
                saveOrRollBack();
        });
    });
    updateIndex(indices, {});
    // Named records always post, even if nothing merged. A full scan posts only when it merged
    // something.
    if (recordNames || !indices.empty())
        postDidUpdateRecords();
}

std::vector<Syncwright::SyncableType> RecordStore::syncableTypes()
{
    using Syncwright::SyncableType;
    // The entities the sync engine exchanges; removeLocalRecords keeps unpushed rows only of
    // these.
    return {SyncableType::of<Migrations>(), SyncableType::of<Onboarding>(), SyncableType::of<MasterPassword>(),
            SyncableType::of<Vault>(),      SyncableType::of<EntryObject>(), SyncableType::of<AttachmentObject>()};
}

void RecordStore::didSynchronize()
{
    // What saves killed in other processes left goes while this one runs, not only at its next launch.
    std::weak_ptr<RecordStore> weak = sharedSelf(this);
    // Runs whether or not the vault is locked, since only record names are compared.
    Foundation::DispatchQueue::global()->async([weak] {
        if (auto self = weak.lock())
            self->removeUnnamedAttachmentFiles();
    });
    if (!m_cryptor->isUnlocked())
        return;
    std::uint64_t generation;
    {
        std::lock_guard lock(m_indexMutex);
        // Captured before queuing, so catchUpWithOthers can tell whether the index was replaced
        // meanwhile.
        generation = m_indexGeneration;
    }
    auto self = sharedSelf(this);
    // self is held strongly until the block runs.
    m_context->perform([self, generation] {
        if (self->catchUpWithOthers(generation))
            self->postDidUpdateRecords();
    });
}

// Returns true when the index may now show other processes' saves. Example: generation and change
// count both still match, so history is advanced and false is returned.
bool RecordStore::catchUpWithOthers(std::uint64_t generation) const
{
    if (!m_cryptor->isUnlocked())
        return false;
    // Starts true, so a failure reading the change count counts as a change.
    bool changedByOthers = true;
    bool notLoaded = false;
    std::int64_t count = 0;
    Foundation::catchError([&] {
        count = m_context->storeChangeCountByOthers();
        std::lock_guard lock(m_indexMutex);
        // No index read yet: whoever reads it first reads what the sync left, and nothing shows it before.
        notLoaded = !m_index && generation == m_indexGeneration;
        changedByOthers = !m_index || generation != m_indexGeneration || count != m_indexStoreChangeCount;
        if (!changedByOthers)
            m_indexAwaitsOthersSaves = false;
    });
    if (notLoaded)
        return false;
    if (!changedByOthers) {
        Foundation::catchError([&] { advanceHistory(generation); });
        return false;
    }
    // What another process saved: the items the store's history names, or the whole index when it
    // cannot tell.
    std::optional<bool> changed;
    // A throw leaves changed empty, which reloads the whole index just as an undecidable history
    // does.
    Foundation::catchError([&] { changed = takeInChangesByOthers(generation, count); });
    if (!changed)
        Foundation::catchError([&] { reloadIndex(generation); });
    {
        std::lock_guard lock(m_indexMutex);
        // Cleared only if no newer generation replaced the index meanwhile.
        if (generation == m_indexGeneration)
            m_indexAwaitsOthersSaves = false;
    }
    return !changed || *changed;
}

} // namespace Shared
