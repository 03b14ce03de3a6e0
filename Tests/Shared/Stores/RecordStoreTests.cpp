/*
 * Exercises RecordStore end to end against a real store on disk. Items are added through editing
 * contexts and read back after reopening. They are also searched, filtered, sorted, duplicated,
 * locked and damaged on purpose, and the store's files, the log and error texts are scanned for
 * the secret. The fixture supplies `vault`, with its cryptor, notification center, preference,
 * attachment and authentication stores, and `store`, which many tests reset and reopen so that
 * reads come from the files. Calls that report through a ResultHandler on the main queue are
 * followed by a main loop run until the handler has stored its outcome. Some tests act as another
 * process by opening a second RecordStore, a raw sqlite3 connection, separate attachment stores or
 * this very executable again.
 */
#include "Tests/Shared/Stores/RecordStoreTests.hpp"

#include "Tests/Support/Files.hpp"
#include "Tests/Support/MainLoop.hpp"

#include "Shared/Crypto/CryptorError.hpp"
#include "Shared/Model/EntryError.hpp"
#include "Shared/Stores/EntryObject.hpp"
#include "Shared/Stores/RecordStore.Index.hpp"
#include "Shared/Stores/RecordStoreError.hpp"

#include "Platform/AuthenticationServices/ASCredentialIdentityStore.hpp"
#include "Platform/CoreData/NSManagedObjectContext.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/Progress.hpp"
#include "Platform/Foundation/Thread.hpp"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <sqlite3.h>

using namespace Shared;
using SharedTests::addEntry;
using Filter = Entry::Filter;
using SortMethod = Settings::Items::SortMethod;
using SystemField = Entry::SystemField::ID;
using SharedTests::RecordStoreTests;

namespace {

// The password most tests give their items; several tests search the raw bytes of files, log
// messages and error descriptions for this exact text and expect never to find it.
constexpr const char* secret = "Tr0ub4dor&3-horse";

// Reads a whole file into a string so tests can search its raw bytes with find, sealed values and
// plain text alike.
std::string fileBytes(const std::filesystem::path& path)
{
    return TestSupport::readText(path);
}

// Imports a file into an item's field, waiting for the outcome on the main loop.
RecordStore::EditingContext::AttachmentResult importFile(RecordStore::EditingContext& context, const std::filesystem::path& file,
                                                         Entry::Field::ID fieldID, const Foundation::String& entryID)
{
    // Stays empty until the handler runs; the main loop run below waits for it to be filled.
    std::optional<RecordStore::EditingContext::AttachmentResult> outcome;
    // The handler is bound to the main queue, so its result only arrives while the test runs the
    // main loop; the Progress is made with a count of 1.
    context.importFile(Foundation::URL::fileURLWithPath(file.string()), fieldID, entryID, Foundation::make<Foundation::Progress>(1),
                       Basalwork::ResultHandler<RecordStore::EditingContext::AttachmentResult>(
                           Foundation::DispatchQueue::main(), [&](RecordStore::EditingContext::AttachmentResult result) { outcome = result; }));
    // The wait is checked as an expectation rather than an assertion, so a timeout is recorded as
    // a failure while the function still returns.
    EXPECT_TRUE(SharedTests::runMainLoopUntil([&] { return outcome.has_value(); }));
    return *outcome;
}

// An item for the site the AutoFill extension stamps below.
Foundation::String addForum(RecordStore& store)
{
    return addEntry(store, "Forum", secret, [](RecordStore::EditingContext& context, const Foundation::String& id) {
        // The website is what the stamp in stampUse must match; setText writes it into the new
        // item before addEntry saves it.
        context.setText("forum.example", Entry::SystemField::ID::website, id);
    });
}

// The use of an item for a site, as the AutoFill extension stamps it; answers whether it was stamped.
bool stampUse(RecordStore& store, const Foundation::String& id, Foundation::Date lastUse)
{
    // Set by the handler whatever the Result holds, so the answer says that the stamp call
    // finished, not that it succeeded.
    bool stamped = false;
    // Stamps a single service identifier for "forum.example" carrying lastUse, which later tests
    // compare with the lastUsedAt of the item's summary.
    store.stampServiceIdentifiers(id, {Entry::ServiceIdentifier::fromIdentifier("forum.example", false, lastUse)},
                                  Basalwork::ResultHandler<Foundation::Result<void>>(Foundation::DispatchQueue::main(),
                                                                                     [&](Foundation::Result<void>) { stamped = true; }));
    // Returns false if the main loop gives up before the handler runs.
    return SharedTests::runMainLoopUntil([&] { return stamped; });
}

} // namespace

TEST_F(RecordStoreTests, KeepsItemsSealedAndReadsThemBackAfterReopening)
{
    // Counts recordStoreDidUpdateRecords notifications posted for this store; a single addEntry
    // must post exactly one.
    int updates = 0;
    auto token = vault->notificationCenter->addObserver(RecordStore::recordStoreDidUpdateRecords(), store, nullptr,
                                                        [&](const Foundation::Notification&) { ++updates; });
    auto id = addEntry(*store, "Bank of Somewhere", secret, [](RecordStore::EditingContext& context, const Foundation::String& id) {
        context.setText("me@example.com", SystemField::username, id);
        context.setText("https://bank.example.com/login", SystemField::website, id);
    });
    EXPECT_EQ(updates, 1);
    vault->notificationCenter->removeObserver(token);

    // Dropping the only owner closes the store, so the reopened one has to read and open the
    // sealed item from the file rather than from memory.
    store.reset();
    store = SharedTests::openRecordStore(*vault);
    auto entry = store->entry(id);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->password, secret);
    EXPECT_EQ(entry->username, "me@example.com");
    EXPECT_TRUE(store->containsEntry(id));
    // An unknown identifier gives an empty optional instead of throwing.
    EXPECT_FALSE(store->entry("no such item"));
    EXPECT_EQ(store->count(Filter::allItems()), 1);

    // Nothing of the item is readable in the store's files.
    store.reset();
    // Scans every file in the store's folder, side files included, because plain text written
    // anywhere beside the main file would show up here.
    auto folder = SharedTests::storeFilePath().parent_path();
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        auto bytes = fileBytes(file.path());
        EXPECT_EQ(bytes.find(secret), std::string::npos) << file.path();
        EXPECT_EQ(bytes.find("Bank of Somewhere"), std::string::npos) << file.path();
        EXPECT_EQ(bytes.find("me@example.com"), std::string::npos) << file.path();
    }
}

TEST_F(RecordStoreTests, ALockedVaultReadsAndWritesNothing)
{
    auto id = addEntry(*store, "Mail", secret);
    // The context is made while the vault is still open; after the lock, making another one
    // throws.
    auto context = store->makeEditingContext();
    // Once locked, every read and write below must refuse with RecordStoreError instead of
    // returning anything.
    vault->cryptor->lock();
    EXPECT_THROW(store->entry(id), RecordStoreError);
    EXPECT_THROW(store->entryIndices(Filter::allItems(), SortMethod::alphabetical), RecordStoreError);
    EXPECT_THROW(store->setFavorite({id}, true), RecordStoreError);
    EXPECT_THROW(store->makeEditingContext(), RecordStoreError);
    // count is called inside a try so the error can be inspected: it must be the VaultLocked kind
    // and must not be tracked in analytics.
    try {
        store->count(Filter::allItems());
        FAIL();
    } catch (const RecordStoreError& error) {
        EXPECT_TRUE(error.is<RecordStoreError::VaultLocked>());
        EXPECT_FALSE(error.shouldTrackInAnalytics());
    }
}

TEST_F(RecordStoreTests, AnEditSavedAfterTheStoreSetFavoriteKeepsIt)
{
    auto id = addEntry(*store, "Forum", "old");
    auto context = store->makeEditingContext();
    // prepareForEditing brings the stored item into the context before setText changes its
    // password.
    context->prepareForEditing(id);
    context->setText("new", SystemField::password, id);
    EXPECT_TRUE(context->hasChanges(id));

    // The store changes the favourite behind the context's back while the context holds an unsaved
    // password; the save that follows must keep that favourite alongside the new password.
    store->setFavorite({id}, true);
    context->save();

    auto entry = store->entry(id);
    EXPECT_TRUE(entry->isFavorite);
    EXPECT_EQ(entry->password, "new");
    // Replacing "old" with "new" puts one entry, the old value, into the password history.
    ASSERT_EQ(entry->passwordHistory.size(), 1u);
    EXPECT_EQ(entry->passwordHistory[0].text, "old");
    // The context now holds what was saved, the favourite included.
    EXPECT_FALSE(context->hasChanges());
    EXPECT_TRUE(context->entry(id)->isFavorite);

    // A favourite set in the context is saved with the other edits.
    context->setFavorite(false, id);
    EXPECT_TRUE(store->entry(id)->isFavorite);
    context->endEditing(true);
    EXPECT_FALSE(store->entry(id)->isFavorite);
}

// A new item has something to save from the start, but edits only once something in it changed.
TEST_F(RecordStoreTests, ANewItemHasEditsOnlyOnceSomethingInItChanged)
{
    auto context = store->makeEditingContext();
    // An inserted item counts as a change to save from the start, yet has no edits until one of
    // its values differs.
    auto id = context->insert(Foundation::String("new-item"), store->vaultIDForNewEntries(), Entry::Category::login, false);
    EXPECT_TRUE(context->hasChanges(id));
    EXPECT_FALSE(context->hasEdits(id));
    context->setText("x", SystemField::title, id);
    EXPECT_TRUE(context->hasEdits(id));
    // Clearing the title again leaves no edits, so hasEdits compares the values themselves and
    // does not keep a record of typing.
    context->setText("", SystemField::title, id);
    EXPECT_FALSE(context->hasEdits(id)) << "typed and taken back";
    context->setText("Forum", SystemField::title, id);
    context->save();
    EXPECT_FALSE(context->hasEdits(id)) << "saved";

    auto stored = addEntry(*store, "Mail", "one");
    // An item saved through another context has no edits here, and bringing it in with
    // prepareForEditing adds none.
    EXPECT_FALSE(context->hasEdits(stored));
    context->prepareForEditing(stored);
    EXPECT_FALSE(context->hasEdits(stored));
    // Changing the favourite counts as an edit just as changing text does.
    context->setFavorite(true, stored);
    EXPECT_TRUE(context->hasEdits(stored));
}

