#include "Tests/Shared/Syncwright/SeparateInstallations.hpp"
#include "Tests/Shared/Syncwright/SyncwrightFixture.hpp"

#include "Platform/CloudKit/ChangeBatch.hpp"

#include <limits>
#include <sys/stat.h>

namespace SyncwrightTests {

namespace {

using Notes = std::map<std::string, std::string>;
namespace fs = std::filesystem;
using Kind = CloudKit::ChangeBatch::Change::Kind;

// Installations in processes of their own over a container that anyone who can write the folder may have
// put anything in: files that are no files, batches that are well-formed but lie, names past any count.
class HostileContainerTests : public SeparateInstallationsFixture {
protected:
    SeparateInstallation first {folderFor("first")};
    SeparateInstallation second {folderFor("second")};

    static fs::path folderFor(const std::string& name)
    {
        static int counter = 0;
        return fs::path(std::getenv("TMPDIR")) / ("hostile-" + std::to_string(::getpid()) + "-" + std::to_string(++counter)) / name;
    }
    static std::string deviceOf(const SeparateInstallation& installation)
    {
        return TestSupport::readText(installation.root() / "state" / "CloudKit" / "DeviceIdentifier");
    }
    static Summary add(const SeparateInstallation& installation, const std::string& id, const std::string& text)
    {
        return installation.sync([&](Installation& it) { it.add(String(id), String(text)); });
    }
    static Notes notes(const Summary& summary)
    {
        if (!summary.notes)
            ADD_FAILURE() << summary.description();
        return summary.notes.value_or(Notes {});
    }
    // A well-formed batch of another device: it makes a zone of its own, which the notes never see.
    static std::string foreignBatch(const std::string& device, std::int64_t sequence, std::int64_t clock)
    {
        CloudKit::ChangeBatch batch;
        batch.device = device;
        batch.sequence = sequence;
        batch.clock = clock;
        batch.changes.push_back({Kind::createZone, CloudKit::CKRecordZoneID("ForeignZone"), "foreign-" + device, {}, {}, false, {}, nullptr});
        return std::string(batch.encoded(Installation::containerIdentifier, "_localAccount", {}).view());
    }
    static void put(const SeparateInstallation& installation, const std::string& name, const std::string& bytes)
    {
        TestSupport::writeText(installation.batches() / ("." + name + ".incoming"), bytes);
        fs::rename(installation.batches() / ("." + name + ".incoming"), installation.batches() / name);
    }
};

// Before, a FIFO under a batch's name held every fetch in `open` for good, and one under an installation's
// note or a long-lived operation's journal held every writer.
TEST_F(HostileContainerTests, WhatIsNoRegularFileInTheContainerIsReportedNeverWaitedFor)
{
    ASSERT_TRUE(add(first, "a", "Alpha").upToDate);
    auto account = first.batches().parent_path();
    ASSERT_EQ(::mkfifo((account / "Installations" / "ffff0009").c_str(), 0600), 0);
    fs::create_directories(account / "LongLived");
    ASSERT_EQ(::mkfifo((account / "LongLived" / "C0FFEE00-0000-4000-8000-000000000000.json").c_str(), 0600), 0);
    // Enough for a snapshot, whose writer then reads every installation's note.
    auto many = first.sync([](Installation& it) {
        for (int index = 0; index < 20; ++index)
            it.add(String("n" + std::to_string(index)), String("note"));
    });
    EXPECT_TRUE(many.upToDate) << many.description();
    EXPECT_EQ(notes(many).size(), 21u);

    ASSERT_EQ(::mkfifo((first.batches() / "ffff0000-1.batch").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((first.batches() / "ffff0001-1.snapshot").c_str(), 0600), 0);
    auto met = add(first, "b", "Bravo");
    EXPECT_FALSE(met.upToDate);
    for (const char* name : {"ffff0000-1.batch is not a regular file", "ffff0001-1.snapshot is not a regular file"})
        EXPECT_NE(met.description().find(name), std::string::npos) << met.description();
    EXPECT_EQ(notes(met).size(), 22u);

    for (const char* name : {"ffff0000-1.batch", "ffff0001-1.snapshot"})
        fs::remove(first.batches() / name);
    auto after = first.sync();
    EXPECT_TRUE(after.upToDate) << after.description();
    SyncTool::carry(first, second);
    EXPECT_EQ(notes(second.sync()).size(), 22u);
}

// Before, a link in the lock's place made every writer create the file it named, wherever that was.
TEST_F(HostileContainerTests, ALockThatIsALinkIsRefusedNotFollowed)
{
    ASSERT_TRUE(add(first, "a", "Alpha").upToDate);
    auto lock = first.batches().parent_path() / ".lock";
    auto planted = first.root() / "planted";
    fs::remove(lock);
    fs::create_symlink(planted, lock);

    auto refused = add(first, "b", "Bravo");
    EXPECT_FALSE(refused.upToDate) << refused.description();
    EXPECT_FALSE(fs::exists(planted));
    EXPECT_TRUE(fs::is_symlink(lock));

    fs::remove(lock);
    auto after = first.sync();
    EXPECT_TRUE(after.upToDate) << after.description();
    SyncTool::carry(first, second);
    EXPECT_EQ(notes(second.sync()), (Notes {{"a", "Alpha"}, {"b", "Bravo"}}));
}

// Before, the next save of an installation that read a clock of 2^63 - 1 overflowed it, and a name of that
// sequence overflowed the arithmetic of missing batches and of the next sequence (the sanitizers ended the
// process).
TEST_F(HostileContainerTests, ClocksAndSequencesPastTheLargestAreDamageAndOverflowNothing)
{
    using CloudKit::ChangeBatch;
    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    ASSERT_TRUE(add(first, "a", "Alpha").upToDate);

    put(first, "ffff0000-1.batch", foreignBatch("ffff0000", 1, largest));
    put(first, "ffff0001-" + std::to_string(largest) + ".batch", foreignBatch("ffff0001", 1, 1));
    put(first, "ffff0002-1.batch", foreignBatch("ffff0002", 1, 1));
    put(first, ChangeBatch::fileName("ffff0002", ChangeBatch::maximumCounter), foreignBatch("ffff0002", ChangeBatch::maximumCounter, 2));
    auto damaged = add(first, "b", "Bravo");
    EXPECT_FALSE(damaged.upToDate);
    for (const std::string& why : {std::string("ffff0000-1.batch is damaged: its clock is past"),
                                   "ffff0001-" + std::to_string(largest) + ".batch is damaged: its sequence is past",
                                   std::string("ffff0002-2.batch is missing")})
        EXPECT_NE(damaged.description().find(why), std::string::npos) << damaged.description();
    EXPECT_EQ(notes(damaged), (Notes {{"a", "Alpha"}, {"b", "Bravo"}}));
    for (const auto& name : TestSupport::entryNames(first.batches())) {
        if (name.starts_with("ffff"))
            fs::remove(first.batches() / name);
    }

    // The largest clock itself is a clock: the saves after it keep to it, and every reader agrees.
    put(first, "ffff0003-1.batch", foreignBatch("ffff0003", 1, ChangeBatch::maximumCounter));
    ASSERT_TRUE(add(first, "c", "Charlie").upToDate);
    SyncTool::carry(first, second);
    ASSERT_TRUE(add(second, "d", "Delta").upToDate);
    SyncTool::carry(second, first);
    const Notes all {{"a", "Alpha"}, {"b", "Bravo"}, {"c", "Charlie"}, {"d", "Delta"}};
    EXPECT_EQ(notes(first.sync()), all);
    EXPECT_EQ(notes(second.sync()), all);

    // A name of this installation's own at the largest sequence leaves it none to take: its saves fail,
    // saying so, and nothing wraps round.
    put(first, ChangeBatch::fileName(deviceOf(first), ChangeBatch::maximumCounter), foreignBatch(deviceOf(first), ChangeBatch::maximumCounter, 3));
    auto exhausted = add(first, "e", "Echo");
    EXPECT_FALSE(exhausted.upToDate);
    EXPECT_NE(exhausted.description().find("no sequence left"), std::string::npos) << exhausted.description();
}

// Before, a well-formed batch of 256 MiB was read whole (1.26 GB at its peak).
TEST_F(HostileContainerTests, ABatchLargerThanAWriterMakesIsRefusedUnread)
{
    ASSERT_TRUE(add(first, "a", "Alpha").upToDate);
    std::string large = "{\"format\":\"CloudKit change batch\",\"version\":1,\"container\":\"" + Installation::containerIdentifier
        + "\",\"account\":\"_localAccount\",\"device\":\"ffff0004\",\"sequence\":1,\"clock\":1,\"date\":0,\"changes\":[]}";
    large.resize(CloudKit::ChangeBatch::maximumBatchSize + 1, ' ');
    put(first, "ffff0004-1.batch", large);
    auto refused = add(first, "b", "Bravo");
    EXPECT_FALSE(refused.upToDate);
    EXPECT_NE(refused.description().find("ffff0004-1.batch is damaged: it is larger than the 64 MiB"), std::string::npos) << refused.description();
    EXPECT_EQ(notes(refused), (Notes {{"a", "Alpha"}, {"b", "Bravo"}}));
}

// Before, one empty snapshot from a device that never wrote anything, claiming to cover another
// installation's batches, was every installation's base (the zone "did not exist"), and on its word that
// installation's next save removed its batches from the folder.
TEST_F(HostileContainerTests, ASnapshotIsBelievedOnlyForRecordsItsWriterCouldHaveHeld)
{
    ASSERT_TRUE(add(first, "a", "Alpha").upToDate);
    ASSERT_TRUE(add(first, "b", "Bravo").upToDate);
    SyncTool::carry(first, second);
    ASSERT_EQ(notes(second.sync()), (Notes {{"a", "Alpha"}, {"b", "Bravo"}}));
    const auto written = batchNames(first.batches());

    // No records, every batch of the first installation claimed, a clock past them all; the second lie
    // also covers a batch of its own writer's, as every snapshot a writer makes does.
    auto lie = [&](const std::string& device, std::int64_t sequence) {
        CloudKit::ChangeBatch snapshot;
        snapshot.device = device;
        snapshot.sequence = sequence;
        snapshot.clock = 1000;
        snapshot.snapshot = CloudKit::ChangeBatch::Snapshot {};
        for (const auto& name : written)
            snapshot.snapshot->covers.insert(name);
        if (sequence > 1)
            snapshot.snapshot->covers.insert(CloudKit::ChangeBatch::fileName(device, sequence - 1));
        return std::string(snapshot.encoded(Installation::containerIdentifier, "_localAccount", {}).view());
    };
    for (const auto* installation : {&first, &second}) {
        put(*installation, "ffff0005-1.snapshot", lie("ffff0005", 1));
        put(*installation, "ffff0006-1.batch", foreignBatch("ffff0006", 1, 1));
        put(*installation, "ffff0006-2.snapshot", lie("ffff0006", 2));
    }
    // Whoever wrote the lies took the batches away too: what this installation kept still tells.
    for (const auto& name : written)
        fs::remove(first.batches() / name);

    auto refused = add(first, "c", "Charlie");
    EXPECT_FALSE(refused.upToDate);
    for (const char* why : {"The snapshot ffff0005-1.snapshot is not believed: it does not cover the batch its writer wrote before it",
                            "The snapshot ffff0006-2.snapshot is not believed: it does not hold the records of"})
        EXPECT_NE(refused.description().find(why), std::string::npos) << refused.description();
    EXPECT_TRUE(refused.deletedZones.empty()) << refused.description();
    EXPECT_EQ(notes(refused), (Notes {{"a", "Alpha"}, {"b", "Bravo"}, {"c", "Charlie"}}));
    for (const auto& name : written)
        EXPECT_TRUE(fs::exists(first.batches() / name)) << name;

    // Every reader that knows the batches refuses the lies, a new one too.
    SyncTool::carry(first, second);
    auto other = second.sync();
    EXPECT_NE(other.description().find("ffff0006-2.snapshot is not believed"), std::string::npos) << other.description();
    EXPECT_EQ(notes(other), (Notes {{"a", "Alpha"}, {"b", "Bravo"}, {"c", "Charlie"}}));
    SeparateInstallation third {first.root().parent_path() / "third"};
    SyncTool::carry(first, third);
    EXPECT_EQ(notes(third.sync()), (Notes {{"a", "Alpha"}, {"b", "Bravo"}, {"c", "Charlie"}}));

    // Gone, they count for nothing.
    for (const auto* installation : {&first, &second}) {
        for (const char* name : {"ffff0005-1.snapshot", "ffff0006-1.batch", "ffff0006-2.snapshot"})
            fs::remove(installation->batches() / name);
    }
    auto after = first.sync();
    EXPECT_TRUE(after.upToDate) << after.description();
}

// A snapshot that holds every batch a reader has may claim one still on its way: the reader believes it
// until that batch arrives. Before, the tokens made meanwhile had seen that batch on the snapshot's word,
// and its records never reached the reader.
TEST_F(HostileContainerTests, ASnapshotFoundLyingLateHasTheZoneFetchedWhole)
{
    for (const char* id : {"a", "b"})
        ASSERT_TRUE(add(first, id, std::string("note ") + id).upToDate);
    SyncTool::carry(first, second);
    ASSERT_EQ(notes(second.sync()), (Notes {{"a", "note a"}, {"b", "note b"}}));
    const auto known = batchNames(first.batches());
    ASSERT_TRUE(add(first, "c", "note c").upToDate);
    const auto late = batchNames(first.batches()).back();

    // Every zone and record the second installation knows, as a snapshot keeps them, and a claim on the
    // batch it has not received.
    auto decoded = [&](const fs::path& file) {
        return CloudKit::ChangeBatch::decode(Foundation::Data::fromString(TestSupport::readText(file)), file.filename().string(),
                                             Installation::containerIdentifier, "_localAccount", [](const std::string&) { return nullptr; });
    };
    put(second, "ffff0007-1.batch", foreignBatch("ffff0007", 1, 1));
    CloudKit::ChangeBatch lie;
    lie.device = "ffff0007";
    lie.sequence = 2;
    lie.clock = 1000;
    lie.date = Foundation::Date::now();
    lie.snapshot = CloudKit::ChangeBatch::Snapshot {};
    for (const auto& name : {known[0], known[1], known[2], std::string("ffff0007-1.batch")}) {
        for (auto& change : decoded(second.batches() / name).changes) {
            if (change.kind == Kind::saveRecord)
                change.kept = CloudKit::ChangeBatch::Change::Kept {"lie", Foundation::Date(0), Foundation::Date(0), name, false};
            lie.changes.push_back(std::move(change));
        }
    }
    for (const auto& name : known)
        lie.snapshot->covers.insert(name);
    lie.snapshot->covers.insert(late);
    lie.snapshot->covers.insert("ffff0007-1.batch");
    put(second, "ffff0007-2.snapshot", std::string(lie.encoded(Installation::containerIdentifier, "_localAccount", {}).view()));
    ASSERT_EQ(known.size(), 3u);
    EXPECT_EQ(notes(second.sync()), (Notes {{"a", "note a"}, {"b", "note b"}}));

    SyncTool::carry(first, second);
    auto caught = second.sync();
    EXPECT_NE(caught.description().find("The snapshot ffff0007-2.snapshot is not believed: it does not hold the records of " + late),
              std::string::npos)
        << caught.description();
    EXPECT_EQ(notes(caught), (Notes {{"a", "note a"}, {"b", "note b"}, {"c", "note c"}}));
    for (const auto& name : batchNames(first.batches()))
        EXPECT_TRUE(fs::exists(second.batches() / name)) << name;
}

// Before, a batch deleted by hand left every installation's sync failed for good, although those that had
// read it held its records.
TEST_F(HostileContainerTests, ABatchDeletedByHandIsPutBackByTheInstallationsThatReadIt)
{
    for (const char* id : {"a", "b", "c"})
        ASSERT_TRUE(add(first, id, std::string("note ") + id).upToDate);
    SyncTool::carry(first, second);
    const Notes all {{"a", "note a"}, {"b", "note b"}, {"c", "note c"}};
    ASSERT_EQ(notes(second.sync()), all);
    auto names = batchNames(first.batches());
    ASSERT_GE(names.size(), 4u);
    const auto lost = names[names.size() - 2];
    const auto bytes = TestSupport::readText(first.batches() / lost);

    // An installation that never read it, given the folder without it, says what is missing and who
    // puts it back.
    SeparateInstallation third {first.root().parent_path() / "third"};
    fs::create_directories(third.batches());
    for (const auto& name : names) {
        if (name != lost)
            fs::copy_file(first.batches() / name, third.batches() / name);
    }
    auto gap = third.sync();
    EXPECT_FALSE(gap.upToDate);
    EXPECT_NE(gap.description().find(lost + " is missing from the container (an installation that read it puts it back"), std::string::npos)
        << gap.description();

    fs::remove(first.batches() / lost);
    fs::remove(second.batches() / lost);
    for (const auto* installation : {&second, &first}) {
        auto healed = installation->sync();
        EXPECT_TRUE(healed.upToDate) << healed.description();
        EXPECT_EQ(notes(healed), all);
        EXPECT_EQ(TestSupport::readText(installation->batches() / lost), bytes);
    }
    SyncTool::carry(second, third);
    auto filled = third.sync();
    EXPECT_TRUE(filled.upToDate) << filled.description();
    EXPECT_EQ(notes(filled), all);

    // The newest batch too, which no gap shows.
    const auto newest = batchNames(first.batches()).back();
    fs::remove(first.batches() / newest);
    EXPECT_TRUE(first.sync().upToDate);
    EXPECT_TRUE(fs::exists(first.batches() / newest));
}

} // namespace

} // namespace SyncwrightTests
