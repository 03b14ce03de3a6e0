/*
 * Drives the authentication coordinator's lock screen end to end under Google Test: unlocking,
 * resetting the account locally and remotely, restoring from a backup, failure reports by mail,
 * the biometry menu command, cancel and links, first launch with its set-up screens, a container
 * with an unreadable batch, changing the master password and the debug information command. Most
 * tests call the coordinator's delegate methods directly with the view controller's current state,
 * then settle and read `screenState()` or the store's authentication state. The `LockScreen`
 * fixture starts each test with the vault unlocked and counts reset announcements; its TearDown
 * puts back every process-wide simulation setting a test may change. `FirstLaunch` skips itself
 * unless the process shows the create screen.
 */
#include "Tests/Corvendale/App/ProgramFixture.hpp"

#include "Shared/Metricove/AnalyticsStore.hpp"
#include "Shared/Model/AuthenticationState.hpp"
#include "Shared/Model/Entry.Filter.hpp"
#include "Shared/Model/Entry.hpp"
#include "Shared/Model/Notification.Name.hpp"
#include "Shared/Model/Settings.Auth.hpp"
#include "Shared/Screens/AuthenticationV.hpp"
#include "Shared/Screens/MasterPasswordTipsVC.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.hpp"
#include "Shared/Stores/RecordStoreError.hpp"
#include "Shared/Syncwright/CloudKitRemote.hpp"
#include "Shared/Transfer/BackupStore.hpp"

#include "Tests/Support/Driver.hpp"
#include "Tests/Support/Files.hpp"
#include "Tests/Support/MainLoop.hpp"

#include "Platform/CloudKit/CKContainer.hpp"
#include "Platform/CloudKit/CKSimulation.hpp"
#include "Platform/CloudKit/ServiceState.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/LocalAuthentication/LAContext.hpp"
#include "Platform/UIKit/UIAlertAction.hpp"
#include "Platform/UIKit/UIAlertController.Style.hpp"
#include "Platform/UIKit/UIAlertController.hpp"
#include "Platform/UIKit/UIDocumentPickerViewController.hpp"
#include "Platform/UIKit/UIKeyCommand.hpp"
#include "Platform/UIKit/UIMenuSystem.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UIWindow.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using Corvendale::AuthenticationCoordinator;
using Corvendale::dependencies;
using Foundation::String;
using Shared::AuthenticationState;
using VState = Shared::AuthenticationVState;

namespace {

// The replacement password for the reset and change flows; the tests check that "short" and a
// differing repetition are refused where this one, typed twice, is taken.
constexpr const char* newMasterPassword = "a brand new master password";

// Each test starts unlocked, with an observer counting the coordinator's account-reset
// announcements in `m_resetCount`.
class LockScreen : public CorvendaleTests::Program {
protected:
    void SetUp() override
    {
        Program::SetUp();
        CorvendaleTests::unlockVault();
        settle();
        // The observer is added only after the unlock has settled, so any announcement posted
        // earlier is not counted; tests expect 0 until their own reset.
        m_resets = center()->addObserver(AuthenticationCoordinator::authenticationCoordinatorDidResetAccount(), nullptr, nullptr,
                                         [this](const Foundation::Notification&) { ++m_resetCount; });
    }
    void TearDown() override
    {
        // The observer's block captures `this`, so it is removed before the base TearDown; a later
        // announcement would otherwise write into a destroyed fixture.
        center()->removeObserver(m_resets);
        // Injected CloudKit failures, the simulated account, the biometric authenticator, the auth
        // method and the external URL handler are all process-wide, so each is put back here for
        // the tests that follow.
        CloudKit::CKSimulation::removeInjectedFailures();
        CloudKit::CKSimulation::setAccount(std::nullopt);
        LocalAuthentication::LAContext::setAuthenticator(std::nullopt);
        dependencies().preferenceStore->setAuthMethod(Shared::Settings::Auth::Method::masterPasswordOnly);
        UIKit::UIApplication::setExternalURLHandler({});
        Program::TearDown();
    }

    static const std::shared_ptr<Foundation::NotificationCenter>& center() { return dependencies().notificationCenter; }
    static const std::shared_ptr<Shared::RecordStore>& records() { return dependencies().recordStore; }

    TestSupport::Driver driver()
    {
        // Always the last connected scene, the one the lock screen is taken to be in.
        return TestSupport::Driver(std::dynamic_pointer_cast<UIKit::UIWindowScene>(UIKit::UIApplication::shared()->connectedScenes().back()));
    }

