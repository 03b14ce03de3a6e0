/*
 * Defines a toy syncable Note on top of Syncable, with fetch requests for marked or named notes,
 * handlers for push results and remote records, and helpers that build its model, open a store and
 * insert notes. Local edits go through setText, which marks the note so the locallyModified
 * fetches find it; a push result goes back through process to the Syncable base. Remote records go
 * through processRemotelyModified into take, which inserts a note when no identifier matches,
 * overwrites the text only of unmarked notes, and always stores the record's system fields.
 */
#pragma once

#include "Shared/Syncwright/CloudKitChangeToken.hpp"
#include "Shared/Syncwright/PushedModification.hpp"
#include "Shared/Syncwright/Syncable.hpp"

#include "Platform/CoreData/NSManagedObjectContext.hpp"
#include "Platform/CoreData/NSPersistentContainer.hpp"

#include <map>
#include <memory>
#include <string>

namespace SyncwrightTests {

// A toy syncable entity: a note with a text. A remote change to a note changed here too keeps the
// local text (the real entities merge field by field).
class Note : public Syncwright::Syncable {
public:
    static Foundation::String entityName() { return "Note"; }
    // Name of the attribute holding the CloudKit record name, used alike by the model, the by-id
    // fetches and take.
    static constexpr const char* recordNameKey = "identifier";

    // A note without the attribute reads as an empty identifier instead of failing.
    Foundation::String identifier() const { return value<Foundation::String>(recordNameKey).value_or(""); }
    Foundation::String text() const { return value<Foundation::String>("text").value_or(""); }
    void setText(const Foundation::String& text)
    {
        setValue(text, "text");
        // Marking after the value is set is what makes the note show up in locallyModified
        // fetches; insertNote relies on this so every note it makes starts out marked.
        markLocallyModified();
    }

    static CoreData::NSFetchRequest<Note> locallyDeleted(std::int64_t resultLimit) { return locallyDeletedRequest<Note>(resultLimit); }
    static CoreData::NSFetchRequest<Note> locallyModified(std::int64_t resultLimit) { return locallyModifiedRequest<Note>(resultLimit); }
    static CoreData::NSFetchRequest<Note> with(const std::vector<CloudKit::CKRecordID>& ids) { return requestWith<Note>(ids, recordNameKey); }

    static std::shared_ptr<Note> find(const CloudKit::CKRecordID& id, CoreData::NSManagedObjectContext& context)
    {
        // A one-id fetch; should several notes share the identifier, only the first one found is
        // used.
        auto found = context.fetch(with({id}));
        return found.empty() ? nullptr : found.front();
    }
    static void process(const Syncwright::PushedModification& pushed, CoreData::NSManagedObjectContext& context)
    {
        // A result for a record with no local note is dropped.
        if (auto note = find(pushed.recordID(), context))
            note->applyPushedModification(pushed);
    }
    static void processRemotelyModified(const std::shared_ptr<CloudKit::CKRecord>& record, CoreData::NSManagedObjectContext& context)
    {
        take(*record, find(record->recordID(), context), context);
    }
    // A round's notes found in one fetch, as the real entities do.
    static void processRemotelyModified(const std::vector<std::shared_ptr<CloudKit::CKRecord>>& records, CoreData::NSManagedObjectContext& context)
    {
        // All ids are gathered so the round costs one fetch instead of one per record.
        std::vector<CloudKit::CKRecordID> ids;
        for (const auto& record : records)
            ids.push_back(record->recordID());
        std::map<std::string, std::shared_ptr<Note>> found;
        for (auto& note : context.fetch(with(ids)))
            found.emplace(note->identifier().utf8(), std::move(note));
        for (const auto& record : records) {
            auto known = found.find(record->recordID().recordName().utf8());
            // A record with no matching note is passed as null, so take inserts one.
            take(*record, known == found.end() ? nullptr : known->second, context);
        }
    }

    std::optional<CloudKit::CKRecordID> ckRecordID() const override { return storedOrNewCKRecordID(identifier()); }
    std::shared_ptr<CloudKit::CKRecord> ckRecordWithLocalModifications(const CloudKit::CKRecordZoneID& zoneID) const override
    {
        // The record is built afresh from the identifier and zone and carries only the text field.
        auto record = makeCKRecord(entityName(), CloudKit::CKRecordID(identifier(), zoneID));
        record->setObject(text(), "text");
        return record;
    }

    using Syncable::applyPushedModification;
    using Syncable::setSystemFields;
    using Syncable::systemFieldsRecord;

protected:
    // Only Foundation::Construct, as a friend, may create notes, keeping construction out of
    // callers' hands.
    friend Foundation::Construct;
    Note() = default;

private:
    static void take(const CloudKit::CKRecord& record, std::shared_ptr<Note> note, CoreData::NSManagedObjectContext& context)
    {
        // An unknown record becomes a new note named after the record.
        if (!note) {
            note = context.insertNewObject<Note>();
            note->setValue(record.recordID().recordName(), recordNameKey);
        }
        // A marked note keeps its local text, yet still takes the record's system fields, so its
        // next push is based on the server's latest copy.
        if (!note->isLocallyModified())
            note->setValue(record.object("text") ? record.object("text")->as<Foundation::String>() : std::nullopt, "text");
        note->setSystemFields(record);
    }
};

// The model holds the Note entity, with Syncable's bookkeeping attributes added by addAttributes,
// beside the change-token entity.
inline std::shared_ptr<CoreData::NSManagedObjectModel> makeNoteModel()
{
    auto note = Foundation::make<CoreData::NSEntityDescription>(Note::entityName());
    note->setManagedObjectClass<Note>();
    note->addAttribute({Note::recordNameKey, CoreData::NSAttributeType::string, false, Foundation::String(""), true});
    note->addAttribute({"text", CoreData::NSAttributeType::string});
    Syncwright::Syncable::addAttributes(*note);
    auto model = Foundation::make<CoreData::NSManagedObjectModel>();
    model->setEntities({note, Syncwright::CloudKitChangeToken::makeEntityDescription()});
    return model;
}

inline std::shared_ptr<CoreData::NSPersistentContainer> makeNoteStore(const std::string& path = ":memory:")
{
    auto container = Foundation::make<CoreData::NSPersistentContainer>("Notes", makeNoteModel());
    container->setPersistentStoreDescriptions({CoreData::NSPersistentStoreDescription(Foundation::URL::fileURLWithPath(path, false))});
    Foundation::ErrorPtr failure;
    // The error is only seen if the callback has run by the time loadPersistentStores returns; a
    // failure is then raised.
    container->loadPersistentStores([&](const auto&, Foundation::ErrorPtr error) { failure = error; });
    if (failure)
        failure->raise();
    return container;
}

// The identifier is set directly and only the text goes through setText, so the note is marked
// exactly once.
inline std::shared_ptr<Note> insertNote(CoreData::NSManagedObjectContext& context, const Foundation::String& identifier, const Foundation::String& text)
{
    auto note = context.insertNewObject<Note>();
    note->setValue(identifier, Note::recordNameKey);
    note->setText(text);
    return note;
}

} // namespace SyncwrightTests
