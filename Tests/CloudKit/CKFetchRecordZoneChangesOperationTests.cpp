/*
 * Tests of fetching a zone's changes through the fixture's fetchChanges helper. They cover delta
 * tokens, resuming after an injected network failure, archives of system fields, and deleted and
 * remade zones. They also cover batch files in the container's folder that cannot be read, or that
 * hold records this version cannot read. Each test starts with the fixture's zone already saved.
 * Unusable batch files surface as partial errors keyed by file name, and unreadable records as
 * errors keyed by record name. Unusable batch files turn up again on later fetches until they can
 * be read.
 */
#include "Tests/CloudKit/CloudKitFixture.hpp"

#include "Tests/Support/Files.hpp"

#include "Platform/CloudKit/ChangeBatch.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/NSKeyedUnarchiver.hpp"

#include <algorithm>
#include <set>

using namespace CloudKitTests;
using Foundation::String;

namespace {

class CKFetchRecordZoneChangesOperationTests : public CloudKitFixture {
protected:
    // The base SetUp runs first so the database exists. An ASSERT failure here only returns from
    // SetUp, and gtest then skips the test body.
    void SetUp() override
    {
        CloudKitFixture::SetUp();
        ASSERT_TRUE(modifyZones(database(), {zoneID}).isSuccess());
    }

    // Saves E<from> through E<to - 1> in one modify call, each titled "title <i>"; for example
    // saveEntries(0, 3) writes E0, E1 and E2.
    void saveEntries(int from, int to)
    {
        std::vector<std::shared_ptr<CKRecord>> records;
        for (int i = from; i < to; ++i)
            records.push_back(entry("E" + std::to_string(i), zoneID, "title " + std::to_string(i)));
        ASSERT_TRUE(modify(database(), records).result->isSuccess());
    }

    // Collects the file names behind a failed fetch's partial errors. Item IDs held as strings
    // name batches, and IDs of other kinds are skipped. A missing or successful result gives an
    // empty set.
    std::set<std::string> partialBatchNames(const FetchOutcome& outcome)
    {
        std::set<std::string> names;
        if (!outcome.result || outcome.result->isSuccess())
            return names;
        // The reference cast throws std::bad_cast if the failure is not a CKError.
        auto& error = dynamic_cast<const CKError&>(*outcome.result->failureError());
        for (const auto& [id, itemError] : error.partialErrorsByItemID()) {
            if (auto name = std::get_if<String>(&id))
                names.insert(name->utf8());
        }
        return names;
    }
};

} // namespace

TEST_F(CKFetchRecordZoneChangesOperationTests, TokensDeliverOnlyWhatChangedSince)
{
    saveEntries(0, 3);
    auto first = fetchChanges(database(), zoneID, nullptr);
    EXPECT_EQ(first.changedNames(), (std::vector<std::string> {"E0", "E1", "E2"}));
    ASSERT_TRUE(first.token());

    auto changed = entry("E1", zoneID, "renamed");
    // E1 is changed and E2 deleted in one call, and a fetch from the first token reports just
    // those two.
    ASSERT_TRUE(modify(database(), {changed}, {CKRecord::ID("E2", zoneID)}).result->isSuccess());
    auto second = fetchChanges(database(), zoneID, first.token());
    EXPECT_EQ(second.changedNames(), std::vector<std::string> {"E1"});
    EXPECT_EQ(second.changed[0]->object("title")->as<String>()->utf8(), "renamed");
    EXPECT_EQ(second.deleted, std::vector<std::string> {"E2"});

    // From the latest token nothing remains, and the fetch still succeeds.
    auto third = fetchChanges(database(), zoneID, second.token());
    EXPECT_TRUE(third.changed.empty());
    EXPECT_TRUE(third.deleted.empty());
    EXPECT_TRUE(third.result->isSuccess());
}