    // Sorted, so comparisons do not depend on the order the record store returns entries in.
    static std::vector<std::string> titles()
    {
        std::vector<std::string> result;
        for (const auto& entry : records()->allEntries())
            result.push_back(entry.title.utf8());
        std::sort(result.begin(), result.end());
        return result;
    }
    static void add(const std::string& title)
    {
        // A login entry with only its title set; tests tell entries apart by title alone.
        auto entry = Shared::Entry::make(Shared::Entry::Category::login, Foundation::Date::now());
        entry.title = String(title);
        records()->insertEntries({entry}, {});
    }
    void lock() const
    {
        // A lock that still allows biometry, unlike the `requireMasterPassword` lock the biometry
        // test uses to switch it off.
        store()->lock(Shared::AuthenticationStore::LockKind::allowBiometry, true, false, "test");
        settle();
    }
    // The primary button in the state the screen shows, with nothing typed.
    void press()
    {
        auto coordinator = lockScreen();
        // The view controller's current state is passed as the state acted on, so the button does
        // what the shown screen offers.
        coordinator->didSelectPrimaryAction(coordinator->authenticationVC()->state(), *coordinator->authenticationVC());
        settle();
    }
    // The lock screen's alert, as the person answers it.
    void chooseAlertAction(const char* title)
    {
        auto alert = std::dynamic_pointer_cast<UIKit::UIAlertController>(lockScreen()->presentedViewController());
        ASSERT_NE(alert, nullptr);
        // Every action with a matching title is chosen; with no match nothing happens and the
        // settle below still runs.
        for (const auto& action : alert->actions())
            if (action->title() == std::optional<String>(title))
                alert->choose(action);
        // The clock moves on one step before settling, letting the chosen action's dismissal
        // complete as `finishPresentation` does in `FirstLaunch`.
        TestSupport::advanceClock(1);
        settle();
    }
    std::optional<std::string> alertTitle() const
    {
        auto alert = std::dynamic_pointer_cast<UIKit::UIAlertController>(lockScreen()->presentedViewController());
        // No alert gives `nullopt`; an alert without a title gives an empty string, so the two
        // cases stay distinct.
        return alert ? alert->title().value_or(String()).utf8() : std::optional<std::string>();
    }
    // The reset and the restore run on other threads: the main loop turns while `running` holds (30
    // seconds at most).
    template <class Predicate>
    static void waitWhile(Predicate running)
    {
        // `waitUntil` takes the inverse of `running` and calls `settle` between checks.
        TestSupport::waitUntil([&] { return !running(); }, TestSupport::realWaitLimit, settle);
    }
    void waitForTheReset()
    {
        // A sync after the reset may hold the screen for its first fetch (20) a moment.
        waitWhile([&] { return (screenState() == VState::indexOf<VState::ResettingAccount> || screenState() == VState::indexOf<VState::WaitingForInitialFetch>) && !lockScreen()->presentedViewController(); });
    }

    // Through the introduction and the confirmation text, to the reset itself.
    void resetAccountOnTheLockScreen()
    {
        lock();
        store()->beginResettingAccount();
        settle();
        // These ASSERTs only return from this helper; the calling test goes on, so it checks the
        // state it needs again.
        ASSERT_EQ(screenState(), VState::indexOf<VState::ResetAccountIntroduction>);
        press();
        ASSERT_EQ(screenState(), VState::indexOf<VState::ResetAccountConfirmation>);
        // The exact confirmation text; the reset test shows that "RESE" and "reset" are not taken.
        type("RESET");
        waitForTheReset();
    }

