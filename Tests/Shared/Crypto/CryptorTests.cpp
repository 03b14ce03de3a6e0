/*
 * Tests for the cryptor's three uses: sealing short secrets with associated data, deriving keys
 * from a password under a stored derivation, and sealing whole files under the vault key or under
 * a password. Each test gets a fresh folder, which SetUp empties and creates and TearDown removes,
 * and a cryptor unlocked with its own random key; url and flipByte build paths inside that folder,
 * so they depend on SetUp having run. Every refusal is expected as a CryptorError. The file tests
 * also check that a refused or cancelled operation leaves no output behind. Instance calls use the
 * key the cryptor holds; the static forms take a key or a password directly.
 */
#include "Shared/Crypto/Cryptor.hpp"
#include "Shared/Crypto/CryptorError.hpp"

#include "Tests/Support/Files.hpp"

#include "Platform/Foundation/FileManager.hpp"
#include "Basalwork/Base/JSONCoder.hpp"

#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/Progress.hpp"
#include "Platform/Foundation/URL.hpp"

#include <filesystem>
#include <gtest/gtest.h>

using namespace Shared;

namespace {

class CryptorTests : public testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::path(Foundation::FileManager::defaultManager()->temporaryDirectory().path().utf8()) / "CryptorTests";
        // Removing before creating clears files left by an aborted run, which would otherwise
        // break the exact folder listing that the file test compares.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        cryptor = Foundation::make<Cryptor>(Foundation::NotificationCenter::defaultCenter());
        // Instance seal and open work only on an unlocked cryptor, and the lock test needs this
        // key to have been set before it starts observing.
        cryptor->unlock(Cryptor::Key::random());
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    Foundation::URL url(const std::string& name) const { return Foundation::URL::fileURLWithPath((folder / name).string()); }

    // Flips the lowest bit of one byte, counted from the end: with fromEnd 20, the byte at size
    // minus 20 changes. The length stays the same, so only the authentication can catch it;
    // fromEnd must lie between 1 and the file's size.
    void flipByte(const std::string& name, std::size_t fromEnd)
    {
        auto text = TestSupport::readText(folder / name);
        text[text.size() - fromEnd] ^= 0x01;
        TestSupport::writeText(folder / name, text);
    }

    std::filesystem::path folder;
    std::shared_ptr<Cryptor> cryptor;
};

} // namespace

TEST_F(CryptorTests, SealedSecretsOpenOnlyUntouchedAndWithTheirKey)
{
    auto plaintext = Foundation::Data::fromString("correct horse battery staple");
    auto sealed = cryptor->seal(plaintext, Foundation::Data::fromString("entry-1"));
    // No word of the plaintext may appear in what was sealed.
    EXPECT_EQ(sealed.view().find("horse"), std::string_view::npos);
    EXPECT_EQ(cryptor->open(sealed, Foundation::Data::fromString("entry-1")), plaintext);
    // Two seals of the same plaintext must differ.
    EXPECT_NE(cryptor->seal(plaintext), cryptor->seal(plaintext)) << "every seal takes a fresh nonce";

    // Another item's associated data, a changed byte, a cut-off end, another key: all refused.
    EXPECT_THROW(cryptor->open(sealed, Foundation::Data::fromString("entry-2")), CryptorError);
    // The first byte, an early byte and the last byte, each with its high bit flipped in its own
    // copy, so that damage at either end is caught.
    for (std::size_t index : {std::size_t(0), std::size_t(5), sealed.count() - 1}) {
        auto damaged = sealed;
        damaged.mutableBytes()[index] ^= 0x80;
        EXPECT_THROW(cryptor->open(damaged, Foundation::Data::fromString("entry-1")), CryptorError) << index;
    }
    // Neither side has associated data here, so the refusal comes from the ten-byte cut alone.
    EXPECT_THROW(cryptor->open(sealed.subdata({0, 10})), CryptorError);
    auto other = Foundation::make<Cryptor>(Foundation::NotificationCenter::defaultCenter());
    other->unlock(Cryptor::Key::random());
    EXPECT_THROW(other->open(sealed, Foundation::Data::fromString("entry-1")), CryptorError);
}

