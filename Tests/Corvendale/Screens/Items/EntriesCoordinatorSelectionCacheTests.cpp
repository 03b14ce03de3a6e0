/*
 * Tests the selection cache that the entries coordinator keeps for its multi-item selection. Each
 * update takes a list of identifiers and a number, and the cache then reports the selected count,
 * the first identifier, the first item read from the store, and flag counts over the items the
 * store actually has. The fixture builds the cache over the item-list fixture's record store. Its
 * static helper carries one item's changes from one store to another as a sync would, so the tests
 * can bring in edits made elsewhere. The tests show a repeated selection being re-read after every
 * change, and the cache keeping its previous state whole when a read throws.
 */
#include "Corvendale/Screens/Items/EntriesCoordinator.SelectionCache.hpp"

#include "Tests/Corvendale/Screens/Items/ItemListFixture.hpp"

#include "Shared/Stores/EntryObject.hpp"
#include "Shared/Stores/RecordStoreError.hpp"
#include "Shared/Syncwright/PushedModification.hpp"

#include "Platform/CloudKit/CKRecord.hpp"
#include "Platform/CoreData/NSManagedObjectContext.hpp"
#include "Platform/Foundation/Date.hpp"

#include <gtest/gtest.h>

#include <string>

using Corvendale::EntriesCoordinatorSelectionCache;
using Foundation::String;
using Shared::RecordStoreFlagCounts;

namespace {

class SelectionCache : public CorvendaleTests::ItemListFixture {
protected:
    void SetUp() override
    {
        ItemListFixture::SetUp();
        store = recordStore;
        cache = Foundation::make<EntriesCoordinatorSelectionCache>(store);
    }

    // Pushes the item from one store and fetches it into the other, as a sync would.
    static void push(Shared::RecordStore& from, Shared::RecordStore& to, const String& id)
    {
        // Shared by all calls, so each pushed record gets a tag string not used before: the first
        // push carries tag-1, the next tag-2.
        static int tag = 0;
        auto local = from.ckRecordWithLocalModifications(id, CloudKit::CKRecordZoneID("CustomRecordZone"));
        // Builds the server form of the item from the local record's type, ID and fields, with the
        // fresh tag and the current time for both dates.
        auto record = CloudKit::CKRecord::fromServer(local->recordType(), local->recordID(), local->fields(),
                                                     {String("tag-" + std::to_string(++tag)), Foundation::Date::now(), Foundation::Date::now()});
        auto& context = *from.managedObjectContext();
        // The sending store must first take the record as saved and save its context; only then
        // does the receiving store process it as remotely modified and get told which ID changed.
        context.performAndWait([&] {
            Shared::EntryObject::process(Syncwright::PushedModification::saved(record), context);
            context.save();
        });
        auto& other = *to.managedObjectContext();
        other.performAndWait([&] {
            Shared::EntryObject::processRemotelyModified(record, other);
            other.save();
        });
        to.didModifyRemotely({id});
    }

    std::shared_ptr<Shared::RecordStore> store;
    std::shared_ptr<EntriesCoordinatorSelectionCache> cache;
};

} // namespace

TEST_F(SelectionCache, KeepsTheSelectionsFlagCountsAndItsFirstItem)
{
    auto bank = SharedTests::addEntry(*store, "Bank");
    auto mail = SharedTests::addEntry(*store, "Mail");
    store->setFavorite({mail}, true);
    EXPECT_EQ(cache->selectedCount(), 0u);
    EXPECT_FALSE(cache->firstSelectedEntry());

    // Mail is listed first, so it is the first item; both items are found, and only mail was made
    // a favorite, giving found 2 and favorite 1.
    cache->update({mail, bank}, 1);
    EXPECT_EQ(cache->selectedCount(), 2u);
    EXPECT_EQ(cache->firstSelectedEntryID(), mail);
    EXPECT_EQ(cache->flagCounts(), (RecordStoreFlagCounts {.found = 2, .favorite = 1}));
    ASSERT_TRUE(cache->firstSelectedEntry());
    EXPECT_EQ(cache->firstSelectedEntry()->id, mail);

    // An identifier without an item is kept, but is neither counted nor read.
    cache->update({"gone", bank}, 2);
    // The count stays 2 because it counts identifiers, while found drops to 1 because only bank
    // has an item, and bank is no favorite.
    EXPECT_EQ(cache->selectedCount(), 2u);
    EXPECT_EQ(cache->firstSelectedEntryID(), String("gone"));
    EXPECT_EQ(cache->flagCounts(), (RecordStoreFlagCounts {.found = 1}));
    EXPECT_FALSE(cache->firstSelectedEntry());

    cache->update({}, 3);
    EXPECT_EQ(cache->firstSelectedEntryID(), std::nullopt);
    EXPECT_EQ(cache->flagCounts(), RecordStoreFlagCounts {});
    EXPECT_FALSE(cache->firstSelectedEntry());
}

