/*
 * Tests the authentication store's state machine over a vault fixture. It covers creating the
 * master password and the onboarding steps, locking and unlocking with a password or stubbed Touch
 * ID, and the count of wrong entries with the hold after too many. It also covers changing the
 * password, the restore and reset flows, damaged records, and records carried by an account.
 * Synchronous calls are checked through authenticationState. The asynchronous forms take a
 * completion handler and are pumped with runMainLoopUntil, with events recorded in order to show
 * the main queue turned while a key was derived. TestSupport::advanceClock moves the test clock,
 * so holds and intervals end without waiting.
 */
#include "Tests/Shared/Stores/VaultFixture.hpp"

#include "Tests/Support/Files.hpp"
#include "Tests/Support/MainLoop.hpp"

#include "Shared/Model/Notification.Name.hpp"
#include "Shared/Stores/AuthenticationStoreError.hpp"

#include "Platform/CoreData/CoreDataError.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/UrgentWork.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/LocalAuthentication/LAContext.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace Shared;
using State = AuthenticationState;

namespace {

// Most tests create the vault with this password and unlock with it. The wrong passwords tried are
// near misses or share the word "horse", which the log test searches for.
constexpr const char* masterPassword = "correct horse battery";

class AuthenticationStoreTests : public testing::Test {
protected:
    // Every test starts with no records, no entry attempts and no preferences in the application
    // group.
    void SetUp() override { SharedTests::removeApplicationGroup(); }
    void TearDown() override
    {
        // Clearing the stub authenticator and the log sink keeps one test's Touch ID replies and
        // captured logs from reaching the next.
        LocalAuthentication::LAContext::setAuthenticator(std::nullopt);
        Foundation::Logger::setCaptureSink({});
    }

    // Stubs LAContext as Touch ID. The first reply says the policy can be evaluated, and the
    // second is the evaluation's outcome, set by succeeds.
    static void allowTouchID(bool succeeds)
    {
        LocalAuthentication::LAContext::setAuthenticator(LocalAuthentication::LAContext::Authenticator {
            LocalAuthentication::LABiometryType::touchID,
            [](LocalAuthentication::LAPolicy) { return LocalAuthentication::LAContext::Reply {true, nullptr}; },
            [succeeds](LocalAuthentication::LAPolicy, const Foundation::String&) { return LocalAuthentication::LAContext::Reply {succeeds, nullptr}; },
        });
    }
};

} // namespace

TEST_F(AuthenticationStoreTests, CreatesTheMasterPasswordAndUnlocksOnlyWithIt)
{
    SharedTests::Vault vault(AppExecutionContext::app(nullptr));
    auto& store = *vault.authenticationStore;
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::NoMasterPassword>);
    // A five-character password is refused with AuthenticationStoreError, and the state stays
    // NoMasterPassword.
    EXPECT_THROW(store.createMasterPassword("short"), AuthenticationStoreError);

    int stateChanges = 0;
    // Counts every state notification from here until removeObserver, so the test can check that
    // creating and onboarding post them.
    auto token = vault.notificationCenter->addObserver(AuthenticationStore::authenticationStoreDidUpdateAuthenticationState(), nullptr, nullptr,
                                                       [&](const Foundation::Notification&) { ++stateChanges; });
    store.createMasterPassword(masterPassword);
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::MasterPasswordCreated>);
    EXPECT_TRUE(vault.cryptor->isUnlocked());
    // Creating leaves the state at MasterPasswordCreated until this call moves the vault into the
    // onboarding steps.
    store.finishCreatingMasterPassword();
    // The set-up steps come in order, each ended by its preference.
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::AutoFillOnboarding>);
    vault.preferenceStore->setDidCompleteAutoFillOnboarding(true);
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::AutomaticBackupsOnboarding>);
    vault.preferenceStore->setDidCompleteBackupOnboarding(true);
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::SyncOnboarding>);
    vault.preferenceStore->setDidCompleteSyncOnboarding(true);
    EXPECT_TRUE(store.authenticationState().isAuthenticated());
    // At least four, not exactly: one per onboarding step plus creating, and the store may post
    // more.
    EXPECT_GE(stateChanges, 4);
    vault.notificationCenter->removeObserver(token);

    // Sealed while unlocked and opened after the relock, this data proves the unlock brings back
    // the same key.
    auto sealed = vault.cryptor->seal(Foundation::Data::fromString("item secret"));
    store.lock(AuthenticationStore::LockKind::requireMasterPassword, true, false, "test");
    EXPECT_FALSE(vault.cryptor->isUnlocked());
    ASSERT_EQ(store.authenticationState().index(), State::indexOf<State::Locked>);

    // The wrong password unlocks nothing: the state says so, the attempt is counted, the key stays away.
    store.unlock("correct horse battery!");
    ASSERT_EQ(store.authenticationState().index(), State::indexOf<State::PasswordAuthenticationFailed>);
    EXPECT_FALSE(vault.cryptor->isUnlocked());
    EXPECT_THROW(vault.cryptor->open(sealed), std::exception);
    // A lock with allowBiometry and false turns the failed state back into Locked. The failure
    // count of 1 is kept for the screen until acknowledgeEntryAttempt clears it.
    store.lock(AuthenticationStore::LockKind::allowBiometry, false, false, "AuthenticationCoordinator.transitionIfRequired");
    auto locked = store.authenticationState();
    ASSERT_TRUE(locked.as<State::Locked>());
    EXPECT_EQ(locked.entryAttemptState(), EntryAttemptState::failed(1));
    store.acknowledgeEntryAttempt();
    EXPECT_EQ(store.authenticationState().entryAttemptState(), std::nullopt);

    store.unlock(masterPassword);
    EXPECT_TRUE(store.authenticationState().isAuthenticated());
    EXPECT_EQ(vault.cryptor->open(sealed), Foundation::Data::fromString("item secret"));
}

