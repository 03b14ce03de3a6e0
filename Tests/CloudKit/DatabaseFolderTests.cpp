#include "Tests/CloudKit/CloudKitFixture.hpp"

#include "Tests/Support/Files.hpp"

#include "Platform/CloudKit/AtomicFile.hpp"
#include "Platform/CloudKit/CKAsset.hpp"
#include "Platform/CloudKit/ChangeBatch.hpp"
#include "Platform/CloudKit/DatabaseFolder.hpp"
#include "Platform/Foundation/FileIO.hpp"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

using namespace CloudKitTests;
using Foundation::String;

namespace {

// The folder keeps each record's values in the batch files and reads them when it hands the record out:
// files that change or go in between must never give a record values it does not have.
class DatabaseFolderTests : public CloudKitFixture {
protected:
    void SetUp() override
    {
        CloudKitFixture::SetUp();
        ASSERT_TRUE(modifyZones(database(), {zoneID}).isSuccess());
    }

    // The batch file that saved the record.
    std::string batchSaving(const std::string& recordName) const
    {
        for (const auto& name : TestSupport::entryNames(batchesFolder())) {
            for (const auto& change : read(name).changes) {
                if (change.recordName == recordName)
                    return name;
            }
        }
        return {};
    }
    ChangeBatch read(const std::string& name) const
    {
        return ChangeBatch::decode(Foundation::FileIO::readFile((batchesFolder() / name).string()), name, containerIdentifier,
                                   "_localAccount", {});
    }
    std::vector<std::string> snapshots() const
    {
        std::vector<std::string> names;
        for (const auto& name : TestSupport::entryNames(batchesFolder())) {
            if (name.ends_with(".snapshot"))
                names.push_back(name);
        }
        return names;
    }
    // As a sync tool puts a file in place: written beside it and renamed over it.
    void replace(const std::string& name, const std::string& text) const
    {
        TestSupport::writeText(batchesFolder() / ".incoming", text);
        std::filesystem::rename(batchesFolder() / ".incoming", batchesFolder() / name);
    }
    static std::map<std::string, std::string> titles(const std::vector<std::shared_ptr<CKRecord>>& records)
    {
        std::map<std::string, std::string> titles;
        for (const auto& record : records)
            titles[record->recordID().recordName().utf8()] = record->object("title")->as<String>()->utf8();
        return titles;
    }
    static std::map<std::string, std::string> titles(const std::vector<std::pair<CKRecordID, Foundation::Result<std::shared_ptr<CKRecord>>>>& results)
    {
        std::vector<std::shared_ptr<CKRecord>> records;
        for (const auto& [id, result] : results) {
            EXPECT_TRUE(result.isSuccess()) << id.recordName().utf8();
            if (result.isSuccess())
                records.push_back(*result.successValue());
        }
        return titles(records);
    }
};

} // namespace