TEST_F(CKFetchRecordZoneChangesOperationTests, AnInterruptedFetchResumesFromItsLastTokenWithoutRepeats)
{
    for (int batch = 0; batch < 5; ++batch)
        saveEntries(batch * 10, batch * 10 + 10);

    // Rounds of 10 records; the connection drops after 25 records.
    CKSimulation::injectFailure({CKError::Code::networkFailure, CKSimulation::Operation::fetchRecordZoneChanges, std::nullopt, 25, 1});
    // There are fifty records in five saves. With rounds of 10 and a break after 25 records,
    // rounds one and two complete and hand out two tokens, and the third breaks off at its fifth
    // record.
    auto interrupted = fetchChanges(database(), zoneID, nullptr, 10);
    EXPECT_EQ(ckErrorCode(*interrupted.result->failureError()), CKError::Code::networkFailure);
    EXPECT_EQ(interrupted.zoneError(), CKError::Code::networkFailure);
    EXPECT_EQ(interrupted.tokenUpdates.size(), 2u);

    auto resumed = fetchChanges(database(), zoneID, interrupted.token(), 10);
    ASSERT_TRUE(resumed.result->isSuccess());
    // Records of the round that broke off come again; nothing the token covers does.
    std::set<std::string> names;
    // Only the first 20 names, the two rounds the token covers, must not come again; the broken
    // round's records may repeat. Together the two fetches must name all 50 once each.
    auto covered = interrupted.changedNames();
    covered.resize(20);
    for (const auto& part : {covered, resumed.changedNames()}) {
        for (const auto& name : part)
            EXPECT_TRUE(names.insert(name).second) << name;
    }
    EXPECT_EQ(names.size(), 50u);

    // Stopping after one round of 10 out of 50 leaves moreComing set in the zone result.
    auto oneRound = fetchChanges(database(), zoneID, nullptr, 10, false);
    EXPECT_EQ(oneRound.changed.size(), 10u);
    EXPECT_TRUE(oneRound.zoneResult->successValue()->moreComing);
}

// A fetch archives each record's system fields as it reads the round (the next round's while the receiver
// takes this one): the archive is the one a record of the same system fields makes, whichever round.
TEST_F(CKFetchRecordZoneChangesOperationTests, EveryRoundsRecordsArchiveTheirSystemFieldsAsAFreshRecordDoes)
{
    saveEntries(0, 25);
    auto fetched = fetchChanges(database(), zoneID, nullptr, 10);
    ASSERT_TRUE(fetched.result->isSuccess());
    ASSERT_EQ(fetched.changed.size(), 25u);
    for (const auto& record : fetched.changed) {
        // A record built only from the type, ID, change tag and dates must archive to the same
        // bytes, so the archive holds nothing beyond those system fields, in any round.
        auto fresh = CKRecord::fromServer(record->recordType(), record->recordID(), {},
                                          {record->recordChangeTag(), record->creationDate(), record->modificationDate()});
        auto archived = record->archivedSystemFields();
        EXPECT_TRUE(archived == fresh->archivedSystemFields()) << record->recordID().recordName().utf8();
        // The fields a receiver sets are not system fields: the archive stays as it was.
        record->setObject(String("changed here"), "title");
        EXPECT_TRUE(record->archivedSystemFields() == archived);
        // Unarchiving gives back the ID, change tag and modification date.
        auto back = Foundation::NSKeyedUnarchiver::unarchivedObject<CKRecord>(archived);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->recordID(), record->recordID());
        EXPECT_EQ(back->recordChangeTag(), record->recordChangeTag());
        EXPECT_EQ(back->modificationDate(), record->modificationDate());
    }
}

TEST_F(CKFetchRecordZoneChangesOperationTests, ADeletedZoneEndsItsTokensAndStartsEmptyWhenMadeAgain)
{
    saveEntries(0, 2);
    auto before = fetchChanges(database(), zoneID, nullptr);
    // Deleting the zone makes a fetch from the old token fail with zoneNotFound, and makes a save
    // into it a partial failure.
    ASSERT_TRUE(modifyZones(database(), {}, {zoneID}).isSuccess());
    EXPECT_EQ(fetchChanges(database(), zoneID, before.token()).zoneError(), CKError::Code::zoneNotFound);
    EXPECT_EQ(ckErrorCode(*modify(database(), {entry("E9", zoneID, "x")}).result->failureError()), CKError::Code::partialFailure);

    // Remade under the same ID, the zone is a new one: the old token has expired, and a fetch from
    // nothing finds it empty.
    ASSERT_TRUE(modifyZones(database(), {zoneID}).isSuccess());
    EXPECT_EQ(fetchChanges(database(), zoneID, before.token()).zoneError(), CKError::Code::changeTokenExpired);
    auto fresh = fetchChanges(database(), zoneID, nullptr);
    EXPECT_TRUE(fresh.changed.empty());
    EXPECT_TRUE(fresh.result->isSuccess());

    // Tokens are tied to their container: the same zone ID in another container rejects this
    // container's token as expired.
    auto other = CKContainer::withIdentifier("iCloud.test.Other")->privateCloudDatabase();
    ASSERT_TRUE(modifyZones(other, {zoneID}).isSuccess());
    EXPECT_EQ(fetchChanges(other, zoneID, fresh.token()).zoneError(), CKError::Code::changeTokenExpired);
}