TEST_F(AuthenticationStoreTests, ManyWrongPasswordsHoldEntryBackUntilTheHoldEnds)
{
    SharedTests::Vault vault;
    auto& store = *vault.authenticationStore;
    store.createMasterPassword(masterPassword);
    store.lock(AuthenticationStore::LockKind::requireMasterPassword, true, false, "test");
    // The loop runs freeAttemptCount minus one times, each wrong entry followed by a lock back to
    // Locked. If the count were 5, four entries here and the fifth below would start the hold.
    for (int attempt = 1; attempt < AuthenticationStore::freeAttemptCount; ++attempt) {
        store.unlock("wrong password");
        store.lock(AuthenticationStore::LockKind::allowBiometry, false, false, "test");
    }
    store.unlock("wrong password");
    auto shown = store.authenticationState();
    ASSERT_EQ(shown.index(), State::indexOf<State::PasswordAuthenticationFailed>);
    // While held back, the attempt state is Disabled, which carries reEnabledAt.
    ASSERT_TRUE(shown.entryAttemptState() && shown.entryAttemptState()->as<EntryAttemptState::Disabled>());
    // While held back even the right password is not tried.
    store.unlock(masterPassword);
    // The right password is not even tried, so the key stays locked.
    EXPECT_FALSE(vault.cryptor->isUnlocked());

    // The rejection stays on screen past the hold: the screen hears that the hold is over without anyone
    // acting, and what it reads then names no time already past.
    int stateChanges = 0;
    auto token = vault.notificationCenter->addObserver(AuthenticationStore::authenticationStoreDidUpdateAuthenticationState(), nullptr, nullptr,
                                                       [&](const Foundation::Notification&) { ++stateChanges; });
    // Moving the clock 31 seconds ends this hold. Exactly one notification comes without any call,
    // so the store must notice the end from the clock on its own.
    TestSupport::advanceClock(31);
    vault.notificationCenter->removeObserver(token);
    EXPECT_EQ(stateChanges, 1);
    auto after = store.authenticationState();
    EXPECT_EQ(after.index(), State::indexOf<State::PasswordAuthenticationFailed>);
    // After the hold, the screen reads a plain failure count equal to freeAttemptCount, not a
    // Disabled state whose time has passed.
    EXPECT_EQ(after.entryAttemptState(), EntryAttemptState::failed(AuthenticationStore::freeAttemptCount));

    store.unlock(masterPassword);
    EXPECT_TRUE(vault.cryptor->isUnlocked());
    EXPECT_EQ(store.authenticationState().entryAttemptState(), std::nullopt);
}

// Every unlock and many locks clear the entry attempts, mostly clear already: the file is written only
// when they change, since an atomic write waits on the main thread for the disk.
TEST_F(AuthenticationStoreTests, TheEntryAttemptsAreWrittenOnlyWhenTheyChange)
{
    SharedTests::Vault vault;
    auto& store = *vault.authenticationStore;
    store.createMasterPassword(masterPassword);
    store.lock(AuthenticationStore::LockKind::requireMasterPassword, true, false, "test");
    store.unlock(masterPassword);
    auto container = Foundation::FileManager::defaultManager()->containerURL(Global::App::appGroupIdentifier());
    // The entry attempts live in their own JSON file beside the records in the app group.
    const auto path = std::filesystem::path(container->path().utf8()) / "Library/Application Support/AuthenticationStore/entryAttempts.json";
    ASSERT_TRUE(std::filesystem::exists(path));
    // A link keeps the file as it is: a write replaces the name's file, and the link tells.
    const auto kept = path.parent_path() / "kept.json";
    auto keep = [&] {
        std::filesystem::remove(kept);
        // The hard link shares the file's inode. An atomic write puts a new inode under the name,
        // so the two paths stop being equivalent and rewritten turns true.
        std::filesystem::create_hard_link(path, kept);
    };
    auto rewritten = [&] { return !std::filesystem::equivalent(path, kept); };
    keep();

    // For each kind, a lock with true followed by a synchronous unlock, then a lock with false
    // followed by an asynchronous unlock. The attempts stay clear throughout, so none of these may
    // write the file.
    for (auto kind : {AuthenticationStore::LockKind::requireMasterPassword, AuthenticationStore::LockKind::allowBiometry}) {
        store.lock(kind, true, false, "test");
        store.unlock(masterPassword);
        ASSERT_TRUE(vault.cryptor->isUnlocked());
        std::optional<Foundation::Result<void>> unlocked;
        store.lock(kind, false, false, "test");
        store.unlock(masterPassword, [&](const Foundation::Result<void>& outcome) { unlocked = outcome; });
        ASSERT_TRUE(SharedTests::runMainLoopUntil([&] { return unlocked.has_value(); }));
        ASSERT_TRUE(vault.cryptor->isUnlocked());
    }
    EXPECT_FALSE(rewritten()) << "clear attempts were written again";

    // A change is written, and so is the clearing after it.
    store.lock(AuthenticationStore::LockKind::requireMasterPassword, false, false, "test");
    // A wrong password changes the attempts, so the file is written.
    store.unlock("wrong password");
    EXPECT_TRUE(rewritten());
    keep();
    // Acknowledging clears the shown attempt and writes that clearing too.
    store.acknowledgeEntryAttempt();
    EXPECT_TRUE(rewritten());
    keep();
    // This lock finds the attempts already clear, so nothing is written.
    store.lock(AuthenticationStore::LockKind::allowBiometry, false, false, "test");
    EXPECT_FALSE(rewritten());
    EXPECT_EQ(store.authenticationState().entryAttemptState(), std::nullopt);
    // This unlock writes even though no attempt was shown, so the file still held something that
    // acknowledging left.
    store.unlock(masterPassword);
    ASSERT_TRUE(vault.cryptor->isUnlocked());
    EXPECT_TRUE(rewritten());
    store.lock(AuthenticationStore::LockKind::allowBiometry, false, false, "test");
    EXPECT_EQ(store.authenticationState().entryAttemptState(), std::nullopt);
    keep();

    // A file that cannot be read as attempts is written over.
    TestSupport::writeText(path, "{damaged");
    keep();
    store.unlock(masterPassword);
    EXPECT_TRUE(rewritten());
    std::filesystem::remove(kept);
}

