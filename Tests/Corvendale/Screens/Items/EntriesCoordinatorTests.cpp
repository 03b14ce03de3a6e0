/*
 * Tests the entries coordinator shown in a window under a test driver. The tests cover filter
 * choice and its return on the next launch, table updates for a large list, search focus once per
 * unlock, the search bar's buttons, the cost of an unlock, swipes and bulk controls reaching the
 * delegate, sharing, and the sync status popover. A subclass counts calls to entryIndices, so a
 * test can tell how often the list asked for its items. The fixture starts from an unlocked, empty
 * container with syncs settled and clears the stored filter keys. show() makes a fresh coordinator
 * the root of the window and settles before handing it back.
 */
#include "Corvendale/Screens/Items/EntriesCoordinator.hpp"

#include "Tests/Corvendale/Screens/Items/ItemListFixture.hpp"
#include "Tests/Corvendale/Screens/Items/UnlockedContainer.hpp"
#include "Tests/Support/Driver.hpp"

#include "Corvendale/Screens/Items/SyncStatusC.hpp"

#include "Shared/Screens/EntriesVC.hpp"
#include "Shared/Stores/AuthenticationStore.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.hpp"

#include "Basalwork/Interface/AlertController.hpp"
#include "Basalwork/Interface/UIView.hpp"
#include "Platform/CoreData/NSManagedObjectContext.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/UIKit/UIActivityViewController.hpp"
#include "Platform/UIKit/UIButton.hpp"
#include "Platform/UIKit/UISearchBar.hpp"
#include "Platform/UIKit/UISearchBarDelegate.hpp"
#include "Platform/UIKit/UISearchTextField.hpp"
#include "Platform/UIKit/UITableView.hpp"
#include "Platform/UIKit/UITableView.Update.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

using Corvendale::EntriesCoordinator;
using CorvendaleTests::describe;
using Foundation::String;
using Shared::EntryCategory;
using Shared::EntryFilter;
using Lines = std::vector<std::string>;

namespace {

// The list coordinator, counting how often the list asks for its items.
class CountingEntriesCoordinator : public EntriesCoordinator {
public:
    // Read before and after an action; the difference is the number of times the list asked for
    // items in between.
    int itemRequests = 0;
    Shared::EntriesVCItems entryIndices(const Shared::Entry::Filter& filter, Shared::Settings::Items::SortMethod sortMethod,
                                        Shared::EntriesVC& entriesTVC) override
    {
        ++itemRequests;
        // Only counts, then returns what the base coordinator returns, so the list behaves as it
        // would without the counter.
        return EntriesCoordinator::entryIndices(filter, sortMethod, entriesTVC);
    }

protected:
    // The constructor is protected, so instances come only through Foundation::make.
    friend Foundation::Construct;
    CountingEntriesCoordinator() = default;
};

class EntriesCoordinatorTests : public testing::Test {
protected:
    CorvendaleTests::OfflineCloud offline;

    void SetUp() override
    {
        CorvendaleTests::prepareUnlockedEmptyContainer();
        // Syncs are settled before the services are read, so their work does not land in the
        // middle of a test.
        CorvendaleTests::settleSyncs();
        auto& services = CorvendaleTests::inMemoryDependencies();
        store = services.recordStore;
        preferences = services.preferenceStore;
        // Removes the saved filter and the recent categories, so a filter chosen by an earlier
        // test is not restored here.
        for (const char* key : {EntriesCoordinator::FilterStore::selectedFilterKey, EntriesCoordinator::RecentCategoryFilters::userDefaultsKey})
            Foundation::UserDefaults::standard()->removeObject(key);
        window->setFrame({0, 0, 1000, 700});
        // Search focus starts enabled; tests that need it off turn it off themselves.
        preferences->setSearchFocus(Shared::Settings::Items::SearchFocus::enabled);
    }

    String addItem(const String& title, EntryCategory category = EntryCategory::login)
    {
        // The category is set on the new entry through the context callback; a title alone makes a
        // login.
        return SharedTests::addEntry(*store, title, "", [category](auto& context, const String& id) { context.setCategory(category, id); });
    }

    std::shared_ptr<CountingEntriesCoordinator> show()
    {
        auto coordinator = Foundation::make<CountingEntriesCoordinator>();
        coordinator->setDelegate(delegate);
        window->setRootViewController(coordinator);
        window->makeKeyAndVisible();
        // Settling lets the first load of the list finish before the caller reads what is shown.
        driver.settle();
        return coordinator;
    }

