/*
 * Tracks a context's objects and their unsaved changes, reads objects and raw values from the
 * coordinator's store, and brings in changes saved elsewhere. Objects come either from
 * insertNewObject, with temporary IDs, or from materialize, which keeps one registered object per
 * stored row. Each insert, update and delete is queued by announce and posted as one did-change
 * notification when processPendingChanges runs: after a perform block, or on a later turn of the
 * main queue. Fetches run in SQL, but filter, sort and page in memory when a block predicate or
 * pending changes must count. mergeChanges turns another save's IDs into refreshed, inserted and
 * deleted objects.
 */
#include "Platform/CoreData/NSManagedObjectContext.hpp"

#include "Platform/CoreData/BoundPredicate.hpp"
#include "Platform/CoreData/CoreDataError.hpp"
#include "Platform/CoreData/FetchOrder.hpp"
#include "Platform/CoreData/NSPersistentStoreCoordinator.hpp"
#include "Platform/CoreData/SQLiteStore.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/FatalError.hpp"
#include "Platform/Foundation/Notification.Name.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"

#include <algorithm>
#include <any>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace CoreData {

namespace {

using Objects = std::vector<std::shared_ptr<NSManagedObject>>;

// Which changes an object still has to be announced for, as bits of NSManagedObject::m_unannounced.
constexpr unsigned announceInserted = 1;
// The three bits index m_unannounced as 1 to slot 0, 2 to slot 1 and 4 to slot 2 (see announce).
constexpr unsigned announceUpdated = 2;
constexpr unsigned announceDeleted = 4;

// Compares addresses, so every entry pointing at this object goes, whichever shared pointer holds
// it.
void remove(Objects& objects, const NSManagedObject& object)
{
    std::erase_if(objects, [&](const auto& candidate) { return candidate.get() == &object; });
}

// Entities handed out by the model are held by shared pointers; this turns the pointer
// shared_from_this returns back into an entity pointer, so an object can hold its entity.
std::shared_ptr<NSEntityDescription> shared(const NSEntityDescription& entity)
{
    return std::static_pointer_cast<NSEntityDescription>(const_cast<NSEntityDescription&>(entity).shared_from_this());
}

// Every store-side failure of this file is thrown as this one Core Data error code, with only the
// description differing.
Foundation::NSError operationError(const std::string& description)
{
    return CoreDataError::make(CoreDataError::persistentStoreOperation, description);
}

} // namespace

// A main-queue context shares the main queue; any other concurrency type gets a queue of its own.
NSManagedObjectContext::NSManagedObjectContext(ConcurrencyType concurrencyType)
    : m_concurrencyType(concurrencyType)
    , m_queue(concurrencyType == ConcurrencyType::mainQueueConcurrencyType ? Foundation::DispatchQueue::main()
                                                                          : Foundation::DispatchQueue::create("NSManagedObjectContext"))
{
}

void NSManagedObjectContext::initialize()
{
    NSObject::initialize();
    // Objects and scheduled blocks hold this weak pointer, so they never keep the context alive.
    m_self = weakSelf(this);
}

NSManagedObjectContext::~NSManagedObjectContext() = default;

Foundation::Notification::Name NSManagedObjectContext::didSaveObjectsNotification()
{
    return Foundation::Notification::Name("NSManagedObjectContextDidSaveObjectsNotification");
}

Foundation::Notification::Name NSManagedObjectContext::didChangeObjectsNotification()
{
    return Foundation::Notification::Name("NSManagedObjectContextDidChangeObjectsNotification");
}

// A missing userInfo, a missing key, or a value of another type (the pointer any_cast yields null)
// all give an empty list rather than an error.
std::vector<std::shared_ptr<NSManagedObject>> NSManagedObjectContext::objects(const Foundation::Notification& notification, const char* key)
{
    if (!notification.userInfo())
        return {};
    auto found = notification.userInfo()->find(Foundation::String(key));
    if (found == notification.userInfo()->end())
        return {};
    const auto* objects = std::any_cast<Objects>(&found->second);
    return objects ? *objects : Objects {};
}