// While a typed password is tried, right or wrong, reading that can wait gives way: the person waits.
TEST_F(AuthenticationStoreTests, TryingAPasswordIsUrgentWorkUntilItsOutcomeShows)
{
    SharedTests::Vault vault;
    auto& store = *vault.authenticationStore;
    store.createMasterPassword(masterPassword);
    for (const char* password : {"wrong password", masterPassword}) {
        SCOPED_TRACE(password);
        store.lock(AuthenticationStore::LockKind::requireMasterPassword, true, false, "test");
        // Nothing is urgent before the unlock is asked for.
        ASSERT_FALSE(Foundation::UrgentWork::isUnderWay());
        std::optional<Foundation::Result<void>> tried;
        store.unlock(password, [&](const Foundation::Result<void>& outcome) { tried = outcome; });
        // The urgent work begins as soon as the asynchronous unlock is called, before any key is
        // derived.
        EXPECT_TRUE(Foundation::UrgentWork::isUnderWay());
        ASSERT_TRUE(SharedTests::runMainLoopUntil([&] { return tried.has_value(); }));
        // The test waits for the urgent work to end rather than checking once, because the work
        // may end after the outcome has reached the main queue.
        EXPECT_TRUE(TestSupport::waitUntil([] { return !Foundation::UrgentWork::isUnderWay(); }));
    }
    EXPECT_TRUE(vault.cryptor->isUnlocked());
}

// A process that starts during a hold another process set (the extension during the program's) hears
// when it ends, from its clock, as the process that set it does.
TEST_F(AuthenticationStoreTests, AHoldSetElsewhereEndsWhenItsTimeIsUp)
{
    SharedTests::Vault program(AppExecutionContext::app(nullptr));
    program.authenticationStore->createMasterPassword(masterPassword);
    program.authenticationStore->lock(AuthenticationStore::LockKind::requireMasterPassword, true, false, "test");
    // This loop runs freeAttemptCount times, so the last wrong entry starts a hold, and the
    // program's store writes it to the shared file.
    for (int attempt = 0; attempt < AuthenticationStore::freeAttemptCount; ++attempt) {
        program.authenticationStore->unlock("wrong password");
        program.authenticationStore->lock(AuthenticationStore::LockKind::allowBiometry, false, false, "test");
    }
    // The extension starts 10 seconds into the hold.
    TestSupport::advanceClock(10);

    for (bool startsWithEntryReport : {false, true}) {
        // A second vault over the same app group in this process stands for the extension. It
        // reads the hold from the shared file, not from the program's memory.
        SharedTests::Vault extension;
        auto& store = *extension.authenticationStore;
        // One extension starts with a reload named after a caller, the other without one. Both
        // must find the hold.
        if (startsWithEntryReport)
            store.reloadAuthenticationRecords("CredentialProviderVC.prepareCredentialList(for:)");
        auto held = store.authenticationState().entryAttemptState();
        ASSERT_TRUE(held && held->as<EntryAttemptState::Disabled>());
        int stateChanges = 0;
        auto token = extension.notificationCenter->addObserver(AuthenticationStore::authenticationStoreDidUpdateAuthenticationState(), nullptr, nullptr,
                                                               [&](const Foundation::Notification&) { ++stateChanges; });
        auto end = held->as<EntryAttemptState::Disabled>()->reEnabledAt;
        // Advances to one second before reEnabledAt: nothing is posted yet. Two more seconds pass
        // the end, and exactly one notification must follow.
        TestSupport::advanceClock(end.timeIntervalSince(Foundation::Date::now()) - 1);
        EXPECT_EQ(stateChanges, 0) << "a second before the hold ends";
        TestSupport::advanceClock(2);
        EXPECT_EQ(stateChanges, 1);
        extension.notificationCenter->removeObserver(token);
        auto after = store.authenticationState().entryAttemptState();
        EXPECT_TRUE(after && !after->as<EntryAttemptState::Disabled>());
        if (startsWithEntryReport) {
            store.unlock(masterPassword);
            EXPECT_TRUE(extension.cryptor->isUnlocked());
        } else {
            // The next hold, from the program again.
            program.authenticationStore->unlock("wrong password");
            program.authenticationStore->lock(AuthenticationStore::LockKind::allowBiometry, false, false, "test");
            TestSupport::advanceClock(10);
        }
    }
}

