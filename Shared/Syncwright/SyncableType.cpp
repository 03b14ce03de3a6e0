/*
 * Applies the type-level functions of a list of `SyncableType` values to a Core Data context. It
 * fetches syncables, sends pushed modifications and remotely modified records to the right type,
 * and decides which record IDs count as deleted remotely. Each per-type call uses the class's
 * batch function when it has one and otherwise calls the one-at-a-time function per item. The
 * static helpers walk the types in list order. They may make objects forget their system fields
 * but never save the context, so the caller must save.
 */
#include "Shared/Syncwright/SyncableType.hpp"

#include "Shared/Syncwright/PushedModification.hpp"

#include "Platform/CoreData/NSManagedObjectContext.hpp"
#include "Platform/CoreData/NSPredicate.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace Syncwright {

std::vector<std::shared_ptr<Syncable>> SyncableType::fetch(const FetchRequest& request, CoreData::NSManagedObjectContext& context)
{
    std::vector<std::shared_ptr<Syncable>> syncables;
    // Fetched objects that are not `Syncable` are dropped without error, so the result can be
    // shorter than what the fetch returned.
    for (auto& object : context.fetch(request)) {
        if (auto syncable = std::dynamic_pointer_cast<Syncable>(object))
            syncables.push_back(std::move(syncable));
    }
    return syncables;
}

void SyncableType::process(const Pushed& pushed, CoreData::NSManagedObjectContext& context) const
{
    // `m_processAll` is set only when the class declares a batch overload. When it is set, the
    // per-item `m_process` is not called at all.
    if (m_processAll) {
        m_processAll(pushed, context);
        return;
    }
    for (const auto& each : pushed)
        m_process(each, context);
}

void SyncableType::processRemotelyModified(const Records& ckRecords, CoreData::NSManagedObjectContext& context) const
{
    if (m_processAllRemotelyModified) {
        m_processAllRemotelyModified(ckRecords, context);
        return;
    }
    for (const auto& record : ckRecords)
        m_processRemotelyModified(record, context);
}

SyncableType::Records SyncableType::processRemotelyModified(const std::vector<SyncableType>& types, const Records& ckRecords,
                                                            CoreData::NSManagedObjectContext& context)
{
    Records unknown;
    // Splits the records into runs of one record type without regrouping them. For example, types
    // [A, A, B, A] give three runs (A×2, B, A), so a type can be called more than once and the
    // records keep their order.
    for (std::size_t start = 0; start < ckRecords.size();) {
        const auto& recordType = ckRecords[start]->recordType();
        auto end = start + 1;
        while (end < ckRecords.size() && ckRecords[end]->recordType() == recordType)
            ++end;
        Records run(ckRecords.begin() + static_cast<std::ptrdiff_t>(start), ckRecords.begin() + static_cast<std::ptrdiff_t>(end));
        // Linear search for each run. The first type whose entity name equals the record type is
        // used, so a later duplicate in `types` is never reached.
        auto type = std::find_if(types.begin(), types.end(), [&](const SyncableType& each) { return each.entityName() == recordType; });
        // Records of an unknown type are gathered in their original order and returned rather than
        // thrown away.
        if (type == types.end())
            unknown.insert(unknown.end(), run.begin(), run.end());
        else
            type->processRemotelyModified(run, context);
        start = end;
    }
    return unknown;
}

std::vector<CloudKit::CKRecordID> SyncableType::unchangedHere(const std::vector<SyncableType>& types, const std::vector<CloudKit::CKRecordID>& deleted,
                                                              CoreData::NSManagedObjectContext& context)
{
    // Collects the IDs of deleted records whose objects must survive here. Every other deleted ID
    // is reported back as unchanged.
    std::unordered_set<CloudKit::CKRecordID> kept;
    for (const auto& type : types) {
        for (const auto& object : fetch(type.with(deleted), context)) {
            // Only objects edited here and not deleted here are kept. Forgetting their system
            // fields means their next push creates the record again. Untouched objects and objects
            // deleted locally fall through and are reported.
            if (object->isLocallyModified() && !object->isLocallyDeleted()) {
                object->forgetSystemFields();
                if (auto id = object->ckRecordID())
                    kept.insert(*id);
            }
        }
    }
    std::vector<CloudKit::CKRecordID> unchanged;
    // An ID with no local object is also returned, because it never entered `kept`. Repeated IDs
    // in `deleted` stay repeated in the result.
    for (const auto& id : deleted) {
        if (!kept.contains(id))
            unchanged.push_back(id);
    }
    return unchanged;
}

std::vector<CloudKit::CKRecordID> SyncableType::absentFromZone(const std::vector<SyncableType>& types, const std::unordered_set<CloudKit::CKRecordID>& present,
                                                               CoreData::NSManagedObjectContext& context)
{
    std::vector<CloudKit::CKRecordID> absent;
    // Holds views into the strings of `present`'s IDs. These views stay valid only while `present`
    // lives, which covers this whole call.
    std::unordered_set<std::string_view> presentNames;
    presentNames.reserve(present.size());
    for (const auto& id : present)
        presentNames.insert(id.recordName().view());
    for (const auto& type : types) {
        FetchRequest request(type.entityName());
        // Only objects that hold system fields, meaning they once reached the server, can be
        // absent from it. Objects never pushed are not considered.
        auto once = CoreData::key(Syncable::ckSystemFieldsKey) != CoreData::Value();
        request.setPredicate(once);
        // Most objects are of records the zone holds: their names say so, and only the others are
        // opened. The store alone answers by names, so unsaved changes take the long way.
        if (type.m_recordNameKey && !context.hasChanges()) {
            FetchRequest names(type.entityName());
            names.setPredicate(once);
            names.setPropertiesToFetch({type.m_recordNameKey});
            std::vector<CoreData::Value> others;
            for (auto& row : context.fetchValues(names)) {
                // A row whose name is not a string cannot be matched by name, so it joins `others`
                // and its object is opened below.
                const auto* name = row.front().as<Foundation::String>();
                if (!name || !presentNames.contains(name->view()))
                    others.push_back(std::move(row.front()));
            }
            // Every name of this type is in the zone, so nothing of it is absent and the full
            // fetch is skipped.
            if (others.empty())
                continue;
            // Narrows the object fetch to the rows whose names were not found in the zone.
            request.setPredicate(once && CoreData::key(type.m_recordNameKey).in(std::move(others)));
        }
        for (const auto& object : fetch(request, context)) {
            auto id = object->ckRecordID();
            // Objects without a record ID are left alone. Presence is finally decided by the full
            // ID, not only by its name.
            if (!id || present.contains(*id))
                continue;
            if (object->isLocallyModified() && !object->isLocallyDeleted())
                object->forgetSystemFields();
            else
                absent.push_back(*id);
        }
    }
    return absent;
}

} // namespace Syncwright
