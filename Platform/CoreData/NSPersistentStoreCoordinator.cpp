/*
 * Implements a coordinator that owns at most one SQLite-backed store and a list of weakly held
 * contexts. addPersistentStore checks the description, opens an SQLiteStore and wraps it in an
 * NSPersistentStore. The maintenance calls reach that SQLiteStore through store(), which throws
 * until a store was added. One mutex guards both the store pointer and the context list. After a
 * save, contextDidSave gathers the other auto-merging contexts under that lock, then queues the
 * merge on each context outside it.
 */
#include "Platform/CoreData/NSPersistentStoreCoordinator.hpp"

#include "Platform/CoreData/CoreDataError.hpp"
#include "Platform/CoreData/NSManagedObjectContext.hpp"
#include "Platform/CoreData/SQLiteStore.hpp"

#include <algorithm>

namespace CoreData {

NSPersistentStoreCoordinator::NSPersistentStoreCoordinator(std::shared_ptr<NSManagedObjectModel> model)
    : m_model(std::move(model))
{
    m_model->freeze();
}

std::shared_ptr<NSPersistentStore> NSPersistentStoreCoordinator::addPersistentStore(const NSPersistentStoreDescription& description)
{
    std::lock_guard lock(m_mutex);
    // m_store is set only after SQLiteStore's constructor returns, so an open that threw leaves
    // the coordinator free to try again.
    if (m_store)
        throw CoreDataError::make(CoreDataError::persistentStoreOperation, "A coordinator holds one store, and this one has its store already.");
    // An in-memory description skips the type and URL checks, and its store reports
    // NSInMemoryStoreType whatever type was set.
    bool inMemory = description.isInMemory();
    if (!inMemory && description.type() != NSSQLiteStoreType) {
        throw CoreDataError::make(CoreDataError::persistentStoreInvalidType,
                                  "A store of type " + description.type().utf8() + " cannot be opened: only SQLite and in-memory stores can.");
    }
    if (!inMemory && (!description.url() || !description.url()->isFileURL()))
        throw CoreDataError::make(CoreDataError::persistentStoreOpen, "An SQLite store needs the file URL of its location.");
    // A path left empty makes SQLiteStore open ":memory:" instead of a file.
    std::optional<std::string> path;
    if (!inMemory)
        path = description.url()->path().utf8();
    // The open runs with m_mutex held, so a concurrent store() call waits for it instead of
    // finding no store.
    auto store = std::make_unique<SQLiteStore>(*m_model, path, description.timeout(), description.persistentHistoryTracking(),
                                              description.checksPagesInBackground());
    m_store = Foundation::make<NSPersistentStore>(inMemory ? Foundation::String(NSInMemoryStoreType) : description.type(), description.url(),
                                                  std::move(store));
    return m_store;
}

std::vector<std::shared_ptr<NSPersistentStore>> NSPersistentStoreCoordinator::persistentStores() const
{
    std::lock_guard lock(m_mutex);
    if (!m_store)
        return {};
    return {m_store};
}

void NSPersistentStoreCoordinator::compactPersistentStore()
{
    store().compact();
}

void NSPersistentStoreCoordinator::checkPersistentStoreWhole()
{
    store().checkWhole();
}

void NSPersistentStoreCoordinator::awaitPersistentStoreOpeningCheck()
{
    store().awaitOpeningCheck();
}

bool NSPersistentStoreCoordinator::isPersistentStoreOpeningCheckPending() const
{
    return store().isOpeningCheckPending();
}

void NSPersistentStoreCoordinator::persistentStoreWillStop()
{
    store().noteCleanStop();
}

SQLiteStore& NSPersistentStoreCoordinator::store() const
{
    std::lock_guard lock(m_mutex);
    if (!m_store)
        throw CoreDataError::make(CoreDataError::persistentStoreOperation, "The coordinator has no store: load the store first.");
    // m_mutex is released before the caller uses this reference, so a long compact or check does
    // not hold up addContext or contextDidSave.
    return *m_store->m_store;
}

void NSPersistentStoreCoordinator::addContext(const std::shared_ptr<NSManagedObjectContext>& context)
{
    std::lock_guard lock(m_mutex);
    // Expired entries are dropped on each add, so the list holds only contexts that were alive at
    // the last add.
    std::erase_if(m_contexts, [](const auto& weak) { return weak.expired(); });
    m_contexts.push_back(context);
}

void NSPersistentStoreCoordinator::contextDidSave(const NSManagedObjectContext& context,
                                                  const std::function<void(NSManagedObjectContext&)>& merge)
{
    std::vector<std::shared_ptr<NSManagedObjectContext>> others;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& weak : m_contexts) {
            auto other = weak.lock();
            // The saving context is skipped by address, and contexts that do not merge
            // automatically are left out.
            if (other && other.get() != &context && other->automaticallyMergesChangesFromParent())
                others.push_back(std::move(other));
        }
    }
    // Merges are queued after the lock is released, through each context's own perform.
    for (const auto& other : others) {
        // Only a weak pointer is captured, so a queued merge keeps no context alive; one freed
        // before its turn is skipped.
        std::weak_ptr<NSManagedObjectContext> weak = other;
        other->perform([weak, merge] {
            if (auto strong = weak.lock())
                merge(*strong);
        });
    }
}

} // namespace CoreData