TEST_F(CKFetchRecordZoneChangesOperationTests, UnusableBatchesAreReportedUntilTheyCanBeRead)
{
    saveEntries(0, 1);
    // The batch decoded from the folder's first entry supplies the zone change's incarnation for
    // the batch built by hand below.
    auto folder = batchesFolder();
    auto zoneBatch = ChangeBatch::decode(Foundation::FileIO::readFile((folder / TestSupport::entryNames(folder).front()).string()),
                                         TestSupport::entryNames(folder).front(), containerIdentifier, "_localAccount", {});
    std::string device(32, 'a');
    // Three broken batches from one device: sequence 1 is cut off inside its JSON, 2 has an
    // unknown version, and 3 names another container. The checks below expect internalError,
    // incompatibleVersion and badContainer for them.
    TestSupport::writeText(folder / (device + "-1.batch"), "{\"format\":\"CloudKit change batch\",\"ver");
    TestSupport::writeText(folder / (device + "-2.batch"),
                           "{\"format\":\"CloudKit change batch\",\"version\":99,\"container\":\"x\",\"account\":\"y\"}");
    TestSupport::writeText(folder / (device + "-3.batch"),
                           "{\"format\":\"CloudKit change batch\",\"version\":1,\"container\":\"iCloud.test.Other\","
                           "\"account\":\"_localAccount\",\"device\":\"" + device + "\",\"sequence\":3,\"clock\":1,\"date\":0,\"changes\":[]}");
    // What sync tools and people leave beside the batches is not read at all.
    TestSupport::writeText(folder / "notes (conflicted copy).batch", "anything");
    TestSupport::writeText(folder / "README.txt", "not a batch at all");
    // A second save after the broken files shows that good batches around them are still read.
    saveEntries(1, 2);

    auto fetched = fetchChanges(database(), zoneID, nullptr);
    EXPECT_EQ(fetched.changedNames(), (std::vector<std::string> {"E0", "E1"}));
    std::set<std::string> unusable {device + "-1.batch", device + "-2.batch", device + "-3.batch"};
    // Only the three batch files are reported; the conflict copy and the README do not appear.
    EXPECT_EQ(partialBatchNames(fetched), unusable);
    auto& error = dynamic_cast<const CKError&>(*fetched.result->failureError());
    EXPECT_EQ(ckErrorCode(*error.partialError(String(device + "-2.batch"))), CKError::Code::incompatibleVersion);
    EXPECT_EQ(ckErrorCode(*error.partialError(String(device + "-3.batch"))), CKError::Code::badContainer);
    EXPECT_EQ(ckErrorCode(*error.partialError(String(device + "-1.batch"))), CKError::Code::internalError);

    // Not read is not seen: the next fetch meets them again.
    auto again = fetchChanges(database(), zoneID, fetched.token());
    EXPECT_TRUE(again.changed.empty());
    EXPECT_EQ(partialBatchNames(again), unusable);

    // The cut batch arrives whole, the others are taken away: what it holds arrives.
    ChangeBatch whole;
    // A whole, encodable batch under the cut batch's device and sequence. Its one change saves a
    // new record R1 with all fields replaced, in the zone incarnation read above.
    whole.device = device;
    whole.sequence = 1;
    whole.clock = 1000;
    ChangeBatch::Change save;
    save.zoneID = zoneID;
    save.incarnation = zoneBatch.changes.front().incarnation;
    save.recordName = "R1";
    save.recordType = "Entry";
    save.replacesFields = true;
    save.fields.emplace("title", CKRecordValue(String("repaired")));
    whole.changes.push_back(save);
    // Renamed into place as in the push test, so the batch appears under its name whole.
    TestSupport::writeText(folder / ".incoming", std::string(whole.encoded(containerIdentifier, "_localAccount", {}).view()));
    std::filesystem::rename(folder / ".incoming", folder / (device + "-1.batch"));
    std::filesystem::remove(folder / (device + "-2.batch"));
    std::filesystem::remove(folder / (device + "-3.batch"));
    // From the earlier token only R1 arrives. The removed files leave no error, and the repaired
    // batch is read although its sequence number is the earliest.
    auto repaired = fetchChanges(database(), zoneID, again.token());
    EXPECT_TRUE(repaired.result->isSuccess());
    EXPECT_EQ(repaired.changedNames(), std::vector<std::string> {"R1"});
    saveEntries(2, 3);
    // Later saves still arrive after the repaired batch.
    EXPECT_EQ(fetchChanges(database(), zoneID, repaired.token()).changedNames(), std::vector<std::string> {"E2"});
}

