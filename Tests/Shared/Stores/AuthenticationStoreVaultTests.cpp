/*
 * Builds an AuthenticationStore in the extension context over a real record store and checks what
 * each failure leaves behind. SetUp creates a vault, opens the store, creates and finishes the
 * master password, marks onboarding done and adds two entries. The helpers relock and unlock, read
 * both entries back, and check the state after a change that failed. FileSizeLimit makes writes
 * fail as on a full disk. A child process writes to the store and exits without closing it,
 * leaving its log as an unclean stop would.
 */
#include "Tests/Shared/Stores/RecordStoreFixture.hpp"

#include "Tests/Support/ChildProcess.hpp"
#include "Tests/Support/Files.hpp"
#include "Tests/Support/MainLoop.hpp"

#include "Shared/Stores/AuthenticationStore.hpp"

#include "Platform/CoreData/CoreDataError.hpp"
#include "Platform/CoreData/SQLiteStore.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/LocalAuthentication/LAContext.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <sqlite3.h>
#include <sys/resource.h>

using namespace Shared;
using State = AuthenticationState;
using Lock = AuthenticationStore::LockKind;

namespace {

// masterPassword is the password SetUp creates; newPassword is the one every change tries to set.
constexpr const char* masterPassword = "correct horse battery";
constexpr const char* newPassword = "a brand new passphrase";

// While it lives, no file of the process grows past `bytes`: a write beyond fails as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default SIGXFSZ ends the process when a write passes RLIMIT_FSIZE. Ignoring it makes
        // the write fail with an error, which the code under test then sees. The old handler is
        // kept for the destructor.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        // The whole old limit is saved so the destructor can put back both values. Only the soft
        // limit is lowered.
        getrlimit(RLIMIT_FSIZE, &m_limit);
        rlimit limited = m_limit;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        // The limit is restored before the handler. If the order were reversed, a write in between
        // could still pass the cap with the default handler in place and end the process.
        setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_handler);
    }
    // Copying is deleted so only one object puts back the saved limit and handler.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_limit {};
    void (*m_handler)(int) = nullptr;
};

// Writes into the store through SQLite and stops without closing it, leaving its log, as a process
// killed mid-save does.
const bool stopsUncleanly = TestSupport::ChildProcess::define("stopAfterAWriteToTheStore", [](TestSupport::ProcessLine&, const std::vector<std::string>& arguments) {
    sqlite3* database = nullptr;
    // The first argument is the store file's path, given by the parent test.
    sqlite3_open(arguments.at(0).c_str(), &database);
    // Creating and then dropping a scratch table is a real write that leaves the schema as it was.
    // The parent later checks that the -wal file is not empty.
    int result = sqlite3_exec(database, "CREATE TABLE \"_scratch\" (\"x\"); DROP TABLE \"_scratch\"", nullptr, nullptr, nullptr);
    ::_exit(result == SQLITE_OK ? 0 : 1);
    return 1;
});