TEST_F(DatabaseFolderTests, ABatchReplacedSinceItWasReadGivesOnlyWhatItNowHolds)
{
    ASSERT_TRUE(modify(database(), {entry("E0", zoneID, "first 0"), entry("E1", zoneID, "first 1")}).result->isSuccess());
    auto name = batchSaving("E0");
    ASSERT_FALSE(name.empty());
    auto fetched = fetchChanges(database(), zoneID, nullptr);
    EXPECT_EQ(titles(fetched.changed), (std::map<std::string, std::string> {{"E0", "first 0"}, {"E1", "first 1"}}));

    // The same text written anew (a new file in its place) reads as before, without an error.
    replace(name, TestSupport::readText(batchesFolder() / name));
    auto same = fetchChanges(database(), zoneID, nullptr);
    ASSERT_TRUE(same.result->isSuccess());
    EXPECT_EQ(titles(same.changed), (std::map<std::string, std::string> {{"E0", "first 0"}, {"E1", "first 1"}}));
    // Read again as the file it now is: nothing changed for a token that saw it.
    auto after = fetchChanges(database(), zoneID, same.token());
    EXPECT_TRUE(after.result->isSuccess());
    EXPECT_TRUE(after.changed.empty());

    // Other text under the same name, its changes in the other order: each record's values are where the
    // other's were. No record may arrive with the other's values; a fetch that cannot tell fails its
    // zone before the round's token, and the next one reads the file as it is now.
    auto batch = read(name);
    std::reverse(batch.changes.begin(), batch.changes.end());
    for (auto& change : batch.changes)
        change.fields["title"] = CKRecordValue(String("second " + change.recordName.substr(1)));
    replace(name, std::string(batch.encoded(containerIdentifier, "_localAccount", {}).view()));
    auto replaced = fetchChanges(database(), zoneID, nullptr);
    if (!replaced.result->isSuccess()) {
        EXPECT_EQ(replaced.zoneError(), CKError::Code::internalError);
        EXPECT_TRUE(replaced.changed.empty());
        EXPECT_TRUE(replaced.tokenUpdates.empty());
        replaced = fetchChanges(database(), zoneID, nullptr);
    }
    ASSERT_TRUE(replaced.result->isSuccess());
    EXPECT_EQ(titles(replaced.changed), (std::map<std::string, std::string> {{"E0", "second 0"}, {"E1", "second 1"}}));
    // A save checked against the record reads the new text too.
    auto saved = modify(database(), {entry("E2", zoneID, "third")});
    ASSERT_TRUE(saved.result->isSuccess());
    EXPECT_EQ(titles(fetchChanges(database(), zoneID, nullptr).changed).at("E1"), "second 1");
}

TEST_F(DatabaseFolderTests, ARoundMadeBeforeACompactionIsReadFromTheSnapshot)
{
    auto folder = DatabaseFolder::open(containerIdentifier, "_localAccount");
    ASSERT_TRUE(modify(database(), {entry("E0", zoneID, "kept 0"), entry("E1", zoneID, "kept 1")}).result->isSuccess());
    auto saving = batchSaving("E0");
    auto early = folder->fetchChanges(zoneID, nullptr, 0, true);
    ASSERT_EQ(early.rounds.size(), 1u);

    // Enough saves for a snapshot; this installation is the only one, so the batches it covers go at once.
    for (int i = 0; i < 14; ++i)
        ASSERT_TRUE(modify(database(), {entry("F" + std::to_string(i), zoneID, "filler")}).result->isSuccess());
    ASSERT_FALSE(std::filesystem::exists(batchesFolder() / saving));
    EXPECT_EQ(titles(folder->changedRecords(early.rounds[0])), (std::map<std::string, std::string> {{"E0", "kept 0"}, {"E1", "kept 1"}}));

    // A record changed since its round was made, and the round's files gone: the round cannot be
    // delivered as it was, and is not delivered at all.
    auto later = folder->fetchChanges(zoneID, nullptr, 0, true);
    auto snapshot = batchSaving("E0");
    ASSERT_NE(snapshot, saving);
    ASSERT_TRUE(modify(database(), {entry("E1", zoneID, "changed")}).result->isSuccess());
    constexpr int edits = static_cast<int>(DatabaseFolder::changesBeforeSnapshot) + 2;
    for (int i = 0; i < edits; ++i)
        ASSERT_TRUE(modify(database(), {entry("F0", zoneID, "edit " + std::to_string(i))}).result->isSuccess());
    ASSERT_FALSE(std::filesystem::exists(batchesFolder() / snapshot));
    try {
        folder->changedRecords(later.rounds[0]);
        ADD_FAILURE() << "a round read from files that went was delivered";
    } catch (const CKError& error) {
        EXPECT_EQ(error.errorCode(), CKError::Code::internalError);
    }
    auto fresh = fetchChanges(database(), zoneID, nullptr);
    ASSERT_TRUE(fresh.result->isSuccess());
    auto now = titles(fresh.changed);
    EXPECT_EQ(now.at("E0"), "kept 0");
    EXPECT_EQ(now.at("E1"), "changed");
    EXPECT_EQ(now.at("F0"), "edit " + std::to_string(edits - 1));
}