TEST_F(RecordStoreTests, TypingKeepsOnlyTheValueBeforeTheEditInTheHistory)
{
    // Gives the item a blank section holding one PIN field at {0, 0} with "1234", so a custom
    // field's history can be checked next to the password's.
    auto id = addEntry(*store, "Forum", "old", [](auto& context, const Foundation::String& entryID) {
        context.insertSectionBelow(-1, Entry::Section::Template::blank, entryID);
        context.appendField(0, Entry::Field::Category::pin, entryID);
        context.setText("1234", Entry::Field::ID {0, 0}, entryID);
    });
    auto context = store->makeEditingContext();
    // Three keystrokes, each replacing both the password and the PIN; with every one of them
    // unsaved, only the value from before the first keystroke may reach either history.
    for (const char* typed : {"n", "ne", "new"}) {
        context->setText(typed, SystemField::password, id);
        context->setText(Foundation::String("9") + typed, Entry::Field::ID {0, 0}, id);
    }
    auto edited = *context->entry(id);
    // One entry each: the stored "old" password and the stored "1234" PIN, none of "n", "ne" or
    // "9n".
    ASSERT_EQ(edited.passwordHistory.size(), 1u);
    EXPECT_EQ(edited.passwordHistory[0].text, "old");
    ASSERT_EQ(edited.field({0, 0}).history.size(), 1u);
    EXPECT_EQ(edited.field({0, 0}).history[0].text, "1234");

    // A field inserted above moves the typed one down: its first change there is kept as well.
    context->insertFieldAbove({0, 0}, Entry::Field::Category::text, id);
    // After the insert above, the PIN field sits at {0, 1}; editing it there adds a second history
    // entry.
    context->setText("9newer", Entry::Field::ID {0, 1}, id);
    EXPECT_EQ(context->entry(id)->field({0, 1}).history.size(), 2u);

    // Once saved, the saved value is the one the next edit replaces.
    context->save();
    // After the save "new" is the stored password, so these two keystrokes add only "new", placed
    // before the older "old".
    context->setText("newe", SystemField::password, id);
    context->setText("newer", SystemField::password, id);
    auto history = context->entry(id)->passwordHistory;
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].text, "new");
    EXPECT_EQ(history[1].text, "old");
}

TEST_F(RecordStoreTests, SectionAndFieldLimitsThrowEntryErrorAndChangeNothing)
{
    auto context = store->makeEditingContext();
    auto id = context->insert("limits", store->vaultIDForNewEntries(), Entry::Category::secureNote, false);
    // Index i - 1 is -1 for the first section, which puts it at the top; each later one goes below
    // the one inserted before it, until the section count reaches maximumSectionCount.
    for (std::int64_t i = 0; i < Entry::maximumSectionCount; ++i)
        context->insertSectionBelow(i - 1, Entry::Section::Template::blank, id);
    // A copy of the full item, compared after the refused insert to show that the refusal changed
    // nothing.
    auto full = *context->entry(id);
    try {
        context->insertSectionAbove(0, Entry::Section::Template::blank, id);
        FAIL();
    } catch (const EntryError& error) {
        EXPECT_TRUE(error.is<EntryError::SectionLimitReached>());
        // The section limit error has code 0; the field limit below has code 2.
        EXPECT_EQ(error.code(), 0);
    }
    EXPECT_EQ(*context->entry(id), full);

    // Adds text fields round robin over the sections, by i modulo the section count, until the
    // item holds maximumFieldCount fields.
    for (std::int64_t i = 0; context->entry(id)->fieldCount() < Entry::maximumFieldCount; ++i)
        context->appendField(i % Entry::maximumSectionCount, Entry::Field::Category::text, id);
    try {
        context->insertFieldBelow({0, 0}, Entry::Field::Category::text, id);
        FAIL();
    } catch (const EntryError& error) {
        EXPECT_TRUE(error.is<EntryError::FieldLimitReached>());
        EXPECT_EQ(error.code(), 2);
    }
    EXPECT_EQ(context->entry(id)->fieldCount(), Entry::maximumFieldCount);
    // A section index equal to maximumSectionCount is one past the last section, so deleting there
    // throws an EntryError.
    EXPECT_THROW(context->deleteField({Entry::maximumSectionCount, 0}, id), EntryError);
    // An identifier that was never inserted into or prepared in this context gives a
    // RecordStoreError, not an EntryError.
    EXPECT_THROW(context->setText("x", SystemField::title, "not edited here"), RecordStoreError);
}

TEST_F(RecordStoreTests, EditingMovesRestoresAndAttachesFiles)
{
    auto source = SharedTests::temporaryFolder("attachments") / "contract.pdf";
    // The file to import holds "contract body" as plain text.
    TestSupport::writeText(source, "contract body");
    auto context = store->makeEditingContext();
    auto id = context->insert("edited", store->vaultIDForNewEntries(), Entry::Category::login, false);
    // insertSectionAbove returns the index of the new section, and appendField and
    // insertFieldBelow return the ID of the field they made.
    auto section = context->insertSectionAbove(0, Entry::Section::Template::blank, id);
    auto first = context->appendField(section, Entry::Field::Category::pin, id);
    auto second = context->insertFieldBelow(first, Entry::Field::Category::attachment, id);
    // insertFieldBelow places the attachment field right after the PIN.
    EXPECT_EQ(second.index, first.index + 1);
    context->setText("1111", first, id);
    // A saved value goes into the history when it is replaced.
    context->save();
    // Since "1111" was saved, replacing it with "2222" puts "1111" at the front of the field's
    // history.
    context->setText("2222", first, id);
    auto previous = context->entry(id)->field(first).history.front().id;
    // Restoring by that history entry's ID puts "1111" back as the field's text.
    context->restorePreviousFieldValue(first, previous, id);
    EXPECT_EQ(context->entry(id)->field(first).text, "1111");
    // Moving the attachment field to the top of the section pushes the PIN down by one, which the
    // next line checks at first.index + 1.
    context->moveField(second, {section, 0}, id);
    EXPECT_EQ(context->entry(id)->field({section, first.index + 1}).text, "1111");

    // Imports into {section, 0}, where the attachment field now is; get() takes the attachment out
    // of the result.
    auto attachment = importFile(*context, source, {section, 0}, id).get();
    EXPECT_EQ(attachment.filename, "contract.pdf");
    EXPECT_EQ(context->attachment(id, {section, 0}), attachment);
    // Before any save, the imported data is already held and the context can reach it by its ID.
    EXPECT_TRUE(context->containsData(attachment.id));
    context->save();
    EXPECT_EQ(store->attachment(id, {section, 0}), attachment);
    // The list's summary of the item carries a flag saying the item holds attachments.
    EXPECT_TRUE(store->entryIndices({id}).front().hasAttachments) << "the list marks the item";

    // Clearing the field and saving removes the attachment with its file.
    context->clearAttachment({section, 0}, id);
    context->save();
    EXPECT_FALSE(store->attachment(id, {section, 0}));
    EXPECT_FALSE(store->entryIndices({id}).front().hasAttachments);
    // After the save, the attachment data store holds the removed file's data no longer.
    EXPECT_FALSE(vault->attachmentDataStore->containsData(attachment.id));

    // A context dropped unsaved takes its imports with it.
    auto dropped = importFile(*context, source, {section, 0}, id).get().id;
    EXPECT_TRUE(vault->attachmentDataStore->containsData(dropped));
    context.reset();
    EXPECT_FALSE(vault->attachmentDataStore->containsData(dropped));
}

TEST_F(RecordStoreTests, ADuplicateGetsNewIdentifiers)
{
    auto id = addEntry(*store, "Server", "one");
    auto edit = store->makeEditingContext();
    // Saving "two" over "one" gives the item a password history entry, whose ID the copy must not
    // share.
    edit->setText("two", SystemField::password, id);
    edit->save();
    store->setFavorite({id}, true);

    // Asks for the real item and an identifier no item has; only the real one is copied, so the
    // result holds one ID.
    auto result = store->duplicate({id, "gone"});
    ASSERT_TRUE(result.successValue());
    ASSERT_EQ(result.successValue()->size(), 1u);
    auto copyID = result.successValue()->front();
    EXPECT_NE(copyID, id);
    auto original = *store->entry(id);
    auto copy = *store->entry(copyID);
    EXPECT_EQ(copy.title, original.title);
    EXPECT_EQ(copy.password, "two");
    // The favourite set on the original does not carry over to its copy.
    EXPECT_FALSE(copy.isFavorite);
    EXPECT_NE(copy.passwordHistory.at(0).id, original.passwordHistory.at(0).id);
    EXPECT_EQ(store->count(Filter::allItems()), 2);

    // When none of the asked identifiers exists, the result reports a user cancel rather than an
    // empty success.
    EXPECT_TRUE(store->duplicate({"gone"}).isUserDidCancel());
    std::optional<RecordStore::DuplicateResult> later;
    // The overload with a handler reports on the main queue later, so the main loop must run
    // before its result can be read.
    store->duplicate({id}, Basalwork::ResultHandler<RecordStore::DuplicateResult>(Foundation::DispatchQueue::main(),
                                                                                   [&](RecordStore::DuplicateResult value) { later = value; }));
    ASSERT_TRUE(SharedTests::runMainLoopUntil([&] { return later.has_value(); }));
    EXPECT_TRUE(later->successValue());
}

TEST_F(RecordStoreTests, ADuplicateOwnsCopiesOfTheAttachments)
{
    auto source = SharedTests::temporaryFolder("attachments") / "scan.png";
    TestSupport::writeText(source, "pixels");
    auto context = store->makeEditingContext();
    auto id = context->insert("Passport", store->vaultIDForNewEntries(), Entry::Category::passport, false);
    auto section = context->insertSectionAbove(0, Entry::Section::Template::blank, id);
    auto field = context->appendField(section, Entry::Field::Category::attachment, id);
    auto imported = importFile(*context, source, field, id).get();
    context->save();

    // The copy's attachment has a new ID and names the copy as its item, so deleting the original
    // must leave the copy's data readable.
    auto copyID = store->duplicate({id}).successValue()->front();
    auto copied = store->attachment(copyID, field);
    ASSERT_TRUE(copied);
    EXPECT_NE(copied->id, imported.id);
    EXPECT_EQ(copied->entryID, copyID);
    store->permanentlyDelete({id});
    // Decrypting to a temporary file proves the copy's data outlived the deleted original's and
    // still holds "pixels".
    auto decrypted = vault->attachmentDataStore->decryptToTemporaryFile(copied->id);
    EXPECT_EQ(TestSupport::readText(decrypted.path().utf8()), "pixels");
    vault->attachmentDataStore->performHousekeeping();
}