// The screens' unlock: the key comes from a worker, and only a password still due is taken.
TEST_F(AuthenticationStoreTests, AnUnlockOffTheMainThreadLetsTheLoopTurnAndTakesOnlyAPasswordStillDue)
{
    SharedTests::Vault vault;
    auto& store = *vault.authenticationStore;
    store.createMasterPassword(masterPassword);
    store.lock(AuthenticationStore::LockKind::requireMasterPassword, true, false, "test");
    std::vector<std::string> events;
    // Each completion is recorded under its name, with " failed" added when the result is a
    // failure.
    auto note = [&events](const char* name) {
        return [&events, name](const Foundation::Result<void>& outcome) { events.push_back(std::string(name) + (outcome.isSuccess() ? "" : " failed")); };
    };
    auto waitFor = [&](std::size_t count) { return SharedTests::runMainLoopUntil([&] { return events.size() >= count; }); };

    // A wrong password: the main queue turns before the outcome arrives, which then shows as usual.
    store.unlock("wrong password", note("wrong"));
    // Queued after the unlock call. "turn" landing before "wrong" shows the key was derived
    // without holding the main queue.
    Foundation::DispatchQueue::main()->async([&events] { events.push_back("turn"); });
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::Locked>) << "nothing decided yet";
    ASSERT_TRUE(waitFor(2));
    EXPECT_EQ(events, (std::vector<std::string> {"turn", "wrong"}));
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::PasswordAuthenticationFailed>);
    EXPECT_EQ(store.authenticationState().entryAttemptState(), EntryAttemptState::failed(1));
    store.lock(AuthenticationStore::LockKind::allowBiometry, false, false, "test");
    store.acknowledgeEntryAttempt();

    // A second Return while the first password is tried tries nothing and counts no attempt.
    events.clear();
    store.unlock(masterPassword, note("first"));
    // The second call is answered at once, before the first one finishes, and counts no attempt,
    // so the order is "second" then "first".
    store.unlock("wrong password", note("second"));
    ASSERT_TRUE(waitFor(2));
    EXPECT_EQ(events, (std::vector<std::string> {"second", "first"}));
    EXPECT_TRUE(store.authenticationState().isAuthenticated());
    EXPECT_EQ(store.authenticationState().entryAttemptState(), std::nullopt);

    // A flow begun while the key was derived keeps the screen; the vault stays locked.
    store.lock(AuthenticationStore::LockKind::requireMasterPassword, true, false, "test");
    events.clear();
    store.unlock(masterPassword, note("before reset"));
    // The reset flow begins while the key is being derived. The first unlock still completes, but
    // the vault stays locked and the reset screen stays.
    store.beginResettingAccount();
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(events, (std::vector<std::string> {"before reset"}));
    EXPECT_FALSE(vault.cryptor->isUnlocked());
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::ResetAccountIntroduction>);
    store.cancelResettingAccount();
    events.clear();
    store.unlock(masterPassword, note("after"));
    ASSERT_TRUE(waitFor(1));
    EXPECT_TRUE(store.authenticationState().isAuthenticated());
}

// A vault's store still checking its pages after an unclean stop; the check ends when told, passing or
// finding damage.
class CheckingRecordSource : public SharedTests::CryptorRecordSource {
public:
    using CryptorRecordSource::CryptorRecordSource;
    // Each call counts as a read of the account's copy of the records, and none is ever found.
    std::optional<Foundation::Data> syncedAuthenticationRecords() const override
    {
        ++reads;
        return std::nullopt;
    }
    // The check stays pending until end is called.
    bool isStoreCheckPending() const override
    {
        std::lock_guard lock(mutex);
        return !ended;
    }
    void awaitStoreCheck() const override
    {
        std::unique_lock lock(mutex);
        // Marks that the unlock's worker now waits, and wakes waitUntilAwaited before blocking on
        // the end of the check.
        awaited = true;
        changed.notify_all();
        changed.wait(lock, [&] { return ended; });
        // A damaged store makes the wait throw CoreData's corrupt-file error, which the unlock
        // must pass on.
        if (damaged)
            throw CoreData::CoreDataError::make(CoreData::CoreDataError::fileReadCorruptFile, "The store is damaged.");
    }
    void end(bool foundDamage)
    {
        std::lock_guard lock(mutex);
        ended = true;
        damaged = foundDamage;
        changed.notify_all();
    }
    // The unlock's worker waits for the check from now on.
    void waitUntilAwaited() const
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return awaited; });
    }

    // Atomic because the unlock's worker reads the records while the test thread checks the count.
    mutable std::atomic<int> reads = 0;

private:
    // The mutex, condition variable and awaited flag are mutable because the const overrides
    // change them.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    mutable bool awaited = false;
    bool ended = false;
    bool damaged = false;
};

// The lock screen shows over a store whose check still runs without reading it; an unlock waits for the
// check and compares the account's copy of the records only then; a store found damaged refuses it with
// its own error and the vault stays locked.
TEST_F(AuthenticationStoreTests, AnUnlockWaitsForTheStoresCheckAndADamagedStoreRefusesIt)
{
    SharedTests::Vault vault;
    vault.authenticationStore->createMasterPassword(masterPassword);
    vault.authenticationStore->lock(AuthenticationStore::LockKind::requireMasterPassword, true, false, "test");
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "sound");
        auto source = std::make_shared<CheckingRecordSource>(vault.cryptor);
        // Built with the extension context over the checking source, while the fixture's cryptor
        // is locked.
        auto store = Foundation::make<AuthenticationStore>(vault.userDefaults, vault.notificationCenter, nullptr, source, vault.preferenceStore, nullptr,
                                                           AppExecutionContext::extension());
        EXPECT_EQ(store->authenticationState().index(), State::indexOf<State::Locked>);
        // Building the store and showing the lock screen must not read the records while the check
        // runs.
        EXPECT_EQ(source->reads.load(), 0) << "the lock screen read the store";

        std::optional<Foundation::Result<void>> outcome;
        store->unlock(masterPassword, [&](const Foundation::Result<void>& result) { outcome = result; });
        // Blocks until the worker waits for the check. Running the main loop to idle then shows
        // that no outcome arrives while the check is pending.
        source->waitUntilAwaited();
        Foundation::RunLoop::main()->runUntilIdle();
        EXPECT_FALSE(outcome.has_value());
        EXPECT_FALSE(vault.cryptor->isUnlocked()) << "the vault opened before the store's check ended";
        EXPECT_EQ(source->reads.load(), 0);

        // Ending the check lets the worker go on, either to compare the account's copy or to fail
        // with the damage.
        source->end(damaged);
        ASSERT_TRUE(SharedTests::runMainLoopUntil([&] { return outcome.has_value(); }));
        if (!damaged) {
            EXPECT_TRUE(outcome->isSuccess());
            EXPECT_TRUE(store->authenticationState().isAuthenticated());
            EXPECT_GE(source->reads.load(), 1) << "the account's copy was never compared";
            // Relocks the shared cryptor so the damaged pass starts from a locked vault.
            store->lock(AuthenticationStore::LockKind::requireMasterPassword, true, false, "test");
            continue;
        }
        ASSERT_TRUE(outcome->isFailure());
        auto error = outcome->failureError();
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->code(), CoreData::CoreDataError::fileReadCorruptFile);
        EXPECT_FALSE(vault.cryptor->isUnlocked());
        EXPECT_FALSE(store->authenticationState().isAuthenticated());
        // The synchronous form refuses it the same way.
        EXPECT_THROW(store->unlock(masterPassword), Foundation::Error);
        EXPECT_FALSE(vault.cryptor->isUnlocked());
    }
}