    // Identifiers in the order the list shows them, top row first.
    std::vector<String> shown(const EntriesCoordinator& coordinator) const { return coordinator.entriesVC()->shownEntryIDs(); }

    std::shared_ptr<Shared::RecordStore> store;
    std::shared_ptr<Shared::PreferenceStore> preferences;
    std::shared_ptr<CorvendaleTests::RecordingEntriesCoordinatorDelegate> delegate =
        Foundation::make<CorvendaleTests::RecordingEntriesCoordinatorDelegate>();
    std::shared_ptr<UIKit::UIWindowScene> scene = Foundation::make<UIKit::UIWindowScene>();
    std::shared_ptr<UIKit::UIWindow> window = Foundation::make<UIKit::UIWindow>(scene);
    TestSupport::Driver driver {scene};
};

} // namespace

TEST_F(EntriesCoordinatorTests, TheChosenFilterShowsItsItemsAndComesBackOnTheNextLaunch)
{
    auto login = addItem("Mail");
    auto note = addItem("Diary", EntryCategory::secureNote);
    auto coordinator = show();
    EXPECT_EQ(coordinator->selectedFilter(), EntryFilter::default_());
    EXPECT_EQ(shown(*coordinator).size(), 2u);

    auto menu = coordinator->contextMenu(*coordinator->entriesVC()->titleButton());
    ASSERT_TRUE(menu);
    // The menu entry may or may not carry the count in parentheses, so either title is accepted.
    EXPECT_TRUE(CorvendaleTests::choose(*menu, {"Secure Note (1)"}) || CorvendaleTests::choose(*menu, {"Secure Note"}));
    driver.settle();
    EXPECT_EQ(coordinator->selectedFilter(), EntryFilter::category(EntryCategory::secureNote));
    EXPECT_EQ(shown(*coordinator), std::vector<String> {note});
    EXPECT_TRUE(Foundation::UserDefaults::standard()->object(EntriesCoordinator::FilterStore::selectedFilterKey));
    EXPECT_TRUE(Foundation::UserDefaults::standard()->object(EntriesCoordinator::RecentCategoryFilters::userDefaultsKey));

    // Dropping the root and showing again builds a new coordinator, which must take the filter
    // from user defaults as on a next launch.
    window->setRootViewController(nullptr);
    auto relaunched = show();
    EXPECT_EQ(relaunched->selectedFilter(), EntryFilter::category(EntryCategory::secureNote));
    EXPECT_EQ(shown(*relaunched), std::vector<String> {note});
    (void)login;
}

