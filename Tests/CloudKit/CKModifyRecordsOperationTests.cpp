/*
 * Exercises the simulated modify-records operation against the fixture's database, with the zone
 * `zoneID` created before each test. The fixture's `modify` returns an outcome that holds an
 * overall result, per-record saves and per-record error codes. `fetchChanges` reads back what
 * another installation would see. Together the tests cover system fields, the three save policies
 * on stale copies, atomic and non-atomic zone handling, request and batch size bounds, asset
 * copying, injected failures, and the permissions of the container's files.
 */
#include "Tests/CloudKit/CloudKitFixture.hpp"

#include "Platform/CloudKit/CKAsset.hpp"
#include "Platform/CloudKit/ChangeBatch.hpp"
#include "Platform/Foundation/NSKeyedArchiver.hpp"
#include "Platform/Foundation/NSKeyedUnarchiver.hpp"
#include "Tests/Support/Files.hpp"

using namespace CloudKitTests;
using Foundation::String;
using Policy = CKModifyRecordsOperation::RecordSavePolicy;

namespace {

class CKModifyRecordsOperationTests : public CloudKitFixture {
protected:
    void SetUp() override
    {
        CloudKitFixture::SetUp();
        // Every test saves into `zoneID`, so a failed zone creation stops the test here instead of
        // surfacing later as unrelated record errors.
        ASSERT_TRUE(modifyZones(database(), {zoneID}).isSuccess());
    }
};

std::string title(const std::shared_ptr<CKRecord>& record)
{
    auto value = record->object("title");
    return value ? value->as<String>()->utf8() : "<none>";
}

} // namespace

TEST_F(CKModifyRecordsOperationTests, SavedRecordsComeBackWithSystemFieldsAndReachAnotherInstallation)
{
    auto outcome = modify(database(), {entry("E1", zoneID, "Mail"), entry("E2", zoneID, "Bank")});
    ASSERT_TRUE(outcome.result->isSuccess());
    auto saved = outcome.saved("E1");
    EXPECT_EQ(title(saved), "Mail");
    // A first save gets a change tag from the server and comes back with no pending changed keys.
    // Its creation and modification dates match.
    EXPECT_TRUE(saved->recordChangeTag());
    EXPECT_TRUE(saved->changedKeys().empty());
    EXPECT_EQ(saved->creationDate(), saved->modificationDate());

    auto fetched = fetchChanges(database(), zoneID, nullptr);
    EXPECT_EQ(fetched.changedNames(), (std::vector<std::string> {"E1", "E2"}));
    // The tag a fetch reports equals the one the save returned, so both paths describe the same
    // server version.
    EXPECT_EQ(fetched.changed[0]->recordChangeTag(), saved->recordChangeTag());
}

TEST_F(CKModifyRecordsOperationTests, SavePoliciesDecideWhatAStaleRecordDoes)
{
    auto base = modify(database(), {entry("E1", zoneID, "Mail")}).saved("E1");
    base->setObject(String("alice"), "user");
    // Saving `base` again with "user" set moves the server's tag past the one `base` carries.
    // Copies of `base` are then stale.
    auto current = modify(database(), {base}).saved("E1");

    // A record made from the old copy: its tag no longer matches.
    auto stale = Foundation::NSKeyedUnarchiver::unarchivedObject<CKRecord>(Foundation::NSKeyedArchiver::archivedData(base, true));
    stale->setObject(String("Mail (work)"), "title");
    // The stale tag fails the tag comparison. The operation-level error is a `partialFailure`
    // whose per-item error, keyed by record ID, carries the server's current record, "user" field
    // included.
    auto conflict = modify(database(), {stale}, {}, Policy::ifServerRecordUnchanged);
    ASSERT_EQ(conflict.error("E1"), CKError::Code::serverRecordChanged);
    auto partial = dynamic_cast<const CKError&>(*conflict.result->failureError());
    EXPECT_EQ(partial.errorCode(), CKError::Code::partialFailure);
    auto& error = dynamic_cast<const CKError&>(*partial.partialError(CKRecord::ID("E1", zoneID)));
    EXPECT_EQ(error.serverRecord()->recordChangeTag(), current->recordChangeTag());
    EXPECT_EQ(error.serverRecord()->object("user")->as<String>()->utf8(), "alice");

    // Only the changed key is written, so the other device's field stays.
    auto merged = modify(database(), {stale}, {}, Policy::changedKeys).saved("E1");
    EXPECT_EQ(title(merged), "Mail (work)");
    EXPECT_EQ(merged->object("user")->as<String>()->utf8(), "alice");

    // Every field is replaced: what the record lacks is gone.
    auto replacement = entry("E1", zoneID, "Only title");
    // Under `allKeys`, a freshly made record with no tag still overwrites the stored one, and
    // every field it lacks is dropped.
    auto replaced = modify(database(), {replacement}, {}, Policy::allKeys).saved("E1");
    EXPECT_FALSE(replaced->object("user"));

    // A new record cannot carry a tag the server never gave it.
    auto ghost = Foundation::NSKeyedUnarchiver::unarchivedObject<CKRecord>(
        Foundation::NSKeyedArchiver::archivedData(CKRecord::fromServer("Entry", CKRecord::ID("E9", zoneID), {}, {String("x"), {}, {}}), true));
    // `E9` exists only in this copy with an invented tag "x". The server holds no `E9`, so the tag
    // check yields `unknownItem`.
    EXPECT_EQ(modify(database(), {ghost}, {}, Policy::ifServerRecordUnchanged).error("E9"), CKError::Code::unknownItem);
}