// Registering with the coordinator lets it reach this context; clearing the coordinator only drops
// the reference, without unregistering.
void NSManagedObjectContext::setPersistentStoreCoordinator(std::shared_ptr<NSPersistentStoreCoordinator> coordinator)
{
    m_coordinator = std::move(coordinator);
    if (m_coordinator)
        m_coordinator->addContext(sharedSelf(this));
}

void NSManagedObjectContext::perform(std::function<void()> block)
{
    // The block holds a strong pointer, so the context lives until the block has run even when its
    // owner lets go.
    auto self = sharedSelf(this);
    m_queue->async([self, block = std::move(block)] {
        block();
        // Announcing right after the block is how a private-queue context posts its did-change
        // notification, since scheduleProcessingPendingChanges does nothing for it.
        self->processPendingChanges();
    });
}

void NSManagedObjectContext::runAndWait(const std::function<void()>& block)
{
    // Calling sync from the queue's own thread would wait on itself, so a block already on the
    // queue runs directly.
    if (m_queue->isCurrent())
        block();
    else
        m_queue->sync(block);
}

[[noreturn]] void NSManagedObjectContext::wrongClass(const NSManagedObject& object, const char* wantedClass)
{
    // Stops the program rather than throwing: asking for the wrong class is a programming error,
    // not a store failure.
    Foundation::fatalError("An object of " + object.entity()->name().utf8() + " is a " + object.className() + ", not a "
                           + Foundation::demangledTypeName(wantedClass));
}

NSPersistentStoreCoordinator& NSManagedObjectContext::coordinator() const
{
    // Throws an NSError, unlike insertNewObject, whose preconditions stop the program.
    if (!m_coordinator)
        throw operationError("The context has no store coordinator.");
    return *m_coordinator;
}

const NSEntityDescription& NSManagedObjectContext::entityNamed(std::string_view name) const
{
    auto entity = coordinator().managedObjectModel()->entity(name);
    if (!entity)
        throw operationError("The model has no entity named " + std::string(name) + ".");
    return *entity;
}

// --- Objects -------------------------------------------------------------------------------------

std::shared_ptr<NSManagedObject> NSManagedObjectContext::insertNewObject(std::string_view entityName)
{
    // Both checks here are preconditions, so a missing coordinator or unknown entity ends the
    // program instead of throwing.
    Foundation::precondition(m_coordinator != nullptr, "A context needs a store coordinator before objects can be inserted");
    auto entity = m_coordinator->managedObjectModel()->entity(entityName);
    Foundation::precondition(entity != nullptr, "The model has no entity named " + std::string(entityName));
    auto object = entity->makeObject();
    object->m_entity = entity;
    object->m_context = m_self;
    object->m_objectID = NSManagedObjectID::makeTemporary(entity->name());
    // One default per stored property, in the same order, so a value's index in m_values matches
    // the property's index in storedProperties.
    object->m_values.reserve(entity->storedProperties().size());
    for (const auto& property : entity->storedProperties())
        object->m_values.push_back(property.defaultValue);
    object->m_isInserted = true;
    m_inserted.push_back(object);
    // Keyed by the temporary key so registeredObject finds the object before it has a row in the
    // store.
    m_insertedByTemporaryKey.emplace(object->m_objectID.primaryKey(), object);
    // Announced before awakeFromInsert, so changes the hook makes are only updates to an inserted
    // object, which objectDidChange ignores.
    announce(*object, announceInserted);
    object->awakeFromInsert();
    return object;
}