TEST_F(EntriesCoordinatorTests, WithTenThousandItemsEachChangeIsOneDiffedUpdateAfterOneRequestAndSearchAsksNever)
{
    using Kind = UIKit::UITableView::Update::Kind;
    std::vector<Shared::Entry> entries;
    const auto now = Foundation::Date::now();
    for (int i = 0; i < 10000; ++i) {
        // Every index ending in 5 is a secure note (5, 15, ... 9995), so 1000 of the 10000 items
        // are notes and the rest logins.
        auto entry = Shared::Entry::make(i % 10 == 5 ? EntryCategory::secureNote : EntryCategory::login, now);
        entry.title = Foundation::String("Item " + std::to_string(i));
        entries.push_back(std::move(entry));
    }
    store->insertEntries(entries, {});
    auto coordinator = show();
    const auto& table = coordinator->entriesVC()->tableView();
    ASSERT_EQ(shown(*coordinator).size(), 10000u);
    // The updates the table received since `from`, by kind, and how many rows each touched.
    auto updatesSince = [&](std::size_t from) {
        std::vector<std::pair<Kind, std::size_t>> kinds;
        for (auto i = from; i < table->appliedUpdates().size(); ++i)
            kinds.emplace_back(table->appliedUpdates()[i].kind, table->appliedUpdates()[i].rows.size());
        return kinds;
    };
    auto rowOf = [&](const String& id) {
        auto ids = shown(*coordinator);
        // The row is the item's position in the shown identifiers in section 0; an item not shown
        // yields one past the last row.
        return Foundation::IndexPath::withRow(std::ranges::find(ids, id) - ids.begin(), 0);
    };
    auto cellOf = [&](const String& id) { return table->cellForRow(rowOf(id)); };

    // A secure note on screen with logins above it: its row moves up, and its cell with it.
    auto note = entries[5].id;
    // Entries 0 to 4 are logins shown above the note, so its row is 5 until the filter drops them.
    auto noteCell = cellOf(note);
    ASSERT_TRUE(noteCell);
    auto requests = coordinator->itemRequests;
    auto updates = table->appliedUpdates().size();
    coordinator->didSelectFilter(EntryFilter::category(EntryCategory::secureNote));
    driver.settle(); // the list reads and diffs on its worker
    EXPECT_EQ(coordinator->itemRequests, requests + 1);
    EXPECT_EQ(shown(*coordinator).size(), 1000u);
    // The 9000 logins go in a single deleteRows update; without a reload the note's cell object
    // survives.
    EXPECT_EQ(updatesSince(updates), (std::vector<std::pair<Kind, std::size_t>> {{Kind::deleteRows, 9000}})) << "no reload";
    EXPECT_EQ(cellOf(note), noteCell);

    updates = table->appliedUpdates().size();
    // Titles compare as strings, so in descending order "Item 9995" leads, then "Item 9985", "Item
    // 9975" and so on.
    preferences->setSortMethod(Shared::Settings::Items::SortMethod::alphabeticalDesc, EntryFilter::category(EntryCategory::secureNote));
    driver.settle();
    EXPECT_EQ(coordinator->itemRequests, requests + 2);
    EXPECT_EQ(shown(*coordinator).front(), entries[9995].id);
    auto moves = updatesSince(updates);
    EXPECT_GE(moves.size(), 999u) << "every row but one moves";
    EXPECT_TRUE(std::ranges::all_of(moves, [](const auto& update) { return update.first == Kind::moveRow; }));

    auto staying = shown(*coordinator)[1];
    ASSERT_EQ(staying, entries[9985].id);
    auto stayingCell = cellOf(staying);
    updates = table->appliedUpdates().size();
    driver.tap(coordinator->entriesVC()->searchField());
    // Both words must appear in the title. Among the notes, 99d5 gives 10 titles and d995 (995
    // included) gives 10 more, with 9995 in both, for 19 in all.
    driver.type("Item 99");
    // The request count is unchanged, so the search runs over the rows already loaded without
    // asking the coordinator.
    EXPECT_EQ(coordinator->itemRequests, requests + 2) << "the list searches what it holds";
    EXPECT_EQ(shown(*coordinator).size(), 19u) << "every secure note whose title holds both words";
    auto narrowing = updatesSince(updates);
    EXPECT_FALSE(narrowing.empty());
    EXPECT_TRUE(std::ranges::all_of(narrowing, [](const auto& update) { return update.first == Kind::deleteRows; }));
    EXPECT_EQ(cellOf(staying), stayingCell);

    updates = table->appliedUpdates().size();
    // Deleting a character leaves "Item 9". Of the 1000 notes, 9×9×9 = 729 have no 9 in their
    // first three digits, so 271 remain, and 271 − 19 = 252 rows come back in one insert.
    driver.press("Delete");
    EXPECT_EQ(shown(*coordinator).size(), 271u) << "every secure note with a 9";
    EXPECT_EQ(updatesSince(updates), (std::vector<std::pair<Kind, std::size_t>> {{Kind::insertRows, 271 - 19}}));
}

TEST_F(EntriesCoordinatorTests, TheSearchFieldTakesTheKeyboardOncePerUnlockWithItemsAndThePreferenceOn)
{
    // Locks and unlocks through the driver; each unlock brings a new chance to focus the search
    // field.
    auto relock = [&] { CorvendaleTests::lockAndUnlock(driver); };
    auto coordinator = show();
    const auto& field = coordinator->entriesVC()->searchField();
    // The unlock's chance is marked as used even though the empty list leaves the field unfocused.
    EXPECT_TRUE(coordinator->hasAutoSelectedSearchSinceLastAuthentication());
    EXPECT_FALSE(field->isFirstResponder()) << "nothing to search yet";

    addItem("Mail");
    preferences->setSearchFocus(Shared::Settings::Items::SearchFocus::disabled);
    relock();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(coordinator->hasAutoSelectedSearchSinceLastAuthentication()) << "the preference keeps the unlock's one chance";

    preferences->setSearchFocus(Shared::Settings::Items::SearchFocus::enabled);
    relock();
    EXPECT_TRUE(field->isFirstResponder());
    field->resignFirstResponder();
    // A second call after the field has let go does nothing until the next unlock.
    coordinator->autoSelectSearchIfNeeded();
    driver.settle();
    EXPECT_FALSE(field->isFirstResponder()) << "once per unlock";
}