TEST_F(AuthenticationStoreTests, AVaultMadeElsewhereWhileTheNewKeyIsDerivedIsNeverOverwritten)
{
    auto container = Foundation::FileManager::defaultManager()->containerURL(Global::App::appGroupIdentifier());
    auto path = std::filesystem::path(container->path().utf8()) / "Library/Application Support/AuthenticationStore/authenticationRecords.json";
    std::string madeElsewhere;
    {
        SharedTests::Vault vault;
        vault.authenticationStore->createMasterPassword("made on another machine");
        madeElsewhere = TestSupport::readText(path);
    }
    SharedTests::removeApplicationGroup();

    SharedTests::Vault vault;
    auto& store = *vault.authenticationStore;
    std::optional<Foundation::Result<void>> outcome;
    // The asynchronous create shows SavingMasterPassword while its key is derived.
    store.createMasterPassword(masterPassword, [&](const Foundation::Result<void>& result) { outcome = result; });
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::SavingMasterPassword>);
    // Records from elsewhere appear during the derivation.
    TestSupport::writeText(path, madeElsewhere);
    // Creating fails, leaves those records unchanged, and moves to Locked so that the other
    // password opens the vault.
    ASSERT_TRUE(SharedTests::runMainLoopUntil([&] { return outcome.has_value(); }));
    EXPECT_TRUE(outcome->isFailure()) << "the person hears that the vault exists";
    EXPECT_EQ(TestSupport::readText(path), madeElsewhere);
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::Locked>) << "the saving screen gives way to the vault made elsewhere";
    store.unlock("made on another machine");
    EXPECT_TRUE(vault.cryptor->isUnlocked());
}

TEST_F(AuthenticationStoreTests, CreatingVerifyingAndChangingOffTheMainThreadShowTheSavingAndTakeOnlyWhatIsStillAsked)
{
    SharedTests::Vault vault;
    auto& store = *vault.authenticationStore;
    std::vector<std::string> events;
    auto note = [&events](const char* name) {
        return [&events, name](const Foundation::Result<void>& outcome) { events.push_back(std::string(name) + (outcome.isSuccess() ? "" : " failed")); };
    };
    auto waitFor = [&](std::size_t count) { return SharedTests::runMainLoopUntil([&] { return events.size() >= count; }); };
    auto turn = [&events] { Foundation::DispatchQueue::main()->async([&events] { events.push_back("turn"); }); };

    // Creating: the loop turns while the key is derived; a second Return meanwhile makes no second vault.
    store.createMasterPassword(masterPassword, note("create"));
    // The second Return is answered at once, before the main queue's turn, and makes no second
    // vault: the state ends at MasterPasswordCreated under the first password.
    store.createMasterPassword("another master password", note("again"));
    turn();
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::SavingMasterPassword>) << "nothing decided yet";
    ASSERT_TRUE(waitFor(3));
    EXPECT_EQ(events, (std::vector<std::string> {"again", "turn", "create"}));
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::MasterPasswordCreated>);
    EXPECT_TRUE(vault.cryptor->isUnlocked());
    store.finishCreatingMasterPassword();
    auto sealed = vault.cryptor->seal(Foundation::Data::fromString("still readable"));

    // Verifying before a change: a wrong password counts as an attempt once its key is known.
    events.clear();
    store.beginChangingMasterPassword();
    // The wrong password is counted only when its derived key is compared, after the main queue
    // has turned.
    store.verifyMasterPasswordToChange("not it at all", note("wrong"));
    turn();
    ASSERT_TRUE(waitFor(2));
    EXPECT_EQ(events, (std::vector<std::string> {"turn", "wrong"}));
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::ChangeMasterPasswordEntry>);
    EXPECT_EQ(store.authenticationState().entryAttemptState(), EntryAttemptState::failed(1));
    store.acknowledgeEntryAttempt();

    // A change overtaken by a lock while its key is derived changes nothing.
    events.clear();
    store.verifyMasterPasswordToChange(masterPassword, note("verified"));
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::NewMasterPasswordEntry>);
    // "short" is refused synchronously: its completion has already run when the call returns.
    store.changeMasterPassword("short", note("too short"));
    EXPECT_EQ(events.back(), "too short failed") << "refused before any key is derived";
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::NewMasterPasswordEntry>);
    store.changeMasterPassword("an overtaken passphrase", note("overtaken"));
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::SavingMasterPassword>);
    // The lock arrives while the new key is being derived. The outcome still comes, but the state
    // is Locked and the password is unchanged, so the overtaken passphrase does not unlock.
    store.lock(AuthenticationStore::LockKind::requireMasterPassword, true, false, "test");
    ASSERT_TRUE(waitFor(3));
    EXPECT_EQ(events.back(), "overtaken");
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::Locked>);
    store.unlock("an overtaken passphrase");
    EXPECT_FALSE(vault.cryptor->isUnlocked());
    store.lock(AuthenticationStore::LockKind::requireMasterPassword, true, false, "test");
    store.unlock(masterPassword);
    ASSERT_TRUE(vault.cryptor->isUnlocked());

    // A change carried through: the new password opens what the old one sealed.
    events.clear();
    // A full change: verify the old password, then set the new one. Data sealed before the change
    // still opens under the new password.
    store.beginChangingMasterPassword();
    store.verifyMasterPasswordToChange(masterPassword, note("verified"));
    ASSERT_TRUE(waitFor(1));
    store.changeMasterPassword("a brand new passphrase", note("changed"));
    ASSERT_TRUE(waitFor(2));
    EXPECT_EQ(events, (std::vector<std::string> {"verified", "changed"}));
    EXPECT_TRUE(store.authenticationState().isAuthenticated());
    store.lock(AuthenticationStore::LockKind::requireMasterPassword, true, false, "test");
    store.unlock("a brand new passphrase");
    EXPECT_EQ(vault.cryptor->open(sealed), Foundation::Data::fromString("still readable"));

    // Verifying before a restore moves on to the backup's file once the key is known.
    events.clear();
    store.beginRestoringFromBackup(std::nullopt);
    store.continueRestoringFromBackup();
    // The state stays at the master password entry until the outcome arrives and moves it to
    // ChoosingBackupFile.
    store.verifyMasterPasswordToRestore("a brand new passphrase", note("restore"));
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::RestoreFromBackupMasterPasswordEntry>);
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::ChoosingBackupFile>);
}