void NSManagedObjectContext::delete_(const std::shared_ptr<NSManagedObject>& object)
{
    // The object's context pointer must lock to this context; an object already dropped by an
    // earlier delete of an unsaved insert has no context and fails here.
    Foundation::precondition(object && object->m_context.lock().get() == this, "A context can only delete its own objects");
    if (object->m_isDeleted)
        return;
    // Set before the rules run, so a cascade that loops back to this object returns at the check
    // above instead of recursing forever.
    object->m_isDeleted = true;
    // An object never saved has nothing to remove from the store: it leaves the insert lists,
    // loses its context and is not announced as deleted.
    if (object->m_isInserted) {
        // The rules run while the ID is still temporary, so a deny rule on an unsaved object is
        // treated as nullify.
        applyDeleteRules(object);
        object->m_isInserted = false;
        remove(m_inserted, *object);
        m_insertedByTemporaryKey.erase(object->m_objectID.primaryKey());
        object->m_context.reset();
        return;
    }
    // A deleted object is no longer also an update; the save only needs it in m_deleted.
    if (object->m_isUpdated) {
        object->m_isUpdated = false;
        remove(m_updated, *object);
    }
    m_deleted.push_back(object);
    announce(*object, announceDeleted);
    applyDeleteRules(object);
}

void NSManagedObjectContext::applyDeleteRules(const std::shared_ptr<NSManagedObject>& object)
{
    const auto& entity = *object->m_entity;
    // To-many links are cut from the related side, by clearing each related object's inverse value
    // at toMany.inverseIndex.
    for (const auto& toMany : entity.toManyRelationships()) {
        auto rule = toMany.relationship->deleteRule();
        // A denied deletion is refused by the save; an object never saved cannot be denied.
        if (rule == NSDeleteRule::deny && !object->m_objectID.isTemporaryID())
            continue;
        // A deny rule on an unsaved object reaches here and, not being cascade, clears the inverse
        // like nullify.
        for (const auto& related : object->relatedObjects(toMany.relationship->name().view())) {
            if (related->m_isDeleted)
                continue;
            if (rule == NSDeleteRule::cascade)
                delete_(related);
            else
                related->setStoredValue(toMany.inverseIndex, Value());
        }
    }
    // To-one relationships are stored values of this object; only cascade needs work, as the
    // deleted object's own values are dropped with it.
    for (const auto& property : entity.storedProperties()) {
        if (!property.relationship || property.relationship->deleteRule() != NSDeleteRule::cascade)
            continue;
        auto related = object->relatedObject(property.name.view());
        if (related && !related->m_isDeleted)
            delete_(related);
    }
}

// Temporary IDs are looked up among this context's unsaved inserts, permanent ones in the registry
// by entity and primary key.
std::shared_ptr<NSManagedObject> NSManagedObjectContext::registeredObject(const NSManagedObjectID& objectID) const
{
    if (objectID.isTemporaryID()) {
        auto found = m_insertedByTemporaryKey.find(objectID.primaryKey());
        return found == m_insertedByTemporaryKey.end() ? nullptr : found->second;
    }
    // Without a coordinator there is no model to resolve the entity name, so nothing is registered
    // under a permanent ID.
    if (!m_coordinator)
        return nullptr;
    auto entity = m_coordinator->managedObjectModel()->entity(objectID.entityName().view());
    return entity ? m_registered.object(*entity, objectID.primaryKey()) : nullptr;
}

std::shared_ptr<NSManagedObject> NSManagedObjectContext::objectIfExists(const NSManagedObjectID& objectID)
{
    // A temporary ID that is not registered has no row anywhere, so the store is not read for it.
    if (auto registered = registeredObject(objectID); registered || objectID.isTemporaryID())
        return registered;
    const auto& entity = entityNamed(objectID.entityName().view());
    // Reads the single row for the key; an empty result means the row was deleted or never
    // existed.
    auto rows = coordinator().store().rows(entity, {objectID.primaryKey()});
    if (rows.empty())
        return nullptr;
    return materialize(entity, rows.front().primaryKey, std::move(rows.front().values));
}

std::shared_ptr<NSManagedObject> NSManagedObjectContext::existingObject(const NSManagedObjectID& objectID)
{
    auto object = objectIfExists(objectID);
    if (!object) {
        throw CoreDataError::make(CoreDataError::managedObjectReferentialIntegrity,
                                  "The store holds no object " + objectID.description() + ".");
    }
    return object;
}