TEST_F(CKModifyRecordsOperationTests, AtomicRequestsSaveAllOfAZoneOrNothing)
{
    CKRecordZone::ID missing("Missing");
    auto bad = Foundation::make<CKRecord>("Bad Type", CKRecord::ID("B1", zoneID));
    // By default the request is atomic per zone. Invalid `B1` makes its zone-mate `E1` fail with
    // `batchRequestFailed`, while `M1` fails on its own missing zone.
    auto outcome = modify(database(), {entry("E1", zoneID, "Mail"), bad, entry("M1", missing, "x")});
    EXPECT_EQ(outcome.error("B1"), CKError::Code::invalidArguments);
    EXPECT_EQ(outcome.error("E1"), CKError::Code::batchRequestFailed);
    EXPECT_EQ(outcome.error("M1"), CKError::Code::zoneNotFound);
    EXPECT_TRUE(fetchChanges(database(), zoneID, nullptr).changed.empty());

    // The trailing `false` turns off atomicity, so `E1` is saved although `B1` still fails.
    auto relaxed = modify(database(), {entry("E1", zoneID, "Mail"), bad}, {}, Policy::changedKeys, false);
    EXPECT_TRUE(relaxed.saves.at("E1").isSuccess());
    EXPECT_EQ(fetchChanges(database(), zoneID, nullptr).changedNames(), std::vector<std::string> {"E1"});
}

TEST_F(CKModifyRecordsOperationTests, RequestsOverTheLimitAreRefusedWhole)
{
    std::vector<std::shared_ptr<CKRecord>> records;
    // 401 records are refused whole with no per-record results. After `pop_back`, 400 are
    // accepted, which puts the bound between the two.
    for (int i = 0; i < 401; ++i)
        records.push_back(entry("E" + std::to_string(i), zoneID, "x"));
    auto outcome = modify(database(), records);
    EXPECT_TRUE(outcome.saves.empty());
    EXPECT_EQ(ckErrorCode(*outcome.result->failureError()), CKError::Code::limitExceeded);
    records.pop_back();
    EXPECT_TRUE(modify(database(), records).result->isSuccess());
}

