/*
 * Gives each synced object of the record store its per-object sync behaviour on top of Syncable.
 * It adds a record-name attribute and a modification date, marks local changes and deletions, and
 * builds CloudKit records from the object. It also copies attributes into record fields and back,
 * checking each one against the attribute's declared type. Deletion either removes the object from
 * its context or keeps it as a flagged marker, depending on whether it has system fields stored.
 * The static helpers look objects up by record name. findEach fetches in parts and returns the
 * results in the caller's order, and findOrInsertEach fills the gaps it leaves with new objects.
 */
#include "Shared/Stores/SyncedObject.hpp"

#include "Platform/CloudKit/CKRecord.hpp"
#include "Platform/CoreData/NSManagedObjectContext.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace Shared {

using CoreData::NSAttributeType;
using CoreData::key;

void SyncedObject::addSyncAttributes(CoreData::NSEntityDescription& entity)
{
    // The entity gets Syncable's attributes first and then this class's two: the record name, kept
    // under recordNameKey, and the date of the last local change, kept under "modifiedAt".
    Syncable::addAttributes(entity);
    // A deleted object's name stays in the store's history, so that other processes learn which it was.
    CoreData::NSAttributeDescription recordName(recordNameKey, NSAttributeType::string, false, Foundation::String(""), true);
    recordName.setPreservesValueInHistoryOnDeletion(true);
    entity.addAttribute(recordName);
    entity.addAttribute({"modifiedAt", NSAttributeType::date});
}

Foundation::String SyncedObject::recordName() const
{
    // An object with no stored name reads as the empty string, which ckRecordID treats as having
    // no record.
    return value<Foundation::String>(recordNameKey).value_or("");
}

void SyncedObject::setRecordName(const Foundation::String& name)
{
    setValue(name, recordNameKey);
}

std::optional<Foundation::Date> SyncedObject::modifiedAt() const
{
    return value<Foundation::Date>("modifiedAt");
}

void SyncedObject::markLocallyModified(Foundation::Date now)
{
    Syncable::markLocallyModified();
    // The caller's date is stored as given, after Syncable's own marking; markLocallyDeleted
    // stamps the same attribute.
    setValue(now, "modifiedAt");
}

bool SyncedObject::markLocallyDeleted(Foundation::Date now)
{
    // Without stored system fields the object is deleted from its context outright and the answer
    // is false, even when it has no context and nothing is deleted.
    if (!primitiveValue(ckSystemFieldsKey).as<Foundation::Data>()) {
        if (auto context = managedObjectContext())
            context->delete_(std::static_pointer_cast<CoreData::NSManagedObject>(shared_from_this()));
        return false;
    }
    // With system fields stored the object stays as a marker: the subclass empties its values
    // first, then Syncable flags the deletion, then the date is stamped.
    clearForDeletion();
    Syncable::markLocallyDeleted();
    setValue(now, "modifiedAt");
    return true;
}

void SyncedObject::markUpToDate()
{
    // Missing counts read as 0. The pushed count is only ever raised to the local one: local 5 and
    // pushed 3 give pushed 5, while local 2 and pushed 4 leave it at 4.
    auto local = value<std::int64_t>(localChangeCountKey).value_or(0);
    if (value<std::int64_t>(pushedChangeCountKey).value_or(0) < local)
        setValue(local, pushedChangeCountKey);
}

std::optional<CloudKit::CKRecordID> SyncedObject::ckRecordID() const
{
    auto name = recordName();
    // An empty name means no record ID at all, rather than an ID with an empty name.
    if (name.isEmpty())
        return std::nullopt;
    return storedOrNewCKRecordID(name);
}

std::shared_ptr<CloudKit::CKRecord> SyncedObject::makeCKRecord(const CloudKit::CKRecordZoneID& zoneID) const
{
    // The record type is the entity's name. Unlike ckRecordID, an empty record name is passed on
    // as it is.
    return Syncable::makeCKRecord(entity()->name(), CloudKit::CKRecordID(recordName(), zoneID));
}

void SyncedObject::copyAttributes(const std::vector<const char*>& keys, CloudKit::CKRecord& record) const
{
    for (const char* name : keys) {
        const auto& stored = primitiveValue(name);
        std::optional<CloudKit::CKRecordValue> field;
        // The stored value is tried as text, data, date, 64-bit integer and bool, in that order,
        // and the first kind that matches becomes the field.
        if (const auto* text = stored.as<Foundation::String>())
            field = *text;
        else if (const auto* data = stored.as<Foundation::Data>())
            field = *data;
        else if (const auto* date = stored.as<Foundation::Date>())
            field = *date;
        else if (const auto* number = stored.as<std::int64_t>())
            field = *number;
        else if (const auto* flag = stored.as<bool>())
            field = *flag;
        // A value of none of those kinds, or a nil one, reaches the record as an empty field.
        record.setObject(std::move(field), name);
    }
}