std::vector<std::shared_ptr<NSManagedObject>> NSManagedObjectContext::registeredObjects() const
{
    // Unsaved inserts come first, then the saved objects from the registry.
    Objects objects = m_inserted;
    auto saved = m_registered.objects();
    objects.insert(objects.end(), saved.begin(), saved.end());
    return objects;
}

std::shared_ptr<NSManagedObject> NSManagedObjectContext::materialize(const NSEntityDescription& entity, std::int64_t primaryKey,
                                                                     std::vector<Value> values)
{
    // Reusing the registered object keeps one object per row: a second fetch of the same key
    // replaces its stored values instead of making a duplicate.
    if (auto existing = m_registered.object(entity, primaryKey)) {
        existing->takeStoredValues(std::move(values));
        return existing;
    }
    auto object = entity.makeObject();
    object->m_entity = shared(entity);
    object->m_context = m_self;
    object->m_objectID = NSManagedObjectID(entity.name(), primaryKey);
    object->m_values = std::move(values);
    // Registered before awakeFromFetch, so a lookup made from the hook already finds this object.
    m_registered.add(*object->m_entity, object->m_objectID.primaryKey(), object);
    object->awakeFromFetch();
    return object;
}

// --- Changes and their announcement --------------------------------------------------------------

void NSManagedObjectContext::objectDidChange(NSManagedObject& object)
{
    // Inserted objects are written whole by the save and deleted ones removed, so neither is
    // tracked as updated.
    if (object.m_isInserted || object.m_isDeleted)
        return;
    if (!object.m_isUpdated) {
        object.m_isUpdated = true;
        // The m_isUpdated flag keeps each object in m_updated once, however many of its values
        // change.
        m_updated.push_back(object.self());
    }
    announce(object, announceUpdated);
}

void NSManagedObjectContext::announce(NSManagedObject& object, unsigned kind)
{
    // The bit makes repeated changes before the next processing queue the object only once per
    // kind.
    if (object.m_unannounced & kind)
        return;
    object.m_unannounced |= kind;
    m_unannounced[kind == announceInserted ? 0 : kind == announceUpdated ? 1 : 2].push_back(object.self());
    scheduleProcessingPendingChanges();
}

void NSManagedObjectContext::scheduleProcessingPendingChanges()
{
    // Only main-queue contexts schedule processing themselves; m_processingScheduled keeps it to
    // one pending block however many changes arrive.
    if (m_concurrencyType != ConcurrencyType::mainQueueConcurrencyType || m_processingScheduled)
        return;
    m_processingScheduled = true;
    std::weak_ptr<NSManagedObjectContext> weak = m_self;
    // Holds the context weakly, so a context released before the block runs is simply skipped.
    m_queue->async([weak] {
        if (auto context = weak.lock()) {
            context->m_processingScheduled = false;
            context->processPendingChanges();
        }
    });
}

void NSManagedObjectContext::processPendingChanges()
{
    Objects announced[3];
    for (int kind = 0; kind < 3; ++kind) {
        for (auto& object : m_unannounced[kind]) {
            // Clearing the bits lets later changes queue the object again.
            object->m_unannounced = 0;
            // An object queued as inserted and then deleted before processing is no longer
            // inserted and has lost its context, so it is not announced at all.
            bool stillSo = kind == 0 ? object->m_isInserted : kind == 1 ? object->m_isUpdated : object->m_isDeleted;
            if (stillSo && object->m_context.lock().get() == this)
                announced[kind].push_back(std::move(object));
        }
        m_unannounced[kind].clear();
    }
    Foundation::Notification::UserInfo userInfo;
    const char* keys[3] = {NSInsertedObjectsKey, NSUpdatedObjectsKey, NSDeletedObjectsKey};
    for (int kind = 0; kind < 3; ++kind) {
        if (!announced[kind].empty())
            userInfo.emplace(keys[kind], std::move(announced[kind]));
    }
    // Nothing is posted when every queued object was filtered out.
    if (!userInfo.empty())
        Foundation::NotificationCenter::defaultCenter()->post(didChangeObjectsNotification(), sharedSelf(this), std::move(userInfo));
}

// --- Fetching ------------------------------------------------------------------------------------

