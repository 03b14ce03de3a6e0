/*
 * Keeps each long-lived modify-records operation as a JSON journal under the folder's long-lived
 * path, so it can be reloaded by ID, or finished by another process if its owner died. write
 * encodes the operation, writes it atomically and keeps the new file locked. The locking
 * descriptor stays in a process-wide table keyed by path until remove closes it.
 * resumeOrphanedOperations lists the journals, skips those in that table, and takes any whose lock
 * it gets without waiting. decodeRequest is the reader that load and resume share: a missing or
 * mistyped value makes it return nothing.
 */
#include "Platform/CloudKit/LongLivedJournal.hpp"

#include "Platform/CloudKit/AtomicFile.hpp"
#include "Platform/CloudKit/CKAsset.hpp"
#include "Platform/CloudKit/CKModifyRecordsOperation.hpp"
#include "Platform/CloudKit/DatabaseFolder.hpp"
#include "Platform/CloudKit/RecordCoding.hpp"
#include "Platform/CloudKit/ServiceState.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/JSONStreamWriter.hpp"
#include "Platform/Foundation/JSONView.hpp"
#include "Platform/Foundation/Logger.hpp"

#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace CloudKit {
namespace {

using Foundation::JSONView;
namespace fs = std::filesystem;

const Foundation::Logger& log()
{
    static const Foundation::Logger logger("CloudKit", "LongLivedJournal");
    return logger;
}

// The journals this process owns, each with the descriptor that holds its lock.
struct Owned {
    std::mutex mutex;
    std::map<std::string, int> descriptors;
};

Owned& owned()
{
    // Never destroyed, so code that runs while statics are torn down still finds it.
    static auto* instance = new Owned;
    return *instance;
}

std::string journalPath(DatabaseFolder& folder, const std::string& operationID)
{
    return folder.longLivedPath() + "/" + operationID + ".json";
}

bool isOperationID(const std::string& text)
{
    // The ID becomes a file name under the long-lived path; besides passing ServiceState's
    // identifier check, it may hold no backslash.
    return ServiceState::isValidIdentifier(text) && text.find('\\') == std::string::npos;
}

std::string encodeRequest(DatabaseFolder& folder, const CKModifyRecordsOperation& operation)
{
    // Each asset goes through the folder's asset store, and the name that import returns is what
    // the journal records; decodeRequest's finder looks assets up by that name.
    auto namer = [&](const CKAsset& asset) { return folder.assets().import(asset); };
    Foundation::JSONStreamWriter writer;
    // The save policy is stored as its integer; decodeRequest accepts only 0 to 2.
    writer.beginObject()
        .key("operation").string(operation.operationID().utf8())
        .key("savePolicy").integer(static_cast<std::int64_t>(operation.savePolicy()))
        .key("atomic").boolean(operation.isAtomic())
        .key("saves").beginArray();
    for (const auto& record : operation.recordsToSave()) {
        writer.beginObject()
            .key("zone").string(record->recordID().zoneID().zoneName().utf8())
            .key("owner").string(record->recordID().zoneID().ownerName().utf8())
            .key("name").string(record->recordID().recordName().utf8())
            .key("type").string(record->recordType().utf8())
            .key("fields").beginObject();
        for (const auto& [key, value] : record->fields())
            RecordCoding::encode(writer.key(key), value, namer);
        // Changed keys are listed apart from the fields, so a reload can mark them changed again,
        // including keys set to nothing, which have no entry in "fields".
        writer.endObject().key("changedKeys").beginArray();
        for (const auto& key : record->changedKeys())
            writer.string(key.utf8());
        writer.endArray();
        // A change tag is written only when the record has one; decodeRequest checks for the key
        // before reading it.
        if (auto tag = record->recordChangeTag())
            writer.key("changeTag").string(tag->utf8());
        writer.endObject();
    }
    writer.endArray().key("deletes").beginArray();
    for (const auto& id : operation.recordIDsToDelete()) {
        writer.beginObject()
            .key("zone").string(id.zoneID().zoneName().utf8())
            .key("owner").string(id.zoneID().ownerName().utf8())
            .key("name").string(id.recordName().utf8())
            .endObject();
    }
    writer.endArray().endObject();
    return writer.take();
}

// A journal that lacks a value, or holds one of another kind, is unreadable.
struct Unreadable { };

// Throws Unreadable instead of returning nothing, so one catch in decodeRequest covers every
// nested lookup.
JSONView at(const JSONView& object, std::string_view key)
{
    auto found = object.find(key);
    if (!found)
        throw Unreadable();
    return *found;
}

JSONView::Elements elementsAt(const JSONView& object, std::string_view key)
{
    auto array = at(object, key);
    if (!array.isArray())
        throw Unreadable();
    return array.elements();
}

std::string text(const JSONView& value)
{
    auto text = value.string();
    if (!text)
        throw Unreadable();
    return std::string(*text);
}

std::string textAt(const JSONView& object, std::string_view key)
{
    return text(at(object, key));
}

// Nothing for a journal that cannot be read.
std::optional<DatabaseFolder::ModifyRequest> decodeRequest(DatabaseFolder& folder, const Foundation::Data& data)
{
    try {
        Foundation::JSONDocument document(data.view());
        JSONView json(document);
        if (!json.isObject())
            return std::nullopt;
        DatabaseFolder::ModifyRequest request;
        auto policy = at(json, "savePolicy").int64();
        auto atomic = at(json, "atomic").boolean();
        // A policy of 3, a negative one, or a value of the wrong kind makes the whole journal
        // unreadable.
        if (!policy || !atomic || *policy < 0 || *policy > 2)
            return std::nullopt;
        request.savePolicy = static_cast<DatabaseFolder::SavePolicy>(*policy);
        request.isAtomic = *atomic;
        request.operationID = textAt(json, "operation");
        auto finder = [&](const std::string& name) { return folder.assets().named(name); };
        for (auto save : elementsAt(json, "saves")) {
            CKRecordZoneID zoneID(textAt(save, "zone"), textAt(save, "owner"));
            CKRecord::Fields fields;
            auto encodedFields = at(save, "fields");
            if (!encodedFields.isObject())
                return std::nullopt;
            for (auto [key, value] : encodedFields.members()) {
                auto decoded = RecordCoding::decode(value, finder);
                if (!decoded)
                    return std::nullopt;
                fields.emplace(key, std::move(*decoded));
            }
            CKRecord::SystemFields system;
            if (save.contains("changeTag"))
                system.changeTag = Foundation::String(textAt(save, "changeTag"));
            // The record is rebuilt with the stored change tag as its system field, then its
            // changed keys are replayed on top of it.
            auto record = CKRecord::fromServer(textAt(save, "type"), CKRecordID(textAt(save, "name"), zoneID), fields, system);
            for (auto key : elementsAt(save, "changedKeys")) {
                auto name = text(key);
                auto found = fields.find(name);
                // A changed key absent from the fields was set to nothing and is set to nothing
                // again.
                record->setObject(found == fields.end() ? std::nullopt : std::optional(found->second), name);
            }
            request.recordsToSave.push_back(std::move(record));
        }
        for (auto id : elementsAt(json, "deletes"))
            request.recordIDsToDelete.emplace_back(textAt(id, "name"), CKRecordZoneID(textAt(id, "zone"), textAt(id, "owner")));
        return request;
    } catch (const Foundation::JSONDocument::SyntaxError&) {
        return std::nullopt;
    } catch (const Unreadable&) {
        return std::nullopt;
    }
}

} // namespace