    std::shared_ptr<Foundation::NSObject> m_resets;
    int m_resetCount = 0;
};

// The unlock finishes after the main loop has turned at least once: a block queued right after
// Return still sees the vault locked, and only the settle completes the unlock.
TEST_F(LockScreen, ReturnKeepsTheMainLoopTurningWhileTheKeyIsDerived)
{
    add("Mail");
    lock();
    auto coordinator = lockScreen();
    // The text reaches the coordinator through its delegate method, not through the field.
    coordinator->didUpdateEntryText(String(CorvendaleTests::masterPassword), *coordinator->authenticationVC());
    coordinator->didSelectPrimaryAction(coordinator->authenticationVC()->state(), *coordinator->authenticationVC());
    EXPECT_FALSE(store()->authenticationState().isAuthenticated()) << "the key is still being derived";
    std::optional<bool> lockedAtTurn;
    Foundation::DispatchQueue::main()->async([&] { lockedAtTurn = !store()->authenticationState().isAuthenticated(); });
    settle();
    EXPECT_EQ(lockedAtTurn, std::optional<bool>(true)) << "the loop turned before the unlock";
    EXPECT_TRUE(store()->authenticationState().isAuthenticated());
    EXPECT_TRUE(lockScreen()->entryText().isEmpty()) << "the field is cleared once the password opened the vault";
    EXPECT_EQ(titles(), std::vector<std::string> {"Mail"});
}

TEST_F(LockScreen, AnAccountResetWithoutAnAccountEndsWithAnEmptyVaultUnderANewMasterPassword)
{
    add("Mail");
    lock();
    store()->beginResettingAccount();
    settle();
    EXPECT_EQ(screenState(), VState::indexOf<VState::ResetAccountIntroduction>);
    press();
    EXPECT_EQ(screenState(), VState::indexOf<VState::ResetAccountConfirmation>);
    // A prefix of the confirmation text: no reset is announced and the text stays in the field.
    type("RESE");
    EXPECT_EQ(screenState(), VState::indexOf<VState::ResetAccountConfirmation>) << "a wrong confirmation text neither resets nor moves on";
    EXPECT_EQ(lockScreen()->entryText(), String("RESE"));
    EXPECT_EQ(m_resetCount, 0);

    type("reset");
    EXPECT_EQ(screenState(), VState::indexOf<VState::ResetAccountConfirmation>) << "the confirmation is the exact text";
    type("RESET");
    // Without a simulated account there is no remote deletion, so the reset runs locally and
    // announces itself once.
    waitForTheReset();
    EXPECT_EQ(m_resetCount, 1) << "the main coordinator hears of the reset";
    EXPECT_EQ(screenState(), VState::indexOf<VState::NewMasterPasswordAfterReset>) << "a new master password";
    const auto& shown = *lockScreen()->authenticationVC()->authenticationV();
    EXPECT_EQ(shown.entryField()->text(), String()) << "the confirmation text stands in the new master password's field";
    EXPECT_EQ(shown.reEntryField()->text(), String());
    // Entry and repetition: "short" twice is refused and the screen stays.
    type("short", String("short"));
    EXPECT_EQ(screenState(), VState::indexOf<VState::NewMasterPasswordAfterReset>);
    type(newMasterPassword, String("another one entirely"));
    EXPECT_EQ(screenState(), VState::indexOf<VState::NewMasterPasswordAfterReset>) << "repetitions that differ are not taken";
    type(newMasterPassword, String(newMasterPassword));
    ASSERT_TRUE(store()->authenticationState().isAuthenticated()) << store()->authenticationState().index();
    // The old entry is gone: the reset left an empty vault, opened by the new password.
    EXPECT_TRUE(titles().empty());
}

TEST_F(LockScreen, ARemoteDeletionThatMeetsNoNetworkAsksForAConnectionAndKeepsTheVault)
{
    add("Mail");
    // With an account and a failure on the zone modification, the remote deletion fails before
    // anything local is touched.
    CloudKit::CKSimulation::setAccount(String("someone"));
    CloudKit::CKSimulation::Failure noNetwork;
    noNetwork.operation = CloudKit::CKSimulation::Operation::modifyRecordZones;
    CloudKit::CKSimulation::injectFailure(noNetwork);
    resetAccountOnTheLockScreen();
    // The wait in `resetAccountOnTheLockScreen` ended on this alert, and nothing was announced.
    EXPECT_EQ(alertTitle(), std::optional<std::string>("Internet Connection Required"));
    EXPECT_EQ(m_resetCount, 0);
    chooseAlertAction("OK");
    EXPECT_EQ(screenState(), VState::indexOf<VState::ResetAccountFailed>) << "the reset failed";
    press();
    EXPECT_EQ(screenState(), VState::indexOf<VState::Locked>) << "back to the locked screen";
    type(CorvendaleTests::masterPassword);
    ASSERT_TRUE(store()->authenticationState().isAuthenticated());
    // The original master password and the entry survive the failed reset.
    EXPECT_EQ(titles(), std::vector<std::string> {"Mail"});
}

// A coordinator whose local reset fails, as a full disk or a damaged store would make it.
class FailingLocalReset : public AuthenticationCoordinator {
protected:
    // The inherited constructors are protected here, and befriending `Foundation::Construct` is
    // what lets `Foundation::make` below build the coordinator.
    friend Foundation::Construct;
    using AuthenticationCoordinator::AuthenticationCoordinator;
    // Every call throws, so a reset with an account gets past the remote deletion and then fails
    // locally.
    void resetLocalRecordsAndSyncState() override { throw Shared::RecordStoreError::vaultNotFound(String("default")); }
};

TEST_F(LockScreen, ALocalResetThatFailsAfterTheRemoteDeletionIsAFailureWithoutSyncOrAnnouncement)
{
    add("Mail");
    CloudKit::CKSimulation::setAccount(String("someone"));
    auto scene = std::dynamic_pointer_cast<UIKit::UIWindowScene>(UIKit::UIApplication::shared()->connectedScenes().back());
    // A coordinator of its own, on two new windows in the current scene, so the failing override
    // is the one `resetAccount` reaches.
    auto coordinator = Foundation::make<FailingLocalReset>(Foundation::make<UIKit::UIWindow>(scene), Foundation::make<UIKit::UIWindow>(scene));
    const auto& remote = dependencies().syncCoordinator->cloudKitRemote();
    // The account change starts a sync of its own: it ends before the reset begins.
    settle();
    // The remote is stopped and its last fetch date kept, so any sync after the reset would show
    // up as a different date.
    remote->stop();
    const auto fetchedBefore = remote->mostRecentCompletedFetchDate();

    std::optional<Foundation::Result<void>> outcome;
    coordinator->resetAccount(AuthenticationCoordinator::ResetResultHandler(Foundation::DispatchQueue::main(),
                                                                           [&](Foundation::Result<void> result) { outcome = result; }));
    TestSupport::waitUntil([&] { return outcome.has_value(); }, TestSupport::realWaitLimit, settle);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->isFailure()) << "a reset that left the old records is no success";
    settle();
    EXPECT_EQ(m_resetCount, 0) << "nothing was reset to announce";
    // The failed local reset started no sync, so the fetch date is unchanged.
    EXPECT_EQ(remote->mostRecentCompletedFetchDate(), fetchedBefore) << "no sync ran";

    // Through the confirmation screen the failure shows and the reset can be tried again.
    lock();
    store()->beginResettingAccount();
    // The store is moved into the reset itself, and the coordinator is given the confirmation
    // state with "RESET" directly, without the screen.
    store()->startResettingAccount();
    coordinator->didSelectPrimaryAction(VState::ResetAccountConfirmation {String("RESET")}, *coordinator->authenticationVC());
    TestSupport::waitUntil([&] { return store()->authenticationState().is<AuthenticationState::ResetAccountFailed>(); }, TestSupport::realWaitLimit,
                           settle);
    EXPECT_TRUE(store()->authenticationState().is<AuthenticationState::ResetAccountFailed>()) << store()->authenticationState().index();
    auto alert = std::dynamic_pointer_cast<UIKit::UIAlertController>(coordinator->presentedViewController());
    ASSERT_NE(alert, nullptr);
    // The local failure shows a general alert, unlike the connection alert of the failed remote
    // deletion.
    EXPECT_EQ(alert->title(), std::optional<String>("Oops!"));
    EXPECT_EQ(m_resetCount, 0);
    // Cancelling the reset returns to the lock, where the master password can be typed.
    store()->cancelResettingAccount();
    type(CorvendaleTests::masterPassword);
    EXPECT_EQ(titles(), std::vector<std::string> {"Mail"}) << "the old records stay";
}

TEST_F(LockScreen, AResetOnAnotherDeviceEmptiesTheVaultAndLocksIt)
{
    add("Mail");
    // The notification a remote reset posts, with the sync coordinator as its object, as if
    // another device had reset the account.
    center()->post(Shared::syncCoordinatorUserDidResetAccountRemotelyNotification(), dependencies().syncCoordinator);
    settle();
    // With the sync state gone, a sync that runs meanwhile holds the screen until it has fetched.
    waitWhile([&] { return screenState() == VState::indexOf<VState::WaitingForInitialFetch>; });
    EXPECT_FALSE(store()->authenticationState().isAuthenticated());
    EXPECT_EQ(screenState(), VState::indexOf<VState::Locked>);
    type(CorvendaleTests::masterPassword);
    ASSERT_TRUE(store()->authenticationState().isAuthenticated());
    // The vault is locked and emptied, yet the unchanged master password still opens it.
    EXPECT_TRUE(titles().empty());
}