TEST_F(AuthenticationStoreTests, BiometryGivesBackOnlyTheKeyOfThisProcess)
{
    allowTouchID(true);
    SharedTests::Vault vault;
    vault.preferenceStore->setAuthMethod(Settings::Auth::Method::touchIDMasterPassword);
    auto& store = *vault.authenticationStore;
    store.createMasterPassword(masterPassword);
    // Touch ID is reported available because the stub answers that the policy can be evaluated.
    EXPECT_EQ(store.availableBiometry(), Biometry::touchID);

    store.lock(AuthenticationStore::LockKind::allowBiometry, true, false, "AppDelegate.handleLockCommand");
    auto locked = store.authenticationState();
    ASSERT_TRUE(locked.as<State::Locked>());
    EXPECT_FALSE(locked.as<State::Locked>()->isBiometryDisabled);
    store.unlockWithAvailableBiometry();
    // The state stays EvaluatingBiometry until the main loop delivers the stub's reply.
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::EvaluatingBiometry>);
    EXPECT_TRUE(SharedTests::runMainLoopUntil([&] { return store.authenticationState().index() != State::indexOf<State::EvaluatingBiometry>; }));
    EXPECT_TRUE(store.authenticationState().isAuthenticated());

    // A lock that requires the master password wipes the kept key: biometry is off until then.
    store.lock(AuthenticationStore::LockKind::requireMasterPassword, true, false, "AppDelegate.handleLockAndRequireMasterPasswordCommand");
    auto requiring = store.authenticationState();
    ASSERT_TRUE(requiring.as<State::Locked>());
    EXPECT_TRUE(requiring.as<State::Locked>()->isBiometryDisabled);
    store.unlockWithAvailableBiometry();
    TestSupport::runMainLoopUntilIdle();
    // The biometry request is ignored because the requireMasterPassword lock disabled it, and the
    // vault stays locked.
    EXPECT_FALSE(vault.cryptor->isUnlocked());

    // A failed evaluation leaves the vault locked.
    store.unlock(masterPassword);
    store.lock(AuthenticationStore::LockKind::allowBiometry, true, false, "test");
    allowTouchID(false);
    store.unlockWithAvailableBiometry();
    EXPECT_TRUE(SharedTests::runMainLoopUntil([&] { return store.authenticationState().index() != State::indexOf<State::EvaluatingBiometry>; }));
    EXPECT_FALSE(vault.cryptor->isUnlocked());
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::Locked>);
}

// After the interval biometry opens nothing until the master password was typed again; "never" sets
// no limit.
TEST_F(AuthenticationStoreTests, BiometryEndsWithTheMasterPasswordInterval)
{
    allowTouchID(true);
    SharedTests::Vault vault;
    vault.preferenceStore->setAuthMethod(Settings::Auth::Method::touchIDMasterPassword);
    vault.preferenceStore->setRequireMasterPasswordInterval(Settings::Auth::RequireMasterPasswordInterval::oneHour);
    auto& store = *vault.authenticationStore;
    store.createMasterPassword(masterPassword);
    auto unlockWithBiometry = [&] {
        store.lock(AuthenticationStore::LockKind::allowBiometry, true, false, "test");
        store.unlockWithAvailableBiometry();
        SharedTests::runMainLoopUntil([&] { return store.authenticationState().index() != State::indexOf<State::EvaluatingBiometry>; });
        return vault.cryptor->isUnlocked();
    };
    // 3590 seconds after the password was typed at creation: ten seconds within the hour, so
    // biometry still unlocks.
    TestSupport::advanceClock(3590);
    EXPECT_TRUE(unlockWithBiometry());
    // Twenty more seconds make 3610 seconds, past the hour, so biometry opens nothing until the
    // password is typed.
    TestSupport::advanceClock(20);
    EXPECT_FALSE(unlockWithBiometry()) << "an hour after the master password";
    store.unlock(masterPassword);
    ASSERT_TRUE(vault.cryptor->isUnlocked());

    vault.preferenceStore->setRequireMasterPasswordInterval(Settings::Auth::RequireMasterPasswordInterval::never);
    // Eight days pass under "never", and biometry still unlocks.
    TestSupport::advanceClock(8 * 24 * 3600);
    EXPECT_TRUE(unlockWithBiometry());
}

TEST_F(AuthenticationStoreTests, ChangingTheMasterPasswordKeepsTheVaultKey)
{
    SharedTests::Vault vault;
    auto& store = *vault.authenticationStore;
    store.createMasterPassword(masterPassword);
    store.finishCreatingMasterPassword();
    auto sealed = vault.cryptor->seal(Foundation::Data::fromString("still readable"));

    store.beginChangingMasterPassword();
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::ChangeMasterPasswordEntry>);
    // A wrong password keeps the change entry screen and records a failed attempt.
    store.verifyMasterPasswordToChange("not it at all");
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::ChangeMasterPasswordEntry>);
    EXPECT_TRUE(store.authenticationState().entryAttemptState().has_value());
    store.verifyMasterPasswordToChange(masterPassword);
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::NewMasterPasswordEntry>);
    store.changeMasterPassword("a brand new passphrase");
    EXPECT_TRUE(store.authenticationState().isAuthenticated());

    store.lock(AuthenticationStore::LockKind::requireMasterPassword, true, false, "test");
    store.unlock(masterPassword);
    EXPECT_FALSE(vault.cryptor->isUnlocked());
    // This lock turns the failed old-password attempt back into Locked before the new password is
    // tried.
    store.lock(AuthenticationStore::LockKind::allowBiometry, true, false, "test");
    store.unlock("a brand new passphrase");
    EXPECT_EQ(vault.cryptor->open(sealed), Foundation::Data::fromString("still readable"));
}

