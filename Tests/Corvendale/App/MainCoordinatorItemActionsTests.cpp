/*
 * Tests the main coordinator's item actions against an in-memory store, using the fixture's
 * helpers to add entries, put the coordinator on screen, change the list's selection and read back
 * the details state. Most tests call a coordinator action such as updateIsTrashed or
 * didSelectEdit, then call settle before checking the stored entries, the list's shown and
 * selected IDs and the details case. The order select, act, settle, check matters, because an
 * action's store change and its follow-up on the list only show after settle. Some tests also
 * observe notification centers to count saves, store updates or sync status changes while an
 * action runs.
 */
#include "Tests/Corvendale/App/MainCoordinatorFixture.hpp"

#include "Corvendale/Screens/Details/EntryDetailsCoordinator.hpp"
#include "Corvendale/Screens/Items/EntrySelectionC.hpp"
#include "Corvendale/Screens/Items/SyncStatusC.hpp"
#include "Corvendale/Screens/Settings/SettingsC.hpp"

#include "Shared/Model/Entry.Filter.hpp"
#include "Shared/Model/Entry.SystemField.hpp"
#include "Shared/Model/Entry.hpp"
#include "Shared/Screens/EntryDetailsVC.hpp"
#include "Shared/Screens/Menu.Source.hpp"

#include "Shared/Model/Settings.Auth.hpp"
#include "Shared/Screens/Menu.Action.hpp"
#include "Shared/Screens/EntryDetailsVC.ConcealState.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/AuthenticationStore.hpp"
#include "Shared/Stores/RecordStoreError.hpp"

#include "Tests/Support/MainLoop.hpp"

#include "Basalwork/Interface/UIView.hpp"

#include "Platform/CoreData/NSManagedObjectContext.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Notification.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/Thread.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/UIKit/UIAlertAction.hpp"
#include "Platform/UIKit/UIAlertController.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UIButton.hpp"
#include "Platform/UIKit/UIPopoverPresentationController.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UIViewController.hpp"

#include <algorithm>

using namespace Corvendale;
using Foundation::String;
using CorvendaleTests::MainCoordinatorFixture;