void LongLivedJournal::write(DatabaseFolder& folder, const CKModifyRecordsOperation& operation)
{
    auto id = operation.operationID().utf8();
    // An operation whose ID cannot be a file name gets no journal; write returns without writing
    // anything.
    if (!isOperationID(id))
        return;
    auto data = Foundation::Data::fromString(encodeRequest(folder, operation));
    auto path = journalPath(folder, id);
    Foundation::FileIO::makeDirectories(folder.longLivedPath());

    // Locked before it is renamed into place, so that no other process ever takes it for an orphan.
    int fd = AtomicFile::write(path, data, {.keepLocked = true});
    std::lock_guard lock(owned().mutex);
    auto [it, inserted] = owned().descriptors.emplace(path, fd);
    // A second write for the same operation swaps descriptors: the old one is closed only after
    // the new file is in place and locked, so the journal is never left unlocked in between.
    if (!inserted) {
        ::close(it->second);
        it->second = fd;
    }
}

void LongLivedJournal::remove(DatabaseFolder& folder, const std::string& operationID)
{
    auto path = journalPath(folder, operationID);
    ::unlink(path.c_str());
    std::lock_guard lock(owned().mutex);
    if (auto found = owned().descriptors.find(path); found != owned().descriptors.end()) {
        ::close(found->second);
        owned().descriptors.erase(found);
    }
}