TEST_F(AuthenticationStoreTests, ResetAndRestoreFlowsLeadWhereTheLockScreenExpects)
{
    SharedTests::Vault vault;
    auto& store = *vault.authenticationStore;
    store.createMasterPassword(masterPassword);
    store.finishCreatingMasterPassword();

    store.beginRestoringFromBackup(std::nullopt);
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::RestoreFromBackupIntroduction>);
    EXPECT_TRUE(store.authenticationState().isIncludedInRestoreFromBackupFlow());
    store.continueRestoringFromBackup();
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::RestoreFromBackupMasterPasswordEntry>);
    store.verifyMasterPasswordToRestore(masterPassword);
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::ChoosingBackupFile>);
    auto file = Foundation::URL::fileURLWithPath("/backups/vault.backup");
    store.chooseBackupFile(file);
    // The backup password entry state carries the chosen file, so comparing whole states checks
    // the file too.
    EXPECT_EQ(store.authenticationState(), State(State::BackupPasswordEntry {file}));
    store.beginReadingBackup();
    store.restoreFromBackupDidFail("the backup password is wrong");
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::RestoreFromBackupFailed>);
    // Cancelling a failed restore returns to the unlocked vault.
    store.cancelRestoringFromBackup();
    EXPECT_TRUE(store.authenticationState().isAuthenticated());

    store.beginResettingAccount();
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::ResetAccountIntroduction>);
    store.startResettingAccount();
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::ResetAccountConfirmation>);
    store.confirmResettingAccount();
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::ResettingAccount>);
    store.accountResetDidFail();
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::ResetAccountFailed>);
    store.cancelResettingAccount();
    EXPECT_TRUE(store.authenticationState().isAuthenticated());

    store.beginResettingAccount();
    store.startResettingAccount();
    store.confirmResettingAccount();
    // A reloadRecords lock during ResettingAccount leads to the new master password screen, where
    // creating a password unlocks again.
    store.lock(AuthenticationStore::LockKind::reloadRecords, true, false, "AuthenticationCoordinator.performAccountReset()");
    EXPECT_EQ(store.authenticationState().index(), State::indexOf<State::NewMasterPasswordAfterReset>);
    store.createMasterPassword("the new master password");
    EXPECT_TRUE(vault.cryptor->isUnlocked());
}

TEST_F(AuthenticationStoreTests, DamagedRecordsAreAnErrorStateAndNothingIsOverwritten)
{
    {
        SharedTests::Vault vault;
        vault.authenticationStore->createMasterPassword(masterPassword);
    }
    auto container = Foundation::FileManager::defaultManager()->containerURL(Global::App::appGroupIdentifier());
    auto path = std::filesystem::path(container->path().utf8()) / "Library/Application Support/AuthenticationStore/authenticationRecords.json";
    // Truncating the records to 40 bytes leaves them unreadable. Their damaged size is kept to
    // prove nothing rewrites them.
    std::filesystem::resize_file(path, 40);
    auto damaged = std::filesystem::file_size(path);

    SharedTests::Vault vault;
    auto state = vault.authenticationStore->authenticationState();
    ASSERT_EQ(state.index(), State::indexOf<State::FailedToReadAuthenticationRecords>);
    EXPECT_NE(state.as<State::FailedToReadAuthenticationRecords>()->error, nullptr);
    // Creating a password over damaged records throws rather than replacing them.
    EXPECT_THROW(vault.authenticationStore->createMasterPassword("a second vault"), std::exception);
    std::optional<Foundation::Result<void>> unlocked;
    // The asynchronous unlock reports the damage as a failure instead of leaving the screens
    // waiting.
    vault.authenticationStore->unlock(masterPassword, [&](const Foundation::Result<void>& outcome) { unlocked = outcome; });
    ASSERT_TRUE(SharedTests::runMainLoopUntil([&] { return unlocked.has_value(); }));
    EXPECT_TRUE(unlocked->isFailure()) << "the screens hear of it";
    EXPECT_FALSE(vault.cryptor->isUnlocked());
    EXPECT_EQ(std::filesystem::file_size(path), damaged);
}

TEST_F(AuthenticationStoreTests, RecordsAskingForAnExcessiveKeyDerivationAreDamaged)
{
    {
        SharedTests::Vault vault;
        vault.authenticationStore->createMasterPassword(masterPassword);
    }
    auto container = Foundation::FileManager::defaultManager()->containerURL(Global::App::appGroupIdentifier());
    auto path = std::filesystem::path(container->path().utf8()) / "Library/Application Support/AuthenticationStore/authenticationRecords.json";
    auto text = TestSupport::readText(path);
    // The records store the key derivation's operation count. The search text is 19 characters
    // long, which the replace below overwrites with a limit of 16.
    auto at = text.find("\"operationsLimit\":2");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 19, "\"operationsLimit\":16");
    TestSupport::writeText(path, text);

    // Refused as it is read: no password is tried against it, and no attempt counts against the person.
    SharedTests::Vault vault;
    auto state = vault.authenticationStore->authenticationState();
    ASSERT_EQ(state.index(), State::indexOf<State::FailedToReadAuthenticationRecords>);
    EXPECT_NE(state.as<State::FailedToReadAuthenticationRecords>()->error, nullptr);
    // The store refuses the unlock before any key is derived, so the expensive derivation never
    // runs.
    EXPECT_ANY_THROW(vault.authenticationStore->unlock(masterPassword));
    EXPECT_FALSE(vault.cryptor->isUnlocked());
    EXPECT_EQ(TestSupport::readText(path), text);
}