namespace {

using MainCoordinatorItemActions = MainCoordinatorFixture;

// The details case follows the selection: none gives Empty, one gives Viewing of that entry, and
// two give MultipleSelection with the IDs in the order selected.
TEST_F(MainCoordinatorItemActions, TheListsSelectionDecidesWhatTheDetailsShow)
{
    auto a = add("Alpha");
    auto b = add("Bravo");
    show();
    EXPECT_TRUE(details().is<State::Empty>());

    select({a});
    ASSERT_TRUE(details().is<State::Viewing>());
    EXPECT_EQ(details().entryID(), a);
    EXPECT_TRUE(coordinator->isDisplayingEntry(a));
    EXPECT_FALSE(coordinator->isDisplayingEntry(b));

    select({a, b});
    ASSERT_TRUE(details().is<State::MultipleSelection>()) << "two items, one of them viewed before";
    EXPECT_EQ(details().as<State::MultipleSelection>()->entryIDs, (std::vector<String> {a, b}));

    select({});
    EXPECT_TRUE(details().is<State::Empty>());

    // Multi-select mode is switched on before one item is picked, so the mode, not only the count,
    // chooses MultipleSelection.
    coordinator->entriesVC()->setSelectingMultiple(true, false);
    select({b});
    EXPECT_TRUE(details().is<State::MultipleSelection>()) << "one item while selecting several";
}

// selectionAfterActing is a pure function of the shown IDs and the acted-on IDs, so it is checked
// without the screen.
TEST_F(MainCoordinatorItemActions, TheSelectionAfterActingIsTheNearestItemLeft)
{
    const std::vector<String> shown {"a", "b", "c", "d"};
    // With shown a, b, c, d, acting on b gives c, the nearest item below that remains; acting on b
    // and c skips both and gives d.
    EXPECT_EQ(MainCoordinator::selectionAfterActing(shown, {"b"}), String("c"));
    EXPECT_EQ(MainCoordinator::selectionAfterActing(shown, {"b", "c"}), String("d"));
    EXPECT_EQ(MainCoordinator::selectionAfterActing(shown, {"d"}), String("c")) << "the last one falls back to the one above";
    // Nothing is left below c and d, so the nearest remaining item above, b, is chosen.
    EXPECT_EQ(MainCoordinator::selectionAfterActing(shown, {"c", "d"}), String("b"));
    EXPECT_EQ(MainCoordinator::selectionAfterActing(shown, {"x"}), String("a")) << "an item not shown leaves the first shown";
    // Acting on every shown item, on no item, or with nothing shown all give nullopt, so no
    // selection follows.
    EXPECT_EQ(MainCoordinator::selectionAfterActing(shown, {"a", "b", "c", "d"}), std::nullopt);
    EXPECT_EQ(MainCoordinator::selectionAfterActing(shown, {}), std::nullopt);
    EXPECT_EQ(MainCoordinator::selectionAfterActing({}, {"a"}), std::nullopt);
}

// selectionAfterActingIn reads the IDs from the live list, and each case must give the same answer
// as selectionAfterActing on a copy of the same four shown IDs.
TEST_F(MainCoordinatorItemActions, TheListFindsTheSameSelectionAfterActingWithoutCopyingItsItems)
{
    const std::vector<String> titles {"Alpha", "Bravo", "Charlie", "Delta"};
    for (const auto& title : titles)
        add(title);
    show();
    const auto ids = shown();
    ASSERT_EQ(ids.size(), 4u);
    const auto& list = *coordinator->entriesVC();
    std::vector<std::vector<String>> cases {{ids[1]}, {ids[1], ids[2]}, {ids[3]}, {ids[2], ids[3]}, {"not shown"}, ids, {}};
    // A selection long enough to be looked up a part at a time, with shown items in more than one part.
    std::vector<String> many(9000, String("not shown"));
    // Shown IDs sit at the start, at index 4096 and at the end of the 9000-long selection, with
    // "not shown" everywhere else.
    many.front() = ids[1];
    many[4096] = ids[2];
    many.back() = ids[0];
    cases.push_back(many);
    for (const auto& actedOn : cases)
        EXPECT_EQ(MainCoordinator::selectionAfterActingIn(list, actedOn), MainCoordinator::selectionAfterActing(ids, actedOn)) << actedOn.size();
}

// Each of the five actions must save exactly once, and no save may run on the main thread.
TEST_F(MainCoordinatorItemActions, ItemActionsSaveOffTheMainThread)
{
    auto a = add("Alpha");
    auto b = add("Bravo");
    auto c = add("Charlie");
    show();
    select({b});
    std::vector<bool> savedOnMainThread;
    // The observer is limited to the store's own managed object context, so saves from other
    // contexts are not counted.
    auto observer = Foundation::NotificationCenter::defaultCenter()->addObserver(
        CoreData::NSManagedObjectContext::didSaveObjectsNotification(), store->managedObjectContext(), nullptr,
        [&](const Foundation::Notification&) { savedOnMainThread.push_back(Foundation::Thread::isMainThread()); });
    coordinator->updateIsFavorite(true, {a});
    coordinator->didSelectChangeCategory(Shared::EntryCategory::secureNote, {a}, *coordinator->entriesCoordinator());
    coordinator->updateIsArchived(true, {c});
    coordinator->updateIsTrashed(true, {b});
    // The four queued changes finish before entry b, already in the trash, is permanently deleted.
    settle();
    coordinator->permanentlyDelete({b});
    settle();
    Foundation::NotificationCenter::defaultCenter()->removeObserver(observer);
    EXPECT_TRUE(entry(a)->isFavorite);
    EXPECT_EQ(entry(a)->category, Shared::EntryCategory::secureNote);
    EXPECT_TRUE(entry(c)->isArchived);
    EXPECT_FALSE(entry(b));
    // Five saves: favorite, category, archive, trash and permanent delete.
    EXPECT_EQ(savedOnMainThread.size(), 5u);
    EXPECT_EQ(std::ranges::count(savedOnMainThread, true), 0);
}

// A queued change still finishes after the coordinator is released, and a change the lock stops
// ends with no alert and no stored change.
TEST_F(MainCoordinatorItemActions, AnActionEndsQuietlyWhenTheVaultLockedOrTheCoordinatorWentMeanwhile)
{
    auto a = add("Alpha");
    auto b = add("Bravo");
    show();
    select({a});
    coordinator->updateIsTrashed(true, {a});
    // Replacing the window's root and releasing the coordinator happen after the trash call but
    // before settle, so the change completes with no coordinator left.
    window->setRootViewController(Foundation::make<UIKit::UIViewController>());
    coordinator.reset();
    settle();
    EXPECT_TRUE(entry(a)->isTrashed()) << "the change is made without anyone to see it";

    // show creates a fresh coordinator for the locked half of the test.
    show();
    CorvendaleTests::inMemoryDependencies().authenticationStore->lock(Shared::AuthenticationStore::LockKind::requireMasterPassword, true, false, "test");
    coordinator->updateIsArchived(true, {b});
    settle();
    EXPECT_EQ(coordinator->presentedViewController(), nullptr) << "no alert for a change the lock stopped";
    CorvendaleTests::unlockVault();
    // The vault is unlocked again only so the entry can be read; the archive that the lock stopped
    // is not applied.
    EXPECT_FALSE(entry(b)->isArchived);
}

// After b is trashed from a, b, c the selection moves to c, as selectionAfterActing picks the item
// below.
TEST_F(MainCoordinatorItemActions, TrashingSelectsANeighbourAndTrashingTheLastItemGivesTheListTheFocus)
{
    auto a = add("Alpha");
    auto b = add("Bravo");
    auto c = add("Charlie");
    show();
    select({b});
    coordinator->updateIsTrashed(true, {b});
    settle();
    EXPECT_TRUE(entry(b)->isTrashed());
    EXPECT_EQ(shown(), (std::vector<String> {a, c}));
    EXPECT_EQ(selected(), std::vector<String> {c});
    EXPECT_EQ(details().entryID(), c) << "the details follow the new selection";

    // Trashing every item still shown leaves no selection, and the list takes first responder
    // instead.
    coordinator->updateIsTrashed(true, {a, c});
    settle();
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(selected().empty());
    EXPECT_TRUE(coordinator->entriesVC()->isFirstResponder());

    // Restoring all three brings them back, then archiving a and deleting c in one settle leaves
    // only b, so archived items leave this list as trashed ones do.
    coordinator->updateIsTrashed(false, {a, b, c});
    settle();
    EXPECT_EQ(shown().size(), 3u) << "restored";
    coordinator->updateIsArchived(true, {a});
    coordinator->permanentlyDelete({c});
    settle();
    EXPECT_TRUE(entry(a)->isArchived);
    EXPECT_FALSE(entry(c));
    EXPECT_EQ(shown(), std::vector<String> {b});
}

// A thousand selected items must reach the trash with exactly one records-updated notification
// from the store.
TEST_F(MainCoordinatorItemActions, AThousandSelectedItemsGoToTheTrashInOneChange)
{
    std::vector<Shared::Entry> entries;
    std::vector<String> ids;
    const auto now = Foundation::Date::now();
    // i runs 0 to 999, so the titles go from "Item 1000" to "Item 1999".
    for (int i = 0; i < 1000; ++i) {
        auto item = Shared::Entry::make(Shared::EntryCategory::login, now);
        item.title = String("Item " + std::to_string(1000 + i));
        ids.push_back(item.id);
        entries.push_back(std::move(item));
    }
    // All thousand entries go in with one insertEntries call instead of a thousand add calls.
    store->insertEntries(entries, {});
    show();
    // Multi-select mode must be on for the list to hold all thousand IDs at once.
    coordinator->entriesVC()->setSelectingMultiple(true, false);
    select(ids);
    ASSERT_EQ(selected().size(), 1000u);
    int changes = 0;
    auto observer = CorvendaleTests::inMemoryDependencies().notificationCenter->addObserver(
        Shared::RecordStore::recordStoreDidUpdateRecords(), store, nullptr, [&](const Foundation::Notification&) { ++changes; });
    coordinator->updateIsTrashed(true, ids);
    settle();
    CorvendaleTests::inMemoryDependencies().notificationCenter->removeObserver(observer);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(store->count(Shared::EntryFilter::trash()), 1000);
    EXPECT_TRUE(shown().empty());
}

// With the split view collapsed, selecting an item presents the details coordinator; archiving
// dismisses it first and changes the item once.
TEST_F(MainCoordinatorItemActions, InACollapsedSplitViewTheSheetClosesFirstAndTheActionRunsOnce)
{
    auto a = add("Alpha");
    add("Bravo");
    show();
    coordinator->setIsCollapsed(true);
    settle();
    select({a});
    ASSERT_EQ(coordinator->presentedViewController(), coordinator->entryDetailsCoordinator()) << "the details stand on their own";
    coordinator->updateIsArchived(true, {a});
    settle();
    EXPECT_EQ(coordinator->presentedViewController(), nullptr);
    EXPECT_TRUE(entry(a)->isArchived);
    // Unarchiving must leave the item unarchived after settle, which fails if either call changed
    // the item twice.
    coordinator->updateIsArchived(false, {a});
    settle();
    EXPECT_FALSE(entry(a)->isArchived) << "acted on once each time";
}

// Changing the selection while editing saves the edited title before the details show the next
// item.
TEST_F(MainCoordinatorItemActions, SelectingAnotherItemSavesTheEditsFirst)
{
    auto a = add("Alpha");
    auto b = add("Bravo");
    show();
    select({a});
    coordinator->didSelectEdit(a, *coordinator->entriesCoordinator());
    const auto* editing = details().editingPayload();
    ASSERT_NE(editing, nullptr);
    editing->editingContext->setText("Alpha Two", Shared::EntrySystemField::ID::title, a);
    select({b});
    EXPECT_EQ(entry(a)->title, String("Alpha Two"));
    EXPECT_TRUE(details().is<State::Viewing>());
    EXPECT_EQ(details().entryID(), b);
}

// A new login item opens in Editing with a fresh ID, empty login fields visible and the list's
// selection cleared, and stays unstored until saved.
TEST_F(MainCoordinatorItemActions, ANewLoginItemOpensForEditingAndDuplicatesAreSelected)
{
    auto a = add("Alpha");
    show();
    select({a});
    coordinator->presentNewLoginItem();
    settle();
    const auto* editing = details().as<State::Editing>();
    ASSERT_NE(editing, nullptr);
    EXPECT_NE(editing->entryID, a);
    EXPECT_EQ(editing->emptyLoginFields, Shared::EntryDetailsVCEmptyLoginFieldsVisibility::visible);
    EXPECT_TRUE(selected().empty()) << "the list lets go of its selection";
    EXPECT_FALSE(entry(editing->entryID)) << "nothing is stored before it is saved";

    // The copies are made directly in the store; coordinator->duplicate with true must then select
    // exactly those copies.
    auto copies = store->duplicate({a});
    ASSERT_TRUE(copies.successValue());
    settle();
    coordinator->duplicate(copies, true);
    settle();
    EXPECT_EQ(selected(), *copies.successValue());
}

// shownAlert presents the remove-tags alert; choose taps the action with the given title and waits
// one driver step.
TEST_F(MainCoordinatorItemActions, TagRemovalPassesTheTagsOnAndCancelChangesNothing)
{
    auto a = SharedTests::addEntry(*store, "Alpha", "", [](auto& context, const String& id) {
        context.setText("work, home", Shared::EntrySystemField::ID::tags, id);
    });
    show();
    auto shownAlert = [&] {
        coordinator->presentRemoveTagsFromAllItems(false);
        return std::dynamic_pointer_cast<UIKit::UIAlertController>(coordinator->presentedViewController());
    };
    auto choose = [&](UIKit::UIAlertController& alert, const String& title) {
        for (const auto& action : alert.actions())
            if (action->title() == title)
                alert.choose(action);
        driver.wait(1);
    };
    auto alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    // Cancel leaves both tags in place.
    choose(*alert, "Cancel");
    EXPECT_EQ(entry(a)->tags.size(), 2u);
    alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->textFields().front()->placeholder(), String("i.e. \"Tag1, tag2, tag 3\""));
    // " work ," removes only work: the spaces around the tag and the empty part after the comma
    // are dropped.
    alert->textFields().front()->setText(" work ,");
    choose(*alert, "Remove from All Items");
    EXPECT_EQ(entry(a)->tags, std::vector<String> {"home"});
}