TEST_F(SelectionCache, AFailedReadKeepsTheOldSelectionWholeAndTheNextUpdateTriesAgain)
{
    auto bank = SharedTests::addEntry(*store, "Bank");
    auto mail = SharedTests::addEntry(*store, "Mail");
    store->setArchived({mail}, true);
    cache->update({bank}, 1);

    // With the cryptor locked the read throws, and each reported value below still describes the
    // earlier selection of bank alone.
    vault->cryptor->lock();
    EXPECT_THROW(cache->update({mail}, 2), Shared::RecordStoreError);
    EXPECT_EQ(cache->selectedCount(), 1u) << "no new identifiers beside the old item";
    EXPECT_EQ(cache->firstSelectedEntryID(), bank);
    EXPECT_EQ(cache->flagCounts(), (RecordStoreFlagCounts {.found = 1}));
    ASSERT_TRUE(cache->firstSelectedEntry());
    EXPECT_EQ(cache->firstSelectedEntry()->id, bank);

    vault->cryptor->unlock(key.copy());
    // The same number 2 is accepted again after the failure, so a failed update leaves nothing
    // behind that blocks the retry.
    cache->update({mail}, 2);
    EXPECT_EQ(cache->firstSelectedEntryID(), mail);
    EXPECT_EQ(cache->flagCounts(), (RecordStoreFlagCounts {.found = 1, .archived = 1}));
    ASSERT_TRUE(cache->firstSelectedEntry());
    EXPECT_EQ(cache->firstSelectedEntry()->id, mail);
}

// The same selection is judged again once anything changes its items: here, or elsewhere and brought by a
// sync, deleted included.
TEST_F(SelectionCache, TheSameSelectionFollowsEveryChangeOfItsItems)
{
    auto there = SharedTests::openRecordStore(*vault, Shared::RecordStore::StoreType::inMemory());
    auto bank = SharedTests::addEntry(*store, "Bank");
    auto mail = SharedTests::addEntry(*store, "Mail");
    push(*store, *there, bank);
    push(*store, *there, mail);
    const std::vector<String> selection {bank, mail};
    // The same vector and number 7 are passed every time, yet the counts change, so an unchanged
    // selection is still read again.
    cache->update(selection, 7);
    EXPECT_EQ(cache->flagCounts(), (RecordStoreFlagCounts {.found = 2}));

    store->setFavorite({bank, mail}, true);
    cache->update(selection, 7);
    EXPECT_EQ(cache->flagCounts(), (RecordStoreFlagCounts {.found = 2, .favorite = 2}));

    there->setArchived({mail}, true);
    cache->update(selection, 7);
    // The archiving happened only in the other store, so this store sees nothing until the item is
    // pushed back.
    EXPECT_EQ(cache->flagCounts().archived, 0u) << "not synced yet";
    push(*there, *store, mail);
    cache->update(selection, 7);
    EXPECT_EQ(cache->flagCounts().archived, 1u) << "archived elsewhere";

    store->setTrashed({bank}, true);
    cache->update(selection, 7);
    EXPECT_EQ(cache->flagCounts(), (RecordStoreFlagCounts {.found = 2, .favorite = 2, .archived = 1, .trashed = 1}));
    store->permanentlyDelete({bank});
    cache->update(selection, 7);
    // Once bank is gone it leaves found and takes its favorite and trashed marks with it; mail
    // keeps favorite and archived.
    EXPECT_EQ(cache->flagCounts(), (RecordStoreFlagCounts {.found = 1, .favorite = 1, .archived = 1}));
}