std::vector<Foundation::String> LongLivedJournal::operationIDs(DatabaseFolder& folder)
{
    std::vector<Foundation::String> ids;
    std::error_code error;
    for (fs::directory_iterator it(folder.longLivedPath(), error), end; !error && it != end; it.increment(error)) {
        auto name = it->path().filename().string();
        // Hidden names are temporary files of atomic writes. The ".json" suffix is cut off, so
        // "op.json" gives "op".
        if (!name.starts_with(".") && name.ends_with(".json"))
            ids.emplace_back(name.substr(0, name.size() - 5));
    }
    return ids;
}

std::shared_ptr<CKModifyRecordsOperation> LongLivedJournal::load(DatabaseFolder& folder, const std::string& operationID)
{
    if (!isOperationID(operationID))
        return nullptr;
    std::optional<DatabaseFolder::ModifyRequest> request;
    try {
        // Any failure to read the file, a missing file included, gives nullptr, the same as
        // unreadable content.
        request = decodeRequest(folder, Foundation::FileIO::readRegularFile(journalPath(folder, operationID)));
    } catch (...) {
        return nullptr;
    }
    if (!request)
        return nullptr;
    auto operation = Foundation::make<CKModifyRecordsOperation>(request->recordsToSave, request->recordIDsToDelete);
    operation->setOperationID(operationID);
    operation->setSavePolicy(static_cast<CKModifyRecordsOperation::RecordSavePolicy>(request->savePolicy));
    operation->setIsAtomic(request->isAtomic);
    // The reloaded operation is marked long-lived again, since only such operations are journaled.
    operation->configuration()->setIsLongLived(true);
    return operation;
}

void LongLivedJournal::resumeOrphanedOperations(DatabaseFolder& folder)
{
    for (const auto& id : operationIDs(folder)) {
        auto path = journalPath(folder, id.utf8());
        {
            std::lock_guard lock(owned().mutex);
            // Journals this process wrote are its live operations, never orphans, so they are
            // skipped before any file is opened.
            if (owned().descriptors.contains(path))
                continue;
        }
        // The folder is shared: what is there under a journal's name may be anything.
        int fd = Foundation::FileIO::openRegularFile(path, O_RDONLY | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // Non-blocking: a journal whose lock is held belongs to a live writer, which keeps it
        // locked until remove. Only a journal nobody holds is treated as an orphan.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        try {
            auto request = decodeRequest(folder, Foundation::FileIO::readRegularFile(path));
            if (!request)
                log().error("Dropped the unreadable long-lived operation %{public}@", id);
            else if (!folder.hasPublished(*request->operationID))
                folder.modifyRecords(*request);
            ::unlink(path.c_str());
        } catch (...) {
            auto error = Foundation::currentError();
            log().error("Could not resume the long-lived operation %{public}@: %{public}@", id, error->description());
            // The service refused it; only a failure to write is worth another try.
            if (error->domain() == CKErrorDomain)
                ::unlink(path.c_str());
        }
        ::close(fd);
    }
}

} // namespace CloudKit