// With no item being edited, the one-time password link opens the entry picker after a delay;
// while an item is edited, the link goes into that item.
TEST_F(MainCoordinatorItemActions, AnOneTimePasswordLinkGoesToTheEditedItemOrToThePicker)
{
    auto a = add("Alpha");
    show();
    auto link = *Foundation::URL::string("otpauth://totp/Example:ada?secret=JBFHX9CSUMMI2IFV&issuer=Example");
    coordinator->openImportableFile(link);
    // The simulated clock moves 0.4 seconds with nothing shown, then 0.2 more shows the picker, so
    // the delay falls between those two times.
    TestSupport::advanceClock(0.4);
    EXPECT_EQ(coordinator->presentedViewController(), nullptr) << "half a second later";
    TestSupport::advanceClock(0.2);
    EXPECT_TRUE(std::dynamic_pointer_cast<EntrySelectionC>(coordinator->presentedViewController()));
    coordinator->entrySelectionCDidCancel();
    settle();
    EXPECT_EQ(coordinator->presentedViewController(), nullptr);

    select({a});
    coordinator->didSelectEdit(a, *coordinator->entriesCoordinator());
    coordinator->openImportableFile(link);
    TestSupport::advanceClock(0.6);
    EXPECT_EQ(coordinator->presentedViewController(), nullptr);
    ASSERT_TRUE(details().isEditingCase());
    // The secret key stored on the edited item is the link's whole string.
    EXPECT_EQ(details().entry()->totpSecretKey, link.absoluteString());
}