bool NSManagedObjectContext::hasPendingChanges(const NSEntityDescription& entity) const
{
    // Matches by entity pointer, so only objects of exactly this entity count.
    for (const Objects* objects : {&m_inserted, &m_updated, &m_deleted}) {
        if (std::any_of(objects->begin(), objects->end(), [&](const auto& object) { return object->m_entity.get() == &entity; }))
            return true;
    }
    return false;
}

std::vector<std::shared_ptr<NSManagedObject>> NSManagedObjectContext::fetchObjects(const NSFetchRequest<NSManagedObject>& request)
{
    const auto& entity = entityNamed(request.entityName().view());
    std::optional<BoundPredicate> predicate;
    if (request.predicate())
        predicate.emplace(*request.predicate(), entity);
    FetchOrder order(entity, request.sortDescriptors());
    // A block predicate has no SQL form, so every row is read and the predicate runs on each
    // object.
    bool inMemory = predicate && predicate->usesBlock();
    bool pending = request.includesPendingChanges() && hasPendingChanges(entity);
    SQLiteStore::Query query;
    if (predicate && !inMemory)
        query.where = predicate->sql();
    query.orderBy = order.sql();
    // Without a block predicate or pending changes of this entity, the store's rows are already
    // the answer, paged by the store.
    if (!inMemory && !pending) {
        // The common case: the store does all the work.
        query.limit = request.fetchLimit();
        query.offset = request.fetchOffset();
        auto rows = coordinator().store().fetchRows(entity, query);
        Objects objects;
        objects.reserve(rows.size());
        for (auto& row : rows)
            objects.push_back(materialize(entity, row.primaryKey, std::move(row.values)));
        return objects;
    }
    // Here the store is not given limit or offset: pending changes or in-memory filtering can move
    // objects in and out, so paging waits until the end.
    auto rows = coordinator().store().fetchRows(entity, query);
    Objects objects;
    std::unordered_set<const NSManagedObject*> found;
    for (auto& row : rows) {
        auto object = materialize(entity, row.primaryKey, std::move(row.values));
        bool matches = true;
        // A row whose object this context deleted is left out whenever pending changes count.
        if (request.includesPendingChanges() && object->m_isDeleted)
            matches = false;
        else if (predicate && (inMemory || (pending && object->m_isUpdated)))
            matches = predicate->evaluate(*object);
        if (matches) {
            found.insert(object.get());
            objects.push_back(std::move(object));
        }
    }
    // found keeps an updated object already taken from the rows from being added twice; inserted
    // objects have no rows, so they always go through the predicate here.
    if (pending) {
        for (const Objects* changed : {&m_updated, &m_inserted}) {
            for (const auto& object : *changed) {
                if (object->m_entity.get() == &entity && !found.count(object.get()) && (!predicate || predicate->evaluate(*object)))
                    objects.push_back(object);
            }
        }
    }
    // Sorting in memory is needed because the added objects were not part of the SQL ordering.
    order.sort(objects);
    auto offset = static_cast<std::size_t>(std::max<std::int64_t>(0, request.fetchOffset()));
    // Offset 2 and limit 3 over 10 objects keep the 3rd to 5th; a negative offset counts as 0, and
    // an offset past the end leaves nothing.
    objects.erase(objects.begin(), objects.begin() + static_cast<std::ptrdiff_t>(std::min(offset, objects.size())));
    if (request.fetchLimit() > 0 && objects.size() > static_cast<std::size_t>(request.fetchLimit()))
        objects.resize(static_cast<std::size_t>(request.fetchLimit()));
    return objects;
}

std::vector<std::vector<Value>> NSManagedObjectContext::fetchValues(const NSFetchRequest<NSManagedObject>& request)
{
    std::vector<std::vector<Value>> values;
    // Asks for the largest possible batch size, and the body stores the batch it receives as the
    // result.
    fetchValues(request, std::numeric_limits<std::size_t>::max(), [&](std::vector<std::vector<Value>> batch) { values = std::move(batch); });
    return values;
}