// Associated data given in two parts is their bytes joined, wherever they are split, however long.
TEST_F(CryptorTests, AssociatedDataInTwoPartsOpensOnlyWhatTheirJoinedBytesSealed)
{
    auto key = Cryptor::Key::random();
    auto plaintext = Foundation::Data::fromString("summary");
    const std::string id = "4F1C2A9E-0B7D-4E55-9A1B-3C2D1E0F9A8B";
    auto sealed = Cryptor::seal(plaintext, key, Foundation::Data::fromString(id + "/index"));
    EXPECT_EQ(Cryptor::open(sealed, key, id, "/index"), plaintext);
    // The two parts are simply joined, so id plus "/ind" and then "ex" give the same bytes as id
    // and "/index"; the split point and an empty part make no difference.
    EXPECT_EQ(Cryptor::open(sealed, key, id + "/ind", "ex"), plaintext);
    EXPECT_EQ(Cryptor::open(sealed, key, id + "/index", ""), plaintext);
    EXPECT_EQ(Cryptor::open(sealed, key, "", id + "/index"), plaintext);
    EXPECT_THROW(Cryptor::open(sealed, key, id, "/indexx"), CryptorError);
    EXPECT_THROW(Cryptor::open(sealed, key, id, "/attachment"), CryptorError);
    EXPECT_THROW(Cryptor::open(sealed, key, id.substr(1), "/index"), CryptorError);
    // Two empty parts join to nothing, which is not what was sealed.
    EXPECT_THROW(Cryptor::open(sealed, key, "", ""), CryptorError);
    EXPECT_THROW(Cryptor::open(sealed, Cryptor::Key::random(), id, "/index"), CryptorError);

    // Past what is joined on the stack, and right at its edge (the version byte counts).
    for (std::size_t length : {254u, 255u, 256u, 1000u}) {
        std::string long_(length, 'x');
        // Ending with y makes a dropped or misplaced byte visible. At 1000 the halves are 500 and
        // 500; at 255 they are 127 and 128.
        long_.back() = 'y';
        auto sealedLong = Cryptor::seal(plaintext, key, Foundation::Data::fromString(long_));
        EXPECT_EQ(Cryptor::open(sealedLong, key, long_.substr(0, length / 2), long_.substr(length / 2)), plaintext) << length;
        EXPECT_EQ(Cryptor::open(sealedLong, key, Foundation::Data::fromString(long_)), plaintext) << length;
        // Same length, with only the last byte changed from y to x: refused, so the whole joined
        // range is checked, including the part past the stack buffer.
        EXPECT_THROW(Cryptor::open(sealedLong, key, long_.substr(0, length - 1), "x"), CryptorError) << length;
    }
}

TEST_F(CryptorTests, LockWipesTheKeyAndRefusesEveryVaultOperation)
{
    int notifications = 0;
    // Counts the vault-key notifications from this cryptor. It is registered after SetUp's unlock,
    // so only the lock is counted, which gives 1.
    auto token = Foundation::NotificationCenter::defaultCenter()->addObserver(Cryptor::cryptorDidUpdateVaultKey(), cryptor, nullptr,
                                                                             [&](const Foundation::Notification&) { ++notifications; });
    auto sealed = cryptor->seal(Foundation::Data::fromString("secret"));
    cryptor->lock();
    EXPECT_FALSE(cryptor->isUnlocked());
    try {
        cryptor->open(sealed);
        ADD_FAILURE();
    } catch (const CryptorError& error) {
        EXPECT_TRUE(error.is<CryptorError::Locked>());
        // Being locked is an expected state, so it is not reported to analytics.
        EXPECT_FALSE(error.shouldTrackInAnalytics());
    }
    EXPECT_THROW(cryptor->seal(Foundation::Data::fromString("x")), CryptorError);
    EXPECT_EQ(notifications, 1);
    Foundation::NotificationCenter::defaultCenter()->removeObserver(token);
}

