/*
 * Tests of the whole launched program through its scene, windows, stores and the simulated
 * account. They cover the first launch with its master password and set-up steps, locking after
 * inactivity, the lock commands, files opened while locked, and acting on an item with keys and
 * menus. They also check which commands move the keyboard's focus to the search field, the sync
 * that follows a pushed batch, and clearing the local cache with changes the account has not yet
 * received. The helpers addSyncedItems and trashed sit near the end. Tests that inject failures or
 * set an account undo it before they end.
 */
#include "Tests/Corvendale/App/ProgramFixture.hpp"
#include "Tests/Corvendale/Screens/Items/UnlockedContainer.hpp"

#include "Corvendale/App/AppDelegate.hpp"
#include "Corvendale/App/AuthenticationCoordinator.hpp"
#include "Corvendale/App/InAppNotificationC.hpp"
#include "Corvendale/App/MainCoordinator.hpp"
#include "Corvendale/App/SceneCoordinator.hpp"
#include "Corvendale/App/SceneDelegate.hpp"
#include "Corvendale/Services/SyncCoordinator.hpp"
#include "Shared/Syncwright/SyncStatus.hpp"

#include "Shared/Model/AuthenticationState.hpp"
#include "Shared/Model/Entry.Filter.hpp"
#include "Shared/Model/Entry.SystemField.hpp"
#include "Shared/Model/Settings.Auth.hpp"
#include "Shared/Model/Settings.Items.hpp"
#include "Shared/Screens/AuthenticationV.State.hpp"
#include "Shared/Screens/AuthenticationVC.hpp"
#include "Shared/Screens/EntriesVC.hpp"
#include "Shared/Screens/EntryDetailsVC.State.hpp"
#include "Shared/Screens/UIColor.hpp"
#include "Shared/Stores/AuthenticationStore.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.EditingContext.hpp"
#include "Shared/Stores/RecordStore.hpp"

#include "Corvendale/Screens/Details/EntryDetailsCoordinator.hpp"
#include "Platform/CloudKit/CKContainer.hpp"
#include "Platform/CloudKit/CKDatabase.hpp"
#include "Platform/CloudKit/CKModifyRecordZonesOperation.hpp"
#include "Platform/CloudKit/CKRecordZone.hpp"
#include "Platform/CloudKit/CKSimulation.hpp"
#include "Platform/UIKit/UIKeyModifierFlags.hpp"
#include "Platform/UIKit/UIMenuSystem.hpp"
#include "Platform/UIKit/UITextField.hpp"

#include "Tests/Support/Driver.hpp"
#include "Tests/Support/MainLoop.hpp"

#include "Basalwork/Interface/UserInteractionNotifyingWindow.hpp"

#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UIViewAppearance.hpp"
#include "Platform/UIKit/UIWindow.Level.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"

#include <filesystem>
#include <gtest/gtest.h>

using namespace Corvendale;
using Foundation::make;
using VState = Shared::AuthenticationVState;