// Opening the website of an item that has none opens no URL, and replacing data with iCloud data
// is handed to the delegate once.
TEST_F(MainCoordinatorItemActions, OpeningTheWebsiteOfAnItemWithoutOneDoesNothing)
{
    auto a = add("Alpha");
    show();
    auto application = UIKit::UIApplication::shared();
    auto before = application->openedURLs().size();
    coordinator->didSelectOpenInBrowserAndQuit(a, *coordinator->entriesCoordinator());
    EXPECT_EQ(application->openedURLs().size(), before);
    coordinator->didSelectReplaceExistingDataWithiCloudData(*coordinator->entriesCoordinator());
    EXPECT_EQ(delegate->replaceRequests, 1) << "passed up to the scene";
}

// Each RecordStoreError shows an "Oops!" alert with one action, and only errors marked true start
// a sync and show its status popover when that action is chosen.
TEST_F(MainCoordinatorItemActions, AfterOopsForARecordSyncMayMendTheOKStartsASyncAndShowsItsStatus)
{
    show();
    const auto& services = CorvendaleTests::inMemoryDependencies();
    int syncStatusChanges = 0;
    auto token = services.notificationCenter->addObserver(SyncCoordinator::syncCoordinatorDidUpdateSyncStatus(), nullptr, nullptr,
                                                          [&](const Foundation::Notification&) { ++syncStatusChanges; });
    // Each error, then whether its "OK" syncs: the ones a fetch may bring back or mend.
    using E = Shared::RecordStoreError;
    const std::vector<std::pair<E, bool>> errors {
        {E::entryNotFound("a"), true},   {E::fieldNotFound("a"), false},          {E::attachmentNotFound("a"), true},
        {E::sectionNotFound("a"), false}, {E::vaultNotFound("v"), true},          {E::unsupportedStoreVersion(9), false},
        {E::recordNotFound("r"), true},  {E::multipleRecordsUsingTheSameID("a"), true}, {E::vaultLocked(), false},
        {E::storeNotLoaded(), false},    {E::noChanges(), false},
    };
    for (const auto& [error, syncs] : errors) {
        SCOPED_TRACE(error.description());
        coordinator->handleUnexpectedError(error, "test", false);
        auto alert = std::dynamic_pointer_cast<UIKit::UIAlertController>(coordinator->presentedViewController());
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), std::optional<String>("Oops!"));
        ASSERT_EQ(alert->actions().size(), 1u);
        // The counter is reset after the alert shows, so only status changes caused by choosing
        // the action count.
        syncStatusChanges = 0;
        alert->choose(alert->actions().front());
        driver.wait(1);
        settle();
        EXPECT_EQ(coordinator->presentedViewController(), nullptr);
        const auto& list = coordinator->entriesCoordinator();
        auto pop = std::dynamic_pointer_cast<SyncStatusC>(list->presentedViewController());
        EXPECT_EQ(pop != nullptr, syncs);
        EXPECT_EQ(syncStatusChanges > 0, syncs);
        // The popover must hang from the list's sync status indicator, and it is dismissed so the
        // next error starts with nothing presented.
        if (pop) {
            EXPECT_EQ(pop->popoverPresentationController()->sourceView().get(), list->entriesVC()->syncStatusIndicator().get());
            list->dismiss(false);
            settle();
        }
    }
    services.notificationCenter->removeObserver(token);
}