TEST_F(RecordStoreTests, SearchFindsByEachSearchableFieldsSetting)
{
    using Fields = Settings::Items::SearchableFields;
    addEntry(*store, "Alpha Title", secret, [](RecordStore::EditingContext& context, const Foundation::String& id) {
        context.setText("work, Zulu", SystemField::tags, id);
        context.setText("alpha.user", SystemField::username, id);
        context.setText("https://www.alpha-site.example/login", SystemField::website, id);
        context.setText("remember the ferret", SystemField::notes, id);
        // The subtitle source is set to the notes, so with the subtitle settings below, Alpha's
        // notes are searched where Beta's username is.
        context.setSubtitleSource(Entry::SubtitleSource::systemField(SystemField::notes), id);
    });
    addEntry(*store, "Beta", "", [](RecordStore::EditingContext& context, const Foundation::String& id) {
        context.setText("beta.user", SystemField::username, id);
    });

    // One setting with texts that must find something and texts that must find nothing under it.
    struct Case {
        Fields fields;
        std::vector<const char*> found;
        std::vector<const char*> missed;
    };
    // The subtitle of Alpha is its notes, chosen above; Beta's is its username.
    const std::vector<Case> cases {
        {Fields::titleTags, {"alpha", "ZULU", "title work"}, {"ferret", "alpha.user", "beta.user", "site"}},
        {Fields::titleSubtitleTags, {"ferret", "beta.user"}, {"alpha.user", "site"}},
        {Fields::titleSubtitleUsernameTags, {"alpha.user"}, {"site"}},
        {Fields::titleSubtitleUsernameWebsitesTags, {"alpha-site"}, {}},
        {Fields::titleSubtitleUsernameTagsNotes, {"remember ferret", "alpha-site"}, {"alpha zebra"}},
    };
    for (const auto& testCase : cases) {
        // Each setting is applied and the search data refreshed before searching, so every case
        // runs against data made for its own setting.
        vault->preferenceStore->setSearchableFields(testCase.fields);
        store->refreshSearchData();
        for (const char* text : testCase.found)
            EXPECT_FALSE(search(text).empty()) << text << " with setting " << static_cast<int>(testCase.fields);
        for (const char* text : testCase.missed)
            EXPECT_TRUE(search(text).empty()) << text << " with setting " << static_cast<int>(testCase.fields);
    }
    // No secret is ever searched, and an empty search finds everything.
    EXPECT_TRUE(search("horse").empty());
    // A query of spaces finds both items, as an empty search does; under the notes setting, "alpha
    // zebra" found nothing because "zebra" matches no field.
    EXPECT_EQ(search("  ").size(), 2u);
}

TEST_F(RecordStoreTests, FiltersSortsCountsAndMatchesDomains)
{
    // The clock is advanced 60 seconds after each item so creation times differ: mail first, then
    // Bank 10, then Bank 9.
    auto mail = addEntry(*store, "mail", "", [](RecordStore::EditingContext& context, const Foundation::String& id) {
        context.setText("https://mail.example.com", SystemField::website, id);
        context.setText("Work", SystemField::tags, id);
    });
    TestSupport::advanceClock(60);
    auto bank = addEntry(*store, "Bank 10", "", [](RecordStore::EditingContext& context, const Foundation::String& id) {
        context.setCategory(Entry::Category::bankAccount, id);
        context.addServiceIdentifiers({Entry::ServiceIdentifier {"bank.example.org", std::nullopt}}, id);
    });
    TestSupport::advanceClock(60);
    auto bank2 = addEntry(*store, "Bank 9", "");
    TestSupport::advanceClock(60);
    // The favourite is set after the last clock advance, which makes mail the most recently
    // modified item.
    store->setFavorite({mail}, true);

    // "Bank 9" sorts before "Bank 10", so numbers within titles compare by value, and lowercase
    // "mail" still comes after both.
    EXPECT_EQ(titles(store->entryIndices(Filter::allItems(), SortMethod::alphabetical)), (std::vector<Foundation::String> {"Bank 9", "Bank 10", "mail"}));
    EXPECT_EQ(titles(store->entryIndices(Filter::allItems(), SortMethod::alphabeticalDesc)), (std::vector<Foundation::String> {"mail", "Bank 10", "Bank 9"}));
    // Newest first by creation time: Bank 9 was added last.
    EXPECT_EQ(titles(store->entryIndices(Filter::allItems(), SortMethod::createdAtDesc)), (std::vector<Foundation::String> {"Bank 9", "Bank 10", "mail"}));
    EXPECT_EQ(titles(store->entryIndices(Filter::allItems(), SortMethod::modifiedAtDesc)).front(), "mail");
    EXPECT_EQ(store->count(Filter::favorites()), 1);
    EXPECT_EQ(store->count(Filter::category(Entry::Category::bankAccount)), 1);
    // Only mail has a tag, so "Work" is the one tag in use.
    EXPECT_EQ(store->tagsInUse(), (std::vector<Foundation::String> {"Work"}));

    store->setArchived({bank2}, true);
    store->setTrashed({bank}, true);
    // Archived and trashed items leave the all-items list, leaving only mail.
    EXPECT_EQ(titles(store->entryIndices(Filter::allItems(), SortMethod::alphabetical)), (std::vector<Foundation::String> {"mail"}));
    EXPECT_EQ(store->count(Filter::archived()), 1);
    EXPECT_EQ(store->count(Filter::trash()), 1);
    EXPECT_TRUE(store->entry(bank)->isTrashed());
    store->setTrashed({bank}, false);
    // Taken out of the trash and moved to the other category, Bank 10 is counted there.
    store->setCategory({bank}, Entry::Category::other);
    EXPECT_EQ(store->count(Filter::category(Entry::Category::other)), 1);

    // AutoFill: the host itself, a subdomain of it, or a parent domain of it.
    EXPECT_TRUE(store->hasEntries(Foundation::String("mail.example.com")));
    EXPECT_TRUE(store->hasEntries(Foundation::String("login.mail.example.com")));
    EXPECT_TRUE(store->hasEntries(Foundation::String("https://bank.example.org/signin")));
    EXPECT_FALSE(store->hasEntries(Foundation::String("example.net")));
    // Passing a domain as the fourth argument limits the list to the items AutoFill would offer
    // for it.
    EXPECT_EQ(titles(store->entryIndices(Filter::allItems(), SortMethod::alphabetical, std::nullopt, Foundation::String("bank.example.org"))),
              (std::vector<Foundation::String> {"Bank 10"}));

    // The tag to remove is given with spaces around it and in another case, and still removes
    // "Work".
    store->removeTags({" work "});
    EXPECT_TRUE(store->tagsInUse().empty());
    store->permanentlyDelete({mail});
    EXPECT_FALSE(store->entry(mail));
    EXPECT_EQ(store->count(Filter::allItems()), 1);
}

TEST_F(RecordStoreTests, AutoFillOffersAnItemOnlyWithinTheSiteItWasSavedFor)
{
    // Adds an item with only a title and a website, without a password.
    auto website = [&](const char* title, const char* url) {
        addEntry(*store, title, "", [url](RecordStore::EditingContext& context, const Foundation::String& id) {
            context.setText(url, SystemField::website, id);
        });
    };
    website("Pages", "https://github.io/");
    website("Alice", "alice.github.io");
    website("Shop", "https://www.shop.co.uk/cart");
    website("Country", "co.uk");
    website("Router", "http://192.168.1.1/");
    // Everything before "@" is user info, so the host this URL reaches is evil.com.
    website("Bank", "https://bank.example@evil.com/");
    // With two "@" signs the URL is not read at all, so it matches neither evil.org nor its own
    // full text.
    website("Tricked", "https://a@b@evil.org/");
    // The host is percent-escaped; the last check shows it matched as "bank.example".
    website("Spelled", "https://%62ank.example");
    auto offered = [&](const char* domain) {
        return titles(store->entryIndices(Filter::allItems(), SortMethod::alphabetical, std::nullopt, Foundation::String(domain)));
    };
    using Titles = std::vector<Foundation::String>;
    // A public suffix is the parent of sites of different owners, so none of them is its child.
    EXPECT_EQ(offered("alice.github.io"), Titles {"Alice"});
    // bob.github.io and alice.github.io share only a public suffix, so Alice's item is not offered
    // to Bob's site.
    EXPECT_EQ(offered("bob.github.io"), Titles {});
    EXPECT_EQ(offered("github.io"), Titles {"Pages"});
    EXPECT_EQ(offered("login.shop.co.uk"), Titles {"Shop"});
    EXPECT_EQ(offered("other.co.uk"), Titles {});
    EXPECT_EQ(offered("co.uk"), Titles {"Country"});
    // Parent and child within one registered name still match both ways.
    EXPECT_EQ(offered("www.alice.github.io"), Titles {"Alice"});
    EXPECT_EQ(offered("shop.co.uk"), Titles {"Shop"});
    // Addresses are whole: no part of one is another's parent.
    EXPECT_EQ(offered("10.192.168.1.1"), Titles {});
    // The port is left out, so the router's item is still offered on port 8080.
    EXPECT_EQ(offered("http://192.168.1.1:8080/"), Titles {"Router"});
    // The host is what the URL reaches, read one way or not at all.
    EXPECT_EQ(offered("evil.com"), Titles {"Bank"});
    EXPECT_EQ(offered("https://a@b@evil.org/"), Titles {});
    EXPECT_EQ(offered("evil.org"), Titles {});
    // An escaped slash inside the host makes it neither evil.com nor bank.example, so nothing is
    // offered.
    EXPECT_EQ(offered("https://evil.com%2F.bank.example/"), Titles {});
    // A port that is not a number, and an unclosed IPv6 bracket below, leave no host to match.
    EXPECT_EQ(offered("https://evil.org:x/"), Titles {});
    EXPECT_EQ(offered("http://[::1"), Titles {});
    EXPECT_EQ(offered("bank.example"), Titles {"Spelled"});
}

TEST_F(RecordStoreTests, AFlippedByteIsRefusedNeverRead)
{
    auto damaged = addEntry(*store, "Damaged", secret);
    auto intact = addEntry(*store, "Intact", "fine");
    // Managed objects are read inside performAndWait on the store's own context; both the sealed
    // item and its sealed summary are copied out.
    auto sealed = store->managedObjectContext()->performAndWait([&] {
        auto objects = store->managedObjectContext()->fetch(SyncedObject::existing<EntryObject>({damaged}));
        return std::pair(*objects.front()->sealedEntry(), *objects.front()->sealedIndex());
    });
    // The store is closed so its file can be rewritten without an open connection.
    store.reset();

    // Flip one byte inside the sealed item, in the store file itself.
    auto path = SharedTests::storeFilePath();
    auto bytes = fileBytes(path);
    // The first 48 bytes of the sealed item locate it in the raw file.
    auto offset = bytes.find(sealed.first.view().substr(0, 48));
    ASSERT_NE(offset, std::string::npos);
    // Flips the lowest bit of the byte 40 bytes into that match, inside the sealed item.
    bytes[offset + 40] ^= 0x01;
    TestSupport::writeText(path, bytes);

    store = SharedTests::openRecordStore(*vault);
    // Opening the damaged item throws a CryptorError, while the other item still opens and both
    // still count in the list.
    EXPECT_THROW(store->entry(damaged), CryptorError);
    EXPECT_EQ(store->entry(intact)->password, "fine");
    EXPECT_EQ(store->count(Filter::allItems()), 2);
    // A change to the damaged item is refused too, since the item has to be opened before it can
    // be written.
    EXPECT_THROW(store->setFavorite({damaged}, true), CryptorError);

    // A damaged summary is made again from the item; both damaged, the item stays out of the list.
    store.reset();
    bytes = fileBytes(path);
    // Now the summary is found by its first 48 bytes, and bit 0x80 of the byte 30 bytes into it is
    // flipped, so both seals of the item are damaged.
    offset = bytes.find(sealed.second.view().substr(0, 48));
    ASSERT_NE(offset, std::string::npos);
    bytes[offset + 30] ^= 0x80;
    TestSupport::writeText(path, bytes);
    store = SharedTests::openRecordStore(*vault);
    // With both damaged, no summary can be made again, so only Intact is listed.
    EXPECT_EQ(titles(store->entryIndices(Filter::allItems(), SortMethod::alphabetical)), (std::vector<Foundation::String> {"Intact"}));
}