TEST_F(CryptorTests, PasswordKeysFollowTheStoredDerivation)
{
    auto derivation = Cryptor::KeyDerivation::makeDefault();
    auto first = Cryptor::deriveKey("master password", derivation);
    auto again = Cryptor::deriveKey("master password", derivation);
    // The same password under the same derivation gives the same byteCount key bytes.
    EXPECT_TRUE(std::equal(first.bytes(), first.bytes() + Cryptor::Key::byteCount, again.bytes()));
    auto wrong = Cryptor::deriveKey("master passwore", derivation);
    EXPECT_FALSE(std::equal(first.bytes(), first.bytes() + Cryptor::Key::byteCount, wrong.bytes()));
    // A second makeDefault must give a key that differs, as the test expects.
    auto otherSalt = Cryptor::deriveKey("master password", Cryptor::KeyDerivation::makeDefault());
    EXPECT_FALSE(std::equal(first.bytes(), first.bytes() + Cryptor::Key::byteCount, otherSalt.bytes()));

    // Read back as stored; a damaged cost that would ask for gigabytes is refused.
    auto json = Basalwork::JSONCoder::shared()->encode(derivation);
    EXPECT_EQ(Basalwork::JSONCoder::shared()->decode<Cryptor::KeyDerivation>(json), derivation);
    auto greedy = derivation;
    // 64 GiB, far above what a default derivation writes; the decode itself must refuse it.
    greedy.memoryLimit = 64ull * 1024 * 1024 * 1024;
    EXPECT_THROW(Basalwork::JSONCoder::shared()->decode<Cryptor::KeyDerivation>(Basalwork::JSONCoder::shared()->encode(greedy)), CryptorError);
}

TEST_F(CryptorTests, AStoredCostIsAcceptedOnlyUpToAFewTimesWhatIsWritten)
{
    auto written = Cryptor::KeyDerivation::makeDefault();
    constexpr std::uint64_t mebibyte = 1024 * 1024;
    // Copies the written derivation with both costs replaced.
    auto with = [&](std::uint64_t operations, std::uint64_t memory) {
        auto derivation = written;
        derivation.operationsLimit = operations;
        derivation.memoryLimit = memory;
        return derivation;
    };
    EXPECT_NO_THROW(written.validate());
    EXPECT_NO_THROW(with(written.operationsLimit * 4, written.memoryLimit).validate());
    EXPECT_NO_THROW(with(written.operationsLimit, written.memoryLimit * 4).validate());
    // A much cheaper cost than the one written is still accepted; only costs above it are bounded.
    EXPECT_NO_THROW(with(1, 8 * mebibyte).validate());
    // Each of these would cost many seconds or a gigabyte on every attempt.
    EXPECT_THROW(with(16, 1024 * mebibyte).validate(), CryptorError);
    // Four times the written cost is the most that passes; one more operation or byte is refused.
    EXPECT_THROW(with(written.operationsLimit * 4 + 1, written.memoryLimit).validate(), CryptorError);
    EXPECT_THROW(with(written.operationsLimit, written.memoryLimit * 4 + 1).validate(), CryptorError);
    // Each of these changes passes on its own above, yet together they are refused.
    EXPECT_THROW(with(written.operationsLimit * 2, written.memoryLimit * 4).validate(), CryptorError);
    // deriveKey checks the cost before it does any work.
    EXPECT_THROW(Cryptor::deriveKey("master password", with(16, 1024 * mebibyte)), CryptorError);
}