// The settings button ends typing in the details column and presents settings; list updates reach
// the details only when reported as settled.
TEST_F(MainCoordinatorItemActions, TheListsSettingsButtonEndsTheTypingInEitherColumnAndSettledSelectionsAloneReachTheDetails)
{
    auto a = add("Alpha");
    auto b = add("Bravo");
    show();
    select({a});
    coordinator->didSelectEdit(a, *coordinator->entriesCoordinator());
    ASSERT_TRUE(details().is<State::Editing>());
    // The window is laid out before the title field is selected and the first responder is
    // searched for in it.
    window->layoutIfNeeded();
    coordinator->entryDetailsCoordinator()->entryDetailsVC()->select(Shared::MenuSource::systemField(Shared::EntrySystemField::ID::title), false);
    settle();
    auto typing = std::dynamic_pointer_cast<UIKit::UITextField>(Basalwork::findFirstResponder(*window));
    ASSERT_TRUE(typing) << "the item's title is being typed";
    const auto& list = coordinator->entriesCoordinator();
    // The settings button is pressed on the list column while typing happens in the details
    // column.
    list->didSelectSettings(nullptr, *list->entriesVC());
    settle();
    EXPECT_FALSE(typing->isFirstResponder());
    EXPECT_TRUE(std::dynamic_pointer_cast<SettingsC>(coordinator->presentedViewController()));
    coordinator->dismiss(false);
    settle();

    // A selection the list reports as still growing leaves the details as they are.
    list->didUpdate({b}, false, *list->entriesVC());
    EXPECT_EQ(details().entryID(), a);
    list->didUpdate({b}, true, *list->entriesVC());
    EXPECT_EQ(details().entryID(), b);
}