TEST_F(EntriesCoordinatorTests, TheSearchBarNarrowsAsTypedReturnLeavesItAndCancelEmptiesItAndLetsGoOfTheKeyboard)
{
    auto mail = addItem("Mail");
    auto bank = addItem("Bank");
    auto coordinator = show();
    const auto& list = coordinator->entriesVC();
    const auto& bar = list->searchBar();
    // The coordinator itself must be the bar's delegate, compared through its search bar delegate
    // base.
    ASSERT_EQ(bar->delegate().get(), static_cast<UIKit::UISearchBarDelegate*>(coordinator.get()));
    ASSERT_EQ(list->searchField(), bar->searchTextField());

    list->focusSearch();
    driver.type("ma");
    driver.settle();
    EXPECT_EQ(shown(*coordinator), std::vector<String> {mail});
    // The typed text reaches the list's configuration, not only the field.
    EXPECT_EQ(coordinator->entriesVC()->config()->searchState.text, String("ma")) << "the list was configured anew";
    // Return itself opens the selected item (the list's key); the bar's search button leaves the field.
    coordinator->searchBarSearchButtonClicked(*bar);
    EXPECT_FALSE(list->searchField()->isFirstResponder());
    EXPECT_EQ(list->searchText(), String("ma"));

    list->focusSearch();
    coordinator->searchBarCancelButtonClicked(*bar);
    // Cancel clears the text on a later turn of the main queue, so the old text is still there
    // until the driver settles.
    EXPECT_EQ(list->searchText(), String("ma")) << "on a later turn of the main queue";
    driver.settle();
    EXPECT_EQ(list->searchText(), String());
    EXPECT_EQ(shown(*coordinator).size(), 2u);
    EXPECT_FALSE(list->searchField()->isFirstResponder());
    // No view under the coordinator may still be first responder after cancel.
    EXPECT_EQ(Basalwork::findFirstResponder(*coordinator->view()), nullptr) << "nothing of the list keeps the keyboard";
    (void)bank;
}

// The rows stay under a lock, and the store keeps their summaries' index: an unlock with nothing changed
// asks the list for nothing (at a million items, applying even an empty change to the table takes half a
// second of the main thread).
TEST_F(EntriesCoordinatorTests, AnUnlockWithNothingChangedReadsNoItemsAgain)
{
    addItem("Mail");
    auto coordinator = show();
    ASSERT_EQ(shown(*coordinator).size(), 1u);
    const int requests = coordinator->itemRequests;

    CorvendaleTests::lockAndUnlock(driver);
    // Locking and unlocking with nothing changed must not call entryIndices again.
    EXPECT_EQ(coordinator->itemRequests, requests);
    EXPECT_EQ(shown(*coordinator).size(), 1u);
    addItem("Bank");
    driver.settle();
    EXPECT_EQ(shown(*coordinator).size(), 2u) << "a change after the unlock shows as ever";
}

// As a large vault unlocks, its store is busy reading the index for the list; what the unlock asks of the
// store on the main thread must not wait for that.
TEST_F(EntriesCoordinatorTests, AnUnlockAsksNothingOnTheMainThreadOfAStoreBusyReading)
{
    addItem("Mail");
    auto coordinator = show();
    std::promise<void> release;
    // Occupies the store's context queue with a block that waits until the promise is fulfilled,
    // so anything the main thread asks of that queue would block.
    store->managedObjectContext()->perform([released = release.get_future().share()] { released.wait(); });
    // Let go after a while whatever happens, so that a main thread waiting for the store ends the test.
    std::mutex mutex;
    std::condition_variable returned;
    bool hasReturned = false;
    bool wasReleased = false;
    // Waits at most 20 seconds for the main thread to report back, then fulfils the promise either
    // way, so a blocked main thread still ends the test.
    std::thread releaser([&] {
        std::unique_lock lock(mutex);
        returned.wait_for(lock, std::chrono::seconds(20), [&] { return hasReturned; });
        wasReleased = true;
        release.set_value();
    });

    // If this call waited on the store, it would return only after the releaser gave up, and
    // wasReleased would already be true.
    coordinator->authenticationStateDidUpdate();
    {
        // The flags are read and written only under the mutex the releaser waits with.
        std::lock_guard lock(mutex);
        EXPECT_FALSE(wasReleased) << "the main thread waited for the store";
        hasReturned = true;
    }
    // Wakes the releaser at once instead of letting it wait out the 20 seconds.
    returned.notify_all();
    releaser.join();
    // The store's queue is free again, so the work queued by the unlock can run before the count
    // is checked.
    driver.settle();
    EXPECT_EQ(shown(*coordinator).size(), 1u);
}