// The lock over the record store of one process, as the program builds them, with a vault of items.
class AuthenticationStoreVaultTests : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from an empty application group, so no preferences or store are left
        // over from an earlier test.
        SharedTests::removeApplicationGroup();
        // Log records go to a sink that drops them; TearDown removes the sink.
        Foundation::Logger::setCaptureSink([](const Foundation::LogRecord&) {});
        vault = std::make_unique<SharedTests::Vault>();
        records = SharedTests::openRecordStore(*vault, SharedTests::productionStoreType(), 0);
        // The lock shares the vault's defaults, notification center and preference store with the
        // record store it guards.
        lock = Foundation::make<AuthenticationStore>(vault->userDefaults, vault->notificationCenter, nullptr, records, vault->preferenceStore, nullptr,
                                                     AppExecutionContext::extension());
        // Creating and then finishing the master password must come in this order. Only after both
        // does the state read as authenticated, which the assert below requires.
        lock->createMasterPassword(masterPassword);
        lock->finishCreatingMasterPassword();
        vault->preferenceStore->setDidCompleteAutoFillOnboarding(true);
        vault->preferenceStore->setDidCompleteBackupOnboarding(true);
        vault->preferenceStore->setDidCompleteSyncOnboarding(true);
        ASSERT_TRUE(lock->authenticationState().isAuthenticated());
        // bank and mail hold the entry IDs that everyItemReadable looks up later.
        bank = SharedTests::addEntry(*records, "Bank", "hunter2");
        mail = SharedTests::addEntry(*records, "Mail", "swordfish");
    }
    void TearDown() override
    {
        LocalAuthentication::LAContext::setAuthenticator(std::nullopt);
        Foundation::Logger::setCaptureSink({});
    }

    void relock() { lock->lock(Lock::requireMasterPassword, true, false, "test"); }
    // Relocks first, so the result depends on this password alone. Afterwards the lock is either
    // authenticated or in a failed state.
    bool opensWith(const char* password)
    {
        relock();
        lock->unlock(password);
        return lock->authenticationState().isAuthenticated();
    }
    // An entry that is missing, or hidden while locked or in inspection mode, counts as
    // unreadable, just like a wrong password.
    bool everyItemReadable() const
    {
        auto bankEntry = records->entry(bank);
        auto mailEntry = records->entry(mail);
        return bankEntry && bankEntry->password == "hunter2" && mailEntry && mailEntry->password == "swordfish";
    }
    // The records the account is to have (the record store's copy).
    std::optional<Foundation::Data> accountsRecords() const { return records->syncedAuthenticationRecords(); }
    // The change flow is: begin, verify the old password, then the lock waits in
    // NewMasterPasswordEntry for changeMasterPassword.
    void startChanging()
    {
        lock->beginChangingMasterPassword();
        lock->verifyMasterPasswordToChange(masterPassword);
        ASSERT_TRUE(lock->authenticationState().is<State::NewMasterPasswordEntry>());
    }
    // After a change that did not happen: the failure is the state, the old password opens everything,
    // the new one nothing, and the account still has the old.
    void expectUnchanged(const std::optional<Foundation::Data>& accountBefore)
    {
        // The failed state is read before any opensWith call, because each one relocks and
        // replaces it.
        auto failed = lock->authenticationState();
        ASSERT_TRUE(failed.is<State::FailedToWriteAuthenticationRecords>()) << failed.index();
        EXPECT_NE(failed.as<State::FailedToWriteAuthenticationRecords>()->error, nullptr) << "the lock screen says why";
        EXPECT_EQ(accountsRecords(), accountBefore);
        // The new password is tried first. The check then ends with the master password, so the
        // store is open for everyItemReadable.
        EXPECT_FALSE(opensWith(newPassword));
        EXPECT_TRUE(opensWith(masterPassword));
        EXPECT_TRUE(everyItemReadable());
    }

    std::unique_ptr<SharedTests::Vault> vault;
    std::shared_ptr<RecordStore> records;
    std::shared_ptr<AuthenticationStore> lock;
    Foundation::String bank;
    Foundation::String mail;
};

} // namespace

TEST_F(AuthenticationStoreVaultTests, TheInspectionPasswordOpensTheModeAndOnlyTheMasterPasswordLeavesIt)
{
    // The stub reports Touch ID and approves every evaluation, so biometry would succeed if the
    // lock offered it.
    LocalAuthentication::LAContext::setAuthenticator(LocalAuthentication::LAContext::Authenticator {
        LocalAuthentication::LABiometryType::touchID,
        [](LocalAuthentication::LAPolicy) { return LocalAuthentication::LAContext::Reply {true, nullptr}; },
        [](LocalAuthentication::LAPolicy, const Foundation::String&) { return LocalAuthentication::LAContext::Reply {true, nullptr}; },
    });
    vault->preferenceStore->setAuthMethod(Settings::Auth::Method::touchIDMasterPassword);
    auto context = records->makeEditingContext();
    // Only mail is marked safe for inspection; bank is not.
    context->setSafeForInspection(true, mail);
    context->save();
    records->setSafeForInspectionPassword(Foundation::String("for the border"));

    // Unlocking with the inspection password authenticates and turns the mode on.
    ASSERT_TRUE(opensWith("for the border"));
    EXPECT_TRUE(vault->preferenceStore->isSafeForInspectionModeActivated());
    EXPECT_EQ(records->safeForInspectionState(), RecordStore::SafeForInspectionState::activated);
    EXPECT_FALSE(records->entry(bank)) << "only the items marked safe";
    EXPECT_EQ(records->entry(mail)->password, "swordfish");

    // Biometry would open the whole vault: it is not offered in the mode.
    lock->lock(Lock::allowBiometry, true, false, "test");
    // With the stub approving, an offered biometry would unlock the cryptor. Running the main loop
    // lets any asynchronous reply arrive before the check.
    lock->unlockWithAvailableBiometry();
    TestSupport::runMainLoopUntilIdle();
    EXPECT_FALSE(vault->cryptor->isUnlocked());
    EXPECT_TRUE(vault->preferenceStore->isSafeForInspectionModeActivated());

    // A wrong password is neither, and counts as a failed attempt.
    lock->unlock("for the borders");
    // "for the borders" differs from the inspection password by one letter.
    EXPECT_TRUE(lock->authenticationState().is<State::PasswordAuthenticationFailed>());
    // The failed attempt is acknowledged before the next unlock.
    lock->acknowledgeEntryAttempt();

    ASSERT_TRUE(opensWith(masterPassword));
    EXPECT_FALSE(vault->preferenceStore->isSafeForInspectionModeActivated());
    EXPECT_TRUE(everyItemReadable()) << "leaving the mode brings back the rest";
}