// A password revealed on one item shows concealed again when the next item is selected.
TEST_F(MainCoordinatorItemActions, APasswordRevealedOnOneItemIsConcealedOnTheNextOneSelected)
{
    CorvendaleTests::inMemoryDependencies().preferenceStore->setConcealing(Shared::Settings::Auth::Concealing::enabled);
    auto a = add("Alpha", "alpha-secret");
    auto b = add("Bravo", "bravo-secret");
    show();
    select({a});
    const auto password = Shared::MenuSource::systemField(Shared::EntrySystemField::ID::password);
    // The conceal ID comes from the password menu source, so the same key is checked on both
    // items.
    const auto id = *password.revealConcealID();
    coordinator->entryDetailsCoordinator()->perform(Shared::MenuAction(Shared::MenuAction::Kind::reveal), password, nullptr);
    ASSERT_TRUE(details().concealState());
    ASSERT_FALSE(details().concealState()->isConcealed(id)) << "revealed on the first item";
    select({b});
    ASSERT_EQ(details().entryID(), b);
    ASSERT_TRUE(details().concealState());
    EXPECT_TRUE(details().concealState()->isConcealed(id)) << "the next item's password shows concealed";
}

// Starting a new item, or picking another item for a link, first saves the edits of the item being
// edited.
TEST_F(MainCoordinatorItemActions, ANewItemOrAnItemPickedForALinkSavesTheEditsOfTheItemBeingEditedFirst)
{
    auto a = add("Alpha");
    auto b = add("Bravo");
    show();
    select({a});
    coordinator->didSelectEdit(a, *coordinator->entriesCoordinator());
    details().editingPayload()->editingContext->setText("Alpha Two", Shared::EntrySystemField::ID::title, a);
    coordinator->presentNewLoginItem();
    settle();
    EXPECT_EQ(entry(a)->title, String("Alpha Two")) << "starting a new item keeps the edit";

    select({b});
    coordinator->didSelectEdit(b, *coordinator->entriesCoordinator());
    details().editingPayload()->editingContext->setText("Bravo Two", Shared::EntrySystemField::ID::title, b);
    auto link = *Foundation::URL::string("otpauth://totp/Example:ada?secret=JBFHX9CSUMMI2IFV&issuer=Example");
    // The picker is presented directly, skipping the delay that openImportableFile waits.
    coordinator->dismissIfPresenting(false);
    coordinator->present(Foundation::make<EntrySelectionC>(link, std::nullopt), false);
    settle();
    // Picking item a for the link saves b's edits and leaves a in the editing state.
    coordinator->entrySelectionC(a, link);
    settle();
    EXPECT_EQ(entry(b)->title, String("Bravo Two")) << "picking another item for the link keeps the edit";
    ASSERT_TRUE(details().isEditingCase());
    EXPECT_EQ(details().entryID(), a);
}

} // namespace