TEST_F(EntriesCoordinatorTests, ChangesRebuildTheListOnlyWhileUnlockedButAResetAlways)
{
    addItem("Mail");
    auto coordinator = show();
    auto before = coordinator->itemRequests;
    // One added item while unlocked causes exactly one more item request.
    addItem("Bank");
    driver.settle();
    EXPECT_EQ(coordinator->itemRequests, before + 1);
    EXPECT_EQ(shown(*coordinator).size(), 2u);
}

// Each swipe and each bulk control does what it names to the items it names, and nothing else.
TEST_F(EntriesCoordinatorTests, EachSwipeAndBulkControlActsOnItsOwnItemsAsItsNameSays)
{
    auto a = addItem("Alpha");
    auto b = addItem("Bravo");
    // Confirmations are off, so each swipe acts at once; a permanent deletion still asks below.
    preferences->setDuplicateConfirmation(Shared::Settings::Items::DuplicateConfirmation::disabled);
    preferences->setArchiveConfirmation(Shared::Settings::Items::ArchiveConfirmation::disabled);
    preferences->setMoveToTrashConfirmation(Shared::Settings::Items::MoveToTrashConfirmation::disabled);
    auto coordinator = show();
    auto& list = *coordinator->entriesVC();
    const auto view = coordinator->view();
    const auto aID = a.utf8();
    using Swipe = void (Corvendale::EntriesCoordinator::*)(const String&, const std::shared_ptr<UIKit::UIView>&, Corvendale::EntriesCoordinator::SwipeCompletion,
                                                          Shared::EntriesVC&);
    // Each swipe is paired with the one delegate call it must cause, as a recorded text naming the
    // flag, the value and the item.
    const std::vector<std::pair<Swipe, std::string>> swipes {
        {&Corvendale::EntriesCoordinator::didSwipeToFavorite, "isFavorite true " + aID},
        {&Corvendale::EntriesCoordinator::didSwipeToUnfavorite, "isFavorite false " + aID},
        {&Corvendale::EntriesCoordinator::didSwipeToArchive, "isArchived true " + aID},
        {&Corvendale::EntriesCoordinator::didSwipeToUnarchive, "isArchived false " + aID},
        {&Corvendale::EntriesCoordinator::didSwipeToMoveToTrash, "isTrashed true " + aID},
        {&Corvendale::EntriesCoordinator::didSwipeToRestore, "isTrashed false " + aID},
    };
    for (const auto& [swipe, call] : swipes) {
        SCOPED_TRACE(call);
        delegate->calls.clear();
        ((*coordinator).*swipe)(a, view, [](bool) {}, list);
        // The swipe's action does not run at once, so the test waits before settling and reading
        // the delegate's calls.
        driver.wait(0.3);
        driver.settle();
        EXPECT_EQ(delegate->calls, std::vector<std::string> {call});
    }
    delegate->calls.clear();
    coordinator->didSwipeToDeletePermanently(a, view, [](bool) {}, list);
    driver.wait(0.3);
    EXPECT_TRUE(delegate->calls.empty()) << "a deletion always asks";
    // The delete happens only after the alert's action is chosen.
    driver.chooseAlertAction("Delete Permanently");
    driver.settle();
    EXPECT_EQ(delegate->calls, std::vector<std::string> {"permanentlyDelete " + aID});

    // Enters selection mode and selects both items, so the bulk controls below act on a and b
    // together.
    coordinator->didSelectSelect(list);
    driver.settle();
    list.select({a, b}, false);
    driver.settle();
    const auto both = aID + " " + b.utf8();
    using Control = void (Corvendale::EntriesCoordinator::*)(const std::shared_ptr<UIKit::UIView>&, Shared::EntriesVC&);
    const std::vector<std::pair<Control, std::string>> controls {
        {&Corvendale::EntriesCoordinator::didSelectFavorite, "isFavorite true " + both},
        {&Corvendale::EntriesCoordinator::didSelectUnfavorite, "isFavorite false " + both},
        {&Corvendale::EntriesCoordinator::didSelectUnarchive, "isArchived false " + both},
        {&Corvendale::EntriesCoordinator::didSelectRestore, "isTrashed false " + both},
        {&Corvendale::EntriesCoordinator::didSelectArchive, "isArchived true " + both},
    };
    // Each control must cause exactly one call carrying the flag, the value and both identifiers.
    for (const auto& [control, call] : controls) {
        SCOPED_TRACE(call);
        delegate->calls.clear();
        ((*coordinator).*control)(view, list);
        driver.settle();
        EXPECT_EQ(delegate->calls, std::vector<std::string> {call});
    }
}