TEST_F(LockScreen, ARestoreFromAnotherInstallationsBackupEndsUnlockedWithItsItemsAndAWrongPasswordChangesNothing)
{
    // The other installation: its items and master password, backed up.
    add("From the backup");
    auto folder = std::filesystem::path(std::getenv("TMPDIR")) / "Backups";
    std::filesystem::create_directories(folder);
    dependencies().preferenceStore->setBackupFolder(Foundation::URL::fileURLWithPath(String(folder.string()), true));
    // Choosing the folder may start an automatic backup already.
    const auto& backupStore = dependencies().backupStore;
    auto backingUp = [&] { return backupStore->status().is<Shared::BackupStore::Status::InProgress>(); };
    settle();
    waitWhile(backingUp);
    if (backupStore->backupFiles().empty()) {
        backupStore->performOrCancelBackup();
        waitWhile(backingUp);
    }
    auto backups = dependencies().backupStore->backupFiles();
    ASSERT_EQ(backups.size(), 1u);
    // A backup of a vault whose master password is `CorvendaleTests::masterPassword` and whose one
    // entry is "From the backup".
    const auto backup = backups.front();
    dependencies().preferenceStore->setBackupFolder(std::nullopt);

    // This installation: reset, with its own master password and items.
    resetAccountOnTheLockScreen();
    type(newMasterPassword, String(newMasterPassword));
    ASSERT_TRUE(store()->authenticationState().isAuthenticated());
    add("Only here");
    lock();

    // Walks the restore screens up to the backup's password; its ASSERTs return only from the
    // lambda, so the callers check the resulting state themselves.
    auto chooseBackup = [&](const char* backupPassword) {
        lockScreen()->didSelect(Shared::AuthenticationVLink::restoreFromBackup, *lockScreen()->authenticationVC());
        settle();
        ASSERT_EQ(screenState(), VState::indexOf<VState::RestoreFromBackupIntroduction>);
        press();
        ASSERT_EQ(screenState(), VState::indexOf<VState::RestoreFromBackupMasterPasswordEntry>) << "this vault's master password first";
        // The current vault's master password is asked before any file is chosen.
        type(newMasterPassword);
        ASSERT_EQ(screenState(), VState::indexOf<VState::ChoosingBackupFile>);
        press();
        EXPECT_EQ(screenState(), VState::indexOf<VState::ChoosingBackupFile>) << "no file chosen yet";
        // The file comes through the picker, as the person chooses it.
        lockScreen()->didSelectChooseLocation(*lockScreen()->authenticationVC());
        settle();
        auto picker = std::dynamic_pointer_cast<UIKit::UIDocumentPickerViewController>(lockScreen()->presentedViewController());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->contentTypes().front(), AuthenticationCoordinator::backupDocumentType());
        auto field = driver().find<UIKit::UITextField>(String(UIKit::UIDocumentPickerViewController::pathFieldIdentifier));
        ASSERT_NE(field, nullptr);
        // A path with no file behind it leaves the picker open, with nothing selected.
        field->setText(backup.path() + "-missing");
        picker->open();
        settle();
        EXPECT_EQ(lockScreen()->presentedViewController(), picker) << "no such file: the picker stays";
        field->setText(backup.path());
        picker->open();
        TestSupport::advanceClock(1);
        settle();
        // The chosen file is kept by the coordinator and carried in the shown state.
        EXPECT_EQ(lockScreen()->selectedFileURL(), std::optional<Foundation::URL>(backup));
        EXPECT_EQ(lockScreen()->authenticationVC()->state(), VState(VState::ChoosingBackupFile {backup}));
        press();
        ASSERT_EQ(screenState(), VState::indexOf<VState::BackupPasswordEntry>);
        // Spaces only: the password is not tried and the screen stays.
        type("   ");
        EXPECT_EQ(screenState(), VState::indexOf<VState::BackupPasswordEntry>) << "a blank password is not tried";
        type(backupPassword);
        // The restore runs off the main thread; the loop turns until the screen leaves the
        // restoring state.
        waitWhile([&] { return screenState() == VState::indexOf<VState::RestoringFromBackup>; });
    };

    chooseBackup("not the backup's password");
    ASSERT_EQ(screenState(), VState::indexOf<VState::RestoreFromBackupFailed>) << "the backup does not open";
    // The failure report goes out as a mail draft, and the restore starts again.
    press();
    auto opened = UIKit::UIApplication::shared()->openedURLs();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back().scheme(), "mailto");
    EXPECT_NE(opened.back().absoluteString().utf8().find("subject=Restore%20from%20backup%20error"), std::string::npos);
    EXPECT_EQ(screenState(), VState::indexOf<VState::RestoreFromBackupIntroduction>);
    lockScreen()->didSelectCancel(*lockScreen()->authenticationVC());
    settle();
    type(newMasterPassword);
    ASSERT_TRUE(store()->authenticationState().isAuthenticated());
    // A backup that did not open changes nothing in this vault.
    EXPECT_EQ(titles(), std::vector<std::string> {"Only here"}) << "the vault is as it was";
    lock();

    // The backup's own password opens it, and the replacement is confirmed first.
    chooseBackup(CorvendaleTests::masterPassword);
    ASSERT_EQ(screenState(), VState::indexOf<VState::ReplaceDataWithBackupConfirmation>) << "the backup opens: replace this vault?";
    press();
    // Replacing runs a reset and then the restore, so the wait covers both states.
    waitWhile([&] { return screenState() == VState::indexOf<VState::ResettingAccount> || screenState() == VState::indexOf<VState::RestoringFromBackup>; });
    ASSERT_EQ(screenState(), VState::indexOf<VState::RestoredVaultMasterPasswordEntry>) << "the restored vault's master password";
    type(newMasterPassword);
    // The restored vault carries the backup's master password, so this installation's password is
    // refused.
    EXPECT_FALSE(store()->authenticationState().isAuthenticated()) << "this installation's password no longer opens it";
    // Whether the refusal leaves the entry screen is not fixed here, so the button acknowledges it
    // only when the screen moved.
    if (screenState() != VState::indexOf<VState::RestoredVaultMasterPasswordEntry>)
        press(); // the rejected attempt acknowledged
    type(CorvendaleTests::masterPassword);
    ASSERT_TRUE(store()->authenticationState().isAuthenticated()) << store()->authenticationState().index();
    // Only the backup's entry remains; "Only here" was replaced.
    EXPECT_EQ(titles(), std::vector<std::string> {"From the backup"});
}