TEST_F(RecordStoreTests, ASummaryOfTheEarlierFormatIsMadeAgainAndStoredOnce)
{
    auto id = addEntry(*store, "Written before the attachment mark", secret);
    // The summary is sealed with the item secrets key and a context made of the item's ID followed
    // by "/index"; the same pair opens it below.
    auto key = vault->cryptor->itemSecretsKey();
    auto indexContext = Foundation::Data::fromString(id.utf8() + "/index");
    auto context = store->managedObjectContext();
    auto object = [&] { return context->fetch(SyncedObject::existing<EntryObject>({id})).front(); };
    // Reads the sealed summary and the modification date together on the context's queue.
    auto stored = [&] { return context->performAndWait([&] { return std::pair(*object()->sealedIndex(), object()->modifiedAt()); }); };
    // The summary as an earlier build stored it: format 1, without the attachment mark before the dates.
    context->performAndWait([&] {
        // Packs the current summary to bytes, then sets byte 0 to 1 and removes the single byte 17
        // from the end, the attachment mark named above.
        auto bytes = RecordStore::Index::packed(*store->entryIndices({id}).begin()).byteVector();
        bytes[0] = 1;
        bytes.erase(bytes.end() - 17);
        object()->setSealedIndex(Cryptor::seal(Foundation::Data(bytes), key, indexContext));
        context->save();
    });
    // The summary in the earlier format and the date, kept for comparison after reopening.
    auto [oldSummary, modifiedAt] = stored();

    store = SharedTests::openRecordStore(*vault);
    EXPECT_EQ(titles(store->entryIndices(Filter::allItems(), SortMethod::alphabetical)),
              (std::vector<Foundation::String> {"Written before the attachment mark"}));
    auto [newSummary, modifiedAfter] = stored();
    // Opening the store made the summary again in the current format and stored it, so the sealed
    // bytes differ.
    EXPECT_NE(newSummary, oldSummary) << "made again and stored";
    EXPECT_EQ(RecordStore::Index::unpacked(Cryptor::open(newSummary, key, indexContext)).title, "Written before the attachment mark");
    // Rewriting the summary leaves the modification date unchanged.
    EXPECT_EQ(modifiedAfter, modifiedAt) << "nothing waits to be pushed for a summary";

    // The next unlock opens it like the others and writes nothing.
    store = SharedTests::openRecordStore(*vault);
    EXPECT_EQ(store->count(Filter::allItems()), 1);
    // The second reopen stores nothing, so the sealed summary is the same bytes as after the
    // first.
    EXPECT_EQ(stored().first, newSummary);
}

// The list's rows keep the summaries under a lock, so the lock keeps the index too: an unlock with the same
// key takes it up again (a large vault's summaries are not read and held a second time) with what another
// process saved meanwhile; another key reads the vault anew.
TEST_F(RecordStoreTests, AnUnlockWithTheSameKeyTakesUpTheIndexAndWhatOthersSavedMeanwhile)
{
    // A known key whose copies let the test unlock with the same key again, and compare that with
    // another key later.
    auto key = Cryptor::Key::random();
    vault->cryptor->unlock(key.copy());
    auto id = addForum(*store);
    // A weak pointer observes the summary without keeping it alive, so the test can tell whether
    // later unlocks reuse it or let it go.
    std::weak_ptr<const EntryIndex> summary = store->sharedEntryIndices(Filter::allItems(), SortMethod::alphabetical).front();

    // Another process uses the item; this one has not heard of it when the vault locks.
    auto extension = SharedTests::openRecordStore(*vault);
    auto lastUse = Foundation::Date::now();
    ASSERT_TRUE(stampUse(*extension, id, lastUse));
    extension.reset();
    int updates = 0;
    auto token = vault->notificationCenter->addObserver(RecordStore::recordStoreDidUpdateRecords(), store, nullptr,
                                                        [&](const Foundation::Notification&) { ++updates; });
    // The observer is added before the lock so it counts the update the next unlock posts.
    vault->cryptor->lock();
    EXPECT_THROW(store->entryIndices(Filter::allItems(), SortMethod::alphabetical), RecordStoreError) << "nothing reads it while locked";
    vault->cryptor->unlock(key.copy());
    // Unlocking with the same key takes in the stamp saved by the other store while this one was
    // locked, and posts an update.
    ASSERT_TRUE(SharedTests::runMainLoopUntil([&] { return updates > 0; })) << "the unlock takes in what the other process saved";
    auto indices = store->entryIndices(Filter::allItems(), SortMethod::alphabetical);
    ASSERT_EQ(indices.size(), 1U);
    // The summary now carries the lastUse stamped by the other store.
    EXPECT_EQ(indices.front().lastUsedAt, lastUse);
    vault->notificationCenter->removeObserver(token);

    // Nothing saved between a lock and an unlock: the same summaries.
    summary = store->sharedEntryIndices(Filter::allItems(), SortMethod::alphabetical).front();
    vault->cryptor->lock();
    vault->cryptor->unlock(key.copy());
    auto again = store->sharedEntryIndices(Filter::allItems(), SortMethod::alphabetical);
    ASSERT_EQ(again.size(), 1U);
    // With nothing saved between lock and unlock, the same summary object is returned, pointer for
    // pointer.
    EXPECT_EQ(again.front(), summary.lock()) << "taken up, not read again";

    // Another key opens none of the summaries the index was read with.
    again.clear();
    vault->cryptor->lock();
    vault->cryptor->unlock(Cryptor::Key::random());
    // Under another key no summary opens, so the list is empty.
    EXPECT_TRUE(store->sharedEntryIndices(Filter::allItems(), SortMethod::alphabetical).empty());
    // The index dropped is let go of on a worker.
    EXPECT_TRUE(SharedTests::runMainLoopUntil([&] { return summary.expired(); }));
    // Unlocking again with the first key reads the vault anew and lists Forum.
    vault->cryptor->lock();
    vault->cryptor->unlock(key.copy());
    EXPECT_EQ(titles(store->entryIndices(Filter::allItems(), SortMethod::alphabetical)), (std::vector<Foundation::String> {"Forum"}));
}

// Right after an unlock, the details of the selected item are read on the main thread while the list's
// worker reads every summary: reading named items must not read the whole vault's first.
TEST_F(RecordStoreTests, ReadingNamedItemsLeavesTheOtherSummariesUnread)
{
    auto selected = addEntry(*store, "Selected", secret);
    auto other = addEntry(*store, "Other", secret);
    auto context = store->managedObjectContext();
    auto otherSummary = [&] {
        return context->performAndWait([&] { return *context->fetch(SyncedObject::existing<EntryObject>({other})).front()->sealedIndex(); });
    };
    context->performAndWait([&] {
        // Replaces the other item's sealed summary with bytes that do not open.
        context->fetch(SyncedObject::existing<EntryObject>({other})).front()->setSealedIndex(Foundation::Data::fromString("damaged"));
        context->save();
    });

    // The reopened store has read no summaries yet; context is taken from it because the old
    // store's context belongs to a store that is gone.
    store = SharedTests::openRecordStore(*vault);
    context = store->managedObjectContext();
    ASSERT_TRUE(store->entry(selected).has_value());
    EXPECT_EQ(store->entries({selected, other}).size(), 2u);
    // Reading named items opens their sealed items only, so the damaged summary is still there
    // unchanged.
    EXPECT_EQ(otherSummary(), Foundation::Data::fromString("damaged")) << "no summary was read, so none was made again";
    // count reads every summary, finds this one damaged, and stores one made again from the item.
    EXPECT_EQ(store->count(Filter::allItems()), 2) << "the list reads them all";
    EXPECT_NE(otherSummary(), Foundation::Data::fromString("damaged"));
}

// An unlock lets each row go once its summary is made; a summary that does not open is made again from its
// item, whichever of the batches read at once it is in, read ahead while the key is derived or not.
TEST_F(RecordStoreTests, DamagedSummariesAmongManyAreMadeAgainWhicheverBatchTheyAreIn)
{
    // A known key so the vault can be unlocked again below with the same key.
    auto key = Cryptor::Key::random();
    vault->cryptor->unlock(key.copy());
    constexpr int count = 1000;
    auto idOf = [](int i) { return Foundation::String("item-" + std::to_string(i)); };
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i) {
        // Each of the 1000 items is made directly with its ID as its title, so the set of titles
        // shows whether any was lost.
        auto entry = Entry::make(Entry::Category::login, Foundation::Date::now());
        entry.id = idOf(i);
        entry.title = entry.id;
        entries.push_back(std::move(entry));
    }
    // insertEntries writes every item at once, without an editing context.
    store->insertEntries(entries, {});
    // Damages the named items' summaries and saves them on the store's context.
    auto damage = [&](const std::vector<int>& which) {
        auto context = store->managedObjectContext();
        context->performAndWait([&] {
            for (int i : which)
                context->fetch(SyncedObject::existing<EntryObject>({idOf(i)})).front()->setSealedIndex(Foundation::Data::fromString("damaged"));
            context->save();
        });
    };
    // Collects each listed title; a summary that was neither opened nor made again would be
    // missing here.
    auto everyTitle = [&] {
        std::set<std::string> titles;
        for (const auto& summary : store->sharedEntryIndices(Filter::allItems(), SortMethod::alphabetical))
            titles.insert(summary->title.utf8());
        return titles;
    };
    std::set<std::string> all;
    for (int i = 0; i < count; ++i)
        all.insert(idOf(i).utf8());

    // The first and the last of batches, and one amid them.
    damage({0, 255, 256, 511, 700, count - 1});
    store = SharedTests::openRecordStore(*vault);
    EXPECT_EQ(everyTitle(), all);

    damage({1, 300, count - 2});
    store = SharedTests::openRecordStore(*vault);
    // Locks, then asks the store to read ahead as when a password is being tried, and
    // performAndWait with an empty block waits for the work already queued on the context.
    vault->cryptor->lock();
    store->willTryPassword();
    store->managedObjectContext()->performAndWait([] { });
    // The unlock finds the read ahead done and must still make the damaged summaries again.
    vault->cryptor->unlock(key.copy());
    EXPECT_EQ(everyTitle(), all) << "read ahead";
}