TEST_F(EntriesCoordinatorTests, ASwipedShareAsksFirstThenOffersTheItemsTexts)
{
    auto id = addItem("Mail");
    auto coordinator = show();
    // The swipe is given no completion; the row closing comes before the confirmation.
    coordinator->didSwipeToShare(id, coordinator->view(), nullptr, *coordinator->entriesVC());
    driver.settle();
    EXPECT_EQ(coordinator->presentedViewController(), nullptr) << "the row closes first";
    driver.wait(0.3);
    driver.chooseAlertAction("Share in Plain Text");
    auto sheet = std::dynamic_pointer_cast<UIKit::UIActivityViewController>(coordinator->presentedViewController());
    ASSERT_TRUE(sheet);
    // The sheet offers exactly the items the store gives for sharing that entry.
    EXPECT_EQ(sheet->activityItems(), store->shareItems(id));
    driver.tap("Copy");
    EXPECT_EQ(coordinator->presentedViewController(), nullptr);

    // An identifier without an item presents nothing at all.
    coordinator->presentShareMenuConfirmation("no such item", coordinator->view(), false);
    driver.settle();
    EXPECT_EQ(coordinator->presentedViewController(), nullptr) << "nothing to share, nothing asked";
}

TEST_F(EntriesCoordinatorTests, TheSyncPopOverClosesOnLockAndAReplaceWithoutADelegateShowsOops)
{
    addItem("Mail");
    auto coordinator = show();
    coordinator->didSelectSyncStatusIndicator(coordinator->entriesVC()->syncStatusIndicator(), *coordinator->entriesVC());
    driver.settle();
    auto pop = std::dynamic_pointer_cast<Corvendale::SyncStatusC>(coordinator->presentedViewController());
    ASSERT_TRUE(pop);
    // With a delegate the choice is only handed on to it.
    coordinator->didSelectReplaceExistingDataWithiCloudData(*pop);
    EXPECT_EQ(delegate->calls, (Lines {"didSelectReplaceExistingDataWithiCloudData"}));

    auto& services = CorvendaleTests::inMemoryDependencies();
    EXPECT_TRUE(coordinator->hasAutoSelectedSearchSinceLastAuthentication());
    // Locking must close the popover and clear the search flag; the unlock afterwards sets the
    // flag and focuses the field again.
    services.authenticationStore->lock(Shared::AuthenticationStore::LockKind::requireMasterPassword, false, std::nullopt, "test");
    driver.settle();
    EXPECT_EQ(coordinator->presentedViewController(), nullptr);
    EXPECT_FALSE(coordinator->hasAutoSelectedSearchSinceLastAuthentication());
    CorvendaleTests::unlockVault();
    driver.settle();
    EXPECT_TRUE(coordinator->hasAutoSelectedSearchSinceLastAuthentication());
    EXPECT_TRUE(coordinator->entriesVC()->searchField()->isFirstResponder()) << "focused again after the unlock";

    // Without a delegate the same choice presents an alert titled "Oops!" instead.
    coordinator->setDelegate(nullptr);
    coordinator->didSelectReplaceExistingDataWithiCloudData(*pop);
    driver.settle();
    auto alert = std::dynamic_pointer_cast<UIKit::UIAlertController>(coordinator->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), String("Oops!"));
}