void SyncedObject::takeAttributes(const std::vector<const char*>& keys, const CloudKit::CKRecord& record)
{
    for (const char* name : keys) {
        auto field = record.object(name);
        const auto* attribute = entity()->attribute(name);
        CoreData::Value stored;
        // Each field is read as the kind the attribute declares, so a field holding another kind,
        // or an attribute of an unlisted type, leaves the value nil.
        if (field) {
            switch (attribute->attributeType()) {
            case NSAttributeType::string:
                stored = field->as<Foundation::String>();
                break;
            case NSAttributeType::binaryData:
                stored = field->as<Foundation::Data>();
                break;
            case NSAttributeType::date:
                stored = field->as<Foundation::Date>();
                break;
            case NSAttributeType::integer64:
                stored = field->as<std::int64_t>();
                break;
            case NSAttributeType::boolean:
                stored = field->as<bool>();
                break;
            default:
                break;
            }
        }
        // A required attribute keeps its value rather than take a field of the wrong kind.
        if (stored.isNil() && !attribute->isOptional())
            continue;
        // An optional attribute is set even to nil, so a field the record lacks clears it.
        setValue(std::move(stored), name);
    }
}

CoreData::NSPredicate SyncedObject::notDeleted()
{
    // Written so that no index serves it (the flag is never nil): with the flag's index, a fetch by
    // record names would read every live row instead of looking the names up.
    return key(isLocallyDeletedKey) != true;
}

CoreData::NSPredicate SyncedObject::named(const std::vector<Foundation::String>& recordNames)
{
    // The names become one IN list, and an empty vector gives a list that matches nothing.
    return key(recordNameKey).in(std::vector<CoreData::Value>(recordNames.begin(), recordNames.end()));
}

std::shared_ptr<CoreData::NSManagedObject> SyncedObject::fetchFirst(CoreData::NSManagedObjectContext& context,
                                                                    const CoreData::NSFetchRequest<CoreData::NSManagedObject>& request)
{
    auto found = context.fetch(request);
    // Gives the first object in the fetch's order, or nullptr when nothing matched.
    return found.empty() ? nullptr : found.front();
}

std::vector<std::shared_ptr<CoreData::NSManagedObject>> SyncedObject::findEach(CoreData::NSManagedObjectContext& context, const Foundation::String& entityName,
                                                                               const std::vector<Foundation::String>& recordNames)
{
    // In parts, so that no statement holds more names than the store takes.
    constexpr std::size_t namesPerFetch = 500;
    // Results are keyed by the name's UTF-8 text so that they can be matched back to the caller's
    // names after all parts have been fetched.
    std::unordered_map<std::string, std::shared_ptr<CoreData::NSManagedObject>> byName;
    // For 1,203 names this gives three fetches, for indices 0–499, 500–999 and 1000–1202, each
    // with its own IN list.
    for (std::size_t start = 0; start < recordNames.size(); start += namesPerFetch) {
        auto end = std::min(recordNames.size(), start + namesPerFetch);
        CoreData::NSFetchRequest<CoreData::NSManagedObject> request(entityName);
        request.setPredicate(named({recordNames.begin() + static_cast<std::ptrdiff_t>(start), recordNames.begin() + static_cast<std::ptrdiff_t>(end)}));
        for (auto& object : context.fetch(request))
            byName.try_emplace(std::static_pointer_cast<SyncedObject>(object)->recordName().utf8(), object);
    }
    std::vector<std::shared_ptr<CoreData::NSManagedObject>> objects;
    objects.reserve(recordNames.size());
    // There is one slot per name given, so a name given twice gets the same object twice and an
    // unknown name gets nullptr. Deletion markers are not filtered out.
    for (const auto& name : recordNames) {
        auto found = byName.find(name.utf8());
        objects.push_back(found == byName.end() ? nullptr : found->second);
    }
    return objects;
}

std::vector<std::shared_ptr<CoreData::NSManagedObject>> SyncedObject::findOrInsertEach(CoreData::NSManagedObjectContext& context, const Foundation::String& entityName,
                                                                                       const std::vector<Foundation::String>& recordNames)
{
    auto objects = findEach(context, entityName, recordNames);
    // A name given twice is made once.
    std::unordered_map<std::string, std::shared_ptr<CoreData::NSManagedObject>> made;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i])
            continue;
        // For names [a, b, b] where only a exists, b is inserted once and that object fills both
        // slot 1 and slot 2.
        auto& object = made[recordNames[i].utf8()];
        if (!object) {
            object = insert(context, entityName);
            std::static_pointer_cast<SyncedObject>(object)->setRecordName(recordNames[i]);
        }
        objects[i] = object;
    }
    return objects;
}

std::shared_ptr<CoreData::NSManagedObject> SyncedObject::insert(CoreData::NSManagedObjectContext& context, const Foundation::String& entityName)
{
    // The new object lives only in the context until the context is saved.
    return context.insertNewObject(entityName.view());
}

} // namespace Shared