TEST_F(LockScreen, AFailureReportWithoutAMailProgramShowsTheNotice)
{
    // A handler that refuses every URL, so no mail program opens the report.
    UIKit::UIApplication::setExternalURLHandler({[](const Foundation::URL&) { return false; }, nullptr});
    lock();
    // The store is put straight into a failed restore, without any backup file.
    store()->beginRestoringFromBackup(std::nullopt);
    store()->restoreFromBackupDidFail(String("The backup is damaged."));
    settle();
    ASSERT_EQ(screenState(), VState::indexOf<VState::RestoreFromBackupFailed>);
    const auto opened = UIKit::UIApplication::shared()->openedURLs().size();
    press();
    EXPECT_EQ(alertTitle(), std::optional<std::string>("Unable to Send Mail"));
    auto alert = std::dynamic_pointer_cast<UIKit::UIAlertController>(lockScreen()->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_NE(alert->message().value_or(String()).utf8().find("Sending failure reports"), std::string::npos);
    // The refused mail URL is not counted among opened URLs.
    EXPECT_EQ(UIKit::UIApplication::shared()->openedURLs().size(), opened);
}

TEST_F(LockScreen, TheBiometryMenuCommandIsOfferedOnlyWhileLockedWithBiometryOnOffer)
{
    dependencies().preferenceStore->setAuthMethod(Shared::Settings::Auth::Method::faceIDMasterPassword);
    // A simulated Face ID that accepts both calls, so a biometric unlock always succeeds.
    LocalAuthentication::LAContext::setAuthenticator(LocalAuthentication::LAContext::Authenticator {
        LocalAuthentication::LABiometryType::faceID,
        [](LocalAuthentication::LAPolicy) { return LocalAuthentication::LAContext::Reply {true, nullptr}; },
        [](LocalAuthentication::LAPolicy, const String&) { return LocalAuthentication::LAContext::Reply {true, nullptr}; },
    });
    // The biometric key comes from an unlock with the master password in this process.
    lock();
    type(CorvendaleTests::masterPassword);
    // The menu is rebuilt so the command is read in the current state.
    UIKit::UIMenuSystem::main()->setNeedsRebuild();
    const std::vector<String> path {"File", "Unlock with Face ID"};
    auto shown = driver().core().menuBarItem(path);
    ASSERT_NE(shown, nullptr);
    // The command exists while unlocked but is disabled.
    EXPECT_FALSE(UIKit::UIMenuSystem::isEnabled(*shown)) << "nothing to unlock";

    lock();
    ASSERT_EQ(screenState(), VState::indexOf<VState::Locked>);
    shown = driver().core().menuBarItem(path);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(UIKit::UIMenuSystem::isEnabled(*shown));
    // Cmd-U triggers the menu command; the unlock finishes off the main thread, hence the wait.
    driver().press("u", UIKit::UIKeyModifierFlags::command());
    TestSupport::waitUntil([&] { return store()->authenticationState().isAuthenticated(); }, TestSupport::realWaitLimit, settle);
    EXPECT_TRUE(store()->authenticationState().isAuthenticated()) << "Cmd-U unlocks with biometry";

    // A lock that requires the master password switches biometry off.
    store()->lock(Shared::AuthenticationStore::LockKind::requireMasterPassword, true, false, "test");
    settle();
    shown = driver().core().menuBarItem(path);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(UIKit::UIMenuSystem::isEnabled(*shown));
    // Disabled after a lock that requires the master password, yet it keeps its title.
    EXPECT_EQ(shown->title(), String("Unlock with Face ID")) << "the title of the build stays";
}

TEST_F(LockScreen, TheCancelButtonLeavesEachFlowAndTheLinksDoWhatTheyName)
{
    lock();
    store()->beginRestoringFromBackup(std::nullopt);
    settle();
    ASSERT_EQ(screenState(), VState::indexOf<VState::RestoreFromBackupIntroduction>);
    // Cancel leaves the restore's introduction for the lock screen.
    lockScreen()->didSelectCancel(*lockScreen()->authenticationVC());
    settle();
    EXPECT_EQ(screenState(), VState::indexOf<VState::Locked>);

    store()->beginResettingAccount();
    settle();
    // The same button leaves the reset's introduction.
    lockScreen()->didSelectCancel(*lockScreen()->authenticationVC());
    settle();
    EXPECT_EQ(screenState(), VState::indexOf<VState::Locked>);

    const auto opened = UIKit::UIApplication::shared()->openedURLs().size();
    lockScreen()->didSelect(Shared::AuthenticationVLink::showPassword, *lockScreen()->authenticationVC());
    settle();
    // Showing the password changes nothing in the state.
    EXPECT_EQ(screenState(), VState::indexOf<VState::Locked>) << "the screen shows the password itself";
    lockScreen()->didSelect(Shared::AuthenticationVLink::website, *lockScreen()->authenticationVC());
    // The website link opens exactly one URL, the site's.
    ASSERT_EQ(UIKit::UIApplication::shared()->openedURLs().size(), opened + 1);
    EXPECT_EQ(UIKit::UIApplication::shared()->openedURLs().back(), Shared::Global::Website::url());

    // An error screen locks again and asks for the master password.
    type("wrong password");
    // A wrong password leaves an attempt state on the store.
    EXPECT_TRUE(store()->authenticationState().entryAttemptState().has_value());
    lockScreen()->didSelect(Shared::AuthenticationVLink::forgotPassword, *lockScreen()->authenticationVC());
    settle();
    // The forgot-password link clears that attempt from the shown state.
    EXPECT_FALSE(lockScreen()->authenticationVC()->state().entryAttemptState().has_value()) << "the attempt is acknowledged";
}

} // namespace

