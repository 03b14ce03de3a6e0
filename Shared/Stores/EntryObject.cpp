/*
 * Maps a synced, sealed item onto a Core Data entity and onto a CloudKit record. The local side
 * keeps its own sealed entry and sealed index, while a fetched record's sealed entry is held apart
 * in remoteSealedEntry, with its remoteVaultID. Objects holding such a fetched entry are left out
 * of locallyModified. ckRecordWithLocalModifications builds the outgoing record from the local
 * sealed entry and vault ID. Both forms of processRemotelyModified find or insert the object for
 * each fetched record and hand it to takeRemote.
 */
#include "Shared/Stores/EntryObject.hpp"

#include "Platform/CloudKit/CKRecord.hpp"
#include "Platform/CoreData/NSManagedObjectContext.hpp"

namespace Shared {

using CoreData::NSAttributeType;
using CoreData::key;

namespace {

// Field names of the CloudKit record; the Core Data attributes of the same names are spelled as
// literals below.
constexpr const char* sealedEntryKey = "sealedEntry";
constexpr const char* vaultIDKey = "vaultID";

} // namespace

// Of these five attributes, only vaultID and sealedEntry go into the outgoing record; sealedIndex,
// remoteSealedEntry and remoteVaultID stay on this side.
std::shared_ptr<CoreData::NSEntityDescription> EntryObject::entityDescription()
{
    auto entity = Foundation::make<CoreData::NSEntityDescription>(entityName());
    entity->setManagedObjectClass<EntryObject>();
    addSyncAttributes(*entity);
    entity->addAttribute({"vaultID", NSAttributeType::string});
    entity->addAttribute({"sealedEntry", NSAttributeType::binaryData});
    entity->addAttribute({"sealedIndex", NSAttributeType::binaryData});
    entity->addAttribute({"remoteSealedEntry", NSAttributeType::binaryData});
    entity->addAttribute({"remoteVaultID", NSAttributeType::string});
    return entity;
}

// An unset vault ID reads as an empty string, which takeRemote treats as "none yet".
Foundation::String EntryObject::vaultID() const
{
    return value<Foundation::String>("vaultID").value_or("");
}

void EntryObject::setVaultID(const Foundation::String& vaultID)
{
    setValue(vaultID, "vaultID");
}

std::optional<Foundation::Data> EntryObject::sealedEntry() const
{
    return value<Foundation::Data>("sealedEntry");
}

std::optional<Foundation::Data> EntryObject::sealedIndex() const
{
    return value<Foundation::Data>("sealedIndex");
}

void EntryObject::setSealed(Foundation::Data entry, Foundation::Data index)
{
    setValue(std::move(entry), "sealedEntry");
    setValue(std::move(index), "sealedIndex");
}

void EntryObject::setSealedIndex(const Foundation::Data& index)
{
    setValue(index, "sealedIndex");
}

std::optional<Foundation::Data> EntryObject::remoteSealedEntry() const
{
    return value<Foundation::Data>("remoteSealedEntry");
}

// Clearing the remote copy also clears remoteVaultID so the two go together; setting it leaves
// remoteVaultID for the caller to fill.
void EntryObject::setRemoteSealedEntry(const std::optional<Foundation::Data>& sealed)
{
    setValue(sealed, "remoteSealedEntry");
    if (!sealed)
        setValue(std::nullopt, "remoteVaultID");
}

// Adds to the synced entity's predicate that remoteSealedEntry equals an empty value, so an object
// still holding a fetched entry is not pushed until that slot is cleared.
CoreData::NSFetchRequest<CoreData::NSManagedObject> EntryObject::locallyModified(std::int64_t resultLimit)
{
    auto request = SyncedEntity::locallyModified(resultLimit);
    request.setPredicate(*request.predicate() && key("remoteSealedEntry") == CoreData::Value());
    return request;
}

// With no local sealed entry, the record carries only the vault ID, possibly empty.
std::shared_ptr<CloudKit::CKRecord> EntryObject::ckRecordWithLocalModifications(const CloudKit::CKRecordZoneID& zoneID) const
{
    auto record = makeCKRecord(zoneID);
    if (auto sealed = sealedEntry())
        record->setObject(*sealed, sealedEntryKey);
    record->setObject(vaultID(), vaultIDKey);
    return record;
}

void EntryObject::processRemotelyModified(const std::shared_ptr<CloudKit::CKRecord>& ckRecord, CoreData::NSManagedObjectContext& context)
{
    takeRemote(*ckRecord, *findOrInsert<EntryObject>(context, ckRecord->recordID().recordName()), ckRecord->archivedSystemFields());
}

// findOrInsert returns the objects in the records' order, so each record pairs with the object at
// the same index.
void EntryObject::processRemotelyModified(const std::vector<std::shared_ptr<CloudKit::CKRecord>>& ckRecords, CoreData::NSManagedObjectContext& context)
{
    auto objects = findOrInsert<EntryObject>(context, ckRecords);
    // A fetch archived the records' system fields as it read them.
    for (std::size_t index = 0; index < ckRecords.size(); ++index)
        takeRemote(*ckRecords[index], *objects[index], ckRecords[index]->archivedSystemFields());
}

// If the record's sealed field is missing or not data, only the system fields are taken. A locally
// deleted object comes back only when the record carries data and was changed elsewhere; otherwise
// it stays deleted and takes nothing more.
void EntryObject::takeRemote(const CloudKit::CKRecord& record, EntryObject& object, const Foundation::Data& systemFields)
{
    auto sealed = record.object(sealedEntryKey);
    auto data = sealed ? sealed->as<Foundation::Data>() : std::nullopt;
    // A change made elsewhere to an item deleted here keeps the item, as the account now has it: nothing
    // typed is lost to a deletion. This installation's own save coming back leaves the deletion to go out.
    if (object.isLocallyDeleted() && data && object.isChangedElsewhere(record))
        object.clearLocallyDeleted();
    object.setArchivedSystemFields(systemFields);
    if (object.isLocallyDeleted() || !data)
        return;
    object.setRemoteSealedEntry(*data);
    if (auto vault = record.object(vaultIDKey); vault && vault->as<Foundation::String>())
        object.setValue(*vault->as<Foundation::String>(), "remoteVaultID");
    // Only an object without a vault ID, such as one just inserted, takes the record's; one that
    // has a vault ID keeps it, and the record's stays in remoteVaultID.
    if (object.vaultID().isEmpty())
        object.setVaultID(object.value<Foundation::String>("remoteVaultID").value_or(""));
}

// Drops the local and fetched sealed data and remoteVaultID; vaultID and the sync attributes stay.
void EntryObject::clearForDeletion()
{
    setValue(std::nullopt, "sealedEntry");
    setValue(std::nullopt, "sealedIndex");
    setRemoteSealedEntry(std::nullopt);
}

} // namespace Shared
