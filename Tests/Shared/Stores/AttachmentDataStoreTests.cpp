/*
 * Tests the attachment data store over a fresh vault. Each test imports a plaintext file, which
 * the store seals into its folder. It then checks decryption to a per-user temporary folder and
 * the refusal of tampered, swapped, locked or non-regular inputs. It also checks that housekeeping
 * sweeps the decrypted copies. SetUp must run first: it wipes the application group, creates a
 * master password so the cryptor is unlocked, and writes the source file. plaintextCopies walks
 * the whole temporary folder for files whose text equals the content, which is how the tests prove
 * no plaintext is left behind. Two tests run the test binary again with a filter and environment
 * variables, so a second process works on the same data home.
 */
#include "Tests/Shared/Stores/VaultFixture.hpp"

#include "Tests/Support/Files.hpp"
#include "Tests/Support/MainLoop.hpp"

#include "Shared/Crypto/CryptorError.hpp"
#include "Shared/Stores/RecordStoreError.hpp"

#include "Basalwork/Base/StoreKeyError.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/Progress.hpp"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace Shared;

namespace {

// The child processes started below unlock with this same password, so it must match what SetUp
// creates.
constexpr const char* masterPassword = "correct horse battery";
// The text is distinctive enough that an exact text match finds plaintext copies. A fragment of it
// that is missing from a sealed file shows the file was encrypted.
const std::string content = "Passport scan: P<UTOERIKSSON<<ANNA<MARIA";

class AttachmentDataStoreTests : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts with no records, attachments or preferences left by an earlier one.
        SharedTests::removeApplicationGroup();
        vault = std::make_unique<SharedTests::Vault>();
        vault->authenticationStore->createMasterPassword(masterPassword);
        // Clears decrypted copies that earlier tests left in the shared temporary folder, so
        // plaintextCopies sees only this test's copies.
        vault->attachmentDataStore->performHousekeeping();
        // The source also lives under the temporary folder, which is why plaintextCopies leaves it
        // out by path.
        source = SharedTests::temporaryFolder("AttachmentSource") / "passport.pdf";
        TestSupport::writeText(source, content);
    }

    // In the child of the kill test, TMPDIR is set to this process's temporary folder, so both
    // processes scan and decrypt into the same place.
    static std::filesystem::path temporaryFolder() { return Foundation::FileManager::defaultManager()->temporaryDirectory().path().utf8(); }
    // The effective user id keeps one root per user: for uid 501 the folder is
    // "AttachmentDataStore.decrypted-501".
    static std::filesystem::path decryptedRoot() { return temporaryFolder() / ("AttachmentDataStore.decrypted-" + std::to_string(::geteuid())); }
    // The plaintext copies anywhere under the temporary folder, but for the file attached.
    std::vector<std::filesystem::path> plaintextCopies() const
    {
        std::vector<std::filesystem::path> found;
        std::error_code error;
        // With the error_code overloads, an unreadable or vanishing entry ends the walk instead of
        // throwing. The first error stops the loop.
        for (auto it = std::filesystem::recursive_directory_iterator(temporaryFolder(), error); !error && it != std::filesystem::recursive_directory_iterator();
             it.increment(error)) {
            std::error_code ignored;
            // Only files whose whole text equals the content count, so sealed files and unrelated
            // files never match.
            if (it->is_regular_file(ignored) && it->path() != source && TestSupport::readText(it->path()) == content)
                found.push_back(it->path());
        }
        return found;
    }

    std::unique_ptr<SharedTests::Vault> vault;
    std::filesystem::path source;
};

} // namespace

