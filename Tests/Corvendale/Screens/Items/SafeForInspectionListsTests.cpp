/*
 * Checks the unlocked window and the item picker while the vault is open with the
 * safe-for-inspection password. In that state only items marked safe are listed, searched or
 * offered, and the master password brings the rest back. Tests add items, mark one as safe through
 * an editing context, set the second password, then relock and unlock through unlockWith. TearDown
 * returns to the master password before clearing that password and deleting both items, so the
 * shared in-memory stores are left without them.
 */
#include "Tests/Corvendale/App/MainCoordinatorFixture.hpp"

#include "Corvendale/Screens/Items/EntriesCoordinator.FilterStore.hpp"
#include "Corvendale/Screens/Items/EntrySelectionC.hpp"

#include "Shared/Model/Entry.Filter.hpp"

#include "Shared/Stores/PreferenceStore.hpp"

using Foundation::String;

namespace {

// The unlocked window and the item picker while the vault is open in the safe-for-inspection mode.
class SafeForInspectionLists : public CorvendaleTests::MainCoordinatorFixture {
protected:
    void TearDown() override
    {
        unlockWith(CorvendaleTests::masterPassword);
        store->setSafeForInspectionPassword(std::nullopt);
        store->permanentlyDelete({forum, bank});
        MainCoordinatorFixture::TearDown();
    }
    void unlockWith(const char* password)
    {
        // Locks with a master-password requirement, settles, unlocks with the given password and
        // settles again. The assertion fails the test if that password did not authenticate.
        const auto& lock = CorvendaleTests::inMemoryDependencies().authenticationStore;
        lock->lock(Shared::AuthenticationStore::LockKind::requireMasterPassword, true, false, "test");
        settle();
        lock->unlock(String(password));
        settle();
        ASSERT_TRUE(lock->authenticationState().isAuthenticated());
    }

    // Kept as members so TearDown can delete both items by ID.
    String forum;
    String bank;
};

TEST_F(SafeForInspectionLists, OnlyTheSafeItemsAreListedSearchedAndPickedUntilTheMasterPasswordReturns)
{
    forum = add("Forum");
    // Bank's title also contains "forum", so the later search would find it if hidden items were
    // searched.
    bank = add("Bank forum login");
    auto context = store->makeEditingContext();
    context->setSafeForInspection(true, forum);
    context->save();
    store->setSafeForInspectionPassword(String("for the border"));
    show();
    ASSERT_EQ(shown().size(), 2U);
    // Bank is selected before the switch, so entering the mode must also remove it from the
    // selection.
    select({bank});

    unlockWith("for the border");
    EXPECT_TRUE(CorvendaleTests::inMemoryDependencies().preferenceStore->isSafeForInspectionModeActivated());
    EXPECT_EQ(shown(), std::vector<String> {forum}) << "the list asked again";
    EXPECT_TRUE(selected().empty()) << "the hidden item left the selection";
    coordinator->entriesVC()->setSearchText(String("forum"));
    settle();
    EXPECT_EQ(shown(), std::vector<String> {forum}) << "a search finds nothing hidden";
    coordinator->entriesVC()->setSearchText(String());
    // A picker opened over the list is checked too. It has no domain, so without the mode it would
    // list both items.
    auto picker = Foundation::make<Corvendale::EntrySelectionC>(*Foundation::URL::string(String("otpauth://totp/Forum?secret=JBFHX9CSUMMI2IFV")), std::nullopt);
    coordinator->present(picker, false);
    settle();
    EXPECT_EQ(picker->entriesVC()->shownEntryIDs(), std::vector<String> {forum}) << "nor does the picker";
    coordinator->dismiss(false);
    settle();

    unlockWith(CorvendaleTests::masterPassword);
    EXPECT_FALSE(CorvendaleTests::inMemoryDependencies().preferenceStore->isSafeForInspectionModeActivated());
    EXPECT_EQ(shown().size(), 2U) << "the master password brings back the rest";
}

// The safe-items filter means nothing while only safe items show: an unlock into the mode leaves it for
// all items, and the next launch opens there too.
TEST_F(SafeForInspectionLists, AnUnlockIntoTheModeLeavesTheSafeItemsFilterForAllItemsAndStoresIt)
{
    forum = add("Forum");
    bank = add("Bank");
    auto context = store->makeEditingContext();
    context->setSafeForInspection(true, forum);
    context->save();
    store->setSafeForInspectionPassword(String("for the border"));
    show();
    const auto& list = coordinator->entriesCoordinator();
    // The filter is moved to safe items before the unlock, so the unlock has a filter to replace.
    list->didSelectFilter(Shared::EntryFilter::safeForInspection());
    settle();
    ASSERT_EQ(list->selectedFilter(), Shared::EntryFilter::safeForInspection());

    unlockWith("for the border");
    EXPECT_EQ(list->selectedFilter(), Shared::EntryFilter::allItems());
    EXPECT_EQ(shown(), std::vector<String> {forum});
    // A fresh filter store read from the standard user defaults stands for the next launch. It
    // shows that allItems was written out, not only held in memory.
    Corvendale::EntriesCoordinatorFilterStore nextLaunch(Foundation::UserDefaults::standard());
    EXPECT_EQ(nextLaunch.selectedFilter(), Shared::EntryFilter::allItems());
}

} // namespace