TEST_F(AuthenticationStoreVaultTests, AChangeThatCannotBeWrittenKeepsTheOldPasswordAndEveryItem)
{
    auto accountBefore = accountsRecords();
    ASSERT_TRUE(accountBefore);
    startChanging();
    {
        // A cap of 16 bytes stops almost any file from growing, so every write the change needs
        // fails. The block scope lifts the cap before expectUnchanged, which has to write.
        FileSizeLimit fullDisk(16);
        EXPECT_THROW(lock->changeMasterPassword(newPassword), Foundation::Error);
    }
    expectUnchanged(accountBefore);
}

TEST_F(AuthenticationStoreVaultTests, AChangeTheAccountsCopyCannotTakeIsUndone)
{
    auto accountBefore = accountsRecords();
    startChanging();
    {
        // Room for the lock's small records file, none for the store's log.
        FileSizeLimit fullDisk(2048);
        EXPECT_THROW(lock->changeMasterPassword(newPassword), Foundation::Error);
    }
    expectUnchanged(accountBefore);

    // Another process writing the store meanwhile (its sync saving) refuses the copy the same way.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(SharedTests::storeFilePath().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the database's write lock on a second connection, so the store's save
    // cannot get it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    lock->lock(Lock::requireMasterPassword, true, false, "test");
    // Returns to an authenticated lock before starting a new change.
    lock->unlock(masterPassword);
    startChanging();
    EXPECT_THROW(lock->changeMasterPassword(newPassword), Foundation::Error);
    // Rolling back releases the write lock before expectUnchanged, whose unlocks need the store
    // again.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    expectUnchanged(accountBefore);

    // Once the store takes it, the change stands on both sides.
    TestSupport::advanceClock(10);
    startChanging();
    lock->changeMasterPassword(newPassword);
    EXPECT_TRUE(lock->authenticationState().isAuthenticated());
    // The account's copy now differs from the one saved before any change.
    EXPECT_NE(accountsRecords(), accountBefore);
    EXPECT_FALSE(opensWith(masterPassword));
    EXPECT_TRUE(opensWith(newPassword));
    EXPECT_TRUE(everyItemReadable());
}

TEST_F(AuthenticationStoreVaultTests, AnInspectionPasswordTheStoreCannotTakeLeavesTheOneBeforeInPlace)
{
    // Set before the cap, so the first inspection password is stored.
    records->setSafeForInspectionPassword(Foundation::String("the first one"));
    {
        FileSizeLimit fullDisk(2048);
        EXPECT_THROW(records->setSafeForInspectionPassword(Foundation::String("the second one")), Foundation::Error);
        // Removing the password (nullopt) fails under the cap just like replacing it.
        EXPECT_THROW(records->setSafeForInspectionPassword(std::nullopt), Foundation::Error);
    }
    // ready, not activated: the first inspection password is still in place and the mode is off.
    EXPECT_EQ(records->safeForInspectionState(), RecordStore::SafeForInspectionState::ready);
    EXPECT_FALSE(records->vaultKey(Foundation::String("the second one")));
    EXPECT_TRUE(opensWith("the first one")) << "the earlier inspection password still opens the mode";
    EXPECT_TRUE(opensWith(masterPassword));
    EXPECT_TRUE(everyItemReadable());
}