void NSManagedObjectContext::fetchValues(const NSFetchRequest<NSManagedObject>& request, std::size_t batchSize,
                                         const std::function<void(std::vector<std::vector<Value>>)>& body)
{
    fetchValues(request, batchSize, false, body);
}

void NSManagedObjectContext::fetchValuesConcurrently(const NSFetchRequest<NSManagedObject>& request, std::size_t batchSize,
                                                     const std::function<void(std::vector<std::vector<Value>>)>& body)
{
    fetchValues(request, batchSize, true, body);
}

void NSManagedObjectContext::fetchValues(const NSFetchRequest<NSManagedObject>& request, std::size_t batchSize, bool concurrently,
                                         const std::function<void(std::vector<std::vector<Value>>)>& body)
{
    const auto& entity = entityNamed(request.entityName().view());
    // Where each value asked for comes from: a column read, or (nothing) the object's ID.
    std::vector<std::size_t> columns;
    std::vector<std::optional<std::size_t>> sources;
    // For ["name", "age", "objectID"], columns holds the two property indexes and sources is [0,
    // 1, none].
    for (const auto& name : request.propertiesToFetch()) {
        if (name.view() == "objectID") {
            sources.emplace_back();
            continue;
        }
        auto index = entity.storedPropertyIndex(name.view());
        // Only stored properties have columns, so to-many relationships and unknown names are
        // refused here.
        if (!index)
            throw operationError(entity.name().utf8() + " has no attribute or to-one relationship named " + name.utf8() + ".");
        sources.emplace_back(columns.size());
        columns.push_back(*index);
    }
    const bool withIDs = columns.size() != sources.size();
    // The columns in the order asked for and the IDs after them (as a read of many rows asks): each row's
    // own values take the IDs, instead of being moved into values of their own.
    std::size_t leading = 0;
    // leading counts the requested values that are already in column order from the start: 2 in
    // the example above, 0 for ["objectID", "name"].
    while (leading < sources.size() && sources[leading] == leading)
        ++leading;
    // With the example above, idsLast holds and each row's two values get one ID appended, instead
    // of being rebuilt value by value.
    const bool idsLast = withIDs && leading > 0 && leading == columns.size();
    // No columns would read them all: the IDs alone read the first.
    if (columns.empty() && withIDs && !entity.storedProperties().empty())
        columns.push_back(0);
    SQLiteStore::Query query;
    if (request.predicate()) {
        BoundPredicate predicate(*request.predicate(), entity);
        if (predicate.usesBlock())
            throw operationError("Fetching values cannot use a block predicate: the store evaluates its predicate itself.");
        query.where = predicate.sql();
    }
    query.orderBy = FetchOrder(entity, request.sortDescriptors()).sql();
    query.limit = request.fetchLimit();
    query.offset = request.fetchOffset();
    // Called by the store once per batch; every row is laid out in one of three ways before the
    // batch goes to body.
    auto layOut = [&](std::vector<SQLiteStore::Row> rows) {
        std::vector<std::vector<Value>> values;
        values.reserve(rows.size());
        for (auto& row : rows) {
            // Without IDs the columns were read in requested order, so the row's values are used
            // as they are.
            if (!withIDs) {
                values.push_back(std::move(row.values));
                continue;
            }
            if (idsLast) {
                auto& laidOut = values.emplace_back(std::move(row.values));
                for (std::size_t i = leading; i < sources.size(); ++i)
                    laidOut.push_back(Value(NSManagedObjectID(entity.name(), row.primaryKey)));
                continue;
            }
            auto& laidOut = values.emplace_back();
            laidOut.reserve(sources.size());
            for (const auto& source : sources)
                laidOut.push_back(source ? std::move(row.values[*source]) : Value(NSManagedObjectID(entity.name(), row.primaryKey)));
        }
        body(std::move(values));
    };
    // spare tells the store how many trailing IDs each row will take; 0 when the rows are rebuilt
    // instead.
    const auto spare = idsLast ? sources.size() - leading : 0;
    if (concurrently)
        coordinator().store().fetchRowsConcurrently(entity, query, columns, batchSize, layOut, spare);
    else
        coordinator().store().fetchRows(entity, query, columns, batchSize, layOut, spare);
}