// No reader takes a batch past its bound: a request of more goes out as several, each of them whole, or
// is refused whole when it must be one.
TEST_F(CKModifyRecordsOperationTests, ARequestLargerThanABatchHoldsIsWrittenAsSeveralOrRefusedWhole)
{
    // Records enough that the large ones do not make a snapshot due, which would take their batches' place.
    std::vector<std::shared_ptr<CKRecord>> small;
    for (int i = 0; i < 200; ++i)
        small.push_back(entry("S" + std::to_string(i), zoneID, "x"));
    ASSERT_TRUE(modify(database(), small).result->isSuccess());
    auto before = TestSupport::entryNames(batchesFolder());
    std::vector<std::shared_ptr<CKRecord>> records;
    // 68 records of 999,000 bytes come to about 67.9 MB, more than the 64 MiB one batch may hold.
    // The letter cycles with `i` so the records differ.
    for (int i = 0; i < 68; ++i) {
        auto record = entry("E" + std::to_string(i), zoneID, "x");
        record->setObject(String(std::string(999'000, static_cast<char>('a' + i % 26))), "notes");
        records.push_back(record);
    }
    auto atomic = modify(database(), records);
    // Atomic means one batch, so the request is refused and no batch file appears in the folder.
    EXPECT_TRUE(atomic.saves.empty());
    EXPECT_EQ(ckErrorCode(*atomic.result->failureError()), CKError::Code::limitExceeded);
    EXPECT_EQ(TestSupport::entryNames(batchesFolder()), before);

    auto outcome = modify(database(), records, {}, Policy::changedKeys, false);
    ASSERT_TRUE(outcome.result->isSuccess());
    EXPECT_EQ(outcome.saves.size(), records.size());
    auto names = TestSupport::entryNames(batchesFolder());
    // Split across batches, the same records land in exactly two new files, each no larger than
    // `maximumBatchSize`.
    EXPECT_EQ(names.size(), before.size() + 2);
    for (const auto& name : names)
        EXPECT_LE(std::filesystem::file_size(batchesFolder() / name), ChangeBatch::maximumBatchSize) << name;
    auto fetched = fetchChanges(database(), zoneID, nullptr);
    ASSERT_EQ(fetched.changed.size(), small.size() + records.size());
    for (const auto& record : fetched.changed) {
        // Only the large `E` records carry notes. The `S` records from the first request are
        // skipped.
        if (record->recordID().recordName().utf8().starts_with("E")) {
            EXPECT_EQ(record->object("notes")->as<String>()->utf8().size(), 999'000u);
        }
    }
}

TEST_F(CKModifyRecordsOperationTests, AssetsAreCopiedIntoTheContainer)
{
    auto source = std::filesystem::path(std::getenv("TMPDIR")) / "attachment.bin";
    TestSupport::writeText(source, "encrypted bytes");
    auto record = Foundation::make<CKRecord>("Attachment", CKRecord::ID("A1", zoneID));
    record->setObject(Foundation::make<CKAsset>(Foundation::URL::fileURLWithPath(source.string())), "file");
    ASSERT_TRUE(modify(database(), {record}).result->isSuccess());
    std::filesystem::remove(source); // the sender's temporary folder is emptied after every sync

    auto fetched = fetchChanges(database(), zoneID, nullptr);
    ASSERT_EQ(fetched.changed.size(), 1u);
    auto asset = *fetched.changed[0]->object("file")->as<std::shared_ptr<CKAsset>>();
    // The source file was removed above, so reading the fetched asset's own path shows the
    // container kept a copy.
    EXPECT_EQ(TestSupport::readText(asset->fileURL()->path().utf8()), "encrypted bytes");

    auto missing = Foundation::make<CKRecord>("Attachment", CKRecord::ID("A2", zoneID));
    missing->setObject(Foundation::make<CKAsset>(Foundation::URL::fileURLWithPath(source.string())), "file");
    // The same path no longer exists, so the save of `A2` fails with `assetFileNotFound`.
    EXPECT_EQ(modify(database(), {missing}).error("A2"), CKError::Code::assetFileNotFound);
}

TEST_F(CKModifyRecordsOperationTests, InjectedFailuresReachTheRightItems)
{
    // Aimed at `modifyRecords` with no zone, the failure refuses the whole request. The identical
    // request that follows succeeds.
    CKSimulation::injectFailure({CKError::Code::quotaExceeded, CKSimulation::Operation::modifyRecords, std::nullopt, 0, 1});
    auto refused = modify(database(), {entry("E1", zoneID, "Mail")});
    EXPECT_TRUE(refused.saves.empty());
    EXPECT_EQ(ckErrorCode(*refused.result->failureError()), CKError::Code::quotaExceeded);
    EXPECT_TRUE(modify(database(), {entry("E1", zoneID, "Mail")}).result->isSuccess());

    // Scoped to `zoneID`, the failure reaches only `E2`. `D1` is in the default zone and is saved.
    CKSimulation::injectFailure({CKError::Code::zoneNotFound, CKSimulation::Operation::any, zoneID, 0, 1});
    auto outcome = modify(database(), {entry("E2", zoneID, "Bank"), entry("D1", CKRecordZone::ID(), "Default")});
    EXPECT_EQ(outcome.error("E2"), CKError::Code::zoneNotFound);
    EXPECT_TRUE(outcome.saves.at("D1").isSuccess());

    // With no account set, the whole request fails as `notAuthenticated`.
    CKSimulation::setAccount(std::nullopt);
    EXPECT_EQ(ckErrorCode(*modify(database(), {entry("E3", zoneID, "x")}).result->failureError()), CKError::Code::notAuthenticated);
}

TEST_F(CKModifyRecordsOperationTests, TheContainersFilesAndFoldersAreTheOwnersAlone)
{
    // With umask 0, nothing the container creates is restricted by the process mask. The source is
    // also left readable by others, so any locked-down permissions must come from the container
    // itself.
    TestSupport::Umask umask(0);
    auto source = std::filesystem::path(std::getenv("TMPDIR")) / "sealed.bin";
    TestSupport::writeText(source, "encrypted bytes");
    std::filesystem::permissions(source, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::others_read);
    // `SetUp` already created this zone. Creating it again is expected to succeed.
    ASSERT_TRUE(modifyZones(database(), {zoneID}).isSuccess());
    auto record = Foundation::make<CKRecord>("Attachment", CKRecord::ID("A1", zoneID));
    record->setObject(Foundation::make<CKAsset>(Foundation::URL::fileURLWithPath(source.string())), "file");
    ASSERT_TRUE(modify(database(), {record, entry("E1", zoneID, "Mail")}).result->isSuccess());
    std::filesystem::remove(source);
    // No file or folder under the container's directory may be open to other users, including the
    // copied asset and the batch written for `E1`.
    EXPECT_EQ(TestSupport::entriesOpenToOthers(m_folder / containerIdentifier), std::vector<std::string> {});
}
