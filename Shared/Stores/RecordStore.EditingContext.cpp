/*
 * Holds unsaved edits to items, and files imported for them, until the store saves or drops them.
 * Each item touched gets an Edit holding the entry as first read, the working entry, its vault and
 * the entry last taken from the store. Changes run on a copy and post editingContextDidUpdate.
 * Imported attachments wait in m_imports: save turns the referenced ones into attachments, and the
 * destructor and endEditing(false) delete the data of any still there. importFile imports on a
 * global queue and attaches on the main queue.
 */
#include "Shared/Stores/RecordStore.EditingContext.hpp"

#include "Shared/Model/EntryError.hpp"
#include "Shared/Model/EntryShareLink.hpp"
#include "Shared/Stores/AttachmentDataStore.hpp"
#include "Shared/Stores/RecordStoreError.hpp"

#include "Basalwork/Base/GeneralError.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/Progress.hpp"

#include <string>
#include <type_traits>

namespace Shared {

using EditingContext = RecordStore::EditingContext;

const Foundation::Notification::Name& EditingContext::editingContextDidUpdate()
{
    // The name is allocated once and never destroyed, so the returned reference stays valid even
    // after static objects are torn down.
    static const auto& name = *new Foundation::Notification::Name("editingContextDidUpdate");
    return name;
}

EditingContext::EditingContext(std::shared_ptr<RecordStore> recordStore)
    : m_recordStore(std::move(recordStore))
{
}

EditingContext::~EditingContext()
{
    // Any import still held was never saved, so its data is deleted when the context goes away.
    std::vector<Foundation::String> unsaved;
    for (const auto& [id, attachment] : m_imports)
        unsaved.push_back(attachment.id);
    discardImports(unsaved);
}

// --- Items --------------------------------------------------------------------------------------------

Foundation::String EditingContext::insert(const Foundation::String& entryID, const Foundation::String& vaultID, std::optional<Entry::Category> category,
                                          bool isSafeForInspection)
{
    // A new item starts as a login unless a category is given; its empty original makes it count
    // as changed until it is saved.
    auto entry = Entry::make(category.value_or(Entry::Category::login), Foundation::Date::now());
    entry.id = entryID;
    entry.isSafeForInspection = isSafeForInspection;
    m_edits[entryID.utf8()] = Edit {std::nullopt, entry, vaultID, entry};
    didChange();
    return entryID;
}

Foundation::String EditingContext::insert(const Foundation::String& entryID, const Foundation::String& vaultID, const Foundation::URL& shareURL,
                                          bool isSafeForInspection)
{
    auto shared = EntryShareLink::entry(shareURL);
    // A URL that EntryShareLink can't read throws here, before any edit exists.
    if (!shared)
        throw Basalwork::GeneralError::failedWithMessage("The link does not describe a shared item.");
    auto entry = Entry::make(shared->category, Foundation::Date::now());
    // Only these system fields are copied from the link, each with the new entry's creation date
    // as its change date.
    for (auto field : {Entry::SystemField::ID::title, Entry::SystemField::ID::username, Entry::SystemField::ID::password,
                       Entry::SystemField::ID::totpSecretKey, Entry::SystemField::ID::website, Entry::SystemField::ID::notes,
                       Entry::SystemField::ID::tags})
        entry.setText(shared->text(field), field, entry.createdAt);
    entry.id = entryID;
    entry.isSafeForInspection = isSafeForInspection;
    m_edits[entryID.utf8()] = Edit {std::nullopt, entry, vaultID, entry};
    didChange();
    return entryID;
}

void EditingContext::adopt(Entry entry, const Foundation::String& vaultID, const std::vector<Attachment>& imports)
{
    auto id = entry.id.utf8();
    // Unlike insert, adopt posts no editingContextDidUpdate. The imports are registered so that
    // save keeps those the entry references and deletes the rest.
    m_edits[id] = Edit {std::nullopt, entry, vaultID, entry};
    for (const auto& attachment : imports)
        m_imports[attachment.id.utf8()] = attachment;
}

EditingContext::Edit& EditingContext::edit(const Foundation::String& entryID)
{
    auto found = m_edits.find(entryID.utf8());
    if (found != m_edits.end())
        return found->second;
    // An item not yet edited is read from the store and held with that entry as both original and
    // taken; an unknown identifier throws entryNotFound.
    auto stored = m_recordStore->entry(entryID);
    if (!stored)
        throw RecordStoreError::entryNotFound(entryID);
    return m_edits[entryID.utf8()] = Edit {*stored, *stored, {}, *stored};
}

const EditingContext::Edit* EditingContext::findEdit(const Foundation::String& entryID) const
{
    auto found = m_edits.find(entryID.utf8());
    return found == m_edits.end() ? nullptr : &found->second;
}

void EditingContext::prepareForEditing(const Foundation::String& entryID)
{
    edit(entryID);
}

std::optional<Entry> EditingContext::entry(const Foundation::String& entryID) const
{
    // An item held in the context answers with its working copy, unsaved changes included; any
    // other comes from the store.
    if (const auto* found = findEdit(entryID))
        return found->entry;
    return m_recordStore->entry(entryID);
}

bool EditingContext::hasChanges() const
{
    for (const auto& [id, edit] : m_edits) {
        if (!edit.original || *edit.original != edit.entry)
            return true;
    }
    return false;
}

bool EditingContext::hasChanges(const Foundation::String& entryID) const
{
    const auto* found = findEdit(entryID);
    return found && (!found->original || *found->original != found->entry);
}

bool EditingContext::hasEdits(const Foundation::String& entryID) const
{
    const auto* found = findEdit(entryID);
    // Unlike hasChanges, which compares with original, this compares with taken; a save sets both
    // to the stored entry.
    return found && found->taken != found->entry;
}

template <class Change>
auto EditingContext::change(const Foundation::String& entryID, Change&& change)
{
    auto& target = edit(entryID);
    // Changes run on a copy, so one that throws leaves the item as it was.
    Entry working = target.entry;
    // The branch lets change return whatever the closure returns, such as a new section index or
    // field identifier, and still accept closures that return nothing.
    if constexpr (std::is_void_v<std::invoke_result_t<Change, Entry&>>) {
        change(working);
        target.entry = std::move(working);
        didChange();
    } else {
        auto result = change(working);
        target.entry = std::move(working);
        didChange();
        return result;
    }
}

void EditingContext::didChange()
{
    // Observers receive this context as the notification's object.
    m_recordStore->notificationCenter()->post(editingContextDidUpdate(), sharedSelf(this));
}

// --- Changes ------------------------------------------------------------------------------------------

// Typing changes a text once a keystroke: only the value a field held before this context first changed
// it goes into its history, so the partial texts never push the earlier values out.
void EditingContext::setText(const Foundation::String& text, Entry::SystemField::ID fieldID, const Foundation::String& entryID)
{
    // The key is the item identifier, a slash and the field's raw value; it stays until save
    // clears every key.
    auto key = entryID.utf8() + "/" + Foundation::rawValue(fieldID).utf8();
    const bool typedBefore = m_typedFields.contains(key);
    change(entryID, [&](Entry& entry) {
        auto* history = fieldID == Entry::SystemField::ID::password ? &entry.passwordHistory
            : fieldID == Entry::SystemField::ID::totpSecretKey      ? &entry.totpSecretKeyHistory
                                                                    : nullptr;
        // Only the password and the TOTP secret key keep a history here. Example: typing "a" then
        // "ab": after the first call, whatever setText recorded in passwordHistory stays, and the
        // second call, with typedBefore true, puts that history back after setText, so "a" never
        // enters it.
        auto before = history && typedBefore ? std::optional(*history) : std::nullopt;
        entry.setText(text, fieldID, Foundation::Date::now());
        if (before)
            *history = std::move(*before);
    });
    m_typedFields.insert(key);
}

void EditingContext::setText(const Foundation::String& text, Entry::Field::ID fieldID, const Foundation::String& entryID)
{
    // Custom fields are keyed by section and index, as in "A/field/1.2"; these are the keys
    // forgetTypedFields removes.
    auto key = entryID.utf8() + "/field/" + std::to_string(fieldID.section) + "." + std::to_string(fieldID.index);
    const bool typedBefore = m_typedFields.contains(key);
    change(entryID, [&](Entry& entry) {
        // The field's history is saved before setFieldText and put back through the same section
        // and index afterwards, so only the first typing since the last save changes it.
        auto before = typedBefore ? std::optional(entry.field(fieldID).history) : std::nullopt;
        entry.setFieldText(fieldID, text, Foundation::Date::now());
        if (before)
            entry.sections[static_cast<std::size_t>(fieldID.section)].fields[static_cast<std::size_t>(fieldID.index)].history = std::move(*before);
    });
    m_typedFields.insert(key);
}

void EditingContext::forgetTypedFields(const Foundation::String& entryID)
{
    // Fields change places: a field typed into before may now be another one.
    auto prefix = entryID.utf8() + "/field/";
    // System-field keys name the field rather than its position, so they are kept.
    std::erase_if(m_typedFields, [&](const std::string& key) { return key.starts_with(prefix); });
}

void EditingContext::setFieldTitle(const std::optional<Foundation::String>& title, Entry::Field::ID fieldID, const Foundation::String& entryID)
{
    change(entryID, [&](Entry& entry) { entry.setFieldTitle(fieldID, title); });
}

void EditingContext::setSectionTitle(const std::optional<Foundation::String>& title, std::int64_t section, const Foundation::String& entryID)
{
    change(entryID, [&](Entry& entry) { entry.setSectionTitle(section, title); });
}

void EditingContext::setCategory(Entry::Category category, const Foundation::String& entryID)
{
    change(entryID, [&](Entry& entry) { entry.category = category; });
}

void EditingContext::setSubtitleSource(const std::optional<Entry::SubtitleSource>& source, const Foundation::String& entryID)
{
    change(entryID, [&](Entry& entry) {
        if (source) {
            // A custom-field source is looked up in the copy before it is set; if that lookup
            // throws, change leaves the item as it was.
            if (const auto* custom = source->as<Entry::SubtitleSource::CustomField>())
                entry.field(custom->id);
        }
        entry.subtitleSource = source;
    });
}

void EditingContext::setFavorite(bool isFavorite, const Foundation::String& entryID)
{
    change(entryID, [&](Entry& entry) { entry.isFavorite = isFavorite; });
}

void EditingContext::setSafeForInspection(bool isSafeForInspection, const Foundation::String& entryID)
{
    change(entryID, [&](Entry& entry) { entry.isSafeForInspection = isSafeForInspection; });
}

void EditingContext::setShowsEmptyLoginFields(bool showsEmptyLoginFields, const Foundation::String& entryID)
{
    change(entryID, [&](Entry& entry) { entry.showsEmptyLoginFields = showsEmptyLoginFields; });
}

void EditingContext::addServiceIdentifiers(const std::vector<Entry::ServiceIdentifier>& serviceIdentifiers, const Foundation::String& entryID)
{
    change(entryID, [&](Entry& entry) { entry.addServiceIdentifiers(serviceIdentifiers); });
}

std::int64_t EditingContext::insertSectionAbove(std::int64_t index, Entry::Section::Template sectionTemplate, const Foundation::String& entryID)
{
    // Each structural change first forgets typed custom fields, so the next keystroke in whatever
    // field now sits at that position goes through history like a first edit.
    forgetTypedFields(entryID);
    return change(entryID, [&](Entry& entry) { return entry.insertSection(index, sectionTemplate); });
}

std::int64_t EditingContext::insertSectionBelow(std::int64_t index, Entry::Section::Template sectionTemplate, const Foundation::String& entryID)
{
    forgetTypedFields(entryID);
    // The new section goes at index + 1, directly after the given one.
    return change(entryID, [&](Entry& entry) { return entry.insertSection(index + 1, sectionTemplate); });
}

Entry::Field::ID EditingContext::insertFieldAbove(Entry::Field::ID fieldID, Entry::Field::Category category, const Foundation::String& entryID)
{
    forgetTypedFields(entryID);
    return change(entryID, [&](Entry& entry) { return entry.insertField(fieldID, category); });
}

Entry::Field::ID EditingContext::insertFieldBelow(Entry::Field::ID fieldID, Entry::Field::Category category, const Foundation::String& entryID)
{
    forgetTypedFields(entryID);
    return change(entryID, [&](Entry& entry) {
        // The given field is looked up before the insert at index + 1; should that lookup throw,
        // the item stays as it was.
        entry.field(fieldID);
        return entry.insertField({fieldID.section, fieldID.index + 1}, category);
    });
}

Entry::Field::ID EditingContext::appendField(std::int64_t section, Entry::Field::Category category, const Foundation::String& entryID)
{
    forgetTypedFields(entryID);
    return change(entryID, [&](Entry& entry) { return entry.appendField(section, category); });
}

void EditingContext::changeFieldCategory(Entry::Field::ID fieldID, Entry::Field::Category category, const Foundation::String& entryID)
{
    forgetTypedFields(entryID);
    change(entryID, [&](Entry& entry) { entry.changeFieldCategory(fieldID, category); });
}

void EditingContext::deleteSection(std::int64_t index, const Foundation::String& entryID)
{
    forgetTypedFields(entryID);
    change(entryID, [&](Entry& entry) { entry.deleteSection(index); });
}

void EditingContext::deleteField(Entry::Field::ID fieldID, const Foundation::String& entryID)
{
    forgetTypedFields(entryID);
    change(entryID, [&](Entry& entry) { entry.deleteField(fieldID); });
}

void EditingContext::moveField(Entry::Field::ID from, Entry::Field::ID to, const Foundation::String& entryID)
{
    forgetTypedFields(entryID);
    change(entryID, [&](Entry& entry) { entry.moveField(from, to); });
}

void EditingContext::moveSection(std::int64_t from, std::int64_t to, const Foundation::String& entryID)
{
    forgetTypedFields(entryID);
    change(entryID, [&](Entry& entry) { entry.moveSection(from, to); });
}

void EditingContext::restorePreviousPassword(const Foundation::String& previousValueID, const Foundation::String& entryID)
{
    change(entryID, [&](Entry& entry) {
        // A previous value not found throws previousValueNotFound and the copy is discarded; a
        // found one is set with the current date, like any other change.
        const auto* previous = entry.previousPassword(previousValueID);
        if (!previous)
            throw EntryError::previousValueNotFound(previousValueID);
        entry.setText(Foundation::String(previous->text), Entry::SystemField::ID::password, Foundation::Date::now());
    });
}

void EditingContext::restorePreviousTOTPSecretKey(const Foundation::String& previousValueID, const Foundation::String& entryID)
{
    change(entryID, [&](Entry& entry) {
        const auto* previous = entry.previousTOTPSecretKey(previousValueID);
        if (!previous)
            throw EntryError::previousValueNotFound(previousValueID);
        entry.setText(Foundation::String(previous->text), Entry::SystemField::ID::totpSecretKey, Foundation::Date::now());
    });
}

void EditingContext::restorePreviousFieldValue(Entry::Field::ID fieldID, const Foundation::String& previousValueID, const Foundation::String& entryID)
{
    change(entryID, [&](Entry& entry) {
        const auto* previous = entry.field(fieldID).previousValue(previousValueID);
        if (!previous)
            throw EntryError::previousValueNotFound(previousValueID);
        entry.setFieldText(fieldID, Foundation::String(previous->text), Foundation::Date::now());
    });
}

// --- Attachments --------------------------------------------------------------------------------------

std::optional<Attachment> EditingContext::attachment(const Foundation::String& entryID, Entry::Field::ID fieldID) const
{
    auto entry = this->entry(entryID);
    auto attachmentID = entry ? entry->attachmentID(fieldID) : std::nullopt;
    if (!attachmentID)
        return std::nullopt;
    if (auto imported = m_imports.find(attachmentID->utf8()); imported != m_imports.end())
        return imported->second;
    return m_recordStore->attachment(*attachmentID);
}

void EditingContext::importFile(const Foundation::URL& fileURL, Entry::Field::ID fieldID, const Foundation::String& entryID,
                                const std::shared_ptr<Foundation::Progress>& progress, Basalwork::ResultHandler<AttachmentResult> resultHandler)
{
    // The item is loaded into the context and the field looked up on the caller's thread, so an
    // unknown item throws before any file is read.
    edit(entryID).entry.field(fieldID);
    auto dataStore = m_recordStore->attachmentDataStore();
    // Only a weak reference travels with the work: a context that ends during a long import isn't
    // kept alive, and the attach step then fails with a message.
    std::weak_ptr<EditingContext> weak = sharedSelf(this);
    Foundation::DispatchQueue::global()->async([weak, dataStore, fileURL, fieldID, entryID, progress, resultHandler] {
        // The file is imported off the main queue; its outcome, success or error, is carried to
        // the main queue, where the item is changed.
        auto imported = AttachmentResult::catching([&] { return dataStore->importFile(fileURL, entryID, progress.get()); });
        Foundation::DispatchQueue::main()->async([weak, dataStore, fieldID, entryID, imported, resultHandler] {
            auto result = imported;
            if (result.isSuccess()) {
                auto attachment = result.get();
                auto self = weak.lock();
                result = AttachmentResult::catching([&] {
                    if (!self)
                        throw Basalwork::GeneralError::failedWithMessage("The editing ended before the file was attached.");
                    self->change(entryID, [&](Entry& entry) {
                        // The field becomes an attachment field holding the attachment's
                        // identifier; the file name becomes its title only when the field has none
                        // or an empty one.
                        entry.changeFieldCategory(fieldID, Entry::Field::Category::attachment);
                        entry.setFieldText(fieldID, attachment.id, Foundation::Date::now());
                        if (!entry.field(fieldID).title || entry.field(fieldID).title->isEmpty())
                            entry.setFieldTitle(fieldID, attachment.filename);
                    });
                    // Registered as an import, so save adds it as an attachment if the item still
                    // references it and otherwise deletes it.
                    self->m_imports[attachment.id.utf8()] = attachment;
                    return attachment;
                });
                // A file that found no field is not kept.
                if (result.isFailure())
                    dataStore->deleteData({attachment.id});
            }
            resultHandler.invokeAsynchronously(result);
        });
    });
}

void EditingContext::clearAttachment(Entry::Field::ID fieldID, const Foundation::String& entryID)
{
    change(entryID, [&](Entry& entry) {
        // Only an attachment field can be cleared, and any other category throws fieldNotFound. An
        // import it held stays in m_imports until save finds it unreferenced and deletes it.
        if (entry.field(fieldID).category != Entry::Field::Category::attachment)
            throw RecordStoreError::fieldNotFound(entryID);
        entry.setFieldText(fieldID, "", Foundation::Date::now());
    });
}

bool EditingContext::containsData(const Foundation::String& attachmentID) const
{
    return m_recordStore->attachmentDataStore()->containsData(attachmentID);
}

void EditingContext::decryptToTemporaryURL(const Foundation::String& attachmentID, const std::shared_ptr<Foundation::Progress>& progress,
                                           Basalwork::ResultHandler<DecryptionResult> resultHandler)
{
    m_recordStore->attachmentDataStore()->decryptToTemporaryURL(attachmentID, progress, std::move(resultHandler));
}

std::shared_ptr<Foundation::NSItemProvider> EditingContext::itemProvider(const Foundation::String& attachmentID)
{
    return m_recordStore->attachmentDataStore()->itemProvider(attachmentID);
}

void EditingContext::discardImports(const std::vector<Foundation::String>& attachmentIDs)
{
    std::vector<Foundation::String> discarded;
    for (const auto& id : attachmentIDs) {
        // Only identifiers still in m_imports are deleted, so an identifier repeated or already
        // saved deletes no data.
        if (m_imports.erase(id.utf8()) > 0)
            discarded.push_back(id);
    }
    if (discarded.empty())
        return;
    // The deletion is wrapped in Foundation::catchError; the destructor also comes through here.
    Foundation::catchError([&] { m_recordStore->attachmentDataStore()->deleteData(discarded); });
}

// --- Saving -------------------------------------------------------------------------------------------

void EditingContext::save()
{
    // If the store's save throws, the typed fields stay remembered and no update is posted.
    m_recordStore->save(*this);
    // What is stored now is what the next change replaces.
    m_typedFields.clear();
    didChange();
}

void EditingContext::endEditing(bool saving)
{
    if (saving) {
        save();
        return;
    }
    // Ending without saving deletes the data of every unsaved import and forgets every edit, so
    // entry() then answers from the store.
    std::vector<Foundation::String> unsaved;
    for (const auto& [id, attachment] : m_imports)
        unsaved.push_back(attachment.id);
    discardImports(unsaved);
    m_edits.clear();
    didChange();
}

} // namespace Shared
