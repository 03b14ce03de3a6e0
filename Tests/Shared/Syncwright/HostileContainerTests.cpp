#include "Tests/Shared/Syncwright/SeparateInstallations.hpp"
#include "Tests/Shared/Syncwright/SyncwrightFixture.hpp"

#include "Platform/CloudKit/ChangeBatch.hpp"

#include <sys/stat.h>

namespace SyncwrightTests {

namespace {

using Notes = std::map<std::string, std::string>;
namespace fs = std::filesystem;
using Kind = CloudKit::ChangeBatch::Change::Kind;

// Installations in processes of their own over a container that anyone who can write the folder may have
// put anything in: files that are no files, batches that are well-formed but lie, names past any count.
class HostileContainerTests : public ContainerFixture {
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

} // namespace

} // namespace SyncwrightTests