TEST_F(AuthenticationStoreTests, NoSecretReachesTheLogOrAnErrorText)
{
    std::vector<std::string> records;
    // Captures the unredacted text of each log record, so redaction cannot hide a leak from this
    // test.
    Foundation::Logger::setCaptureSink([&](const Foundation::LogRecord& record) { records.push_back(record.unredactedMessage); });
    SharedTests::Vault vault;
    auto& store = *vault.authenticationStore;
    store.createMasterPassword(masterPassword);
    store.lock(AuthenticationStore::LockKind::requireMasterPassword, true, false, "test");
    // Both the wrong password and the master password contain "horse", so one search catches
    // either.
    store.unlock("horse battery staple wrong");
    store.lock(AuthenticationStore::LockKind::allowBiometry, false, false, "test");
    store.unlock(masterPassword);
    std::vector<std::string> errors;
    try {
        // The call is made outside the change flow, and the description of any Foundation error it
        // throws is searched too.
        store.changeMasterPassword(masterPassword);
    } catch (const Foundation::Error& error) {
        errors.push_back(error.description());
    }
    ASSERT_FALSE(records.empty());
    for (const auto& text : records) {
        EXPECT_EQ(text.find("horse"), std::string::npos) << text;
    }
    for (const auto& text : errors)
        EXPECT_EQ(text.find("horse"), std::string::npos) << text;
    // Nor does the records file hold it.
    auto container = Foundation::FileManager::defaultManager()->containerURL(Global::App::appGroupIdentifier());
    // Every regular file in the app group is searched, including the records and the entry
    // attempts.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(container->path().utf8())) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(TestSupport::readText(entry.path()).find("horse"), std::string::npos) << entry.path();
        }
    }
}

namespace {

// The record store's copy of the records as the account keeps it, in memory.
class AccountRecordSource : public AuthenticationStore::RecordSource {
public:
    // Keeps the account's copy of the records in memory. Setting the copy ignores its date.
    explicit AccountRecordSource(std::shared_ptr<Cryptor> cryptor)
        : m_cryptor(std::move(cryptor))
    {
    }
    std::shared_ptr<Cryptor> cryptor() const override { return m_cryptor; }
    std::optional<Foundation::Data> syncedAuthenticationRecords() const override { return synced; }
    void setSyncedAuthenticationRecords(const Foundation::Data& records, Foundation::Date) override { synced = records; }

    std::optional<Foundation::Data> synced;

private:
    std::shared_ptr<Cryptor> m_cryptor;
};

// Builds a store in the app context over the vault's defaults, notification center and
// preferences, with the given account as its record source.
std::shared_ptr<AuthenticationStore> openLock(const SharedTests::Vault& vault, std::shared_ptr<AccountRecordSource> account)
{
    return Foundation::make<AuthenticationStore>(vault.userDefaults, vault.notificationCenter, nullptr, std::move(account), vault.preferenceStore, nullptr,
                                                 AppExecutionContext::app(nullptr));
}

} // namespace

TEST_F(AuthenticationStoreTests, TheRecordsTravelWithTheAccountAndTheLaterPasswordWins)
{
    SharedTests::Vault vault(AppExecutionContext::app(nullptr));
    auto account = std::make_shared<AccountRecordSource>(vault.cryptor);
    auto lock = openLock(vault, account);
    lock->createMasterPassword(masterPassword);
    // Creating the password pushes the records to the account.
    ASSERT_TRUE(account->synced.has_value());
    auto first = *account->synced;

    // The account dropped them (reset from another device): a relaunch does not bring them back.
    account->synced.reset();
    // A relaunch after the account dropped the records must not push them again.
    lock = openLock(vault, account);
    EXPECT_FALSE(account->synced.has_value());

    // An installation without records takes the account's: it unlocks with that master password.
    SharedTests::removeApplicationGroup();
    SharedTests::Vault here(AppExecutionContext::app(nullptr));
    auto installation = std::make_shared<AccountRecordSource>(here.cryptor);
    installation->synced = first;
    // A fresh installation finds the account's records and opens Locked, not at NoMasterPassword.
    lock = openLock(here, installation);
    EXPECT_EQ(lock->authenticationState().index(), State::indexOf<State::Locked>);

    // Another installation made a vault of its own and set its password later: the account's copy wins
    // when a sync brings it, and the records of this vault stay beside it for whoever needs its items.
    TestSupport::advanceClock(60);
    auto otherAccount = std::make_shared<AccountRecordSource>(here.cryptor);
    // A store writing to another folder, with its own account, creates the other installation's
    // password.
    Foundation::make<AuthenticationStore>(here.userDefaults, here.notificationCenter, nullptr, otherAccount, here.preferenceStore, nullptr,
                                          AppExecutionContext::app(nullptr),
                                          Basalwork::File::Location::raw(Foundation::String(SharedTests::temporaryFolder("elsewhere").string())))
        ->createMasterPassword("another master password");
    here.cryptor->lock();
    installation->synced = otherAccount->synced;
    // The sync's notification makes the lock take up the account's later records.
    here.notificationCenter->post(syncCoordinatorDidUpdateMasterPasswordsOrVaults());
    lock->unlock(masterPassword);
    EXPECT_FALSE(here.cryptor->isUnlocked());
    // The old password failed, so the attempt is acknowledged before the later password is tried.
    lock->acknowledgeEntryAttempt();
    lock->unlock("another master password");
    EXPECT_TRUE(here.cryptor->isUnlocked());
    auto folder = std::filesystem::path(Foundation::FileManager::defaultManager()->containerURL(Global::App::appGroupIdentifier())->path().utf8())
        / "Library/Application Support/AuthenticationStore";
    bool kept = false;
    // The replaced records stay in the folder under a name ending in ".replaced.json".
    for (const auto& file : std::filesystem::directory_iterator(folder))
        kept = kept || file.path().filename().string().ends_with(".replaced.json");
    EXPECT_TRUE(kept);
}
