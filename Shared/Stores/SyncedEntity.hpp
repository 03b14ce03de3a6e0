#pragma once

#include "Shared/Stores/SyncedObject.hpp"

#include "Shared/Syncwright/PushedModification.hpp"

#include <vector>

namespace Shared {

// The type-level side of `Syncwright::Syncable` for a synced class `T` of the record store (derived from
// `Base`), which adds only `entityName()` and `processRemotelyModified(ckRecord, in)`: the objects whose
// change or deletion waits to be pushed, those of given records, and what a push did. A record the
// account had changed meanwhile (a conflict) is taken in as a fetched one, which merges with the local
// change and keeps it marked.
template <class T, class Base = SyncedObject>
class SyncedEntity : public Base {
public:
    static CoreData::NSFetchRequest<CoreData::NSManagedObject> locallyDeleted(std::int64_t resultLimit)
    {
        return Syncwright::Syncable::locallyDeletedRequest<T>(resultLimit);
    }
    static CoreData::NSFetchRequest<CoreData::NSManagedObject> locallyModified(std::int64_t resultLimit)
    {
        return Syncwright::Syncable::locallyModifiedRequest<T>(resultLimit);
    }
    static CoreData::NSFetchRequest<CoreData::NSManagedObject> with(const std::vector<CloudKit::CKRecordID>& ckRecordIDs)
    {
        return Syncwright::Syncable::requestWith<T>(ckRecordIDs, SyncedObject::recordNameKey);
    }
    static void process(const Syncwright::PushedModification& pushedModification, CoreData::NSManagedObjectContext& context)
    {
        process(std::vector {pushedModification}, context);
    }
    // A round's records at once. Their objects are found in one fetch before any of them changes: a fetch
    // after the first change also goes through every object changed so far, which made a round of a
    // push quadratic in its size.
    static void process(const std::vector<Syncwright::PushedModification>& pushed, CoreData::NSManagedObjectContext& context)
    {
        std::vector<Foundation::String> names;
        names.reserve(pushed.size());
        for (const auto& each : pushed)
            names.push_back(each.recordID().recordName());
        auto objects = SyncedObject::findEach(context, T::entityName(), names);
        for (std::size_t i = 0; i < pushed.size(); ++i) {
            auto object = std::dynamic_pointer_cast<T>(objects[i]);
            if (!object)
                continue;
            object->applyPushedModification(pushed[i]);
            if (const auto* conflict = pushed[i].template as<Syncwright::PushedModification::Conflicted>(); conflict && conflict->serverRecord)
                T::processRemotelyModified(conflict->serverRecord, context);
        }
    }

protected:
    SyncedEntity() = default;
};

} // namespace Shared
