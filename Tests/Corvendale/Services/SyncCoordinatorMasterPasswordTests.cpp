/*
 * Checks that a master password made on one installation reaches a second installation of the same
 * account through sync, and that edits and a change of that password follow it there. Each
 * Installation pairs a fixture program, locked as soon as it is made, with its own
 * AuthenticationStore over that program's records and preferences. The tests sync the two
 * installations by hand in a set order. After a sync they poll with waitUntil, because the lock's
 * state and the merged entries are checked only once the waited-for condition holds. TearDown
 * empties both installations before the fixture's own teardown runs.
 */
#include "Tests/Corvendale/Services/SyncCoordinatorFixture.hpp"

#include "Shared/Model/Entry.Field.Category.hpp"
#include "Shared/Stores/AuthenticationStore.hpp"

#include "Tests/Support/MainLoop.hpp"

using namespace CorvendaleTests;
using Shared::AuthenticationState;
using SystemField = Shared::Entry::SystemField::ID;

namespace {

// Two installations of the program on one account, as a person runs them: each has its own folders
// (its lock's records among them) and starts without the vault key; the container folder is shared.
class SyncCoordinatorMasterPasswordTests : public SyncCoordinatorFixture {
protected:
    struct Installation {
        std::unique_ptr<ProgramInstallation> program;
        // The store that holds this installation's master password state; state() reads its
        // authentication state.
        std::shared_ptr<Shared::AuthenticationStore> lock;

        AuthenticationState state() const { return lock->authenticationState(); }
    };

    // Builds a fixture program under `name`, then an AuthenticationStore over that program's
    // defaults, notification center, records and preferences, with two null arguments and the
    // store's files in the fixture folder under `name`.
    Installation install(const std::string& name)
    {
        Installation installation;
        installation.program = makeInstallation(name);
        // The cryptor is locked before the store is made, so the installation starts without the
        // vault key, as a fresh install would.
        installation.program->cryptor->lock();
        auto& program = *installation.program;
        installation.lock = Foundation::make<Shared::AuthenticationStore>(
            program.userDefaults, program.notificationCenter, nullptr, program.records, program.preferenceStore, nullptr,
            Shared::AppExecutionContext::app(UIKit::UIApplication::shared()),
            Basalwork::File::Location::raw(String((m_folder / name / "AuthenticationStore").string())));
        return installation;
    }

    void TearDown() override
    {
        // Assigning an empty Installation releases the program and its lock before the fixture's
        // teardown runs.
        first = {};
        second = {};
        SyncCoordinatorFixture::TearDown();
    }

    // Enough rounds for a merge made on one side to come back to the other.
    static void syncBoth(Installation& one, Installation& other)
    {
        // Two rounds are needed for a two-sided edit: in the first, `other` fetches what `one`
        // sent and uploads the merge; in the second, `one` fetches that merge back.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(one.program->sync().isSuccess());
            ASSERT_TRUE(other.program->sync().isSuccess());
        }
    }

    // Sorted by id so that two installations' lists compare equal whatever order each store
    // returns them in.
    static std::vector<Shared::Entry> entries(Installation& installation)
    {
        auto all = installation.program->records->allEntries();
        std::sort(all.begin(), all.end(), [](const auto& lhs, const auto& rhs) { return lhs.id.utf8() < rhs.id.utf8(); });
        return all;
    }

    const String password = "correct horse battery staple";
    Installation first;
    Installation second;
};

} // namespace