// A large vault's snapshot is written a part of its records at a time: the file is the one the whole
// snapshot encodes to, and the records are read from it as they were saved.
TEST_F(DatabaseFolderTests, ASnapshotWrittenAPartAtATimeIsTheOneEncodedWhole)
{
    auto folder = DatabaseFolder::open(containerIdentifier, "_localAccount");
    CKRecordZone::ID gone("Gone");
    ASSERT_TRUE(modifyZones(database(), {gone}).isSuccess());
    ASSERT_TRUE(modifyZones(database(), {}, {gone}).isSuccess());
    auto picture = m_folder / "picture \"1\".jpg";
    TestSupport::writeText(picture, "picture");
    const std::size_t count = DatabaseFolder::changesPerSnapshotPart + 300;
    auto title = [](std::size_t index, int round) { return "title \"" + std::to_string(index) + "\" \\ \n\x01 caf\xc3\xa9 " + std::to_string(round); };
    std::map<std::string, std::string> expected;
    std::set<std::string> deleted;
    auto save = [&](int round) {
        for (std::size_t first = 0; first < count; first += DatabaseFolder::maximumItemsPerRequest) {
            DatabaseFolder::ModifyRequest request;
            request.savePolicy = DatabaseFolder::SavePolicy::allKeys;
            request.operationID = "operation " + std::to_string(round) + "-" + std::to_string(first);
            for (auto index = first; index < std::min(count, first + DatabaseFolder::maximumItemsPerRequest); ++index) {
                auto name = "R" + std::to_string(index);
                if (deleted.contains(name))
                    continue;
                auto record = entry(name, zoneID, title(index, round));
                if (index % 1000 == 7)
                    record->setObject(Foundation::make<CKAsset>(Foundation::URL::fileURLWithPath(picture.string())), "file");
                request.recordsToSave.push_back(record);
                expected[name] = title(index, round);
            }
            for (const auto& [id, result] : folder->modifyRecords(request).saves)
                ASSERT_TRUE(result.isSuccess()) << id.recordName().utf8();
        }
    };
    // The saves of the first round are compacted early; those of the second round, with the deletions
    // between, make the records' changes outnumber them again.
    save(0);
    DatabaseFolder::ModifyRequest deletion;
    for (const std::string name : {"R1", "R2000", "R4100"}) {
        deletion.recordIDsToDelete.emplace_back(name, zoneID);
        expected.erase(name);
        deleted.insert(name);
    }
    ASSERT_TRUE(folder->modifyRecords(deletion).deletes.front().second.isSuccess());
    save(1);

    auto names = snapshots();
    ASSERT_EQ(names.size(), 1u);
    auto bytes = Foundation::FileIO::readFile((batchesFolder() / names[0]).string());
    auto finder = [](const std::string& name) { return Foundation::make<CKAsset>(Foundation::URL::fileURLWithPath("/assets/" + name)); };
    auto snapshot = ChangeBatch::decode(bytes, names[0], containerIdentifier, "_localAccount", finder);
    ASSERT_GT(snapshot.changes.size(), DatabaseFolder::changesPerSnapshotPart);
    auto namer = [](const CKAsset& asset) { return std::filesystem::path(asset.fileURL()->path().utf8()).filename().string(); };
    EXPECT_TRUE(snapshot.encoded(containerIdentifier, "_localAccount", namer).view() == bytes.view());
    ASSERT_EQ(snapshot.snapshot->deletedZones.size(), 1u);
    EXPECT_EQ(snapshot.snapshot->deletedZones[0].zoneID, gone);
    EXPECT_TRUE(std::count(snapshot.snapshot->operationIDs.begin(), snapshot.snapshot->operationIDs.end(), "operation 0-400"));
    std::size_t deletions = 0;
    std::size_t assets = 0;
    for (const auto& change : snapshot.changes) {
        if (change.kind == ChangeBatch::Change::Kind::deleteRecord)
            ++deletions;
        if (change.kind != ChangeBatch::Change::Kind::saveRecord)
            continue;
        auto index = std::stoul(change.recordName.substr(1));
        auto saved = change.fields.at("title")->as<String>()->utf8();
        EXPECT_TRUE(saved == title(index, 0) || saved == title(index, 1)) << change.recordName;
        assets += change.fields.contains("file");
    }
    EXPECT_EQ(deletions, 3u);
    EXPECT_EQ(assets, 5u);

    // Read back through the state made as it was written, past the batches since.
    auto fetched = fetchChanges(database(), zoneID, nullptr);
    ASSERT_TRUE(fetched.result->isSuccess());
    EXPECT_EQ(titles(fetched.changed), expected);
}

