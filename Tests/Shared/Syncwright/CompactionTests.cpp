#include "Tests/Shared/Syncwright/SeparateInstallations.hpp"
#include "Tests/Shared/Syncwright/SyncwrightFixture.hpp"
#include "Tests/Support/MainLoop.hpp"

#include "Platform/CloudKit/CKDatabase.hpp"
#include "Platform/CloudKit/DatabaseFolder.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/UrgentWork.hpp"

#include <atomic>
#include <future>
#include <sstream>
#include <thread>

namespace SyncwrightTests {

namespace {

using Notes = std::map<std::string, std::string>;
namespace fs = std::filesystem;

// Installations in processes of their own, each with its copy of the container, carried by a file-sync
// tool; one of them edits until its batches are compacted into a snapshot.
class CompactionTests : public SeparateInstallationsFixture {
protected:
    SeparateInstallation first {folderFor("first")};
    SeparateInstallation second {folderFor("second")};
    SeparateInstallation third {folderFor("third")};

    static fs::path folderFor(const std::string& name)
    {
        static int counter = 0;
        return fs::path(std::getenv("TMPDIR")) / ("compaction-" + std::to_string(::getpid()) + "-" + std::to_string(++counter)) / name;
    }
    static std::vector<std::string> files(const SeparateInstallation& installation, const std::string& extension)
    {
        std::vector<std::string> names;
        for (const auto& name : TestSupport::entryNames(installation.batches())) {
            if (name.ends_with(extension))
                names.push_back(name);
        }
        return names;
    }
    // Each edit is a sync of its own, so each makes a batch.
    static Summary edit(const SeparateInstallation& installation, int edits, const std::string& prefix, double ageFirst = 0,
                        const std::string& item = "a")
    {
        return installation.run([&](Installation& it) {
            if (ageFirst > 0)
                Foundation::Clock::advance(ageFirst);
            for (int index = 0; index < edits; ++index) {
                it.setText(String(item), String(prefix + std::to_string(index)));
                it.sync();
            }
            return SeparateInstallation::summary(it);
        });
    }
    // What a sync tool does with a file removed on one side: it removes it on the other.
    static void carryRemovals(const std::set<std::string>& before, const SeparateInstallation& from, const SeparateInstallation& to)
    {
        auto now = TestSupport::entryNames(from.batches());
        for (const auto& name : before) {
            if (std::find(now.begin(), now.end(), name) == now.end())
                fs::remove(to.batches() / name);
        }
    }
    static std::set<std::string> names(const SeparateInstallation& installation)
    {
        auto list = TestSupport::entryNames(installation.batches());
        return {list.begin(), list.end()};
    }
    // A snapshot with batches before and past it, carried to the second installation, which reads it whole
    // once: what a read ahead of it has to read.
    void carryAFolderReadWhole(Summary& whole)
    {
        ASSERT_TRUE(first.sync([](Installation& it) { it.add(String("a"), String("start")); it.add(String("b"), String("Bravo")); }).upToDate);
        ASSERT_TRUE(edit(first, 40, "edit ").upToDate);
        ASSERT_FALSE(files(first, ".snapshot").empty());
        ASSERT_TRUE(edit(first, 6, "later ", 0, "b").upToDate);
        ASSERT_TRUE(first.sync([](Installation& it) { it.add(String("c"), String("Charlie")); }).upToDate);
        SyncTool::carry(first, second);
        whole = second.sync([](Installation& it) { it.delegate->didCreateCustomRecordZone(); });
        ASSERT_TRUE(whole.upToDate) << whole.description();
        ASSERT_GT(whole.filesRead, 2);
        ASSERT_EQ(notes(whole), carriedNotes());
    }
    static Notes carriedNotes() { return {{"a", "edit 39"}, {"b", "later 5"}, {"c", "Charlie"}}; }
    static Notes notes(const Summary& summary)
    {
        if (!summary.notes)
            ADD_FAILURE() << summary.description();
        return summary.notes.value_or(Notes {});
    }
};

TEST_F(CompactionTests, ManyEditsOfOneItemLeaveAFolderTheSizeOfTheItemsAndANewInstallationReadsIt)
{
    ASSERT_TRUE(first.sync([](Installation& it) { it.add(String("a"), String("start")); it.add(String("b"), String("Bravo")); }).upToDate);
    auto edited = edit(first, 200, "edit ");
    ASSERT_TRUE(edited.upToDate) << edited.description();

    // Nobody else ever read the folder: what the snapshot covers is gone.
    EXPECT_EQ(files(first, ".snapshot").size(), 1u);
    EXPECT_LT(files(first, ".batch").size(), CloudKit::DatabaseFolder::changesBeforeSnapshot);

    SyncTool::carry(first, second);
    auto fresh = second.sync();
    EXPECT_TRUE(fresh.upToDate) << fresh.description();
    EXPECT_EQ(notes(fresh), (Notes {{"a", "edit 199"}, {"b", "Bravo"}}));

    // Both go on from there, each edit reaching the other.
    ASSERT_TRUE(second.sync([](Installation& it) { it.setText(String("b"), String("from second")); }).upToDate);
    SyncTool::carry(second, first);
    EXPECT_EQ(notes(first.sync()), (Notes {{"a", "edit 199"}, {"b", "from second"}}));
}

TEST_F(CompactionTests, AReaderMidWayAndAnInstallationAwayPastTheSnapshotConverge)
{
    ASSERT_TRUE(first.sync([](Installation& it) { it.add(String("a"), String("start")); it.add(String("b"), String("Bravo")); }).upToDate);
    for (const auto* other : {&second, &third}) {
        SyncTool::carry(first, *other);
        ASSERT_EQ(notes(other->sync()), (Notes {{"a", "start"}, {"b", "Bravo"}}));
        SyncTool::carry(*other, first);
    }

    // The second takes in part of the edits, then everything with the snapshot that covers them.
    ASSERT_TRUE(edit(first, 5, "early ").upToDate);
    SyncTool::carry(first, second);
    ASSERT_EQ(notes(second.sync()), (Notes {{"a", "early 4"}, {"b", "Bravo"}}));
    ASSERT_TRUE(first.sync([](Installation& it) { it.deleteLocally(String("b")); }).upToDate);
    ASSERT_TRUE(edit(first, 40, "late ").upToDate);
    ASSERT_FALSE(files(first, ".snapshot").empty());
    SyncTool::carry(first, second);
    auto midWay = second.sync();
    EXPECT_TRUE(midWay.upToDate) << midWay.description();
    EXPECT_EQ(notes(midWay), (Notes {{"a", "late 39"}}));

    // The third has not read the snapshot: the batches it covers stay while it is young.
    SyncTool::carry(second, first);
    ASSERT_TRUE(edit(first, 1, "kept ").upToDate);
    auto covered = files(first, ".batch").size();
    EXPECT_GT(covered, CloudKit::DatabaseFolder::changesBeforeSnapshot);

    // Meanwhile the third, away, adds an item of its own.
    ASSERT_TRUE(third.sync([](Installation& it) { it.add(String("c"), String("Charlie")); }).notes.has_value());

    // Once the snapshot is old, the next save removes them all the same.
    auto before = names(first);
    ASSERT_TRUE(edit(first, 1, "aged ", CloudKit::DatabaseFolder::supersededBatchesKeptFor + 3600).upToDate);
    EXPECT_LT(files(first, ".batch").size(), covered);

    // The sync tool brings the removals before the snapshot: the third never takes the loss for
    // deletions, and once everything arrived it converges.
    carryRemovals(before, first, third);
    auto partial = third.sync();
    EXPECT_FALSE(partial.upToDate) << partial.description();
    EXPECT_EQ(notes(partial).count("c"), 1u);
    SyncTool::carry(first, third);
    auto back = third.sync();
    EXPECT_TRUE(back.upToDate) << back.description();
    EXPECT_EQ(notes(back), (Notes {{"a", "aged 0"}, {"c", "Charlie"}}));

    SyncTool::carry(third, first);
    SyncTool::carry(third, second);
    EXPECT_EQ(notes(first.sync()), (Notes {{"a", "aged 0"}, {"c", "Charlie"}}));
    EXPECT_EQ(notes(second.sync()), (Notes {{"a", "aged 0"}, {"c", "Charlie"}}));
}

// Two installations apart each write a snapshot: neither covers the other's, and a token made from either
// stands once both meet (the zone is not fetched whole).
TEST_F(CompactionTests, SnapshotsWrittenApartAtOnceKeepTheTokensMadeFromEither)
{
    ASSERT_TRUE(first.sync([](Installation& it) { it.add(String("a"), String("start")); it.add(String("b"), String("Bravo")); }).upToDate);
    SyncTool::carry(first, second);
    ASSERT_EQ(notes(second.sync()), (Notes {{"a", "start"}, {"b", "Bravo"}}));

    ASSERT_TRUE(edit(first, 40, "first ", 0, "a").upToDate);
    ASSERT_TRUE(edit(second, 40, "second ", 0, "b").upToDate);
    ASSERT_FALSE(files(first, ".snapshot").empty());
    ASSERT_FALSE(files(second, ".snapshot").empty());
    SyncTool::carry(first, second);
    SyncTool::carry(second, first);
    for (const auto* installation : {&first, &second}) {
        auto met = installation->sync();
        EXPECT_EQ(met.description().find("The change token was made from the snapshot"), std::string::npos) << met.description();
        EXPECT_EQ(notes(met), (Notes {{"a", "first 39"}, {"b", "second 39"}}));
    }
}

TEST_F(CompactionTests, AResetTheSnapshotCoversIsStillAnnounced)
{
    ASSERT_TRUE(first.sync([](Installation& it) { it.add(String("a"), String("start")); it.add(String("b"), String("Bravo")); }).upToDate);
    SyncTool::carry(first, second);
    ASSERT_EQ(notes(second.sync()), (Notes {{"a", "start"}, {"b", "Bravo"}}));

    auto reset = first.run([](Installation& it) {
        std::promise<Foundation::Result<void>> deleted;
        it.remote->deleteRemoteData(Foundation::DispatchQueue::global(), [&](const auto& result) { deleted.set_value(result); });
        if (!deleted.get_future().get().isSuccess())
            return Summary::throwing("the reset failed");
        it.sync();
        it.add(String("c"), String("Charlie"));
        it.sync();
        return SeparateInstallation::summary(it);
    });
    ASSERT_FALSE(reset.thrown) << reset.description();
    auto edited = edit(first, 40, "after reset ", 0, "c");
    ASSERT_TRUE(edited.upToDate) << reset.description() << " / " << edited.description();
    ASSERT_FALSE(files(first, ".snapshot").empty());

    SyncTool::carry(first, second);
    auto told = second.sync();
    EXPECT_FALSE(told.upToDate) << told.description();
    EXPECT_EQ(told.deletedZones.size(), 1u) << told.description();
    // Taken in by the second, the reset is as it was before the snapshot: announced, nothing local lost.
    EXPECT_EQ(notes(told), (Notes {{"a", "start"}, {"b", "Bravo"}}));
}

// A reader of a snapshot keeps its records once, and a batch that arrives late from a machine away
// (it sorts before batches already applied past the snapshot) makes the reader apply everything again on
// the snapshot's records and reads the batches past it again, in the same process: none of them is
// lost or goes back, and one damaged since it was first read is reported until it is repaired.
TEST_F(CompactionTests, ABatchArrivingLateAtAReaderOfASnapshotKeepsTheSnapshotsItems)
{
    ASSERT_TRUE(first.sync([](Installation& it) { it.add(String("a"), String("start")); it.add(String("b"), String("Bravo")); }).upToDate);
    SyncTool::carry(first, third);
    ASSERT_TRUE(third.sync([](Installation& it) { it.add(String("c"), String("Charlie")); }).upToDate);
    ASSERT_TRUE(edit(first, 40, "edit ").upToDate);
    ASSERT_FALSE(files(first, ".snapshot").empty());
    ASSERT_FALSE(files(first, ".batch").empty()) << "batches past the snapshot, which the late one sorts before";
    SyncTool::carry(first, second);

    auto late = second.run([&](Installation& it) {
        it.sync();
        auto before = it.notes();
        if (before != Notes {{"a", "edit 39"}, {"b", "Bravo"}})
            return Summary::throwing("the snapshot read as " + SeparateInstallation::summary(it).description());
        // Meanwhile a batch it read was damaged where it lies: applying everything again meets the
        // damage, which counts until it is repaired.
        auto newest = batchNames(second.batches()).back();
        auto bytes = TestSupport::readText(second.batches() / newest);
        auto damaged = bytes;
        SyncTool::flipBit(damaged.size() / 2, 2)(damaged);
        TestSupport::writeText(second.batches() / newest, damaged);
        SyncTool::carry(third, second);
        it.sync();
        auto withDamage = SeparateInstallation::summary(it);
        if (withDamage.upToDate || withDamage.description().find(newest) == std::string::npos)
            return Summary::throwing("the damage went unreported: " + withDamage.description());
        TestSupport::writeText(second.batches() / newest, bytes);
        it.sync();
        return SeparateInstallation::summary(it);
    });
    EXPECT_TRUE(late.upToDate) << late.description();
    EXPECT_EQ(notes(late), (Notes {{"a", "edit 39"}, {"b", "Bravo"}, {"c", "Charlie"}}));
}

// A start over a folder that nothing changed in since the last sync opens none of its files, however
// many edits they hold; anything new, or a file damaged since, is read again and reported.
TEST_F(CompactionTests, AStartOverAnUnchangedFolderOpensNoFile)
{
    ASSERT_TRUE(first.sync([](Installation& it) { it.add(String("a"), String("start")); it.add(String("b"), String("Bravo")); }).upToDate);
    ASSERT_TRUE(edit(first, 40, "edit ").upToDate);
    ASSERT_FALSE(files(first, ".snapshot").empty());
    SyncTool::carry(first, second);
    // The program keeps that it made the zone; the test's installations do not.
    auto start = [&] { return second.sync([](Installation& it) { it.delegate->didCreateCustomRecordZone(); }); };
    auto fresh = start();
    ASSERT_TRUE(fresh.upToDate) << fresh.description();
    EXPECT_GT(fresh.filesRead, 0);

    auto again = start();
    EXPECT_TRUE(again.upToDate) << again.description();
    EXPECT_EQ(again.filesRead, 0);
    EXPECT_EQ(notes(again), (Notes {{"a", "edit 39"}, {"b", "Bravo"}}));

    ASSERT_TRUE(first.sync([](Installation& it) { it.add(String("c"), String("Charlie")); }).upToDate);
    SyncTool::carry(first, second);
    auto later = start();
    EXPECT_TRUE(later.upToDate) << later.description();
    EXPECT_GT(later.filesRead, 0);
    EXPECT_EQ(notes(later).count("c"), 1u);
    EXPECT_EQ(start().filesRead, 0);

    // A file this installation took in and that was damaged since where it lies.
    auto newest = batchNames(second.batches()).back();
    auto bytes = TestSupport::readText(second.batches() / newest);
    SyncTool::flipBit(bytes.size() / 2, 2)(bytes);
    TestSupport::writeText(second.batches() / newest, bytes);
    auto damaged = start();
    EXPECT_FALSE(damaged.upToDate);
    EXPECT_NE(damaged.description().find(newest), std::string::npos) << damaged.description();
    EXPECT_FALSE(start().upToDate);
}

// Another installation keeps each file it reads as a hard link and a sync tool may set a file's mode:
// either changes the file's status time, not a byte of it, so a start still opens no file. A note an
// earlier version wrote, which holds each file's status time as well, is taken as it stands.
TEST_F(CompactionTests, AStartOverAFolderWhoseFilesWereOnlyLinkedOrSetInModeOpensNoFile)
{
    ASSERT_TRUE(first.sync([](Installation& it) { it.add(String("a"), String("start")); it.add(String("b"), String("Bravo")); }).upToDate);
    ASSERT_TRUE(edit(first, 3, "edit ").upToDate);
    SyncTool::carry(first, second);
    auto start = [&] { return second.sync([](Installation& it) { it.delegate->didCreateCustomRecordZone(); }); };
    ASSERT_TRUE(start().upToDate);
    ASSERT_EQ(start().filesRead, 0);

    const auto kept = second.root() / "kept";
    fs::create_directories(kept);
    for (const auto& name : names(second))
        fs::create_hard_link(second.batches() / name, kept / name);
    auto linked = start();
    EXPECT_TRUE(linked.upToDate) << linked.description();
    EXPECT_EQ(linked.filesRead, 0);

    fs::permissions(second.batches() / *names(second).begin(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    EXPECT_EQ(start().filesRead, 0);

    // The earlier form: size, write time, status time, inode.
    std::vector<fs::path> settled;
    for (const auto& entry : fs::recursive_directory_iterator(second.root() / "state")) {
        if (entry.path().parent_path().filename() == "Settled")
            settled.push_back(entry.path());
    }
    ASSERT_EQ(settled.size(), 1u);
    std::istringstream lines(TestSupport::readText(settled.front()));
    std::string earlier;
    std::getline(lines, earlier);
    earlier.push_back('\n');
    for (std::string line; std::getline(lines, line); earlier.append(line).push_back('\n')) {
        auto beforeInode = line.find(' ', line.find(' ', line.find(' ') + 1) + 1);
        if (line.ends_with(" covered"))
            continue;
        ASSERT_NE(beforeInode, std::string::npos) << line;
        line.insert(beforeInode, " 1765700000.123456789");
    }
    TestSupport::writeText(settled.front(), earlier);
    auto upgraded = start();
    EXPECT_TRUE(upgraded.upToDate) << upgraded.description();
    EXPECT_EQ(upgraded.filesRead, 0);
    EXPECT_EQ(notes(upgraded), (Notes {{"a", "edit 2"}, {"b", "Bravo"}}));
}

// A start over an unchanged folder reads none of it; read ahead afterwards, the folder makes the next
// change cost only the file it comes in. A read ahead ended between any two of its steps leaves the folder
// as if unread: the sync after it reads it whole and misses nothing.
TEST_F(CompactionTests, AFolderReadAheadReadsOnlyTheNextChangesFileAndOneEndedPartWayMissesNothing)
{
    ASSERT_TRUE(first.sync([](Installation& it) { it.add(String("a"), String("start")); it.add(String("b"), String("Bravo")); }).upToDate);
    ASSERT_TRUE(edit(first, 40, "edit ").upToDate);
    ASSERT_FALSE(files(first, ".snapshot").empty());
    ASSERT_TRUE(edit(first, 3, "later ", 0, "b").upToDate);
    SyncTool::carry(first, second);
    ASSERT_TRUE(second.sync([](Installation& it) { it.delegate->didCreateCustomRecordZone(); }).upToDate);
    ASSERT_TRUE(first.sync([](Installation& it) { it.add(String("c"), String("Charlie")); }).upToDate);
    const Notes expected {{"a", "edit 39"}, {"b", "later 2"}, {"c", "Charlie"}};

    auto ahead = second.run([&](Installation& it) {
        it.delegate->didCreateCustomRecordZone();
        it.sync();
        if (CloudKit::DatabaseFolder::filesRead() != 0)
            return Summary::throwing("the start read the unchanged folder");
        if (!it.remote->ckContainer()->privateCloudDatabase()->folder()->readAhead([] { return false; }))
            return Summary::throwing("the read ahead did not end");
        const auto readAhead = CloudKit::DatabaseFolder::filesRead();
        if (readAhead == 0)
            return Summary::throwing("the read ahead read nothing");
        SyncTool::carry(first, second);
        it.sync();
        auto summary = SeparateInstallation::summary(it);
        summary.filesRead -= static_cast<std::int64_t>(readAhead);
        return summary;
    });
    EXPECT_TRUE(ahead.upToDate) << ahead.description();
    EXPECT_EQ(ahead.filesRead, 1);
    EXPECT_EQ(notes(ahead), expected);

    ASSERT_TRUE(first.sync([](Installation& it) { it.setText(String("a"), String("Alpha")); }).upToDate);
    SyncTool::carry(first, second);
    const Notes after {{"a", "Alpha"}, {"b", "later 2"}, {"c", "Charlie"}};
    for (int steps = 0;; ++steps) {
        SCOPED_TRACE(steps);
        auto ended = second.run([&](Installation& it) {
            std::atomic<int> asked = 0;
            bool whole = it.remote->ckContainer()->privateCloudDatabase()->folder()->readAhead([&] { return ++asked > steps; });
            it.delegate->didCreateCustomRecordZone();
            it.sync();
            auto summary = SeparateInstallation::summary(it);
            summary.status = whole ? "whole" : "ended";
            return summary;
        });
        ASSERT_FALSE(ended.thrown) << ended.description();
        EXPECT_TRUE(ended.upToDate) << ended.description();
        EXPECT_EQ(notes(ended), after);
        if (ended.status == "whole")
            break;
        ASSERT_LT(steps, 200) << "the read ahead never ends";
    }
}

// A sync or a save that comes while the folder is read ahead goes first and takes over what was read so far
// (the base snapshot's records, the batches past it) instead of reading it again: each file is opened once,
// as by a sync that read the folder whole, whether the waiter reads the rest or the read ahead goes on.
TEST_F(CompactionTests, ASyncOrSaveThatComesDuringAReadAheadReadsNoFileTwice)
{
    Summary whole;
    ASSERT_NO_FATAL_FAILURE(carryAFolderReadWhole(whole));
    const Notes expected = carriedNotes();

    // The first file read is the snapshot: ahead of the waiter by the base alone, and by a batch too. Each
    // save adds a batch that the next process reads.
    auto now = expected;
    std::int64_t saves = 0;
    for (bool saving : {false, true}) {
        for (int filesAhead : {1, 2}) {
            SCOPED_TRACE(std::to_string(filesAhead) + (saving ? " files ahead of a save" : " files ahead of a sync"));
            const auto name = String(std::string("saved ") + std::to_string(filesAhead));
            auto during = second.run([&](Installation& it) {
                it.delegate->didCreateCustomRecordZone();
                auto folder = it.remote->ckContainer()->privateCloudDatabase()->folder();
                std::atomic<bool> ahead {false};
                std::atomic<bool> synced {false};
                std::atomic<bool> whole {false};
                // Past so many files, no file is read until someone waits for the folder (each of the
                // sync's or the save's uses of it); after each, a file more, until the sync ends.
                std::atomic<std::size_t> pauseAt = static_cast<std::size_t>(filesAhead);
                std::thread reading([&] {
                    whole = folder->readAhead([&] {
                        while (CloudKit::DatabaseFolder::filesRead() >= pauseAt.load() && !synced.load()) {
                            ahead = true;
                            if (folder->isWaitedFor()) {
                                pauseAt = CloudKit::DatabaseFolder::filesRead() + 1;
                                break;
                            }
                            std::this_thread::yield();
                        }
                        return false;
                    });
                });
                while (!ahead.load())
                    std::this_thread::yield();
                if (saving)
                    it.add(name, String("Delta"));
                // Two syncs: the read ahead, taken up again after the first, gives way once more.
                it.sync();
                it.sync();
                synced = true;
                reading.join();
                auto summary = SeparateInstallation::summary(it);
                if (!whole.load())
                    summary.status = "the read ahead did not end with the folder read";
                return summary;
            });
            EXPECT_TRUE(during.upToDate) << during.description();
            EXPECT_EQ(during.filesRead, whole.filesRead + saves);
            if (saving) {
                now.emplace(name.utf8(), "Delta");
                ++saves;
            }
            EXPECT_EQ(notes(during), now);
        }
    }
}

// An unlock and its first list are urgent work: the read ahead reads nothing meanwhile, whether it was
// about to start or is part way, and keeps what it read; a save and a sync that come meanwhile still go
// first and take that over, and no file is read twice.
TEST_F(CompactionTests, AReadAheadReadsNothingWhileUrgentWorkIsUnderWay)
{
    Summary whole;
    ASSERT_NO_FATAL_FAILURE(carryAFolderReadWhole(whole));
    const Notes expected = carriedNotes();
    auto spinUntil = [](const std::function<bool()>& done) { return TestSupport::waitUntil(done, TestSupport::realWaitLimit, [] { std::this_thread::yield(); }); };

    auto before = second.run([&](Installation& it) {
        it.delegate->didCreateCustomRecordZone();
        it.sync();
        auto folder = it.remote->ckContainer()->privateCloudDatabase()->folder();
        const auto waits = Foundation::UrgentWork::waitCount();
        auto urgency = Foundation::UrgentWork::begin();
        std::atomic<bool> read {false};
        std::thread reading([&] { read = folder->readAhead([] { return false; }); });
        const bool waited = spinUntil([&] { return Foundation::UrgentWork::waitCount() > waits; });
        auto summary = SeparateInstallation::summary(it);
        const auto whileUrgent = CloudKit::DatabaseFolder::filesRead();
        urgency.reset();
        reading.join();
        if (!waited || whileUrgent != 0)
            return Summary::throwing(std::to_string(whileUrgent) + " files read while urgent work was under way");
        if (!read.load() || CloudKit::DatabaseFolder::filesRead() == 0)
            return Summary::throwing("the read ahead did not read the folder once the urgent work ended");
        return summary;
    });
    ASSERT_FALSE(before.thrown) << before.description();
    EXPECT_TRUE(before.upToDate) << before.description();
    EXPECT_EQ(before.filesRead, 0);

    auto partWay = second.run([&](Installation& it) {
        it.delegate->didCreateCustomRecordZone();
        it.sync();
        auto folder = it.remote->ckContainer()->privateCloudDatabase()->folder();
        const auto waits = Foundation::UrgentWork::waitCount();
        std::atomic<int> asked {0};
        std::atomic<bool> held {false};
        std::atomic<bool> read {false};
        std::shared_ptr<const void> urgency;
        // The urgent work begins once the read ahead is reading, holding the folder (the first question
        // comes before it starts, the second before its first file): that file is read, and the reader
        // waits before the next.
        std::thread reading([&] {
            read = folder->readAhead([&] {
                if (++asked == 2) {
                    urgency = Foundation::UrgentWork::begin();
                    held = true;
                }
                return false;
            });
        });
        const bool waited = spinUntil([&] { return Foundation::UrgentWork::waitCount() > waits && held.load(); });
        // The save and the sync go first though the reader waits holding the folder.
        it.add(String("d"), String("Delta"));
        it.sync();
        urgency.reset();
        reading.join();
        auto summary = SeparateInstallation::summary(it);
        if (!waited)
            return Summary::throwing("the read ahead did not wait for the urgent work part way");
        if (!read.load())
            return Summary::throwing("the read ahead did not end with the folder read");
        return summary;
    });
    ASSERT_FALSE(partWay.thrown) << partWay.description();
    EXPECT_TRUE(partWay.upToDate) << partWay.description();
    EXPECT_EQ(partWay.filesRead, whole.filesRead);
    auto saved = expected;
    saved.emplace("d", "Delta");
    EXPECT_EQ(notes(partWay), saved);
}

} // namespace

} // namespace SyncwrightTests