std::int64_t NSManagedObjectContext::count(const NSFetchRequest<NSManagedObject>& request)
{
    const auto& entity = entityNamed(request.entityName().view());
    std::optional<BoundPredicate> predicate;
    if (request.predicate())
        predicate.emplace(*request.predicate(), entity);
    // With a block predicate or pending changes the count must match fetchObjects, so it fetches
    // and counts the objects.
    if ((predicate && predicate->usesBlock()) || (request.includesPendingChanges() && hasPendingChanges(entity)))
        return static_cast<std::int64_t>(fetchObjects(request).size());
    std::int64_t count = coordinator().store().count(entity, predicate ? predicate->sql() : SQLFragment {"1", {}});
    // With 10 matching rows, offset 4 and limit 3: 10 - 4 gives 6, and the limit caps it at 3; a
    // limit of 0 or less means no limit.
    count = std::max<std::int64_t>(0, count - std::max<std::int64_t>(0, request.fetchOffset()));
    return request.fetchLimit() > 0 ? std::min(count, request.fetchLimit()) : count;
}

std::int64_t NSManagedObjectContext::storeChangeCountByOthers()
{
    return coordinator().store().changeCountByOthers();
}

NSPersistentHistoryResult NSManagedObjectContext::execute(const NSPersistentHistoryChangeRequest& request)
{
    auto& store = coordinator().store();
    // fetchAfter returns the history after the token; any other kind deletes history by the token
    // and returns no changes with the same token.
    if (request.kind() == NSPersistentHistoryChangeRequest::Kind::fetchAfter)
        return store.history(request.token());
    store.deleteHistory(request.token());
    return {{}, request.token()};
}

NSPersistentHistoryToken NSManagedObjectContext::currentPersistentHistoryToken()
{
    return coordinator().store().historyToken();
}

NSBatchDeleteResult NSManagedObjectContext::execute(const NSBatchDeleteRequest& request)
{
    const auto& fetchRequest = request.fetchRequest();
    const auto& entity = entityNamed(fetchRequest.entityName().view());
    SQLiteStore::Query query;
    if (fetchRequest.predicate()) {
        BoundPredicate predicate(*fetchRequest.predicate(), entity);
        if (predicate.usesBlock())
            throw operationError("A batch delete cannot use a block predicate: the store evaluates its predicate itself.");
        query.where = predicate.sql();
    }
    // Unlike a fetch, ordering is only added when sort descriptors are given, as it only matters
    // with a limit or offset.
    if (!fetchRequest.sortDescriptors().empty())
        query.orderBy = FetchOrder(entity, fetchRequest.sortDescriptors()).sql();
    query.limit = fetchRequest.fetchLimit();
    query.offset = fetchRequest.fetchOffset();
    auto deleted = coordinator().store().batchDelete(entity, query);
    std::int64_t count = 0;
    // The store may report IDs of other entities; only those of the request's entity are counted,
    // but every registered object among them is forgotten.
    for (const auto& id : deleted) {
        if (id.entityName() == entity.name())
            ++count;
        if (auto object = registeredObject(id))
            forgetDeleted(object);
    }
    return NSBatchDeleteResult(request.resultType(), count, std::move(deleted));
}

// --- Merging -------------------------------------------------------------------------------------

NSManagedObjectContext::Changes NSManagedObjectContext::changes(const Foundation::Notification& notification)
{
    Changes changes;
    // Only the IDs of the notification's objects are kept, so objects of another context are read
    // no further.
    auto ids = [&](const char* key) {
        std::vector<NSManagedObjectID> result;
        for (const auto& object : objects(notification, key))
            result.push_back(object->objectID());
        return result;
    };
    changes.inserted = ids(NSInsertedObjectsKey);
    changes.updated = ids(NSUpdatedObjectsKey);
    changes.deleted = ids(NSDeletedObjectsKey);
    return changes;
}