TEST_F(RecordStoreTests, BadStoresGiveClearErrorsAndLoseNothing)
{
    addEntry(*store, "Kept", secret);
    store.reset();
    auto path = SharedTests::storeFilePath();
    auto original = fileBytes(path);

    // Three broken stores: the first third of a real one, plain text, and an empty file.
    for (const auto& bad : {original.substr(0, original.size() / 3), std::string("not a store at all, just text"), std::string()}) {
        TestSupport::writeText(path, bad);
        // Each fails with a Foundation::Error, and the file afterwards holds the very bytes
        // written, so a failed open changes nothing on disk.
        EXPECT_THROW(SharedTests::openRecordStore(*vault), Foundation::Error);
        EXPECT_EQ(fileBytes(path), bad);
    }
    TestSupport::writeText(path, original);
    store = SharedTests::openRecordStore(*vault);
    EXPECT_EQ(store->count(Filter::allItems()), 1);

    // Another writer holds the store: the change fails, and what is stored stays.
    auto id = store->entryIndices(Filter::allItems(), SortMethod::alphabetical).front().entryID;
    store.reset();
    // Reopens on the production store type with 0 as the third argument before another connection
    // takes the file.
    store = SharedTests::openRecordStore(*vault, SharedTests::productionStoreType(), 0);
    // The count makes the store read before the raw connection below locks the file.
    store->count(Filter::allItems());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock on the file, so the store's write must fail while
    // it is held.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_THROW(store->setFavorite({id}, true), Foundation::Error);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The refused change left nothing behind, and after the rollback the same change succeeds.
    EXPECT_FALSE(store->entry(id)->isFavorite);
    store->setFavorite({id}, true);
    EXPECT_TRUE(store->entry(id)->isFavorite);

    // Without the application group's folder there is no store.
    store.reset();
    // An app group that is not this app's gives no folder, so opening a store there throws.
    auto elsewhere = RecordStore::StoreType::onDisk(Basalwork::File::Location::appGroup("group.not.ours", std::nullopt), "recordStore");
    EXPECT_THROW(SharedTests::openRecordStore(*vault, elsewhere), Foundation::Error);
}

TEST_F(RecordStoreTests, NoSecretReachesTheLogAnErrorOrAFile)
{
    std::vector<std::string> logged;
    // The capture sink keeps each message unredacted, so even private parts of log lines are
    // searched below.
    Foundation::Logger::setCaptureSink([&](const Foundation::LogRecord& record) { logged.push_back(record.unredactedMessage); });
    auto id = addEntry(*store, "Vault item", secret);
    auto sealed = store->managedObjectContext()->performAndWait([&] {
        // The sealed item is copied so its bytes can be found in the file later.
        return *store->managedObjectContext()->fetch(SyncedObject::existing<EntryObject>({id})).front()->sealedEntry();
    });
    // Duplicating and rebuilding the credential list add more work that could log or write the
    // secret.
    store->duplicate({id});
    bool replaced = false;
    store->replaceCredentialStore(
        Basalwork::ResultHandler<Foundation::Result<void>>(Foundation::DispatchQueue::main(), [&](Foundation::Result<void>) { replaced = true; }));
    ASSERT_TRUE(SharedTests::runMainLoopUntil([&] { return replaced; }));
    // The list's job let go of the store before it told of its outcome: closing it now writes it whole.
    std::weak_ptr<RecordStore> open = store;
    store.reset();
    ASSERT_TRUE(open.expired()) << "the store stays open after the last owner let go";

    auto path = SharedTests::storeFilePath();
    auto bytes = fileBytes(path);
    auto offset = bytes.find(sealed.view().substr(0, 48));
    ASSERT_NE(offset, std::string::npos);
    // Flips bit 0x04 of the byte 60 bytes past the start of the sealed item, so reading it must
    // fail with an error whose text is checked below.
    bytes[offset + 60] ^= 0x04;
    TestSupport::writeText(path, bytes);
    store = SharedTests::openRecordStore(*vault);
    std::vector<std::string> errors;
    // The list is read first, then the damaged item, whose error description is collected.
    store->entryIndices(Filter::allItems(), SortMethod::alphabetical);
    try {
        store->entry(id);
    } catch (const Foundation::Error& error) {
        errors.push_back(error.description());
    }
    EXPECT_FALSE(errors.empty());
    // Lets any queued work finish logging before the messages are checked.
    TestSupport::runMainLoopUntilIdle();

    for (const auto& text : logged)
        EXPECT_EQ(text.find(secret), std::string::npos) << text;
    for (const auto& text : errors)
        EXPECT_EQ(text.find(secret), std::string::npos) << text;
    // Scans every file under the temporary directory and under the folder three levels above the
    // store file.
    for (const auto& root : {std::filesystem::path(Foundation::FileManager::defaultManager()->temporaryDirectory().path().utf8()),
                             SharedTests::storeFilePath().parent_path().parent_path().parent_path()}) {
        for (const auto& file : std::filesystem::recursive_directory_iterator(root)) {
            if (file.is_regular_file()) {
                EXPECT_EQ(fileBytes(file.path()).find(secret), std::string::npos) << file.path();
            }
        }
    }
}

TEST_F(RecordStoreTests, SafeForInspectionShowsOnlyMarkedItems)
{
    auto open = addEntry(*store, "Shown", "");
    auto hidden = addEntry(*store, "Hidden", secret, [](RecordStore::EditingContext& context, const Foundation::String& id) {
        context.setText("travel", SystemField::tags, id);
        context.setText("https://bank.example", SystemField::website, id);
    });
    auto context = store->makeEditingContext();
    // Only the first item is marked for inspection; the second, with its tags, website and file,
    // must stay out of reach while the mode is on.
    context->setSafeForInspection(true, open);
    // The hidden item holds a file.
    auto source = SharedTests::temporaryFolder("attachments") / "statement.pdf";
    TestSupport::writeText(source, "balance");
    auto section = context->insertSectionAbove(0, Entry::Section::Template::blank, hidden);
    auto field = context->appendField(section, Entry::Field::Category::attachment, hidden);
    auto file = importFile(*context, source, field, hidden).get();
    context->save();

    // With no inspection password set the state is noPassword; setting one makes it ready.
    EXPECT_EQ(store->safeForInspectionState(), RecordStore::SafeForInspectionState::noPassword);
    store->setSafeForInspectionPassword(Foundation::String("inspection only"));
    EXPECT_EQ(store->safeForInspectionState(), RecordStore::SafeForInspectionState::ready);
    // vaultKey derives a key from a password and gives nothing for a wrong one; this key is used
    // to unlock at the end.
    auto key = store->vaultKey("inspection only");
    ASSERT_TRUE(key);
    EXPECT_FALSE(store->vaultKey("wrong"));

    int updates = 0;
    auto token = vault->notificationCenter->addObserver(RecordStore::recordStoreDidUpdateRecords(), store, nullptr,
                                                        [&](const Foundation::Notification&) { ++updates; });
    const auto version = store->summariesVersion();
    // Turning the mode on posts one update and changes summariesVersion, so selections judged by
    // the old version are not reused.
    vault->preferenceStore->setIsSafeForInspectionModeActivated(true);
    EXPECT_EQ(updates, 1) << "the lists ask for their items again";
    EXPECT_NE(store->summariesVersion(), version) << "what a selection was judged by no longer holds";
    // flagCounts finds only the marked item, as if the hidden one did not exist.
    EXPECT_EQ(store->flagCounts({open, hidden}), (RecordStore::FlagCounts {.found = 1}));
    vault->notificationCenter->removeObserver(token);
    EXPECT_EQ(store->safeForInspectionState(), RecordStore::SafeForInspectionState::activated);
    EXPECT_EQ(titles(store->entryIndices(Filter::allItems(), SortMethod::alphabetical)), (std::vector<Foundation::String> {"Shown"}));
    EXPECT_FALSE(store->entry(hidden));
    EXPECT_FALSE(store->containsEntry(hidden));
    EXPECT_TRUE(search("hidden").empty());
    EXPECT_EQ(store->count(Filter::allItems()), 1);
    EXPECT_TRUE(store->tagsInUse().empty());
    EXPECT_FALSE(store->hasEntries(Foundation::String("bank.example")));
    EXPECT_EQ(store->allEntries().size(), 1U);
    // Nor is its file reached by its own identifier.
    EXPECT_FALSE(store->attachment(file.id));
    EXPECT_TRUE(store->allAttachments().empty());
    EXPECT_THROW(store->decryptAttachmentToTemporaryFile(file.id), RecordStoreError);
    // A change to the hidden item while the mode is on does not happen; after the mode is off it
    // is still no favourite.
    store->setFavorite({hidden}, true);
    vault->preferenceStore->setIsSafeForInspectionModeActivated(false);
    EXPECT_FALSE(store->entry(hidden)->isFavorite);
    EXPECT_EQ(store->attachment(file.id), file) << "out of the mode, everything is back";
    EXPECT_EQ(TestSupport::readText(store->decryptAttachmentToTemporaryFile(file.id).path().utf8()), "balance");
    vault->attachmentDataStore->performHousekeeping();

    // The inspection password opens the same vault.
    vault->cryptor->lock();
    // The key from the inspection password unlocks the whole vault and opens the hidden item's
    // password.
    vault->cryptor->unlock(std::move(*key));
    EXPECT_EQ(store->entry(hidden)->password, secret);
    // Clearing the inspection password returns the state to noPassword.
    store->setSafeForInspectionPassword(std::nullopt);
    EXPECT_EQ(store->safeForInspectionState(), RecordStore::SafeForInspectionState::noPassword);
}