TEST_F(SyncCoordinatorMasterPasswordTests, ASecondInstallationUnlocksWithTheSameMasterPasswordAndFollowsItsChanges)
{
    // Both installations exist before any master password does.
    first = install("first");
    second = install("second");
    // With nothing fetched and nothing created, the first installation offers to create a
    // password.
    ASSERT_TRUE(first.state().is<AuthenticationState::NoMasterPassword>());
    // Creating the password takes two calls, and only after both is the first installation
    // authenticated.
    first.lock->createMasterPassword(password);
    first.lock->finishCreatingMasterPassword();
    first.program->preferenceStore->setDidCompleteAutoFillOnboarding(true);
    first.program->preferenceStore->setDidCompleteBackupOnboarding(true);
    first.program->preferenceStore->setDidCompleteSyncOnboarding(true);
    ASSERT_TRUE(first.state().isAuthenticated());

    // An item with every kind of value.
    auto& records = *first.program->records;
    // Changes made through the editing context reach the store only when save is called.
    auto context = records.makeEditingContext();
    auto bank = context->insert(Foundation::UUID().uuidString(), records.vaultIDForNewEntries(), Shared::Entry::Category::login, false);
    context->setText("Bank", SystemField::title, bank);
    context->setText("alice", SystemField::username, bank);
    context->setText("hunter2", SystemField::password, bank);
    context->setText("JBFHX9CSUMMI2IFV", SystemField::totpSecretKey, bank);
    context->setText("https://bank.example", SystemField::website, bank);
    context->setText("Branch on Main Street", SystemField::notes, bank);
    // A blank section is inserted above index 0, and a password field is appended to it, so the
    // item also carries a custom section besides the system fields.
    auto section = context->insertSectionAbove(0, Shared::Entry::Section::Template::blank, bank);
    auto pin = context->appendField(section, Shared::Entry::Field::Category::password, bank);
    context->setText("4321", pin, bank);
    context->setFavorite(true, bank);
    context->save();
    // A second, plain item; the other installation later marks it favorite.
    auto mail = first.program->addEntry("Mail");
    ASSERT_TRUE(first.program->sync().isSuccess());

    // The second installation learns of the master password with its first fetch, and it opens everything.
    ASSERT_TRUE(second.program->sync().isSuccess());
    // The second installation's state follows its fetch, so the test polls for Locked rather than
    // reading it once; on failure it prints the state's variant index.
    ASSERT_TRUE(ProgramInstallation::waitUntil([&] { return second.state().is<AuthenticationState::Locked>(); }))
        << second.state().index();
    // A wrong password leaves the vault key unloaded. The failed attempt is acknowledged before
    // the right one is tried.
    second.lock->unlock("not the password");
    EXPECT_FALSE(second.program->cryptor->isUnlocked());
    second.lock->acknowledgeEntryAttempt();
    second.lock->unlock(password);
    ASSERT_TRUE(second.state().isAuthenticated()) << second.state().index();
    EXPECT_EQ(entries(second), entries(first));
    // Reading the password back shows that the fetched item was opened with the key from the first
    // installation.
    EXPECT_EQ(second.program->records->entry(bank)->password, String("hunter2"));

    // An edit on each side: both end with both.
    TestSupport::advanceClock(10);
    // Each side edits a different field of the same item, password here and notes there, and the
    // second also marks the other item favorite; after the merge, all three changes must show on
    // both sides.
    auto mine = first.program->records->makeEditingContext();
    mine->setText("new secret", SystemField::password, bank);
    mine->save();
    auto theirs = second.program->records->makeEditingContext();
    theirs->setText("Moved to the High Street", SystemField::notes, bank);
    theirs->save();
    second.program->records->setFavorite({mail}, true);
    syncBoth(first, second);
    // The merge can finish after sync returns, so the test waits until both sorted lists match.
    ASSERT_TRUE(ProgramInstallation::waitUntil([&] { return entries(first) == entries(second); }));
    auto merged = *first.program->records->entry(bank);
    EXPECT_EQ(merged.password, String("new secret"));
    EXPECT_EQ(merged.notes, String("Moved to the High Street"));
    EXPECT_TRUE(first.program->records->entry(mail)->isFavorite);

    // A change of the master password on the first reaches the second: the new password opens it there.
    TestSupport::advanceClock(10);
    // A change takes three steps: begin, verify the current password, then set the new one.
    first.lock->beginChangingMasterPassword();
    first.lock->verifyMasterPasswordToChange(password);
    first.lock->changeMasterPassword("a new and longer master password");
    ASSERT_TRUE(first.state().isAuthenticated());
    ASSERT_TRUE(first.program->sync().isSuccess());
    ASSERT_TRUE(second.program->sync().isSuccess());
    // The second installation notices the change on fetch and drops its key, so it is no longer
    // unlocked.
    ASSERT_TRUE(ProgramInstallation::waitUntil([&] { return second.state().is<AuthenticationState::MasterPasswordChangedElsewhere>(); }))
        << second.state().index();
    EXPECT_FALSE(second.program->cryptor->isUnlocked());
    std::optional<Foundation::Result<void>> unlocked;
    // This unlock reports through a callback, so `unlocked` stays empty until that callback has
    // run.
    second.lock->unlockWithChangedMasterPassword("a new and longer master password",
                                                 [&](const Foundation::Result<void>& outcome) { unlocked = outcome; });
    ASSERT_TRUE(ProgramInstallation::waitUntil([&] { return unlocked.has_value(); }));
    EXPECT_TRUE(unlocked->isSuccess());
    ASSERT_TRUE(second.state().isAuthenticated()) << second.state().index();
    EXPECT_EQ(entries(second), entries(first));

    // The old password opens neither any more.
    second.lock->lock(Shared::AuthenticationStore::LockKind::requireMasterPassword, true, false, "test");
    // After the second installation is locked again, the old password no longer loads the key
    // there.
    second.lock->unlock(password);
    EXPECT_FALSE(second.program->cryptor->isUnlocked());
}

TEST_F(SyncCoordinatorMasterPasswordTests, AnInstallationThatKnowsTheAccountOffersNoNewMasterPassword)
{
    // This time the first installation creates the password and uploads it before the second
    // exists.
    first = install("first");
    first.lock->createMasterPassword(password);
    first.lock->finishCreatingMasterPassword();
    ASSERT_TRUE(first.program->sync().isSuccess());

    second = install("second");
    ASSERT_TRUE(second.program->sync().isSuccess());
    // The second installation leaves NoMasterPassword only after its fetch has brought the
    // account's password.
    ASSERT_TRUE(ProgramInstallation::waitUntil([&] { return !second.state().is<AuthenticationState::NoMasterPassword>(); }));
    // Creating one anyway (a screen shown before the fetch) is refused: the account's stays.
    EXPECT_THROW(second.lock->createMasterPassword("another master password"), Foundation::Error);
    // The account's original password still opens the second installation, so the refused creation
    // changed nothing.
    second.lock->unlock(password);
    EXPECT_TRUE(second.state().isAuthenticated());
}
