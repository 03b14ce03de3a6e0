/*
 * Maps attachment records between Core Data and CloudKit: the entity holds the sync attributes
 * plus an entry identifier and an optional sealed description. Outgoing records carry those two
 * fields. Incoming records find or insert their object and always give it the server's system
 * fields, but their own fields are copied only onto objects with no local deletion or modification
 * pending.
 */
#include "Shared/Stores/AttachmentObject.hpp"

#include "Platform/CloudKit/CKRecord.hpp"
#include "Platform/CoreData/NSManagedObjectContext.hpp"

namespace Shared {

using CoreData::NSAttributeType;
using CoreData::key;

namespace {

// The CloudKit field names; the Core Data attributes use the same strings as literals.
constexpr const char* entryIDKey = "entryID";
constexpr const char* sealedDescriptionKey = "sealedDescription";

} // namespace

std::shared_ptr<CoreData::NSEntityDescription> AttachmentObject::entityDescription()
{
    auto entity = Foundation::make<CoreData::NSEntityDescription>(entityName());
    entity->setManagedObjectClass<AttachmentObject>();
    addSyncAttributes(*entity);
    entity->addAttribute({"entryID", NSAttributeType::string, true, {}, true});
    entity->addAttribute({"sealedDescription", NSAttributeType::binaryData});
    return entity;
}

Foundation::String AttachmentObject::entryID() const
{
    // An object with no entry identifier answers an empty string.
    return value<Foundation::String>("entryID").value_or("");
}

void AttachmentObject::setEntryID(const Foundation::String& entryID)
{
    setValue(entryID, "entryID");
}

std::optional<Foundation::Data> AttachmentObject::sealedDescription() const
{
    return value<Foundation::Data>("sealedDescription");
}

void AttachmentObject::setSealedDescription(const Foundation::Data& sealed)
{
    setValue(sealed, "sealedDescription");
}

CoreData::NSFetchRequest<AttachmentObject> AttachmentObject::ofEntries(const std::vector<Foundation::String>& entryIDs)
{
    std::vector<CoreData::Value> ids(entryIDs.begin(), entryIDs.end());
    CoreData::NSFetchRequest<AttachmentObject> request;
    // Locally deleted attachments are left out even when their entry is listed.
    request.setPredicate(key("entryID").in(std::move(ids)) && key("isLocallyDeleted") == false);
    return request;
}

std::shared_ptr<CloudKit::CKRecord> AttachmentObject::ckRecordWithLocalModifications(const CloudKit::CKRecordZoneID& zoneID) const
{
    auto record = makeCKRecord(zoneID);
    record->setObject(entryID(), entryIDKey);
    // With no sealed description the record carries no such field.
    if (auto sealed = sealedDescription())
        record->setObject(*sealed, sealedDescriptionKey);
    return record;
}

void AttachmentObject::processRemotelyModified(const std::shared_ptr<CloudKit::CKRecord>& ckRecord, CoreData::NSManagedObjectContext& context)
{
    takeRemote(*ckRecord, *findOrInsert<AttachmentObject>(context, ckRecord->recordID().recordName()));
}

void AttachmentObject::processRemotelyModified(const std::vector<std::shared_ptr<CloudKit::CKRecord>>& ckRecords, CoreData::NSManagedObjectContext& context)
{
    auto objects = findOrInsert<AttachmentObject>(context, ckRecords);
    // Pairs by index, so the objects answered must match ckRecords one for one and in order.
    for (std::size_t index = 0; index < ckRecords.size(); ++index)
        takeRemote(*ckRecords[index], *objects[index]);
}

void AttachmentObject::takeRemote(const CloudKit::CKRecord& record, AttachmentObject& object)
{
    // Taken before the check, so even an object whose local change wins keeps the server's system
    // fields.
    object.setSystemFields(record);
    // An attachment never changes: the account's copy is this one.
    if (object.isLocallyDeleted() || object.isLocallyModified())
        return;
    // A missing field, or one of another type, leaves the local value as it was.
    if (auto entryID = record.object(entryIDKey); entryID && entryID->as<Foundation::String>())
        object.setEntryID(*entryID->as<Foundation::String>());
    if (auto sealed = record.object(sealedDescriptionKey); sealed && sealed->as<Foundation::Data>())
        object.setSealedDescription(*sealed->as<Foundation::Data>());
}

void AttachmentObject::clearForDeletion()
{
    // Only the sealed description is dropped; the entry identifier stays.
    setValue(std::nullopt, "sealedDescription");
}

} // namespace Shared