namespace {

// A process whose vault has no master password yet.
class FirstLaunch : public CorvendaleTests::Program {
protected:
    void SetUp() override
    {
        Program::SetUp();
        // Another test in the same process may already have made a master password; then nothing
        // here can be shown, so the test is skipped.
        if (screenState() != VState::indexOf<VState::CreateMasterPassword>)
            GTEST_SKIP() << "the vault of this process has a master password already (" << screenState() << ")";
    }
    // The same primary-button helper as `LockScreen`'s; `FirstLaunch` does not derive from it.
    void press()
    {
        auto coordinator = lockScreen();
        coordinator->didSelectPrimaryAction(coordinator->authenticationVC()->state(), *coordinator->authenticationVC());
        settle();
    }
    std::shared_ptr<UIKit::UIDocumentPickerViewController> picker() const
    {
        return std::dynamic_pointer_cast<UIKit::UIDocumentPickerViewController>(lockScreen()->presentedViewController());
    }
    TestSupport::Driver driver()
    {
        return TestSupport::Driver(std::dynamic_pointer_cast<UIKit::UIWindowScene>(UIKit::UIApplication::shared()->connectedScenes().back()));
    }
    // Advancing the clock before settling lets a presented controller finish appearing or going
    // away.
    void finishPresentation() const
    {
        TestSupport::advanceClock(1);
        settle();
    }
};

// The first sync ended without a fetch (cancelled, failed, signed out): the create screen shows. A sync
// that starts while the person types must leave the screen, and what is typed, where they are.
TEST_F(FirstLaunch, ASyncStartingWhileTheMasterPasswordIsTypedKeepsTheScreenAndTheText)
{
    const auto& sync = dependencies().syncCoordinator;
    // With the remote reset there is no completed fetch, which is the case the create screen shows
    // for.
    sync->cloudKitRemote()->reset();
    ASSERT_FALSE(sync->cloudKitRemote()->mostRecentCompletedFetchDate());
    // Statuses are fed to the sync coordinator directly, and the main loop runs until idle after
    // each.
    auto report = [&](const Syncwright::SyncStatus& status) {
        sync->cloudKitRemoteDidUpdate(status);
        TestSupport::runMainLoopUntilIdle();
    };
    // An idle status without a fetch date brings up the create screen.
    report(Syncwright::SyncStatus::idle(std::nullopt));
    ASSERT_EQ(screenState(), VState::indexOf<VState::CreateMasterPassword>);
    auto coordinator = lockScreen();
    coordinator->didUpdateEntryText(String(CorvendaleTests::masterPassword), *coordinator->authenticationVC());
    // Neither fetching nor pushing takes the screen away from creating.
    for (auto activity : {Syncwright::SyncStatus::Activity::fetching, Syncwright::SyncStatus::Activity::pushing}) {
        report(Syncwright::SyncStatus::syncing(activity));
        EXPECT_EQ(screenState(), VState::indexOf<VState::CreateMasterPassword>);
    }
    report(Syncwright::SyncStatus::upToDate(Foundation::Date::now()));
    const auto* shown = coordinator->authenticationVC()->state().as<VState::CreateMasterPassword>();
    ASSERT_NE(shown, nullptr);
    // The typed text survives the statuses.
    EXPECT_EQ(shown->entryText, String(CorvendaleTests::masterPassword));
    // The text is cleared again before the test ends.
    coordinator->didUpdateEntryText(String(), *coordinator->authenticationVC());
}

// A new installation on an account whose container holds a batch it cannot read: that batch may hold the
// account's master password, and a vault made here would split the account in two. The screen waits
// until the batch is read (or gone), and only then offers to make a master password.
class FirstLaunchOverADamagedContainer : public CorvendaleTests::Program {
protected:
    void beforeLaunch() override
    {
        // The account is set before launch so the first fetch at launch meets the batch.
        CloudKit::CKSimulation::setAccount(String("_localAccount"));
        // The batch lies under the simulated service's root, in the container's folder for this
        // account, named 32 'd's and "-1.batch".
        m_batch = std::filesystem::path(CloudKit::ServiceState::shared().rootFolder()) / dependencies().syncCoordinator->cloudKitRemote()->ckContainer()->containerIdentifier().utf8()
            / "_localAccount" / "Batches" / (std::string(32, 'd') + "-1.batch");
        std::filesystem::create_directories(m_batch.parent_path());
        // A JSON text cut off mid-object, which cannot be parsed.
        TestSupport::writeText(m_batch, "{\"format\":\"CloudKit change batch\",\"version\":2,\"checks");
    }
    void TearDown() override
    {
        // The account is cleared only after the base TearDown, in the reverse order of
        // `beforeLaunch`.
        Program::TearDown();
        CloudKit::CKSimulation::setAccount(std::nullopt);
    }
    std::filesystem::path m_batch;
};

TEST_F(FirstLaunchOverADamagedContainer, WaitsForTheUnreadBatchBeforeOfferingToCreateAMasterPassword)
{
    const auto& sync = dependencies().syncCoordinator;
    // The launch fetch left the batch unread, so the status is Failed and the screen waits instead
    // of creating.
    ASSERT_TRUE(sync->cloudKitRemote()->didLastFetchLeaveBatchesUnread());
    EXPECT_TRUE(sync->syncStatus().is<Syncwright::SyncStatus::Failed>()) << sync->syncStatus().description();
    EXPECT_EQ(screenState(), VState::indexOf<VState::WaitingForInitialFetch>);

    sync->sync();
    settle();
    EXPECT_EQ(screenState(), VState::indexOf<VState::WaitingForInitialFetch>) << "every sync meets the batch again";

    // With the batch gone, the next sync is up to date and the create screen appears.
    std::filesystem::remove(m_batch);
    sync->sync();
    settle();
    EXPECT_TRUE(sync->syncStatus().is<Syncwright::SyncStatus::UpToDate>()) << sync->syncStatus().description();
    EXPECT_EQ(screenState(), VState::indexOf<VState::CreateMasterPassword>);
}

TEST_F(FirstLaunch, OffersTheTipsWhileCreatingAndTheBackupFolderStartsInDocumentsThenInTheChosenOne)
{
    auto coordinator = lockScreen();
    coordinator->didSelectMasterPasswordTips(*coordinator->authenticationVC());
    settle();
    auto tips = std::dynamic_pointer_cast<Shared::MasterPasswordTipsVC>(coordinator->presentedViewController());
    ASSERT_NE(tips, nullptr);
    // Done in the tips closes them, and the create screen stays.
    tips->handleDoneCommand();
    finishPresentation();
    EXPECT_EQ(coordinator->presentedViewController(), nullptr);
    EXPECT_EQ(screenState(), VState::indexOf<VState::CreateMasterPassword>);

    // The tips are offered only while creating; after both fields are typed the set-up screens
    // follow.
    type(CorvendaleTests::masterPassword, String(CorvendaleTests::masterPassword));
    coordinator->didSelectMasterPasswordTips(*coordinator->authenticationVC());
    EXPECT_EQ(coordinator->presentedViewController(), nullptr) << "tips only while creating";
    ASSERT_EQ(screenState(), VState::indexOf<VState::AutoFillOnboarding>) << "set-up: AutoFill";
    press();
    ASSERT_EQ(screenState(), VState::indexOf<VState::AutomaticBackupsOnboarding>) << "set-up: automatic backups";

    auto home = std::filesystem::path(std::getenv("HOME"));
    std::filesystem::create_directories(home / "Documents");
    std::filesystem::create_directories(home / "Backups");
    // A plain file next to the folders, to check that the picker refuses it.
    TestSupport::writeText(home / "a file", "not a folder");
    coordinator->didSelectChooseLocation(*coordinator->authenticationVC());
    settle();
    ASSERT_NE(picker(), nullptr);
    EXPECT_EQ(picker()->contentTypes(), std::vector {UniformTypeIdentifiers::UTType::folder()});
    // With no folder stored, the picker starts in Documents.
    EXPECT_EQ(picker()->directoryURL(), std::optional(Foundation::URL::fileURLWithPath(String((home / "Documents").string()), true)));
    auto field = driver().find<UIKit::UITextField>(String(UIKit::UIDocumentPickerViewController::pathFieldIdentifier));
    ASSERT_NE(field, nullptr);
    field->setText(String((home / "a file").string()));
    picker()->open();
    settle();
    // A file is not taken as a folder, and the picker stays open.
    ASSERT_NE(picker(), nullptr) << "a file is no folder";
    field->setText(String((home / "Backups").string()));
    picker()->open();
    finishPresentation();
    const auto backups = Foundation::URL::fileURLWithPath(String((home / "Backups").string()), true);
    EXPECT_EQ(dependencies().preferenceStore->backupFolder(), std::optional(backups));
    // The chosen folder is stored and shown on the screen.
    EXPECT_EQ(lockScreen()->authenticationVC()->state().locationURL(), std::optional(backups));

    coordinator->didSelectChooseLocation(*coordinator->authenticationVC());
    settle();
    ASSERT_NE(picker(), nullptr);
    // With a folder stored, the picker starts there.
    EXPECT_EQ(picker()->directoryURL(), std::optional(backups)) << "the stored folder first";
    picker()->cancel();
    finishPresentation();
    EXPECT_EQ(dependencies().preferenceStore->backupFolder(), std::optional(backups)) << "a cancelled picker changes nothing";

    // Clearing the location removes the stored folder, and set-up goes on without backups.
    coordinator->didSelectClearLocation(*coordinator->authenticationVC());
    settle();
    EXPECT_EQ(dependencies().preferenceStore->backupFolder(), std::nullopt);
    press();
    ASSERT_EQ(screenState(), VState::indexOf<VState::SyncOnboarding>) << "set-up: sync";
    press();
    // The last set-up screen's button ends in the unlocked vault.
    EXPECT_TRUE(store()->authenticationState().isAuthenticated());
}

} // namespace