// After an unclean stop the store checks every page while the lock screen shows: both the record store
// and the lock are made, the lock screen locked, before the check (held here) ends; the unlock then waits
// for it and opens every item, or, for a page that rotted, is refused with the store's damage, and the
// file is left as it was.
TEST_F(AuthenticationStoreVaultTests, AfterAnUncleanStopTheLockScreenShowsBeforeTheStoresCheckEnds)
{
    {
        // Enough items that the middle of the file holds theirs.
        auto context = records->makeEditingContext();
        // 300 items with 200-character notes make a file of many pages, whose middle page holds
        // item data.
        for (int i = 0; i < 300; ++i) {
            auto id = context->insert(Foundation::UUID().uuidString(), records->vaultIDForNewEntries(), Entry::Category::login, false);
            context->setText(Foundation::String("Item " + std::to_string(i) + std::string(200, 'x')), Entry::SystemField::ID::notes, id);
        }
        context->save();
    }
    const auto path = SharedTests::storeFilePath().string();
    // The same stop is checked twice: first with a clean file, then with one page overwritten.
    for (bool torn : {false, true}) {
        SCOPED_TRACE(torn ? "a page torn" : "nothing torn");
        relock();
        // Lock and store are released so the store is closed before the child writes to it.
        lock.reset();
        records.reset();
        TestSupport::ChildProcess crashing("stopAfterAWriteToTheStore", {path});
        ASSERT_EQ(crashing.finish(), 0);
        // A non-empty -wal file is what makes the next open see an unclean stop.
        ASSERT_GT(std::filesystem::file_size(path + "-wal"), 0u);
        std::string rotted;
        if (torn) {
            struct stat before {};
            ASSERT_EQ(::stat(path.c_str(), &before), 0);
            rotted = TestSupport::readText(path);
            // Picks the middle 4096-byte page. For example, a file of 163840 bytes has 40 pages,
            // so page 20 at offset 81920 is filled with one fixed byte.
            const std::size_t page = rotted.size() / 4096 / 2;
            std::fill_n(rotted.begin() + static_cast<std::ptrdiff_t>(page * 4096), 4096, static_cast<char>(0xA5));
            TestSupport::writeText(path, rotted);
            // The access time is left alone and the modification time is set back to before the
            // overwrite. The file then looks untouched by its times.
            timespec times[2] {{0, UTIME_OMIT}, before.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        }

        std::promise<void> released;
        // The opening check blocks on a shared future until released is set. The gate is cleared
        // right after this open, so no later open waits on it.
        CoreData::SQLiteStore::setOpeningCheckGate([release = released.get_future().share()] { release.wait(); });
        records = SharedTests::openRecordStore(*vault, SharedTests::productionStoreType(), 0);
        CoreData::SQLiteStore::setOpeningCheckGate({});
        lock = Foundation::make<AuthenticationStore>(vault->userDefaults, vault->notificationCenter, nullptr, records, vault->preferenceStore, nullptr,
                                                     AppExecutionContext::extension());
        EXPECT_TRUE(records->isStoreCheckPending());
        // While the check is held, the store still opens pending and the lock is already in
        // Locked.
        EXPECT_EQ(lock->authenticationState().index(), State::indexOf<State::Locked>);

        std::optional<Foundation::Result<void>> outcome;
        // The unlock is started before the check is released, so it has to wait for the check to
        // finish.
        lock->unlock(masterPassword, [&](const Foundation::Result<void>& result) { outcome = result; });
        released.set_value();
        ASSERT_TRUE(SharedTests::runMainLoopUntil([&] { return outcome.has_value(); }));
        EXPECT_FALSE(records->isStoreCheckPending());
        if (!torn) {
            EXPECT_TRUE(outcome->isSuccess());
            EXPECT_TRUE(lock->authenticationState().isAuthenticated());
            EXPECT_TRUE(everyItemReadable());
            continue;
        }
        ASSERT_TRUE(outcome->isFailure());
        EXPECT_EQ(outcome->failureError()->code(), CoreData::CoreDataError::fileReadCorruptFile);
        EXPECT_NE(outcome->failureError()->localizedDescription().find("damaged"), std::string::npos) << outcome->failureError()->description();
        EXPECT_FALSE(lock->authenticationState().isAuthenticated());
        // Both are released so the store is closed before the file's bytes are compared with what
        // was written.
        lock.reset();
        records.reset();
        EXPECT_TRUE(TestSupport::readText(path) == rotted) << "the damaged file was changed";
    }
}