// A snapshot that fails part way through its writing leaves the folder as it was: every batch, no
// snapshot and nothing half written. The next save writes it.
TEST_F(DatabaseFolderTests, ASnapshotThatFailsPartWayLeavesTheBatchesAsTheyWere)
{
    std::map<std::string, std::string> expected;
    std::atomic<int> calls = 0;
    struct Observing {
        ~Observing() { AtomicFile::setProgressObserver(nullptr); }
    } observing;
    AtomicFile::setProgressObserver([&] { ++calls; });
    auto save = [&](int index) {
        auto name = "E" + std::to_string(index);
        expected[name] = "title " + std::to_string(index);
        return modify(database(), {entry(name, zoneID, expected[name])}).result->isSuccess();
    };
    // The zone and these saves are a change short of a snapshot.
    int saves = 0;
    for (; saves < static_cast<int>(DatabaseFolder::changesBeforeSnapshot) - 2; ++saves)
        ASSERT_TRUE(save(saves));
    ASSERT_TRUE(snapshots().empty());
    const int callsOfABatch = calls.exchange(0) / saves;

    for (int failAt = 1; snapshots().empty(); ++failAt) {
        ASSERT_LT(failAt, 20) << "the snapshot is never written";
        calls = 0;
        AtomicFile::setProgressObserver([&] {
            if (++calls == callsOfABatch + failAt)
                throw std::runtime_error("the disk went away");
        });
        ASSERT_TRUE(save(saves++));
        AtomicFile::setProgressObserver(nullptr);
        if (!snapshots().empty())
            break;
        auto names = TestSupport::entryNames(batchesFolder());
        EXPECT_EQ(names.size(), static_cast<std::size_t>(saves) + 1) << "failed at " << failAt;
        for (const auto& name : names)
            EXPECT_TRUE(name.ends_with(".batch")) << name << ", failed at " << failAt;
        auto fetched = fetchChanges(database(), zoneID, nullptr);
        ASSERT_TRUE(fetched.result->isSuccess());
        EXPECT_EQ(titles(fetched.changed), expected);
    }
    AtomicFile::setProgressObserver(nullptr);
    ASSERT_TRUE(save(saves++));
    auto fetched = fetchChanges(database(), zoneID, nullptr);
    ASSERT_TRUE(fetched.result->isSuccess());
    EXPECT_EQ(titles(fetched.changed), expected);
}

// Another installation keeps each batch it reads as a hard link, and a sync tool may set a file's mode:
// either changes the file's status time but not a byte of it. A record read from such a file is read as
// before, without reading the folder's batches again.
TEST_F(DatabaseFolderTests, ABatchWhoseStatusAloneChangedIsNotReadAgain)
{
    ASSERT_TRUE(modify(database(), {entry("E0", zoneID, "first 0"), entry("E1", zoneID, "first 1")}).result->isSuccess());
    auto name = batchSaving("E0");
    ASSERT_FALSE(name.empty());
    const std::map<std::string, std::string> expected {{"E0", "first 0"}, {"E1", "first 1"}};
    EXPECT_EQ(titles(fetchChanges(database(), zoneID, nullptr).changed), expected);
    const auto keptElsewhere = batchesFolder().parent_path() / "kept-elsewhere";
    std::filesystem::create_directories(keptElsewhere);
    const std::vector<std::pair<const char*, std::function<void()>>> changes {
        {"linked", [&] { std::filesystem::create_hard_link(batchesFolder() / name, keptElsewhere / name); }},
        {"its mode set", [&] {
             std::filesystem::permissions(batchesFolder() / name, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                          std::filesystem::perm_options::replace);
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const auto read = DatabaseFolder::filesRead();
        change();
        EXPECT_EQ(titles(fetchChanges(database(), zoneID, nullptr).changed), expected);
        EXPECT_EQ(titles(fetchChanges(database(), zoneID, nullptr).changed), expected);
        EXPECT_EQ(DatabaseFolder::filesRead(), read);
    }
}