namespace {

// A `LockScreen`, so it starts unlocked; the empty body only names the suite.
class ChangingTheMasterPassword : public LockScreen {};

TEST_F(ChangingTheMasterPassword, TakesTheCurrentOneThenTheNewOneTwiceAndCancelsBackToTheVault)
{
    store()->beginChangingMasterPassword();
    settle();
    ASSERT_EQ(screenState(), VState::indexOf<VState::ChangeMasterPasswordEntry>);
    // The authentication window becomes the key window while the change is shown.
    EXPECT_TRUE(lockScreen()->authenticationWindow()->isKeyWindow());
    type("not the master password");
    EXPECT_EQ(screenState(), VState::indexOf<VState::ChangeMasterPasswordEntry>);
    ASSERT_TRUE(lockScreen()->authenticationVC()->state().entryAttemptState().has_value());
    // The primary button acknowledges the refused attempt before the next entry.
    press();
    EXPECT_FALSE(lockScreen()->authenticationVC()->state().entryAttemptState().has_value()) << "the attempt is acknowledged";
    type(CorvendaleTests::masterPassword);
    ASSERT_EQ(screenState(), VState::indexOf<VState::NewMasterPasswordEntry>);
    EXPECT_TRUE(lockScreen()->entryText().isEmpty()) << "the texts are cleared";
    // A differing repetition is refused; both texts stay as typed.
    type(newMasterPassword, String("something else entirely"));
    EXPECT_EQ(screenState(), VState::indexOf<VState::NewMasterPasswordEntry>) << "repetitions that differ are not taken";
    EXPECT_EQ(lockScreen()->reEntryText(), String("something else entirely"));
    // Cancel during the change returns to the unlocked vault with the old password in place.
    lockScreen()->didSelectCancel(*lockScreen()->authenticationVC());
    settle();
    EXPECT_TRUE(store()->authenticationState().isAuthenticated()) << "cancelled: back to the vault";

    store()->beginChangingMasterPassword();
    settle();
    type(CorvendaleTests::masterPassword);
    type(newMasterPassword, String(newMasterPassword));
    ASSERT_TRUE(store()->authenticationState().isAuthenticated());
    lock();
    type(CorvendaleTests::masterPassword);
    EXPECT_FALSE(store()->authenticationState().isAuthenticated()) << "the old one no longer opens the vault";
    // Acknowledges the old password's refusal, so the new one can be typed.
    press();
    type(newMasterPassword);
    EXPECT_TRUE(store()->authenticationState().isAuthenticated());
}

TEST_F(ChangingTheMasterPassword, EachKeyIsDerivedWhileTheMainLoopTurnsAndTheNewOneShowsAsSaving)
{
    store()->beginChangingMasterPassword();
    settle();
    // Return, and the screen the main loop shows at its next turn.
    auto returnWith = [&](const char* entry, bool repeated) {
        auto coordinator = lockScreen();
        coordinator->didUpdateEntryText(String(entry), *coordinator->authenticationVC());
        if (repeated)
            coordinator->didUpdateReEntryText(String(entry), *coordinator->authenticationVC());
        coordinator->didSelectPrimaryAction(coordinator->authenticationVC()->state(), *coordinator->authenticationVC());
        std::optional<std::int64_t> shownAtTurn;
        Foundation::DispatchQueue::main()->async([&] { shownAtTurn = screenState(); });
        settle();
        return shownAtTurn;
    };
    // The current password is still being checked at that turn, so the entry screen still shows.
    EXPECT_EQ(returnWith(CorvendaleTests::masterPassword, false), VState::indexOf<VState::ChangeMasterPasswordEntry>);
    ASSERT_EQ(screenState(), VState::indexOf<VState::NewMasterPasswordEntry>);
    EXPECT_TRUE(lockScreen()->entryText().isEmpty());
    // The new password shows the saving screen until its key is derived and saved.
    EXPECT_EQ(returnWith(newMasterPassword, true), VState::indexOf<VState::SavingMasterPassword>) << "the screen says what it waits for";
    EXPECT_TRUE(store()->authenticationState().isAuthenticated());
    lock();
    type(newMasterPassword);
    EXPECT_TRUE(store()->authenticationState().isAuthenticated()) << "the new password opens the vault";
}

} // namespace