void NSManagedObjectContext::mergeChanges(const Foundation::Notification& fromContextDidSave)
{
    mergeChanges(changes(fromContextDidSave));
}

void NSManagedObjectContext::mergeChanges(const std::map<std::string, std::vector<NSManagedObjectID>>& fromRemoteContextSave,
                                          const std::vector<std::shared_ptr<NSManagedObjectContext>>& into)
{
    Changes changes;
    auto ids = [&](const char* key) {
        auto found = fromRemoteContextSave.find(key);
        // A key missing from the map gives an empty list, so a map with only deleted IDs works.
        return found == fromRemoteContextSave.end() ? std::vector<NSManagedObjectID> {} : found->second;
    };
    changes.inserted = ids(NSInsertedObjectsKey);
    changes.updated = ids(NSUpdatedObjectsKey);
    changes.deleted = ids(NSDeletedObjectsKey);
    // Each context merges on its own queue, one after another, and this call returns only when all
    // have.
    for (const auto& context : into)
        context->performAndWait([&] { context->mergeChanges(changes); });
}

void NSManagedObjectContext::mergeChanges(const Changes& changes)
{
    // Without a coordinator nothing can be read or resolved, so the merge does nothing.
    if (!m_coordinator)
        return;
    Objects inserted;
    Objects refreshed;
    Objects deleted;
    for (const auto& id : changes.deleted) {
        // A temporary ID would be looked up among this context's own unsaved inserts, so only
        // permanent IDs are taken as deleted.
        if (auto object = registeredObject(id); object && !id.isTemporaryID()) {
            forgetDeleted(object);
            deleted.push_back(std::move(object));
        }
    }
    // Rows are read per entity, many at a time.
    auto byEntity = [&](const std::vector<NSManagedObjectID>& ids, bool registeredOnly) {
        std::unordered_map<const NSEntityDescription*, std::vector<std::int64_t>> keys;
        for (const auto& id : ids) {
            auto entity = m_coordinator->managedObjectModel()->entity(id.entityName().view());
            // Updates only concern rows this context already holds; inserts are read whatever the
            // registry holds, and unknown entities and temporary IDs are skipped.
            if (!entity || id.isTemporaryID() || (registeredOnly && !m_registered.object(*entity, id.primaryKey())))
                continue;
            keys[entity.get()].push_back(id.primaryKey());
        }
        return keys;
    };
    for (auto& [entity, keys] : byEntity(changes.updated, true)) {
        // A key the store no longer returns means another save deleted that row after the update,
        // so it is handled as a deletion below.
        std::unordered_set<std::int64_t> missing(keys.begin(), keys.end());
        for (auto& row : coordinator().store().rows(*entity, keys)) {
            missing.erase(row.primaryKey);
            auto object = m_registered.object(*entity, row.primaryKey);
            // The row's values replace the object's stored values; the object is then announced as
            // refreshed, not updated.
            object->takeStoredValues(std::move(row.values));
            refreshed.push_back(std::move(object));
        }
        for (auto key : missing) {
            if (auto object = m_registered.object(*entity, key)) {
                forgetDeleted(object);
                deleted.push_back(std::move(object));
            }
        }
    }
    for (auto& [entity, keys] : byEntity(changes.inserted, false)) {
        for (auto& row : coordinator().store().rows(*entity, keys))
            inserted.push_back(materialize(*entity, row.primaryKey, std::move(row.values)));
    }
    Foundation::Notification::UserInfo userInfo;
    if (!inserted.empty())
        userInfo.emplace(NSInsertedObjectsKey, std::move(inserted));
    if (!refreshed.empty())
        userInfo.emplace(NSRefreshedObjectsKey, std::move(refreshed));
    if (!deleted.empty())
        userInfo.emplace(NSDeletedObjectsKey, std::move(deleted));
    // Merged changes are posted as a did-change notification under the inserted, refreshed and
    // deleted keys, and only when there are any.
    if (!userInfo.empty())
        Foundation::NotificationCenter::defaultCenter()->post(didChangeObjectsNotification(), sharedSelf(this), std::move(userInfo));
}

} // namespace CoreData