TEST_F(CKFetchRecordZoneChangesOperationTests, ARecordThisVersionCannotReadArrivesAsAnError)
{
    saveEntries(0, 1);
    auto path = batchesFolder() / std::string(32, 'b').append("-1.batch");
    // Finds the zone's incarnation in any batch file on disk. 15 is the length of the searched key
    // with its opening quote, and the next 36 characters are taken as the value; if no file has
    // it, the result is empty.
    auto incarnation = [&] {
        for (const auto& file : std::filesystem::directory_iterator(batchesFolder())) {
            auto text = TestSupport::readText(file.path());
            auto at = text.find("\"incarnation\":\"");
            if (at != std::string::npos)
                return text.substr(at + 15, 36);
        }
        return std::string();
    }();
    // Two saves this version cannot read: E0's title value has a form that gives
    // incompatibleVersion, and N1's type "9 Lives" gives invalidArguments.
    TestSupport::writeText(path, "{\"format\":\"CloudKit change batch\",\"version\":1,\"container\":\"" + containerIdentifier
                                     + "\",\"account\":\"_localAccount\",\"device\":\"" + std::string(32, 'b')
                                     + "\",\"sequence\":1,\"clock\":50,\"date\":0,\"changes\":["
                                       "{\"change\":\"saveRecord\",\"zone\":\"CustomRecordZone\",\"owner\":\"__defaultOwner__\",\"incarnation\":\""
                                     + incarnation + "\",\"name\":\"E0\",\"type\":\"Entry\",\"replacesFields\":false,"
                                       "\"fields\":{\"title\":{\"hologram\":1}}},"
                                       "{\"change\":\"saveRecord\",\"zone\":\"CustomRecordZone\",\"owner\":\"__defaultOwner__\",\"incarnation\":\""
                                     + incarnation + "\",\"name\":\"N1\",\"type\":\"9 Lives\",\"replacesFields\":true,\"fields\":{}}]}");
    auto fetched = fetchChanges(database(), zoneID, nullptr);
    // Neither record arrives as changed; both come back as errors keyed by record name.
    EXPECT_TRUE(fetched.changed.empty());
    ASSERT_EQ(fetched.unreadable.size(), 2u);
    EXPECT_EQ(ckErrorCode(*fetched.unreadable["E0"]), CKError::Code::incompatibleVersion);
    EXPECT_EQ(ckErrorCode(*fetched.unreadable["N1"]), CKError::Code::invalidArguments);

    // A later save of all fields makes the record readable again.
    auto replacement = entry("E0", zoneID, "fixed");
    // The allKeys policy writes every field and replaces the unreadable title, so E0 arrives again
    // from the token of the failed fetch.
    ASSERT_TRUE(modify(database(), {replacement}, {}, CKModifyRecordsOperation::RecordSavePolicy::allKeys).result->isSuccess());
    EXPECT_EQ(fetchChanges(database(), zoneID, fetched.token()).changedNames(), std::vector<std::string> {"E0"});
}