TEST_F(AttachmentDataStoreTests, AttachmentsAreEncryptedAtRestAndDecryptToTheirOwnName)
{
    auto& store = *vault->attachmentDataStore;
    // importFile takes a file URL and an entry id and returns the attachment record: an id, the
    // original file name and its byte count.
    auto attachment = store.importFile(Foundation::URL::fileURLWithPath(source.string()), "entry-1");
    EXPECT_EQ(attachment.filename, "passport.pdf");
    EXPECT_EQ(attachment.byteCount, static_cast<std::int64_t>(content.size()));
    EXPECT_TRUE(store.containsData(attachment.id));
    // Every file in the store's folder must hide the content, not only the sealed file of this
    // attachment.
    for (const auto& entry : std::filesystem::directory_iterator(store.folderURL().path().utf8())) {
        auto stored = TestSupport::readText(entry.path());
        EXPECT_EQ(stored.find("ERIKSSON"), std::string::npos);
        EXPECT_EQ(stored.find("passport"), std::string::npos) << "the file name is sealed too";
    }

    // The copy goes into its own folder under decryptedRoot and keeps the original name rather
    // than the id.
    auto decrypted = store.decryptToTemporaryFile(attachment.id);
    EXPECT_EQ(decrypted.lastPathComponent(), "passport.pdf");
    EXPECT_EQ(TestSupport::readText(decrypted.path().utf8()), content);
    // The mask with perms::all drops the setuid, setgid and sticky bits. The folder must be
    // exactly 0700 and, below, the file 0600 and the root 0700.
    EXPECT_EQ(std::filesystem::status(decrypted.deletingLastPathComponent().path().utf8()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    EXPECT_EQ(std::filesystem::status(decrypted.path().utf8()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(std::filesystem::status(decryptedRoot()).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);

    // Housekeeping sweeps every decrypted copy.
    store.performHousekeeping();
    EXPECT_FALSE(std::filesystem::exists(decrypted.path().utf8()));
    EXPECT_TRUE(plaintextCopies().empty());
    EXPECT_TRUE(std::filesystem::is_empty(decryptedRoot()));

    // deleteData takes a list of ids. After it, the id is unknown, so decrypting throws
    // RecordStoreError.
    store.deleteData({attachment.id});
    EXPECT_THROW(store.decryptToTemporaryFile(attachment.id), RecordStoreError);
    // An id that climbs out of the folder with "../" is refused as a bad key with StoreKeyError,
    // not reported as a missing record.
    EXPECT_THROW(store.decryptToTemporaryFile("../../escape"), Basalwork::StoreKeyError);
}

TEST_F(AttachmentDataStoreTests, AFlippedByteIsRefusedAndLeavesNoDecryptedFile)
{
    auto& store = *vault->attachmentDataStore;
    auto attachment = store.importFile(Foundation::URL::fileURLWithPath(source.string()), "entry-1");
    // A sealed file's name is its attachment id followed by ".sealed".
    auto sealed = std::filesystem::path(store.folderURL().path().utf8()) / (attachment.id.utf8() + ".sealed");
    auto bytes = TestSupport::readText(sealed);
    // Toggles bit 0x20 of the fifth byte from the end, so authenticated decryption must fail.
    bytes[bytes.size() - 5] ^= 0x20;
    TestSupport::writeText(sealed, bytes);

    try {
        store.decryptToTemporaryFile(attachment.id);
        ADD_FAILURE() << "a tampered attachment was returned";
    } catch (const CryptorError& error) {
        EXPECT_TRUE(error.is<CryptorError::AuthenticationFailed>());
    }
    // The failed decryption leaves no partial plaintext anywhere under the temporary folder.
    EXPECT_TRUE(plaintextCopies().empty());

    // The asynchronous road reports the same failure on the handler's queue.
    std::optional<AttachmentDataSource::DecryptionResult> result;
    // The asynchronous form takes a Progress with a total of 0 and a handler bound to the main
    // queue. The result arrives only once the main loop runs, so the test pumps it.
    store.decryptToTemporaryURL(attachment.id, Foundation::make<Foundation::Progress>(0),
                                Basalwork::ResultHandler<AttachmentDataSource::DecryptionResult>(
                                    Foundation::DispatchQueue::main(), [&](AttachmentDataSource::DecryptionResult value) { result = value; }));
    ASSERT_TRUE(SharedTests::runMainLoopUntil([&] { return result.has_value(); }));
    ASSERT_NE(result->failureValue(), nullptr);
    // The domain names CryptorError even after the failure has become a Foundation error.
    EXPECT_EQ((*result->failureValue())->domain(), "Shared.CryptorError");
}

TEST_F(AttachmentDataStoreTests, ALockedVaultDecryptsNothing)
{
    auto& store = *vault->attachmentDataStore;
    auto attachment = store.importFile(Foundation::URL::fileURLWithPath(source.string()), "entry-1");
    // Both decrypting and importing need the vault key, so after this lock both throw
    // CryptorError.
    vault->authenticationStore->lock(AuthenticationStore::LockKind::requireMasterPassword, true, false, "test");
    EXPECT_THROW(store.decryptToTemporaryFile(attachment.id), CryptorError);
    EXPECT_THROW(store.importFile(Foundation::URL::fileURLWithPath(source.string()), "entry-1"), CryptorError);
}

// A vault made in one process is opened, unlocked and read in a second: this test process starts itself
// again with only the test below, pointed at this home.
TEST_F(AttachmentDataStoreTests, ASecondProcessOpensUnlocksAndReadsTheVault)
{
    auto attachment = vault->attachmentDataStore->importFile(Foundation::URL::fileURLWithPath(source.string()), "entry-1");
    // /proc/<pid>/exe runs this same binary again (a Linux path), filtered to the one child test.
    // It relies on XDG_DATA_HOME being set here. Output is discarded, so only the exit status
    // reports the child's result.
    auto command = std::string("CORVENDALE_TEST_SHARED_DATA_HOME='") + std::getenv("XDG_DATA_HOME") + "' CORVENDALE_TEST_ATTACHMENT_ID='"
        + attachment.id.utf8() + "' /proc/" + std::to_string(::getpid())
        + "/exe --gtest_filter=SecondProcess.OpensTheVaultOfTheFirst > /dev/null 2>&1";
    int status = std::system(command.c_str());
    // std::system returns a wait status. WIFEXITED is false if the child died by a signal, and an
    // exit status of 0 means every selected test passed.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Without both variables this test is skipped, so a normal run of the suite passes it.
TEST(SecondProcess, OpensTheVaultOfTheFirst)
{
    const char* home = std::getenv("CORVENDALE_TEST_SHARED_DATA_HOME");
    const char* attachmentID = std::getenv("CORVENDALE_TEST_ATTACHMENT_ID");
    if (!home || !attachmentID)
        GTEST_SKIP() << "runs only inside the two-process test";
    ::setenv("XDG_DATA_HOME", home, 1);
    SharedTests::Vault vault;
    ASSERT_EQ(vault.authenticationStore->authenticationState().index(), Shared::AuthenticationState::indexOf<Shared::AuthenticationState::Locked>);
    // A near miss of the master password: the unlock fails and the key stays locked.
    vault.authenticationStore->unlock("correct horse battery?");
    EXPECT_FALSE(vault.cryptor->isUnlocked());
    EXPECT_THROW(vault.attachmentDataStore->decryptToTemporaryFile(attachmentID), CryptorError);
    // This lock turns the failed state back into Locked, so the next unlock is taken.
    vault.authenticationStore->lock(AuthenticationStore::LockKind::allowBiometry, true, false, "test");
    vault.authenticationStore->unlock(masterPassword);
    ASSERT_TRUE(vault.authenticationStore->authenticationState().isAuthenticated());
    auto decrypted = vault.attachmentDataStore->decryptToTemporaryFile(attachmentID);
    EXPECT_EQ(TestSupport::readText(decrypted.path().utf8()), content);
    vault.attachmentDataStore->performHousekeeping();
    EXPECT_FALSE(std::filesystem::exists(decrypted.path().utf8()));
}

// A program killed with copies out leaves them to the next launch's housekeeping, which takes them but not
// the copies of a process still running (a second installation). This test starts a process of its own
// (the test below), which decrypts and is then killed.
TEST_F(AttachmentDataStoreTests, TheNextLaunchSweepsTheCopiesOfAKilledProcessButNotThoseOfALiveOne)
{
    auto attachment = vault->attachmentDataStore->importFile(Foundation::URL::fileURLWithPath(source.string()), "entry-1");
    // A second installation, alive all along, with a copy of its own out.
    auto live = Foundation::make<AttachmentDataStore>(
        Basalwork::File::Location::appGroup(Shared::Global::App::appGroupIdentifier(), Foundation::String("Library/Application Support/AttachmentStore")),
        Foundation::FileManager::defaultManager(), vault->cryptor);
    auto liveCopy = std::filesystem::path(live->decryptToTemporaryFile(attachment.id).path().utf8());

    // TMPDIR sends the child's copy into this process's temporary folder. The shell writes the
    // child's exit status to a file, and because of the ";" the shell itself returns 0.
    auto command = std::string("CORVENDALE_TEST_SHARED_DATA_HOME='") + std::getenv("XDG_DATA_HOME") + "' CORVENDALE_TEST_SHARED_TMPDIR='"
        + temporaryFolder().string() + "' CORVENDALE_TEST_ATTACHMENT_ID='" + attachment.id.utf8() + "' /proc/" + std::to_string(::getpid())
        + "/exe --gtest_filter=KilledProcess.LeavesItsDecryptedCopy > /dev/null 2>&1; echo $? > '" + (temporaryFolder() / "status").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The shell reports death by a signal as 128 plus the signal number: SIGKILL is 9, so the file
    // holds "137\n".
    EXPECT_EQ(TestSupport::readText(temporaryFolder() / "status"), std::to_string(128 + SIGKILL) + "\n") << "the process was killed";
    auto copies = plaintextCopies();
    // One copy belongs to the live store and one to the killed child.
    ASSERT_EQ(copies.size(), 2u) << "the killed process left its copy";

    // The fixture store's housekeeping takes the dead process's copy and must leave the live
    // store's.
    vault->attachmentDataStore->performHousekeeping();
    EXPECT_EQ(plaintextCopies(), std::vector {liveCopy});
    // The live store's own housekeeping removes its copy.
    live->performHousekeeping();
    EXPECT_TRUE(plaintextCopies().empty());
}

TEST(KilledProcess, LeavesItsDecryptedCopy)
{
    const char* home = std::getenv("CORVENDALE_TEST_SHARED_DATA_HOME");
    const char* temporary = std::getenv("CORVENDALE_TEST_SHARED_TMPDIR");
    const char* attachmentID = std::getenv("CORVENDALE_TEST_ATTACHMENT_ID");
    if (!home || !temporary || !attachmentID)
        GTEST_SKIP() << "runs only inside the test that kills it";
    ::setenv("XDG_DATA_HOME", home, 1);
    ::setenv("TMPDIR", temporary, 1);
    SharedTests::Vault vault;
    vault.authenticationStore->unlock(masterPassword);
    ASSERT_TRUE(vault.authenticationStore->authenticationState().isAuthenticated());
    // The returned URL is ignored: the copy stays on disk. SIGKILL then ends the process without
    // running destructors or exit handlers, as a crash would.
    vault.attachmentDataStore->decryptToTemporaryFile(attachmentID);
    ::kill(::getpid(), SIGKILL);
}

// Copies go only into a folder of the user's own: one of that name that is a link (or another user's)
// is refused, and nothing is decrypted into what it points at.
TEST_F(AttachmentDataStoreTests, ADecryptionFolderThatIsNotTheUsersOwnIsRefused)
{
    auto& store = *vault->attachmentDataStore;
    auto attachment = store.importFile(Foundation::URL::fileURLWithPath(source.string()), "entry-1");
    store.performHousekeeping();
    // Removes the real root so that a directory symlink can take its name.
    std::filesystem::remove_all(decryptedRoot());
    auto elsewhere = SharedTests::temporaryFolder("Elsewhere");
    std::filesystem::create_directory_symlink(elsewhere, decryptedRoot());
    // The store refuses the linked root with a Foundation::Error, and nothing lands in the link's
    // target.
    EXPECT_THROW(store.decryptToTemporaryFile(attachment.id), Foundation::Error);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    store.performHousekeeping();
    EXPECT_TRUE(std::filesystem::is_symlink(decryptedRoot())) << "housekeeping follows no link";
    // Removing the link deletes the link alone. The next decryption then creates a proper root
    // again.
    std::filesystem::remove(decryptedRoot());
    EXPECT_EQ(TestSupport::readText(store.decryptToTemporaryFile(attachment.id).path().utf8()), content);
    // Sweeps this copy so later tests start clean.
    store.performHousekeeping();
}

// What the sync pushes: "no file" tells the account that the attachment has no data, so a file that
// cannot be read must fail instead.
TEST_F(AttachmentDataStoreTests, TheSyncCopyIsNothingOnlyForAnAttachmentWithoutData)
{
    auto& store = *vault->attachmentDataStore;
    auto attachment = store.importFile(Foundation::URL::fileURLWithPath(source.string()), "entry-1");
    // encryptedFileURL copies the sealed file into a temporary folder named by its second
    // argument. It returns nullopt only for an id with no sealed file.
    auto copy = store.encryptedFileURL(attachment.id, "Sync.assets");
    ASSERT_TRUE(copy.has_value());
    auto folder = std::filesystem::path(store.folderURL().path().utf8());
    EXPECT_EQ(Foundation::FileIO::readFile(copy->path().utf8()), Foundation::FileIO::readFile(folder / (attachment.id.utf8() + ".sealed")));
    EXPECT_EQ(store.encryptedFileURL("no-such-attachment", "Sync.assets"), std::nullopt);

    // A directory standing under a sealed name exists but cannot be read as a file, so the store
    // must throw rather than report no data.
    std::filesystem::create_directories(folder / "unreadable.sealed");
    EXPECT_THROW(store.encryptedFileURL("unreadable", "Sync.assets"), Foundation::Error);

    // removeTemporaryFolder deletes the named folder with the copy in it.
    store.removeTemporaryFolder("Sync.assets");
    EXPECT_FALSE(std::filesystem::exists(copy->deletingLastPathComponent().path().utf8()));
}

TEST_F(AttachmentDataStoreTests, ASealedFileOpensOnlyAsItsOwnAttachment)
{
    auto& store = *vault->attachmentDataStore;
    auto first = store.importFile(Foundation::URL::fileURLWithPath(source.string()), "entry-1");
    auto otherSource = source.parent_path() / "visa.pdf";
    TestSupport::writeText(otherSource, "Visa: valid until 2030");
    auto second = store.importFile(Foundation::URL::fileURLWithPath(otherSource.string()), "entry-2");
    auto folder = std::filesystem::path(store.folderURL().path().utf8());
    auto sealed = [&](const Attachment& attachment) { return folder / (attachment.id.utf8() + ".sealed"); };

    // Swapped on disk, neither opens as the other: not through the store, nor when a copy comes in.
    std::filesystem::rename(sealed(first), folder / "swap");
    std::filesystem::rename(sealed(second), sealed(first));
    std::filesystem::rename(folder / "swap", sealed(second));
    // Each file fails authentication under the other's id, which shows the sealed data is bound to
    // its attachment's id.
    for (const auto* attachment : {&first, &second}) {
        try {
            store.decryptToTemporaryFile(attachment->id);
            ADD_FAILURE() << "another attachment's file opened as " << attachment->filename.utf8();
        } catch (const CryptorError& error) {
            EXPECT_TRUE(error.is<CryptorError::AuthenticationFailed>());
        }
    }
    auto incoming = source.parent_path() / "incoming.sealed";
    // After the swap, sealed(second) holds the first attachment's sealed data. It is accepted only
    // under first.id: second.id and an unknown id both throw CryptorError.
    std::filesystem::copy_file(sealed(second), incoming);
    EXPECT_THROW(store.storeEncryptedFile(Foundation::URL::fileURLWithPath(incoming.string()), second.id), CryptorError);
    EXPECT_THROW(store.storeEncryptedFile(Foundation::URL::fileURLWithPath(incoming.string()), "third"), CryptorError);
    store.storeEncryptedFile(Foundation::URL::fileURLWithPath(incoming.string()), first.id);
    EXPECT_EQ(TestSupport::readText(store.decryptToTemporaryFile(first.id).path().utf8()), content);

    // A file sealed before files were bound to their attachment still opens.
    auto earlier = source.parent_path() / "earlier.sealed";
    // Sealing with a header holding only the file name makes a file with no binding to an id. Put
    // under second's name, it still opens and takes its name from the header.
    vault->cryptor->encryptFile(Foundation::URL::fileURLWithPath(otherSource.string()), Foundation::URL::fileURLWithPath(earlier.string()),
                                Foundation::Data::fromString(R"({"filename":"visa.pdf"})"));
    std::filesystem::rename(earlier, sealed(second));
    auto opened = store.decryptToTemporaryFile(second.id);
    EXPECT_EQ(opened.lastPathComponent(), "visa.pdf");
    EXPECT_EQ(TestSupport::readText(opened.path().utf8()), "Visa: valid until 2030");
}

// The store's folder is shared with the extension, and anything can stand under an attachment's name.
// Before, a FIFO there held every read of the attachment (and the sync's copy) in `open` for good, and a
// link in the lock's place made the store create the file it named.
TEST_F(AttachmentDataStoreTests, WhatIsNoRegularFileInTheStoreIsRefusedNotWaitedForOrFollowed)
{
    auto& store = *vault->attachmentDataStore;
    auto folder = std::filesystem::path(store.folderURL().path().utf8());
    // A FIFO with no writer would block any open for reading, so the store must refuse it rather
    // than wait.
    ASSERT_EQ(::mkfifo((folder / "fifo.sealed").c_str(), 0600), 0);
    EXPECT_THROW(store.decryptToTemporaryFile("fifo"), Foundation::Error);
    EXPECT_THROW(store.encryptedFileURL("fifo", "Sync.assets"), Foundation::Error);
    auto incoming = source.parent_path() / "fifo.sealed";
    ASSERT_EQ(::mkfifo(incoming.c_str(), 0600), 0);
    EXPECT_THROW(store.storeEncryptedFile(Foundation::URL::fileURLWithPath(incoming.string()), "fifo"), Foundation::Error);
    EXPECT_THROW(store.importFile(Foundation::URL::fileURLWithPath(incoming.string()), "entry-1"), Foundation::Error);
    // After these refusals, no leftover hidden file remains in the folder except the lock and
    // ".pending-" entries.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".") && entry.path().filename().string() != ".lock"
                     && !entry.path().filename().string().starts_with(".pending-"))
            << entry.path();

    std::filesystem::remove(folder / ".lock");
    auto planted = source.parent_path() / "planted";
    // The lock is replaced by a symlink to a path that does not exist.
    std::filesystem::create_symlink(planted, folder / ".lock");
    // Opening a new store over the folder must neither create the link's target nor replace the
    // link.
    auto other = Foundation::make<AttachmentDataStore>(Basalwork::File::Location::raw(Foundation::String(folder.string())),
                                                       Foundation::FileManager::defaultManager(), vault->cryptor);
    EXPECT_FALSE(std::filesystem::exists(planted));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / ".lock"));
}