TEST_F(CryptorTests, FilesRoundTripAndTamperingIsRefusedWithoutLeavingPlaintext)
{
    // An odd length, 204817 bytes, with bytes varied by i * 31 + 7 so that a 64-byte slice of the
    // plaintext cannot turn up in the sealed file by chance.
    std::string content(200 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 31 + 7);
    TestSupport::writeText(folder / "plain.bin", content);
    // Starts with a total of 0; after encryption, completed must equal the total.
    auto progress = Foundation::make<Foundation::Progress>(0);
    cryptor->encryptFile(url("plain.bin"), url("sealed.bin"), Foundation::Data::fromString("photo.jpg"), progress.get());
    EXPECT_EQ(progress->completedUnitCount(), progress->totalUnitCount());
    EXPECT_EQ(TestSupport::readText(folder / "sealed.bin").find(content.substr(1000, 64)), std::string::npos);
    // The header yields the associated data without writing any plaintext.
    EXPECT_EQ(cryptor->decryptHeader(url("sealed.bin")), Foundation::Data::fromString("photo.jpg"));
    EXPECT_EQ(cryptor->decryptFile(url("sealed.bin"), url("opened.bin")), Foundation::Data::fromString("photo.jpg"));
    EXPECT_EQ(TestSupport::readText(folder / "opened.bin"), content);
    // Removed so that the listing at the end shows only files that should survive.
    std::filesystem::remove(folder / "opened.bin");

    std::filesystem::copy_file(folder / "sealed.bin", folder / "damaged.bin");
    // A byte 70000 from the end, well inside the body.
    flipByte("damaged.bin", 70000);
    EXPECT_THROW(cryptor->decryptFile(url("damaged.bin"), url("opened.bin")), CryptorError);

    auto cut = TestSupport::readText(folder / "sealed.bin");
    // Cutting the end off, cutting most of the body, or adding one extra byte are all refused, so
    // the file's length and its end are checked too.
    TestSupport::writeText(folder / "cut.bin", cut.substr(0, cut.size() - 17 - 1024));
    EXPECT_THROW(cryptor->decryptFile(url("cut.bin"), url("opened.bin")), CryptorError);
    TestSupport::writeText(folder / "cut.bin", cut.substr(0, 64 * 1024 + 100));
    EXPECT_THROW(cryptor->decryptFile(url("cut.bin"), url("opened.bin")), CryptorError);
    TestSupport::writeText(folder / "long.bin", cut + "x");
    EXPECT_THROW(cryptor->decryptFile(url("long.bin"), url("opened.bin")), CryptorError);

    // Nothing decrypted survives a refusal, not even a hidden temporary file.
    EXPECT_EQ(TestSupport::entryNames(folder), (std::vector<std::string> {"cut.bin", "damaged.bin", "long.bin", "plain.bin", "sealed.bin"}));
}

TEST_F(CryptorTests, EmptyFilesAndCancellation)
{
    TestSupport::writeText(folder / "empty", "");
    // An empty file sealed with empty associated data opens as an empty file, with empty data
    // returned.
    cryptor->encryptFile(url("empty"), url("empty.sealed"), {});
    EXPECT_EQ(cryptor->decryptFile(url("empty.sealed"), url("empty.opened")), Foundation::Data());
    EXPECT_EQ(TestSupport::readText(folder / "empty.opened"), "");

    TestSupport::writeText(folder / "big", std::string(300 * 1024, 'x'));
    auto progress = Foundation::make<Foundation::Progress>(0);
    // Cancelled before it starts: encryption throws Cancelled and writes no sealed file.
    progress->cancel();
    try {
        cryptor->encryptFile(url("big"), url("big.sealed"), {}, progress.get());
        ADD_FAILURE();
    } catch (const CryptorError& error) {
        EXPECT_TRUE(error.is<CryptorError::Cancelled>());
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "big.sealed"));
}

TEST_F(CryptorTests, PasswordFilesOpenOnlyWithTheirPassword)
{
    TestSupport::writeText(folder / "backup.json", "{\"entries\":[]}");
    // The static forms take a password in place of the vault key.
    Cryptor::encryptFile(url("backup.json"), url("backup.sealed"), Foundation::Data::fromString("v1"), "backup password");
    EXPECT_EQ(Cryptor::decryptFile(url("backup.sealed"), url("restored.json"), "backup password"), Foundation::Data::fromString("v1"));
    EXPECT_EQ(TestSupport::readText(folder / "restored.json"), "{\"entries\":[]}");
    EXPECT_THROW(Cryptor::decryptFile(url("backup.sealed"), url("wrong.json"), "backup passwore"), CryptorError);
    // A wrong password leaves no output file.
    EXPECT_FALSE(std::filesystem::exists(folder / "wrong.json"));
    // A vault file is no password file, and the reverse.
    EXPECT_THROW(cryptor->decryptFile(url("backup.sealed"), url("wrong.json")), CryptorError);
    // A flipped byte 20 from the end is refused even with the right password.
    flipByte("backup.sealed", 20);
    EXPECT_THROW(Cryptor::decryptFile(url("backup.sealed"), url("wrong.json"), "backup password"), CryptorError);
}