namespace {

TEST_F(LockScreen, WhileLockedTheDebugInformationCommandOffersTheAnalyticsIdentifierByMail)
{
    lock();
    UIKit::UIMenuSystem::main()->setNeedsRebuild();
    // The menu command works while locked; the lock screen presents the sheet.
    driver().chooseMenuItem({"Help", "Advanced", "Send Debug Information"});
    auto sheet = std::dynamic_pointer_cast<UIKit::UIAlertController>(lockScreen()->presentedViewController());
    ASSERT_NE(sheet, nullptr) << "the lock screen answers while locked";
    EXPECT_EQ(sheet->title(), std::optional<String>("Send Debug Information"));
    EXPECT_EQ(sheet->preferredStyle(), UIKit::UIAlertController::Style::actionSheet);
    chooseAlertAction("Analytics ID Only");
    auto opened = UIKit::UIApplication::shared()->openedURLs();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back().scheme(), "mailto");
    // The mail URL carries the analytics identifier's UUID string.
    EXPECT_NE(opened.back().absoluteString().utf8().find(dependencies().analyticsStore->analyticsIdentifier().uuidString().utf8()),
              std::string::npos);
}

} // namespace

namespace {

TEST_F(LockScreen, TypingTheMasterPasswordAndReturnUnlocksAsAPersonDoes)
{
    lock();
    auto hands = driver();
    // The driver types into the real field, keystroke by keystroke.
    hands.type(CorvendaleTests::masterPassword);
    EXPECT_EQ(lockScreen()->entryText(), String(CorvendaleTests::masterPassword)) << "every keystroke reaches the coordinator";
    EXPECT_EQ(lockScreen()->authenticationVC()->state().entryText(), std::optional<String>(CorvendaleTests::masterPassword));
    // Return reaches the coordinator's primary action through the field, as a tap on the button
    // would.
    hands.press("Return");
    settle();
    EXPECT_TRUE(store()->authenticationState().isAuthenticated());
    EXPECT_TRUE(lockScreen()->entryText().isEmpty()) << "the typed password is not kept";
}

} // namespace
