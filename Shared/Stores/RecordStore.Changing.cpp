/*
 * Applies batch changes, permanent deletion, duplication and edited saves to the store's encrypted
 * items. Each batch runs inside performUnlockedWriting with the vault key and walks the
 * identifiers in parts of itemsChangedAtOnce. For each part it decrypts each item's visible
 * revision, writes it back sealed and marks it modified, then saves the context and feeds the
 * index. The overloads taking a ChangeHandler copy the identifiers and queue the same work on the
 * context's serial queue, reporting the outcome to the handler. Attachment files are deleted only
 * after the transaction returns.
 */
#include "Shared/Stores/RecordStore.hpp"

#include "Shared/Crypto/Cryptor.hpp"
#include "Shared/Model/DispatchQueue.hpp"
#include "Shared/Model/EntryRevision.hpp"
#include "Shared/Stores/AttachmentDataStore.hpp"
#include "Shared/Stores/AttachmentObject.hpp"
#include "Shared/Stores/EntryObject.hpp"
#include "Shared/Stores/RecordSealing.hpp"
#include "Shared/Stores/RecordStore.Index.hpp"
#include "Shared/Stores/RecordStore.Templates.hpp"
#include "Shared/Stores/RecordStoreError.hpp"

#include "Platform/CoreData/NSManagedObjectContext.hpp"
#include "Platform/Foundation/CharacterSet.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/RunLoop.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>