// A whole vault selected is counted in parts on every core: each item counts wherever it stands, and the
// version tells when the counts no longer hold.
TEST_F(RecordStoreTests, FlagCountsCountEachItemWhereverItStandsInALargeSelection)
{
    auto a = addEntry(*store, "A", "");
    auto b = addEntry(*store, "B", "");
    auto c = addEntry(*store, "C", "");
    store->setFavorite({a, b}, true);
    store->setArchived({b}, true);
    store->setTrashed({c}, true);
    // 40,000 slots, all but four naming no item; unknown identifiers are not counted.
    std::vector<Foundation::String> ids(40'000, Foundation::String("no such item"));
    ids[0] = a;
    // b and c sit on either side of index 16,384, and the first and last slots both name a.
    ids[16'383] = b;
    ids[16'384] = c;
    ids[39'999] = a;
    // Each slot counts: a twice and b make 3 favourites, b alone is archived, c trashed, 4 found
    // in all.
    EXPECT_EQ(store->flagCounts(ids), (RecordStore::FlagCounts {.found = 4, .favorite = 3, .archived = 1, .trashed = 1}));

    const auto version = store->summariesVersion();
    EXPECT_EQ(store->summariesVersion(), version) << "nothing changed";
    // Any change to a summary changes summariesVersion; after it a is archived in both of its
    // slots, plus b, making 3.
    store->setArchived({a}, true);
    EXPECT_NE(store->summariesVersion(), version);
    EXPECT_EQ(store->flagCounts(ids).archived, 3u);

    // Asked for later with as many identifiers: each one, wherever it stands, reaches the change.
    bool done = false;
    // The same 40,000 identifiers to a change with a handler; every slot, wherever it stands, must
    // lose its favourite.
    store->setFavorite(ids, false, RecordStore::ChangeHandler(Foundation::DispatchQueue::main(), [&](const Foundation::Result<void>& result) {
        done = result.isSuccess();
    }));
    ASSERT_TRUE(SharedTests::runMainLoopUntil([&] { return done; }));
    EXPECT_EQ(store->flagCounts(ids).favorite, 0u);
}

// A change to a whole vault is read and saved a part at a time, inside one transaction: it lands whole
// or not at all, and the index and the list follow what landed.
TEST_F(RecordStoreTests, AChangeToMoreItemsThanOnePartLandsWholeOrNotAtAll)
{
    const int count = 2100;
    std::vector<Foundation::String> ids;
    {
        auto context = store->makeEditingContext();
        for (int i = 0; i < count; ++i) {
            // Every item gets a fresh UUID as its ID, and all 2100 are saved in one save.
            auto id = context->insert(Foundation::UUID().uuidString(), store->vaultIDForNewEntries(), Entry::Category::login, false);
            context->setText(Foundation::String("Item " + std::to_string(i)), Entry::SystemField::ID::title, id);
            ids.push_back(id);
        }
        context->save();
    }
    ASSERT_EQ(store->count(Filter::allItems()), count);

    // The last part's save is refused: the parts saved before it are taken back too.
    const auto path = SharedTests::storeFilePath().string();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // Pairs the last item's ID with the primary key found for it, still empty here.
    std::pair<std::string, std::string> lastItem {ids.back().utf8(), ""};
    // The callback sees each row's primary key and record name and keeps the key of the row named
    // by the last item's ID.
    sqlite3_exec(
        other, "SELECT \"_pk\", \"recordName\" FROM \"Entry\"",
        [](void* found, int, char** values, char**) {
            auto& [name, key] = *static_cast<std::pair<std::string, std::string>*>(found);
            if (values[1] && name == values[1])
                key = values[0];
            return 0;
        },
        &lastItem, nullptr);
    ASSERT_FALSE(lastItem.second.empty());
    // The trigger aborts any update of that one row, so only the final item's write is refused.
    const auto trigger = "CREATE TRIGGER refuseLast BEFORE UPDATE ON \"Entry\" WHEN OLD.\"_pk\" = " + lastItem.second
                         + " BEGIN SELECT RAISE(ABORT, 'refused'); END";
    ASSERT_EQ(sqlite3_exec(other, trigger.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    int updates = 0;
    auto observer = vault->notificationCenter->addObserver(RecordStore::recordStoreDidUpdateRecords(), store, nullptr,
                                                           [&](const Foundation::Notification&) { ++updates; });
    // The refused last write undoes the writes already made for the others: nothing is archived,
    // in this store or in a newly opened one.
    EXPECT_THROW(store->setArchived(ids, true), Foundation::Error);
    EXPECT_EQ(store->count(Filter::allItems()), count);
    EXPECT_EQ(store->count(Filter::archived()), 0);
    EXPECT_EQ(SharedTests::openRecordStore(*vault)->count(Filter::archived()), 0);

    ASSERT_EQ(sqlite3_exec(other, "DROP TRIGGER refuseLast", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    updates = 0;
    // Without the trigger the same change succeeds and posts one update for all 2100 items.
    store->setArchived(ids, true);
    EXPECT_EQ(updates, 1);
    // Archived items leave the all-items list, so it counts 0 and the archive counts 2100.
    EXPECT_EQ(store->count(Filter::allItems()), 0);
    EXPECT_EQ(store->count(Filter::archived()), count);
    EXPECT_EQ(store->flagCounts(ids).archived, static_cast<std::size_t>(count));
    EXPECT_EQ(SharedTests::openRecordStore(*vault)->count(Filter::archived()), count);
    vault->notificationCenter->removeObserver(observer);

    // Permanently deleting the 2100 archived items empties the archive, in this store and in a
    // newly opened one.
    store->permanentlyDelete(ids);
    EXPECT_EQ(store->count(Filter::archived()), 0);
    EXPECT_EQ(SharedTests::openRecordStore(*vault)->count(Filter::archived()), 0);
}

TEST_F(RecordStoreTests, TheCredentialListAndAutoFillAvailabilityFollowTheStore)
{
    auto id = addEntry(*store, "Shop", secret, [](RecordStore::EditingContext& context, const Foundation::String& id) {
        context.setText("buyer", SystemField::username, id);
        context.setText("https://www.shop.example/cart", SystemField::website, id);
    });
    std::optional<Foundation::Result<void>> replaced;
    store->replaceCredentialStore(
        Basalwork::ResultHandler<Foundation::Result<void>>(Foundation::DispatchQueue::main(), [&](Foundation::Result<void> result) { replaced = result; }));
    ASSERT_TRUE(SharedTests::runMainLoopUntil([&] { return replaced.has_value(); }));
    EXPECT_TRUE(replaced->isSuccess());
    // Reads the identities the store wrote under the app group, then checks that their file does
    // not hold the password.
    AuthenticationServices::ASCredentialIdentityStore identities(Global::App::appGroupIdentifier());
    using AuthenticationServices::ASCredentialServiceIdentifier;
    EXPECT_EQ(identities.credentialIdentities(),
              (std::vector<AuthenticationServices::ASPasswordCredentialIdentity> {
                  {ASCredentialServiceIdentifier("shop.example", ASCredentialServiceIdentifier::IdentifierType::domain), "buyer", id}}));
    EXPECT_EQ(fileBytes(identities.folderURL().path().utf8() + "/CredentialIdentities.json").find(secret), std::string::npos);

    // AutoFill counts as disabled until the state file says otherwise.
    EXPECT_EQ(store->autoFillAvailability(), RecordStore::AutoFillAvailability::disabled);
    int updates = 0;
    auto token = vault->notificationCenter->addObserver(RecordStore::recordStoreDidUpdateAutoFillAvailability(), store, nullptr,
                                                        [&](const Foundation::Notification&) { ++updates; });
    // Writing isEnabled and posting the did-become-active notification makes the store read the
    // state again and post one availability update.
    TestSupport::writeText(identities.folderURL().path().utf8() + "/State.json", R"({"isEnabled": true})");
    vault->notificationCenter->post(Foundation::Notification::Name("UIApplicationDidBecomeActiveNotification"));
    TestSupport::runMainLoopUntilIdle();
    EXPECT_EQ(store->autoFillAvailability(), RecordStore::AutoFillAvailability::enabled);
    EXPECT_EQ(updates, 1);
    vault->notificationCenter->removeObserver(token);
}

// Every sync's end asks for the credential list; it is made again only when the items changed what it
// holds since it was last made, and never while the vault is locked.
TEST_F(RecordStoreTests, TheCredentialListIsMadeAgainOnlyForChangedItems)
{
    auto shop = addEntry(*store, "Shop", secret, [](RecordStore::EditingContext& context, const Foundation::String& id) {
        context.setText("https://shop.example", SystemField::website, id);
    });
    // Edits one field of the shop item in a context of its own and saves it.
    auto edit = [&](const Foundation::String& text, auto field) {
        auto context = store->makeEditingContext();
        context->prepareForEditing(shop);
        context->setText(text, field, shop);
        context->save();
    };
    AuthenticationServices::ASCredentialIdentityStore identities(Global::App::appGroupIdentifier());
    auto file = identities.folderURL().path().utf8() + "/CredentialIdentities.json";
    // Asks for an update and answers whether the identities file was written; removing the file
    // makes the next call's answer about that call alone.
    auto update = [&] {
        std::optional<Foundation::Result<void>> updated;
        store->updateCredentialStore(
            Basalwork::ResultHandler<Foundation::Result<void>>(Foundation::DispatchQueue::main(), [&](Foundation::Result<void> result) { updated = result; }));
        EXPECT_TRUE(SharedTests::runMainLoopUntil([&] { return updated.has_value(); }));
        EXPECT_TRUE(updated && updated->isSuccess());
        bool written = std::filesystem::exists(file);
        std::filesystem::remove(file);
        return written;
    };
    EXPECT_TRUE(update()) << "the first";
    EXPECT_FALSE(update()) << "nothing changed";
    addEntry(*store, "Bank", secret, [](RecordStore::EditingContext& context, const Foundation::String& id) {
        context.setText("https://bank.example", SystemField::website, id);
    });
    EXPECT_TRUE(update()) << "an item was added";
    EXPECT_FALSE(update());
    edit("Corner Shop", SystemField::title);
    edit("new secret", SystemField::password);
    // Titles and passwords are not in the credential list, so changing them writes nothing.
    EXPECT_FALSE(update()) << "a title and a password changed: the list holds neither";
    edit("shopper", SystemField::username);
    EXPECT_TRUE(update()) << "a user name changed";
    edit("https://shop.example/basket", SystemField::website);
    // A new path on the same site leaves the domain, and so the list, unchanged.
    EXPECT_FALSE(update()) << "the same site";
    edit("https://corner.example", SystemField::website);
    EXPECT_TRUE(update()) << "another site";

    std::vector<std::string> errors;
    // Only error messages are captured, to show that a locked update is skipped without logging an
    // error.
    Foundation::Logger::setCaptureSink([&](const Foundation::LogRecord& record) {
        if (record.type == Foundation::OSLogType::error)
            errors.push_back(record.unredactedMessage);
    });
    vault->cryptor->lock();
    EXPECT_FALSE(update()) << "locked";
    EXPECT_EQ(errors, std::vector<std::string> {});
    // A new random key opens the vault anew, and the first update after it writes the list.
    vault->cryptor->unlock(Cryptor::Key::random());
    EXPECT_TRUE(update()) << "opened anew";
}

// A lock keeps the credential list as it keeps the index: after an unlock with the same key the next list
// reads the sites of only the items changed meanwhile.
TEST_F(RecordStoreTests, ALockKeepsTheCredentialListForTheSameKey)
{
    auto key = Cryptor::Key::random();
    vault->cryptor->unlock(key.copy());
    auto addSite = [&](const char* title, const char* site) {
        addEntry(*store, title, secret, [&](RecordStore::EditingContext& context, const Foundation::String& id) {
            context.setText(site, SystemField::website, id);
        });
    };
    addSite("Shop", "https://shop.example");
    addSite("Forum", "https://forum.example");
    addSite("Mail", "https://mail.example");
    std::vector<std::string> reads;
    // Keeps the log lines that report how many items' sites the credential list read.
    Foundation::Logger::setCaptureSink([&](const Foundation::LogRecord& record) {
        if (record.message.starts_with("The credential list read"))
            reads.push_back(record.message);
    });
    auto update = [&] {
        std::optional<Foundation::Result<void>> updated;
        store->updateCredentialStore(
            Basalwork::ResultHandler<Foundation::Result<void>>(Foundation::DispatchQueue::main(), [&](Foundation::Result<void> result) { updated = result; }));
        EXPECT_TRUE(SharedTests::runMainLoopUntil([&] { return updated.has_value(); }));
        return reads.empty() ? std::string() : reads.back();
    };
    // The first list reads all three items.
    EXPECT_EQ(update(), "The credential list read the sites of 3 of 3 items");
    vault->cryptor->lock();
    vault->cryptor->unlock(key.copy());
    addSite("Bank", "https://bank.example");
    // After lock and unlock with the same key, only the item added since is read, out of four.
    EXPECT_EQ(update(), "The credential list read the sites of 1 of 4 items");
    AuthenticationServices::ASCredentialIdentityStore identities(Global::App::appGroupIdentifier());
    EXPECT_EQ(identities.credentialIdentities().size(), 4u);
}

namespace {

// A vault long enough for the index to keep a sort's order for the next one, and what AutoFill lists of it.
class LongCredentialList {
public:
    // Starts with 1100 items; add can append more, numbered on from the last.
    explicit LongCredentialList(RecordStore& store) : m_store(store) { add(1100); }

    void add(int count)
    {
        std::vector<Entry> entries;
        for (int i = 0; i < count; ++i, ++m_count) {
            auto entry = Entry::make(Entry::Category::login, Foundation::Date::now());
            char title[16];
            // Zero-padded numbers make alphabetical title order equal numbering order, which is
            // the order expected() is built in.
            std::snprintf(title, sizeof title, "Site %05d", m_count);
            entry.title = title;
            entry.username = Foundation::String("user" + std::to_string(m_count));
            entry.website = Foundation::String("https://www.site" + std::to_string(m_count) + ".example/login");
            m_expected.push_back({AuthenticationServices::ASCredentialServiceIdentifier(
                                      Foundation::String("site" + std::to_string(m_count) + ".example"),
                                      AuthenticationServices::ASCredentialServiceIdentifier::IdentifierType::domain),
                                  entry.username, entry.id});
            entries.push_back(std::move(entry));
        }
        m_store.insertEntries(entries, {});
    }
    // Every item, by title.
    const std::vector<AuthenticationServices::ASPasswordCredentialIdentity>& expected() const { return m_expected; }
    std::vector<AuthenticationServices::ASPasswordCredentialIdentity> listed()
    {
        std::optional<Foundation::Result<void>> replaced;
        m_store.replaceCredentialStore(
            Basalwork::ResultHandler<Foundation::Result<void>>(Foundation::DispatchQueue::main(), [&](Foundation::Result<void> result) { replaced = result; }));
        EXPECT_TRUE(SharedTests::runMainLoopUntil([&] { return replaced.has_value(); }));
        EXPECT_TRUE(replaced && replaced->isSuccess());
        // Reads back what the list holds after it was made again.
        return AuthenticationServices::ASCredentialIdentityStore(Global::App::appGroupIdentifier()).credentialIdentities();
    }

private:
    RecordStore& m_store;
    // The next number to give an item, shared by every call to add.
    int m_count = 0;
    std::vector<AuthenticationServices::ASPasswordCredentialIdentity> m_expected;
};

} // namespace

// The index keeps the order a long list sorts for the next sort to start from: the credential list is made
// from the items as they are now whether an order was kept before it, in which sort, and of which items.
TEST_F(RecordStoreTests, ALongCredentialListListsTheItemsAsTheyAreNow)
{
    LongCredentialList credentials(*store);
    // No order was kept before the first list.
    EXPECT_EQ(credentials.listed(), credentials.expected()) << "no order kept before";
    credentials.add(1);
    EXPECT_EQ(credentials.listed(), credentials.expected()) << "an item added since the credential list's order";

    // A descending sort keeps an order the other way round before the next list is made.
    store->sharedEntryIndices(Filter::allItems(), SortMethod::alphabeticalDesc);
    EXPECT_EQ(credentials.listed(), credentials.expected()) << "the list sorted the other way since";
    store->sharedEntryIndices(Filter::allItems(), SortMethod::alphabetical);
    // Two items added after an ascending sort kept its order; the next list must still include
    // them.
    credentials.add(2);
    EXPECT_EQ(credentials.listed(), credentials.expected()) << "items added since the list's order";
}

// After one item changed, the list of a long vault looks at that item alone, not at every item, and lists
// the vault as it is now: the item gone from where it was and where it sorts now.
TEST_F(RecordStoreTests, AListAfterOneChangeLooksAtTheChangedItemAlone)
{
    LongCredentialList credentials(*store);
    std::vector<std::string> looked;
    Foundation::Logger::setCaptureSink([&](const Foundation::LogRecord& record) {
        if (record.message.starts_with("The list looked at"))
            looked.push_back(record.message);
    });
    // Lists titles through sharedEntryIndices, whose log line says how many items it looked at.
    auto titles = [&] {
        std::vector<std::string> listed;
        for (const auto& index : store->sharedEntryIndices(Filter::allItems(), SortMethod::alphabetical))
            listed.push_back(index->title.utf8());
        return listed;
    };
    auto before = titles();
    ASSERT_EQ(before.size(), 1100u);
    // The first list looks at all 1100 items.
    EXPECT_EQ(looked.back(), "The list looked at 1100 of 1100 items");

    // Archived: it leaves the list. Made a favorite: it stays where it was.
    auto first = store->entryIndices(Filter::allItems(), SortMethod::alphabetical);
    // Archiving the first item makes the list look at that item alone and drop it from the top.
    store->setArchived({first[0].entryID}, true);
    auto after = titles();
    EXPECT_EQ(looked.back(), "The list looked at 1 of 1100 items");
    auto expected = std::vector<std::string>(before.begin() + 1, before.end());
    EXPECT_EQ(after, expected);
    // Making the sixth item a favourite leaves the order unchanged; the log reports 2 items looked
    // at.
    store->setFavorite({first[5].entryID}, true);
    EXPECT_EQ(titles(), expected);
    EXPECT_EQ(looked.back(), "The list looked at 2 of 1100 items");

    // "Site 00000x" sorts after "Site 00000", which is archived, and before "Site 00001", so it
    // becomes first.
    addEntry(*store, "Site 00000x");
    after = titles();
    EXPECT_EQ(looked.back(), "The list looked at 1 of 1101 items");
    expected.insert(expected.begin(), "Site 00000x");
    // Asked again with nothing changed (as the AutoFill credential list does after the list): the same.
    EXPECT_EQ(titles(), expected);
    // Asking again with nothing changed looks at no item and gives the same list.
    EXPECT_EQ(looked.back(), "The list looked at 0 of 1101 items");
    // The archived item is still in the vault: the list of archived items finds it.
    EXPECT_EQ(store->sharedEntryIndices(Filter::archived(), SortMethod::alphabetical).size(), 1u);
    EXPECT_EQ(after, expected);

    // Another sort, or a filter, reads the whole vault again.
    store->sharedEntryIndices(Filter::allItems(), SortMethod::alphabeticalDesc);
    EXPECT_EQ(looked.back(), "The list looked at 1101 of 1101 items");
    EXPECT_EQ(store->sharedEntryIndices(Filter::allItems(), SortMethod::alphabeticalDesc).size(), 1100u);
}

namespace {

// A sync's end runs on the context's queue; what it posts for the main queue follows.
void finishSync(RecordStore& store)
{
    // didSynchronize queues its work on the context; an empty performAndWait waits for it, then
    // the main loop delivers what it posted.
    store.didSynchronize();
    store.managedObjectContext()->performAndWait([] { });
    TestSupport::runMainLoopUntilIdle();
}

} // namespace

TEST_F(RecordStoreTests, ASyncReloadsTheListOnlyWhenAnotherProcessSaved)
{
    // Twenty items give the index something to keep.
    for (int i = 0; i < 20; ++i)
        addEntry(*store, Foundation::String("Item " + std::to_string(i)));
    EXPECT_EQ(store->count(Filter::allItems()), 20);
    int updates = 0;
    auto token = vault->notificationCenter->addObserver(RecordStore::recordStoreDidUpdateRecords(), store, nullptr,
                                                        [&](const Foundation::Notification&) { ++updates; });
    // Status changes that brought nothing: the index stands and the list is not read again.
    finishSync(*store);
    finishSync(*store);
    EXPECT_EQ(updates, 0);

    // A change of this process reaches the index as it is saved, not at the next sync.
    addEntry(*store, "Made here");
    EXPECT_EQ(updates, 1);
    finishSync(*store);
    EXPECT_EQ(updates, 1);

    // Another process (its own connection to the file) saved: the next sync takes it in, once.
    auto other = SharedTests::openRecordStore(*vault);
    addEntry(*other, "Made elsewhere");
    other.reset();
    // The next sync takes it in with one update, search finds it, and a further sync posts nothing
    // more.
    finishSync(*store);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(search("elsewhere"), std::vector<Foundation::String> {"Made elsewhere"});
    finishSync(*store);
    EXPECT_EQ(updates, 2);
    vault->notificationCenter->removeObserver(token);
}

TEST_F(RecordStoreTests, AServiceIdentifierStampArrivesLaterOnTheQueue)
{
    auto id = addEntry(*store, "Site", "", [](RecordStore::EditingContext& context, const Foundation::String& id) {
        context.setText("https://site.example/", SystemField::website, id);
    });
    // An unknown item is refused at once with a throw, before any handler is queued.
    EXPECT_THROW(store->stampServiceIdentifiers("missing", {}, Basalwork::ResultHandler<Foundation::Result<void>>(Foundation::DispatchQueue::main(), {})),
                 RecordStoreError);
    std::optional<Foundation::Result<void>> stamped;
    auto usedAt = Foundation::Date::now();
    store->stampServiceIdentifiers(id, {Entry::ServiceIdentifier {"site.example", usedAt}},
                                   Basalwork::ResultHandler<Foundation::Result<void>>(Foundation::DispatchQueue::main(),
                                                                                      [&](Foundation::Result<void> result) { stamped = result; }));
    // The stamp is not applied within the call; its result arrives only when the main loop runs.
    EXPECT_FALSE(stamped);
    ASSERT_TRUE(SharedTests::runMainLoopUntil([&] { return stamped.has_value(); }));
    EXPECT_TRUE(stamped->isSuccess());
    auto identifiers = store->entry(id)->serviceIdentifiers;
    ASSERT_EQ(identifiers.size(), 1u);
    EXPECT_EQ(identifiers[0].lastUsedAt, usedAt);
}

TEST_F(RecordStoreTests, ChangesAskedForWithAHandlerAreMadeOffTheCallingThreadInTheOrderAsked)
{
    auto a = addEntry(*store, "Alpha", "");
    auto b = addEntry(*store, "Bravo", "");
    std::vector<bool> savedOnMainThread;
    // Records for each save of the store's context whether it ran on the main thread.
    auto observer = Foundation::NotificationCenter::defaultCenter()->addObserver(
        CoreData::NSManagedObjectContext::didSaveObjectsNotification(), store->managedObjectContext(), nullptr,
        [&](const Foundation::Notification&) { savedOnMainThread.push_back(Foundation::Thread::isMainThread()); });
    std::vector<std::string> outcomes;
    auto outcome = [&](std::string name) {
        // Each handler records its name, with " locked" or " failed" added for failures, so both
        // order and kind can be checked.
        return RecordStore::ChangeHandler(Foundation::DispatchQueue::main(), [&outcomes, name](const Foundation::Result<void>& result) {
            auto* error = dynamic_cast<const RecordStoreError*>(result.failureError().get());
            outcomes.push_back(name + (result.isSuccess() ? "" : error && error->is<RecordStoreError::VaultLocked>() ? " locked" : " failed"));
        });
    };
    store->setArchived({a, b}, true, outcome("archive"));
    store->setArchived({a}, false, outcome("unarchive"));
    store->setFavorite({b}, true, outcome("favorite"));
    store->setCategory({b}, Entry::Category::secureNote, outcome("category"));
    store->setTrashed({a}, true, outcome("trash"));
    store->permanentlyDelete({a}, outcome("delete"));
    // Every change with a handler is queued, so no outcome arrives before the calls return.
    EXPECT_TRUE(outcomes.empty()) << "nothing arrives within the calls";
    ASSERT_TRUE(SharedTests::runMainLoopUntil([&] { return outcomes.size() == 6; }));
    // Outcomes come in the order the changes were asked for, and b's state shows each one landed.
    EXPECT_EQ(outcomes, (std::vector<std::string> {"archive", "unarchive", "favorite", "category", "trash", "delete"}));
    EXPECT_FALSE(store->entry(a));
    auto bravo = store->entry(b);
    EXPECT_TRUE(bravo->isArchived);
    EXPECT_TRUE(bravo->isFavorite);
    EXPECT_EQ(bravo->category, Entry::Category::secureNote);
    EXPECT_EQ(savedOnMainThread.size(), 6u);
    // All six saves happened, none on the main thread.
    EXPECT_EQ(std::ranges::count(savedOnMainThread, true), 0);
    Foundation::NotificationCenter::defaultCenter()->removeObserver(observer);

    vault->cryptor->lock();
    // After the lock, the failure reaches the handler as VaultLocked instead of being thrown.
    store->setFavorite({b}, false, outcome("unfavorite"));
    ASSERT_TRUE(SharedTests::runMainLoopUntil([&] { return outcomes.size() == 7; }));
    EXPECT_EQ(outcomes.back(), "unfavorite locked") << "the failure comes to the handler, not as a throw";
}

TEST_F(RecordStoreTests, SharedLinksMakeTheItemAnew)
{
    // Title, password and notes hold characters that need escaping in a link.
    auto id = addEntry(*store, "Wi-Fi & more", "pa ss/word?", [](RecordStore::EditingContext& context, const Foundation::String& id) {
        context.setText("café", SystemField::notes, id);
    });
    // Two shared texts; the first holds the title, the second is a link that insert can read.
    auto items = store->shareItems(id);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].contains("Wi-Fi & more"));
    auto context = store->makeEditingContext();
    auto copy = context->insert("from-link", store->vaultIDForNewEntries(), *Foundation::URL::string(items[1]), false);
    // The item made from the link has the same password and notes, escaped characters included.
    EXPECT_EQ(context->entry(copy)->password, "pa ss/word?");
    EXPECT_EQ(context->entry(copy)->notes, "café");
    // A link holding only a title is refused with a Foundation::Error.
    EXPECT_THROW(context->insert("bad", store->vaultIDForNewEntries(), *Foundation::URL::string("corvendale://share?title=x"), false), Foundation::Error);
}

// A vault made in one process is opened, unlocked and read in a second: this process starts itself again
// with only the test below, pointed at this home.
TEST_F(RecordStoreTests, ASecondProcessOpensUnlocksAndReadsTheVault)
{
    store.reset();
    // A fresh vault with a master password, so the second process can unlock with that password.
    vault = std::make_unique<SharedTests::Vault>();
    vault->authenticationStore->createMasterPassword("correct horse battery");
    store = SharedTests::openRecordStore(*vault);
    auto id = addEntry(*store, "From the first process", secret);
    store.reset();
    // Runs this same executable through /proc with a filter that selects only the second-process
    // test, passing the data folder and item ID in environment variables.
    auto command = std::string("CORVENDALE_TEST_SHARED_DATA_HOME='") + std::getenv("XDG_DATA_HOME") + "' CORVENDALE_TEST_ENTRY_ID='" + id.utf8()
        + "' /proc/" + std::to_string(::getpid()) + "/exe --gtest_filter=RecordStoreSecondProcess.ReadsTheVaultOfTheFirst > /dev/null 2>&1";
    int status = std::system(command.c_str());
    // The child must exit normally with status 0, which means its test passed.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(RecordStoreSecondProcess, ReadsTheVaultOfTheFirst)
{
    const char* home = std::getenv("CORVENDALE_TEST_SHARED_DATA_HOME");
    const char* entryID = std::getenv("CORVENDALE_TEST_ENTRY_ID");
    // Without those variables the test is skipped, so a normal run of the suite does nothing here.
    if (!home || !entryID)
        GTEST_SKIP() << "runs only inside the two-process test";
    ::setenv("XDG_DATA_HOME", home, 1);
    SharedTests::Vault vault;
    auto store = SharedTests::openRecordStore(vault);
    // Before the unlock, reading the item throws, because the second process's vault is locked.
    EXPECT_THROW(store->entry(entryID), RecordStoreError);
    // Unlocking with the master password must open the item written by the first process, password
    // included.
    vault.authenticationStore->unlock("correct horse battery");
    ASSERT_TRUE(vault.authenticationStore->authenticationState().isAuthenticated());
    auto entry = store->entry(entryID);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->title, "From the first process");
    EXPECT_EQ(entry->password, secret);
}

// Each attachment store stands for a process: its locks on the store's files are its own. Before, a file a
// killed save left stayed until a launch that was alone with the store, while the extension or another
// installation kept it open.
TEST_F(RecordStoreTests, FilesNoRecordNamesAreSweptWhileOthersRunButNeverOneALiveProcessIsAboutToName)
{
    auto source = SharedTests::temporaryFolder("attachments") / "lease.pdf";
    TestSupport::writeText(source, "lease body");
    auto context = store->makeEditingContext();
    auto id = context->insert("With a file", store->vaultIDForNewEntries(), Entry::Category::login, false);
    auto section = context->insertSectionAbove(0, Entry::Section::Template::blank, id);
    auto field = context->appendField(section, Entry::Field::Category::attachment, id);
    auto named = importFile(*context, source, field, id).get().id;
    context->save();

    auto attachmentLocation = Basalwork::File::Location::appGroup(Global::App::appGroupIdentifier(),
                                                                  Foundation::String("Library/Application Support/AttachmentStore"));
    // Each AttachmentDataStore made here uses the same folder and cryptor, each with its own locks
    // on the store's files.
    auto process = [&] { return Foundation::make<AttachmentDataStore>(attachmentLocation, Foundation::FileManager::defaultManager(), vault->cryptor); };
    auto sourceURL = Foundation::URL::fileURLWithPath(source.string());
    // The extension has the store open all along.
    auto extension = process();
    // A save in another process was killed after writing its file: no record names it.
    auto killed = process();
    // This store imports and is then dropped without any record naming its file, leaving an
    // orphan.
    auto orphan = killed->importFile(sourceURL, id).id;
    killed.reset();
    // Another process's import that waits for its save, and one of this process's.
    auto other = process();
    // A live store's import not yet saved, and one of this process's, neither named by a record
    // yet.
    auto pending = other->importFile(sourceURL, id).id;
    auto unsaved = vault->attachmentDataStore->importFile(sourceURL, id).id;

    // Only the orphan goes: files held by live stores and the named file stay.
    store->removeUnnamedAttachmentFiles();
    EXPECT_FALSE(vault->attachmentDataStore->containsData(orphan));
    for (const auto& kept : {named, pending, unsaved})
        EXPECT_TRUE(vault->attachmentDataStore->containsData(kept)) << kept.utf8();
    EXPECT_EQ(store->attachment(named)->filename, "lease.pdf");

    // The other process ends without saving: its file goes with the sweep that follows a sync.
    other.reset();
    // Once the other store is gone, the sweep after a sync removes its unsaved file; this
    // process's own unsaved file stays.
    store->didSynchronize();
    EXPECT_TRUE(SharedTests::runMainLoopUntil([&] { return !vault->attachmentDataStore->containsData(pending); }));
    EXPECT_TRUE(vault->attachmentDataStore->containsData(unsaved));
    EXPECT_TRUE(vault->attachmentDataStore->containsData(named));
}

TEST_F(RecordStoreTests, AnotherProcessesUseOfAnItemShowsInTheListOnceItHearsOfIt)
{
    auto id = addForum(*store);
    // A second store on the same files stamps the item's use.
    auto extension = SharedTests::openRecordStore(*vault);
    auto lastUse = Foundation::Date::now();
    ASSERT_TRUE(stampUse(*extension, id, lastUse));

    int updates = 0;
    auto token = vault->notificationCenter->addObserver(RecordStore::recordStoreDidUpdateRecords(), store, nullptr,
                                                        [&](const Foundation::Notification&) { ++updates; });
    // A sync takes in the stamp and posts an update; the summary then carries its lastUse.
    store->didSynchronize();
    ASSERT_TRUE(SharedTests::runMainLoopUntil([&] { return updates > 0; }));
    auto indices = store->entryIndices(Filter::allItems(), SortMethod::alphabetical);
    ASSERT_EQ(indices.size(), 1U);
    EXPECT_EQ(indices.front().lastUsedAt, lastUse);
    vault->notificationCenter->removeObserver(token);
}

TEST_F(RecordStoreTests, ClearingTheLocalDataLeavesNothingOfTheItemsInTheStoreOrItsLog)
{
    const std::string title = "Kilimanjaro expedition";
    auto id = addEntry(*store, Foundation::String(title), secret);
    // Twenty further items, each with the same password, are also written to the files.
    for (int i = 0; i < 20; ++i)
        addEntry(*store, Foundation::String("Filler " + std::to_string(i)), secret);
    auto sealed = store->managedObjectContext()->performAndWait([&] {
        return *store->managedObjectContext()->fetch(SyncedObject::existing<EntryObject>({id})).front()->sealedEntry();
    });
    // 48 bytes of the sealed item, from offset 8, to search for in the files.
    const std::string sealedPart(sealed.view().substr(8, 48));
    auto path = SharedTests::storeFilePath();
    // SQLite's write-ahead log beside the store file may hold pages not yet written to the main
    // file, so both are searched.
    auto wal = std::filesystem::path(path.string() + "-wal");
    auto holds = [&](const std::filesystem::path& file, const std::string& part) {
        return std::filesystem::exists(file) && fileBytes(file).find(part) != std::string::npos;
    };
    ASSERT_TRUE(holds(path, sealedPart) || holds(wal, sealedPart)) << "the sealed item is in the files to begin with";

    // After clearing, neither file may hold the sealed bytes, the title or the password.
    store->deleteAllLocalRecords();
    for (const auto& file : {path, wal}) {
        EXPECT_FALSE(holds(file, sealedPart)) << file << ": a sealed value is still there";
        EXPECT_FALSE(holds(file, title)) << file;
        EXPECT_FALSE(holds(file, secret)) << file;
    }
    // The store goes on: empty, with its vault, and it takes new items.
    EXPECT_FALSE(store->hasEntries());
    // The cleared store still gives the default vault ID for new items.
    EXPECT_EQ(store->vaultIDForNewEntries(), Foundation::String(RecordStore::defaultVaultID()));
    auto later = addEntry(*store, "After the clearing", secret);
    store.reset();
    // An item added after clearing survives reopening.
    store = SharedTests::openRecordStore(*vault);
    EXPECT_EQ(store->entry(later)->title, "After the clearing");
}