namespace {

using CorvendaleTests::Program;

TEST_F(Program, AFirstLaunchCreatesTheMasterPasswordAndReachesTheSplitViewThenLocksAgainAfterTheAutoLockInterval)
{
    // All below reaches the program through this delegate; without it, the test stops here.
    ASSERT_NE(sceneDelegate(), nullptr) << "the manifest names the scene delegate";
    auto coordinator = sceneDelegate()->sceneCoordinator();
    auto mainWindow = sceneDelegate()->window();
    const auto& lockWindow = lockScreen()->authenticationWindow();
    EXPECT_EQ(mainWindow->accessibilityIdentifier(), Foundation::String("mainWindow"));
    EXPECT_EQ(lockWindow->accessibilityIdentifier(), Foundation::String("authenticationWindow"));
    // The window levels are stacked: the lock window at 500 is above the notification window at
    // 490, which is above the main window at normal level.
    EXPECT_EQ(lockWindow->windowLevel().rawValue, 500);
    EXPECT_EQ(coordinator->inAppNotificationC()->inAppNotificationWindow()->windowLevel().rawValue, 490);
    EXPECT_EQ(mainWindow->windowLevel(), UIKit::UIWindow::Level::normal());
    EXPECT_EQ(UIKit::UIViewAppearance::tintColor(), Shared::UIColors::primaryTint()) << "the program's looks, set with the scene";

    // A fresh container starts on Create Master Password and is taken through it; otherwise the
    // existing vault is unlocked.
    if (!store()->authenticationState().isAuthenticated() && screenState() == VState::indexOf<VState::CreateMasterPassword>) {
        EXPECT_TRUE(lockWindow->isKeyWindow()) << "the program starts on the lock screen";
        // type enters the text and its re-entry, takes the primary action and settles; a master
        // password this short is refused and the screen stays put.
        type("short", Foundation::String("short"));
        EXPECT_EQ(screenState(), VState::indexOf<VState::CreateMasterPassword>) << "a master password that is too short is refused";
        type(CorvendaleTests::masterPassword, Foundation::String(CorvendaleTests::masterPassword));
        // The set-up steps: AutoFill, automatic backups, sync.
        for (std::int64_t step : {VState::indexOf<VState::AutoFillOnboarding>, VState::indexOf<VState::AutomaticBackupsOnboarding>,
                                   VState::indexOf<VState::SyncOnboarding>}) {
            // Each set-up step is passed by its primary action with empty text, in this order.
            EXPECT_EQ(screenState(), step);
            type("");
        }
        } else {
        CorvendaleTests::unlockVault();
        settle();
    }
    // On failure, the state's index is printed.
    ASSERT_TRUE(store()->authenticationState().isAuthenticated()) << store()->authenticationState().index();
    EXPECT_TRUE(mainWindow->isKeyWindow());
    // Once unlocked, the lock window stays shown but takes no input, and the main window becomes
    // key.
    EXPECT_FALSE(lockWindow->isHidden()) << "the lock window stays, taking no input";
    EXPECT_FALSE(lockWindow->isUserInteractionEnabled());
    EXPECT_EQ(screenState(), VState::indexOf<VState::Authenticated>);
    EXPECT_NE(mainWindow->rootViewController(), nullptr);

    // Five minutes of inactivity: 300 seconds.
    dependencies().preferenceStore->setAutoLock(Shared::Settings::Auth::AutoLock::fiveMinutes);
    TestSupport::runMainLoopUntilIdle();
    // The interaction starts the inactivity count now: after 299 seconds it is still unlocked, and
    // 2 more make 301, past the 300.
    Basalwork::UserInteractionNotifyingWindow::handleUserInteractionEvent();
    TestSupport::advanceClock(299);
    EXPECT_TRUE(store()->authenticationState().isAuthenticated());
    TestSupport::advanceClock(2);
    EXPECT_FALSE(store()->authenticationState().isAuthenticated()) << "inactivity locks";
    EXPECT_TRUE(lockWindow->isKeyWindow());
    EXPECT_TRUE(lockWindow->isUserInteractionEnabled());
    EXPECT_EQ(screenState(), VState::indexOf<VState::Locked>) << "the locked screen";

    // A wrong password keeps the screen Locked and records the attempt, which must be acknowledged
    // by an empty primary action before the right password is typed.
    type("wrong password");
    EXPECT_FALSE(store()->authenticationState().isAuthenticated());
    EXPECT_EQ(screenState(), VState::indexOf<VState::Locked>);
    EXPECT_TRUE(store()->authenticationState().entryAttemptState().has_value()) << "the attempt is shown";
    type("") /* the rejected attempt acknowledged */;
    type(CorvendaleTests::masterPassword);
    EXPECT_TRUE(store()->authenticationState().isAuthenticated());
    EXPECT_TRUE(mainWindow->isKeyWindow());
}

TEST_F(Program, WithTheAutoLockOffTheMonitorHasNoThresholdAndTheLockCommandsFollowTheState)
{
    // Thresholds by auto-lock index: 0 gives 300 seconds, 4 gives 18000, and 5 gives none.
    EXPECT_EQ(SceneCoordinator::inactivityThreshold(0), std::optional<double>(300));
    EXPECT_EQ(SceneCoordinator::inactivityThreshold(4), std::optional<double>(18000));
    EXPECT_EQ(SceneCoordinator::inactivityThreshold(5), std::nullopt);
    CorvendaleTests::unlockVault();
    settle();
    dependencies().preferenceStore->setAutoLock(Shared::Settings::Auth::AutoLock::never);
    TestSupport::runMainLoopUntilIdle();
    // With no threshold, 100000 seconds of idling leave the vault open.
    TestSupport::advanceClock(100000);
    EXPECT_TRUE(store()->authenticationState().isAuthenticated());

    auto delegate = std::dynamic_pointer_cast<AppDelegate>(UIKit::UIApplication::shared()->delegate());
    ASSERT_NE(delegate, nullptr);
    // The lock command is offered only while the vault is unlocked: once locked, neither lock
    // command can be performed.
    EXPECT_TRUE(delegate->canPerformAction(Foundation::Selector("handleLockCommand"), nullptr));
    delegate->handleLockCommand();
    TestSupport::runMainLoopUntilIdle();
    EXPECT_FALSE(delegate->canPerformAction(Foundation::Selector("handleLockCommand"), nullptr));
    EXPECT_FALSE(delegate->canPerformAction(Foundation::Selector("handleLockAndRequireMasterPasswordCommand"), nullptr));
    TestSupport::advanceClock(1000);
}

TEST_F(Program, AFileOpenedWhileLockedWaitsForTheUnlockAndALaterOneReplacesIt)
{
    CorvendaleTests::unlockVault();
    // Unlocked first so that a vault exists, then locked again, so the URLs below arrive while
    // locked.
    store()->lock(Shared::AuthenticationStore::LockKind::allowBiometry, true, false, "test");
    TestSupport::runMainLoopUntilIdle();
    auto coordinator = sceneDelegate()->sceneCoordinator();
    coordinator->handle(Foundation::URL::fileURLWithPath("/tmp/first.csv"));
    coordinator->handle(Foundation::URL::fileURLWithPath("/tmp/second.csv"));
    // Only the latest URL is held: the second file replaces the first.
    EXPECT_EQ(coordinator->urlToHandleOnAuthentication(), Foundation::URL::fileURLWithPath("/tmp/second.csv"));
    CorvendaleTests::unlockVault();
    settle();
    // The held URL is taken when the vault unlocks.
    EXPECT_EQ(coordinator->urlToHandleOnAuthentication(), std::nullopt);
}

TEST_F(Program, ABackupFileOpenedWhileLockedStartsTheRestoreWhateverTheCaseOfItsExtension)
{
    CorvendaleTests::unlockVault();
    store()->lock(Shared::AuthenticationStore::LockKind::allowBiometry, true, false, "test");
    TestSupport::runMainLoopUntilIdle();
    auto coordinator = sceneDelegate()->sceneCoordinator();
    // Each case of the extension starts the restore at once and holds nothing for the unlock; it
    // is cancelled before the next path is tried.
    for (const char* path : {"/tmp/Vault.corvendalebackup", "/tmp/Vault.CorvendaleBackup", "/tmp/VAULT.CORVENDALEBACKUP"}) {
        SCOPED_TRACE(path);
        coordinator->handle(Foundation::URL::fileURLWithPath(path));
        EXPECT_TRUE(store()->authenticationState().is<Shared::AuthenticationState::RestoreFromBackupIntroduction>())
            << store()->authenticationState().index();
        EXPECT_EQ(coordinator->urlToHandleOnAuthentication(), std::nullopt);
        store()->cancelRestoringFromBackup();
    }
    // A folder of that name is no backup: it waits for the unlock like any other file.
    auto folder = Foundation::URL::fileURLWithPath("/tmp/Vault.corvendalebackup", true);
    coordinator->handle(folder);
    EXPECT_FALSE(store()->authenticationState().is<Shared::AuthenticationState::RestoreFromBackupIntroduction>());
    EXPECT_EQ(coordinator->urlToHandleOnAuthentication(), folder);
}

TEST_F(Program, AnUnlockedWindowAddsALoginSelectsItAndActsOnItThroughItsKeysAndMenus)
{
    // Offline through the whole test: the failure matches any operation.
    CorvendaleTests::prepareUnlockedEmptyContainer();
    settle();
    // Offline: no remote records of other tests come back while this one acts.
    CloudKit::CKSimulation::injectFailure({CloudKit::CKError::Code::networkUnavailable, CloudKit::CKSimulation::Operation::any, std::nullopt, 0, std::nullopt});
    ASSERT_TRUE(store()->authenticationState().isAuthenticated());
    auto main = sceneDelegate()->sceneCoordinator()->mainCoordinator();
    // The size of a desktop window: the list and the details side by side.
    auto mainWindow = sceneDelegate()->window();
    mainWindow->setFrame({0, 0, 1200, 800});
    mainWindow->layoutIfNeeded();
    auto scene = std::dynamic_pointer_cast<UIKit::UIWindowScene>(UIKit::UIApplication::shared()->connectedScenes().back());
    TestSupport::Driver driver(scene);
    const auto& records = dependencies().recordStore;
    // Counted before, so the save below must add exactly one.
    auto before = records->count(Shared::EntryFilter::allItems());

    // A new login from the key command, named in the details and saved from the menu bar.
    driver.press("n", UIKit::UIKeyModifierFlags::command());
    TestSupport::advanceClock(0.1);
    settle();
    const auto& details = main->entryDetailsCoordinator()->state();
    ASSERT_TRUE(details.is<Shared::EntryDetailsVCState::Editing>());
    auto id = *details.entryID();
    // The title is set through the details' editing context, then saved by the menu bar's Save.
    details.editingPayload()->editingContext->setText("Mail", Shared::EntrySystemField::ID::title, id);
    driver.chooseMenuItem({"Item", "Save"});
    settle();
    ASSERT_EQ(records->count(Shared::EntryFilter::allItems()), before + 1);
    EXPECT_EQ(records->entry(id)->title, Foundation::String("Mail"));

    // Selected in the list, the details show it.
    driver.tap(Foundation::String("Mail"));
    settle();
    EXPECT_EQ(main->entriesVC()->selectedEntryIDs(), std::vector<Foundation::String> {id});
    EXPECT_TRUE(main->isDisplayingEntry(id));

    // Favourite by its key equivalent, then through the menu, which now reads "Unfavorite".
    driver.press("f", UIKit::UIKeyModifierFlags::command() | UIKit::UIKeyModifierFlags::shift());
    settle();
    EXPECT_TRUE(records->entry(id)->isFavorite);
    driver.chooseMenuItem({"Item", "Unfavorite"});
    settle();
    EXPECT_FALSE(records->entry(id)->isFavorite);

    // To the trash and back.
    dependencies().preferenceStore->setMoveToTrashConfirmation(Shared::Settings::Items::MoveToTrashConfirmation::disabled);
    driver.chooseMenuItem({"Item", "Move to Trash"});
    settle();
    EXPECT_TRUE(records->entry(id)->isTrashed());
    // After Command-9 the item is tapped by its title again and restored from the menu.
    driver.press("9", UIKit::UIKeyModifierFlags::command());
    settle();
    driver.tap(Foundation::String("Mail"));
    settle();
    driver.chooseMenuItem({"Item", "Restore"});
    settle();
    EXPECT_FALSE(records->entry(id)->isTrashed());
    // Back online, so the account works again for the tests that follow.
    CloudKit::CKSimulation::removeInjectedFailures();
}

TEST_F(Program, EditFindAndItsKeyFocusTheSearchFieldWhereverTheKeyboardsFocusIs)
{
    CorvendaleTests::prepareUnlockedEmptyContainer();
    settle();
    ASSERT_TRUE(store()->authenticationState().isAuthenticated());
    auto main = sceneDelegate()->sceneCoordinator()->mainCoordinator();
    auto mainWindow = sceneDelegate()->window();
    mainWindow->setFrame({0, 0, 1200, 800});
    mainWindow->layoutIfNeeded();
    auto scene = std::dynamic_pointer_cast<UIKit::UIWindowScene>(UIKit::UIApplication::shared()->connectedScenes().back());
    TestSupport::Driver driver(scene);
    auto& core = driver.core();
    const auto& search = main->entriesVC()->searchField();

    // The keyboard's focus on the new-item button: nothing is first responder, and the window's commands
    // still reach the window's coordinator from there.
    ASSERT_TRUE(core.focus(driver.find("EntriesVC.newItem")));
    driver.settle();
    ASSERT_FALSE(mainWindow->firstResponder());
    auto find = driver.menuItem({"Edit", "Find"});
    ASSERT_TRUE(find);
    EXPECT_TRUE(UIKit::UIMenuSystem::isEnabled(*find));
    driver.chooseMenuItem({"Edit", "Find"});
    EXPECT_TRUE(search->isFirstResponder());
    EXPECT_EQ(core.focusedView(), search);

    // Its key, from a focused button again.
    ASSERT_TRUE(core.focus(driver.find("EntriesVC.newItem")));
    driver.settle();
    ASSERT_FALSE(search->isFirstResponder());
    // The press is reported as taken, and the search field becomes first responder again.
    EXPECT_TRUE(core.pressNavigating(Foundation::String("f"), UIKit::UIKeyModifierFlags::command()));
    driver.settle();
    EXPECT_TRUE(search->isFirstResponder());

    // Return presses a focused button rather than what the list does with Return: the new-item menu shows.
    ASSERT_TRUE(core.focus(driver.find("EntriesVC.newItem")));
    // Return on the focused button shows the button's menu.
    EXPECT_TRUE(core.pressNavigating(Foundation::String("Return")));
    driver.settle();
    EXPECT_TRUE(mainWindow->shownMenu());
}

// A batch that appears in the account's container is a push: the running program syncs at once rather
// than at its next activation.
TEST_F(Program, ABatchWrittenToTheAccountsContainerSyncsTheRunningProgram)
{
    CorvendaleTests::unlockVault();
    // Signing in starts the account change's own sync; settle waits for it, so a completed fetch
    // date exists.
    CloudKit::CKSimulation::setAccount(Foundation::String("_localAccount"));
    settle();
    const auto& remote = dependencies().syncCoordinator->cloudKitRemote();
    ASSERT_TRUE(remote->mostRecentCompletedFetchDate().has_value()) << "the account change's own sync";
    const auto before = *remote->mostRecentCompletedFetchDate();
    // A minute passes, so any later fetch gives a different date.
    TestSupport::advanceClock(60);

    // The other installation is this process's own writer here, so its batches are announced too.
    CloudKit::CKSimulation::setDeliversPushesForOwnBatches(true);
    // Creating a zone in the private database is the batch; it waits until the operation finishes.
    auto zone = make<CloudKit::CKRecordZone>(Foundation::String("ElsewhereZone"));
    auto operation = make<CloudKit::CKModifyRecordZonesOperation>(std::vector {zone}, std::nullopt);
    remote->ckContainer()->privateCloudDatabase()->add(operation);
    operation->waitUntilFinished();
    // The push comes from the container's watcher thread.
    TestSupport::waitUntil([&] { return remote->mostRecentCompletedFetchDate() != before; }, TestSupport::realWaitLimit, settle);
    settle();
    // Pushes, account and syncs are reset before the final check, so the check runs on a
    // signed-out program.
    CloudKit::CKSimulation::setDeliversPushesForOwnBatches(false);
    CloudKit::CKSimulation::setAccount(std::nullopt);
    settle();
    // A missing date reads as before, and the check then fails.
    EXPECT_GT(remote->mostRecentCompletedFetchDate().value_or(before), before);
}

} // namespace