namespace Shared {

namespace {

// Tags are compared without regard to case through this lowercase fold, both the tags to remove
// and each item's own tags.
Foundation::String folded(const Foundation::String& text)
{
    return text.lowercased();
}

// Items are read, changed and saved this many at a time inside the one write transaction: a change to a
// whole vault holds one part's objects and sealed values, never every item's at once. A part this short
// is fetched through the index on record names rather than by a walk over every row.
constexpr std::size_t itemsChangedAtOnce = 1000;

template <class Body>
void forEachPart(const std::vector<Foundation::String>& ids, Body&& body)
{
    // Example: 2500 identifiers give parts [0, 1000), [1000, 2000) and [2000, 2500), each a fresh
    // vector copied out of ids; an empty list never calls body.
    for (std::size_t start = 0; start < ids.size(); start += itemsChangedAtOnce) {
        auto end = std::min(ids.size(), start + itemsChangedAtOnce);
        body(std::vector<Foundation::String>(ids.begin() + static_cast<std::ptrdiff_t>(start), ids.begin() + static_cast<std::ptrdiff_t>(end)));
    }
}

// The identifiers of a change made later, on the context's queue. Each is an allocation: a whole
// vault's (an action after Select All) are copied on every core, so the caller hands them over within
// a frame.
std::vector<Foundation::String> copied(const std::vector<Foundation::String>& ids)
{
    // Below 4096 identifiers a plain copy is used; above it each element is copied by its own
    // concurrentPerform iteration into a vector sized up front, so no two iterations write the
    // same slot.
    if (ids.size() < 4096)
        return ids;
    std::vector<Foundation::String> copy(ids.size());
    concurrentPerform(ids.size(), [&](std::size_t i) { copy[i] = ids[i]; });
    return copy;
}

} // namespace

// --- Changing -----------------------------------------------------------------------------------------

template <class Change>
std::vector<Foundation::String> RecordStore::change(const std::vector<Foundation::String>& ids, Change&& change)
{
    // Holds the identifiers of items actually rewritten, gathered part by part; it is what the
    // caller gets back and what decides whether observers are told.
    std::vector<Foundation::String> changed;
    try {
        performUnlockedWriting([&](const Cryptor::Key& key) {
            auto now = Foundation::Date::now();
            forEachPart(ids, [&](const std::vector<Foundation::String>& part) {
                auto objects = existingEntryObjects(part);
                std::vector<EntryIndex> indices;
                for (const auto& id : part) {
                    // An identifier the fetch didn't return is skipped without error, as is an
                    // object for which visibleRevision gives nothing.
                    auto found = objects.find(id.utf8());
                    if (found == objects.end())
                        continue;
                    auto object = found->second;
                    auto visible = visibleRevision(*object, key);
                    if (!visible)
                        continue;
                    auto& revision = *visible;
                    // revision.change answers whether applying the closure altered anything; an
                    // item left as it was isn't rewritten, marked modified or reported.
                    if (!revision.change(now, change))
                        continue;
                    writeRevision(*object, revision, key);
                    object->markLocallyModified(now);
                    indices.push_back(EntryIndex::make(revision.entry));
                }
                // saveOrRollBack runs only when some item in the part was rewritten, so a part
                // with no changes costs no save.
                if (m_context->hasChanges())
                    saveOrRollBack();
                // The index takes each part as it is saved: readers wait for a part, not for the whole.
                updateIndex(indices, {});
                for (const auto& index : indices)
                    changed.push_back(index.entryID);
            });
        });
    } catch (...) {
        // Example: with 3000 identifiers, parts one and two were saved and indexed when part three
        // throws; changed then holds their identifiers, so the index is read again and observers
        // are told before the error goes on to the caller. If nothing was indexed yet, the error
        // is rethrown alone.
        if (!changed.empty()) {
            // The index took parts whose writing the failed transaction took back: it is read again.
            vaultKeyDidChange();
            postDidUpdateRecords();
        }
        throw;
    }
    if (!changed.empty())
        postDidUpdateRecords();
    return changed;
}

void RecordStore::setFavorite(const std::vector<Foundation::String>& ids, bool isFavorite)
{
    change(ids, [&](Entry& entry) { entry.isFavorite = isFavorite; });
}

void RecordStore::setArchived(const std::vector<Foundation::String>& ids, bool isArchived)
{
    change(ids, [&](Entry& entry) { entry.isArchived = isArchived; });
}

void RecordStore::setTrashed(const std::vector<Foundation::String>& ids, bool isTrashed)
{
    // The date is taken once, so every item trashed by one call gets the same trashedAt.
    auto now = Foundation::Date::now();
    change(ids, [&](Entry& entry) {
        // An item already in the trash keeps its first trashedAt; untrashing clears it whatever it
        // held.
        if (isTrashed && !entry.trashedAt)
            entry.trashedAt = now;
        else if (!isTrashed)
            entry.trashedAt.reset();
    });
}

void RecordStore::setCategory(const std::vector<Foundation::String>& ids, Entry::Category category)
{
    change(ids, [&](Entry& entry) { entry.category = category; });
}

void RecordStore::removeTags(const std::vector<Foundation::String>& tags)
{
    // Each tag is trimmed of whitespace and folded before matching; a tag that is blank after
    // trimming is dropped, and a list of only blank tags returns without touching the store.
    // Example: " Work\n" and "WORK" both become "work", one entry in the set.
    std::set<std::string> removed;
    for (const auto& tag : tags) {
        auto trimmed = folded(tag.trimmingCharacters(Foundation::CharacterSet::whitespacesAndNewlines()));
        if (!trimmed.isEmpty())
            removed.insert(trimmed.utf8());
    }
    if (removed.empty())
        return;
    // The index, not the decrypted items, picks the items that carry any removed tag, so change
    // opens and rewrites only those.
    auto carrying = withIndex([&](const Index& index, bool) {
        std::vector<Foundation::String> ids;
        for (const auto& id : index.ids()) {
            const auto& tagsOfItem = index.find(id)->tags;
            if (std::any_of(tagsOfItem.begin(), tagsOfItem.end(), [&](const Foundation::String& tag) { return removed.contains(folded(tag).utf8()); }))
                ids.push_back(id);
        }
        return ids;
    });
    change(carrying, [&](Entry& entry) {
        // Each matching tag is erased in the item's own spelling, so "Work" goes for a removed
        // "work".
        std::erase_if(entry.tags, [&](const Foundation::String& tag) { return removed.contains(folded(tag).utf8()); });
    });
}

void RecordStore::permanentlyDelete(const std::vector<Foundation::String>& ids)
{
    std::vector<Foundation::String> attachmentIDs;
    auto deleted = performUnlockedWriting([&](const Cryptor::Key&) {
        auto now = Foundation::Date::now();
        std::vector<Foundation::String> deleted;
        forEachPart(ids, [&](const std::vector<Foundation::String>& part) {
            auto objects = existingEntryObjects(part);
            // The part's attachments come from one fetch, grouped by the identifier of the entry
            // they belong to, rather than from one fetch per item.
            std::unordered_map<std::string, std::vector<std::shared_ptr<AttachmentObject>>> attachmentsByEntry;
            for (auto& attachment : m_context->fetch(AttachmentObject::ofEntries(part)))
                attachmentsByEntry[attachment->entryID().utf8()].push_back(std::move(attachment));
            for (const auto& id : part) {
                auto found = objects.find(id.utf8());
                if (found == objects.end())
                    continue;
                // The object is taken out of the map, so an identifier listed twice in the part
                // finds nothing the second time and is deleted once.
                auto object = std::move(found->second);
                objects.erase(found);
                // While isSafeForInspectionModeActive holds, an item that containsEntry doesn't
                // report is left in place, along with its attachments.
                if (isSafeForInspectionModeActive() && !containsEntry(id))
                    continue;
                for (auto& attachment : attachmentsByEntry[id.utf8()]) {
                    attachmentIDs.push_back(attachment->id());
                    attachment->markLocallyDeleted(now);
                }
                object->markLocallyDeleted(now);
                deleted.push_back(id);
            }
            if (m_context->hasChanges())
                saveOrRollBack();
        });
        // The index drops every deleted item at once, after all parts are saved; change instead
        // updates it after each part.
        updateIndex({}, deleted);
        return deleted;
    });
    // The attachment files are deleted only once performUnlockedWriting has returned without
    // throwing.
    if (!attachmentIDs.empty())
        m_attachmentDataStore->deleteData(attachmentIDs);
    if (!deleted.empty())
        postDidUpdateRecords();
}

void RecordStore::changeLater(std::function<void(RecordStore& store)> work, ChangeHandler resultHandler)
{
    // The context's queue is serial: an archive and its undo right after land in that order.
    m_context->perform([self = sharedSelf(this), work = std::move(work), resultHandler, awaited = Foundation::RunLoop::beginAwaitedWork()] {
        // The awaited-work token is captured so that it lives until the block has run; an
        // exception from work becomes a failed Result through catching, and the handler gets it
        // asynchronously.
        resultHandler.invokeAsynchronously(Foundation::Result<void>::catching([&] { work(*self); }));
    });
}

void RecordStore::setFavorite(const std::vector<Foundation::String>& ids, bool isFavorite, ChangeHandler resultHandler)
{
    // The identifiers are copied into the queued block now, because it runs later on the context's
    // queue.
    changeLater([ids = copied(ids), isFavorite](RecordStore& store) { store.setFavorite(ids, isFavorite); }, std::move(resultHandler));
}

void RecordStore::setArchived(const std::vector<Foundation::String>& ids, bool isArchived, ChangeHandler resultHandler)
{
    changeLater([ids = copied(ids), isArchived](RecordStore& store) { store.setArchived(ids, isArchived); }, std::move(resultHandler));
}

void RecordStore::setTrashed(const std::vector<Foundation::String>& ids, bool isTrashed, ChangeHandler resultHandler)
{
    changeLater([ids = copied(ids), isTrashed](RecordStore& store) { store.setTrashed(ids, isTrashed); }, std::move(resultHandler));
}

void RecordStore::setCategory(const std::vector<Foundation::String>& ids, Entry::Category category, ChangeHandler resultHandler)
{
    changeLater([ids = copied(ids), category](RecordStore& store) { store.setCategory(ids, category); }, std::move(resultHandler));
}

void RecordStore::permanentlyDelete(const std::vector<Foundation::String>& ids, ChangeHandler resultHandler)
{
    changeLater([ids = copied(ids)](RecordStore& store) { store.permanentlyDelete(ids); }, std::move(resultHandler));
}

RecordStore::DuplicateResult RecordStore::duplicate(const std::vector<Foundation::String>& ids)
{
    try {
        // If entries(ids) gives no item, the result is userDidCancel rather than a failure.
        auto originals = entries(ids);
        if (originals.empty())
            return DuplicateResult::userDidCancel();
        // Vault identifiers are read on the context's queue, one per original and in the same
        // order, so vaultIDs[i] puts each copy in its original's vault.
        auto vaultIDs = m_context->performAndWait([&] {
            std::vector<Foundation::String> result;
            for (const auto& original : originals)
                result.push_back(entryObject(original.id)->vaultID());
            return result;
        });
        auto context = makeEditingContext();
        std::vector<Foundation::String> duplicates;
        std::vector<Attachment> copies;
        auto now = Foundation::Date::now();
        for (std::size_t i = 0; i < originals.size(); ++i) {
            auto copy = originals[i].duplicated(now);
            // A copy owns its files: removing either item must leave the other's attachments whole.
            for (auto& section : copy.sections) {
                for (auto& field : section.fields) {
                    if (field.category != Entry::Field::Category::attachment || field.text.isEmpty())
                        continue;
                    auto original = attachment(field.text);
                    if (!original)
                        continue;
                    // Each file is decrypted to a temporary file and imported again under the
                    // copy's identifier, and the temporary file's whole folder is removed; an
                    // error from that removal is ignored.
                    auto decrypted = m_attachmentDataStore->decryptToTemporaryFile(original->id);
                    auto imported = m_attachmentDataStore->importFile(decrypted, copy.id);
                    std::error_code ignored;
                    std::filesystem::remove_all(decrypted.deletingLastPathComponent().path().utf8(), ignored);
                    field.text = imported.id;
                    copies.push_back(imported);
                }
            }
            duplicates.push_back(copy.id);
            // copies holds only this item's imported attachments: it is handed to adopt, then
            // cleared before the next original.
            context->adopt(std::move(copy), vaultIDs[i], copies);
            copies.clear();
        }
        // All copies are saved once, at the end. If a Foundation::Error is thrown before this,
        // nothing is saved, the failure carries a clone of that error, and the files adopted so
        // far are discarded by the editing context's destructor.
        context->save();
        return DuplicateResult::success(duplicates);
    } catch (const Foundation::Error& error) {
        return DuplicateResult::failure(error.clone());
    }
}

void RecordStore::duplicate(const std::vector<Foundation::String>& ids, Basalwork::ResultHandler<DuplicateResult> resultHandler)
{
    auto self = sharedSelf(this);
    Foundation::DispatchQueue::global()->async([self, ids, resultHandler] { resultHandler.invokeAsynchronously(self->duplicate(ids)); });
}

void RecordStore::stampServiceIdentifiers(const Foundation::String& entryID, const std::vector<Entry::ServiceIdentifier>& serviceIdentifiers,
                                          Basalwork::ResultHandler<Foundation::Result<void>> resultHandler)
{
    // A missing item throws here, on the caller's thread; any later failure reaches resultHandler
    // instead.
    if (!containsEntry(entryID))
        throw RecordStoreError::entryNotFound(entryID);
    auto self = sharedSelf(this);
    m_context->perform([self, entryID, serviceIdentifiers, resultHandler] {
        auto result = Foundation::Result<void>::catching([&] {
            self->change({entryID}, [&](Entry& entry) { entry.stampServiceIdentifiers(serviceIdentifiers); });
        });
        resultHandler.invokeAsynchronously(result);
    });
}

std::shared_ptr<RecordStore::EditingContext> RecordStore::makeEditingContext()
{
    requireUnlocked();
    return Foundation::make<EditingContext>(sharedSelf(this));
}

void RecordStore::save(EditingContext& context)
{
    std::vector<Foundation::String> keptAttachments;
    std::vector<Foundation::String> droppedAttachments;
    // The newest copy is read, merged with the edit and written back in one write transaction: another
    // process saving the same item waits, and its change is the copy this one merges onto.
    auto saved = performUnlockedWriting([&](const Cryptor::Key& key) {
        auto now = Foundation::Date::now();
        std::vector<std::pair<std::string, EntryRevision>> saved;
        std::set<std::string> referenced;
        // One fetch for all, before anything is inserted: an import saves thousands of items at once.
        std::vector<Foundation::String> changedIDs;
        // Example: an edit with no original (a new item) always counts, while one whose entry
        // equals its original is skipped and costs no fetch or write.
        for (const auto& [id, edit] : context.m_edits) {
            if (!edit.original || *edit.original != edit.entry)
                changedIDs.push_back(edit.entry.id);
        }
        std::map<std::string, std::shared_ptr<EntryObject>> existing;
        for (auto& object : m_context->fetch(SyncedObject::existing<EntryObject>(changedIDs)))
            existing.emplace(object->id().utf8(), object);
        for (auto& [id, edit] : context.m_edits) {
            bool changed = !edit.original || *edit.original != edit.entry;
            if (!changed)
                continue;
            auto found = existing.find(id);
            auto object = found == existing.end() ? nullptr : found->second;
            EntryRevision revision;
            if (!object) {
                // New here, or deleted elsewhere while edited: the edit brings the item (back).
                object = m_context->insertNewObject<EntryObject>();
                object->setRecordName(edit.entry.id);
                object->setVaultID(edit.vaultID.isEmpty() ? Foundation::String(defaultVaultID()) : edit.vaultID);
                revision = EntryRevision::make(edit.entry);
            } else {
                revision = currentRevision(*object, key);
                // The edit is applied onto the newest stored revision as a change from the
                // original it began with; when the edit has no original but the object exists, the
                // stored entry is used as that base.
                revision.apply(edit.original.value_or(revision.entry), edit.entry, now);
            }
            writeRevision(*object, revision, key);
            object->markLocallyModified(now);
            // referenced gathers the attachment identifiers of every item saved so far. An
            // original's attachment missing from it is marked dropped, and the erase after the
            // imports loop takes back any that a later item turns out to reference.
            for (const auto& attachmentID : revision.entry.attachmentIDs())
                referenced.insert(attachmentID.utf8());
            if (edit.original) {
                for (const auto& attachmentID : edit.original->attachmentIDs()) {
                    if (!referenced.contains(attachmentID.utf8()))
                        droppedAttachments.push_back(attachmentID);
                }
            }
            saved.emplace_back(id, std::move(revision));
        }
        // Files imported here become attachments of the items that hold them; the others go.
        for (const auto& [attachmentID, attachment] : context.m_imports) {
            // An import that no saved item references is dropped: after the transaction its file
            // is deleted and its entry leaves m_imports.
            if (!referenced.contains(attachmentID)) {
                droppedAttachments.push_back(attachment.id);
                continue;
            }
            auto object = m_context->insertNewObject<AttachmentObject>();
            object->setRecordName(attachment.id);
            object->setEntryID(attachment.entryID);
            object->setSealedDescription(RecordSealing::sealAttachment(attachment, key));
            object->markLocallyModified(now);
            keptAttachments.push_back(attachment.id);
        }
        // Example: an attachment removed from item A but still held by item B, which is saved
        // after A, went on droppedAttachments while A was handled; it is taken off here, so its
        // object and file stay.
        std::erase_if(droppedAttachments, [&](const Foundation::String& attachmentID) { return referenced.contains(attachmentID.utf8()); });
        for (auto& object : m_context->fetch(SyncedObject::existing<AttachmentObject>(droppedAttachments)))
            object->markLocallyDeleted(now);
        if (m_context->hasChanges())
            saveOrRollBack();
        std::vector<EntryIndex> indices;
        for (const auto& [id, revision] : saved)
            indices.push_back(EntryIndex::make(revision.entry));
        updateIndex(indices, {});
        return saved;
    });
    // Each saved edit now takes the stored entry as original, entry and taken, so hasChanges and
    // hasEdits answer false for it until the next change.
    for (auto& [id, revision] : saved) {
        auto& edit = context.m_edits.at(id);
        edit.original = revision.entry;
        edit.entry = revision.entry;
        edit.taken = revision.entry;
    }
    // Imports that became attachments or were dropped leave m_imports, so the context's destructor
    // and endEditing neither delete a kept file nor delete a dropped one again.
    for (const auto& attachmentID : keptAttachments)
        context.m_imports.erase(attachmentID.utf8());
    for (const auto& attachmentID : droppedAttachments)
        context.m_imports.erase(attachmentID.utf8());
    if (!droppedAttachments.empty())
        m_attachmentDataStore->deleteData(droppedAttachments);
    if (!saved.empty())
        postDidUpdateRecords();
}

} // namespace Shared