namespace {

// Two untitled items, saved and synced.
std::vector<Foundation::String> addSyncedItems()
{
    // Each item gets its own editing context: it is inserted as an untitled login under a fresh
    // UUID and saved. Then one sync runs for both and the test waits until it ends.
    const auto& records = dependencies().recordStore;
    std::vector<Foundation::String> ids;
    for (int i = 0; i < 2; ++i) {
        auto context = records->makeEditingContext();
        ids.push_back(context->insert(Foundation::UUID().uuidString(), records->vaultIDForNewEntries(), Shared::Entry::Category::login, false));
        context->save();
    }
    dependencies().syncCoordinator->sync();
    CorvendaleTests::settleSyncs();
    return ids;
}

// One flag per entry the store gives back, in that order; an id the store no longer has adds
// nothing, so the vector gets shorter.
std::vector<bool> trashed(const std::vector<Foundation::String>& ids)
{
    std::vector<bool> result;
    for (const auto& entry : dependencies().recordStore->entries(ids))
        result.push_back(entry.isTrashed());
    return result;
}

} // namespace

// Items moved to the trash while the sync could not reach the account: clearing the local cache keeps
// that change rather than letting the account's older copies bring the items back, and the sync after
// it pushes the change.
TEST_F(Program, ClearingTheLocalCacheKeepsWhatTheAccountHasNotReceived)
{
    // Signed in and synced first, so the account holds both items before the offline change.
    CorvendaleTests::unlockVault();
    CloudKit::CKSimulation::setAccount(Foundation::String("_localAccount"));
    settle();
    auto ids = addSyncedItems();
    auto main = sceneDelegate()->sceneCoordinator()->mainCoordinator();
    const auto& records = dependencies().recordStore;
    TestSupport::advanceClock(60);

    // Offline, the move to the trash stays local and the sync fails.
    CloudKit::CKSimulation::injectFailure({CloudKit::CKError::Code::networkUnavailable, CloudKit::CKSimulation::Operation::any, std::nullopt, 0, std::nullopt});
    main->updateIsTrashed(true, ids);
    settle();
    ASSERT_TRUE(dependencies().syncCoordinator->syncStatus().is<Syncwright::SyncStatus::Failed>());
    ASSERT_EQ(trashed(ids), (std::vector<bool> {true, true}));
    CloudKit::CKSimulation::removeInjectedFailures();
    // Three minutes pass before the cache is cleared.
    TestSupport::advanceClock(180);

    // The local copy is replaced from the account, yet the sync first pushes the trashing, so both
    // items stay trashed and the status is up to date.
    sceneDelegate()->sceneCoordinator()->didSelectReplaceExistingDataWithiCloudData(*main);
    settle();
    EXPECT_TRUE(dependencies().syncCoordinator->syncStatus().is<Syncwright::SyncStatus::UpToDate>())
        << dependencies().syncCoordinator->syncStatus().description();
    EXPECT_EQ(trashed(ids), (std::vector<bool> {true, true}));

    // The account has the change now: a second clearing, with nothing left to push, finds the same.
    sceneDelegate()->sceneCoordinator()->didSelectReplaceExistingDataWithiCloudData(*main);
    settle();
    EXPECT_EQ(trashed(ids), (std::vector<bool> {true, true}));

    // The records of another account never reach this one: replacing them keeps nothing.
    CloudKit::CKSimulation::injectFailure({CloudKit::CKError::Code::networkUnavailable, CloudKit::CKSimulation::Operation::any, std::nullopt, 0, std::nullopt});
    TestSupport::advanceClock(60);
    main->updateIsTrashed(false, ids);
    settle();
    CloudKit::CKSimulation::removeInjectedFailures();
    // With another account, the pending change is dropped: replacing from that account leaves none
    // of these entries.
    CloudKit::CKSimulation::setAccount(Foundation::String("someoneElse"));
    sceneDelegate()->sceneCoordinator()->didSelectReplaceExistingDataWithiCloudData(*main);
    settle();
    EXPECT_TRUE(records->entries(ids).empty());
    // Signed out again, so no account remains for the tests that follow.
    CloudKit::CKSimulation::setAccount(std::nullopt);
    settle();
}
