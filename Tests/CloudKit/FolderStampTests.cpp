#include "Platform/CloudKit/FolderStamp.hpp"

#include "Tests/Support/TemporaryHome.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using CloudKit::FolderStamp;

namespace {

constexpr std::int64_t second = 1'000'000'000;
constexpr std::int64_t millisecond = 1'000'000;

} // namespace

// A folder of many files is listed only when its times say it may hold other entries: a stamp that vouches
// for a listing it should not have would hide a batch until the next change.
TEST(FolderStamp, OnlyAStampTakenWellPastTheFoldersLastChangeVouchesForItsListing)
{
    const FolderStamp listed {.device = 7, .inode = 42, .changed = 1'800'000'000 * second + 123'456'789,
                              .modified = 1'800'000'000 * second + 123'456'789, .takenAt = 1'800'000'001 * second, .isLocal = true};
    EXPECT_TRUE(listed.stillHolds(listed));
    EXPECT_TRUE(listed.stillHolds({.device = 7, .inode = 42, .changed = listed.changed, .modified = listed.modified,
                                   .takenAt = listed.takenAt + 3600 * second, .isLocal = true}));

    // An entry came, went or was renamed, or the folder is another one in its place.
    for (auto moved : {&FolderStamp::device, &FolderStamp::inode}) {
        auto now = listed;
        ++(now.*moved);
        EXPECT_FALSE(listed.stillHolds(now));
    }
    for (auto moved : {&FolderStamp::changed, &FolderStamp::modified}) {
        auto now = listed;
        now.*moved += millisecond;
        EXPECT_FALSE(listed.stillHolds(now));
    }

    // Taken within a clock tick of the change: an entry right after it could have left the times as they
    // were.
    auto soon = listed;
    soon.takenAt = listed.changed + 5 * millisecond;
    EXPECT_FALSE(soon.stillHolds(soon));
    soon.takenAt = listed.changed + 30 * millisecond;
    EXPECT_TRUE(soon.stillHolds(soon));

    // A file system that keeps whole seconds moves its times a second at a time.
    auto seconds = listed;
    seconds.changed = seconds.modified = 1'800'000'000 * second;
    seconds.takenAt = seconds.changed + 1500 * millisecond;
    EXPECT_FALSE(seconds.stillHolds(seconds));
    seconds.takenAt = seconds.changed + 3 * second;
    EXPECT_TRUE(seconds.stillHolds(seconds));

    // Times another machine sets vouch for nothing.
    auto remote = listed;
    remote.isLocal = false;
    EXPECT_FALSE(remote.stillHolds(remote));
    EXPECT_FALSE(listed.stillHolds(remote));
}

TEST(FolderStamp, AFolderJustChangedIsNeverTakenAsUnchanged)
{
    TestSupport::TemporaryHome home;
    const auto folder = home.path() / "Batches";
    std::filesystem::create_directory(folder);
    auto before = FolderStamp::of(folder.string());
    ASSERT_TRUE(before);
    // Most likely within the same clock tick as the folder's making and the stamp.
    std::ofstream(folder / "batch") << "x";
    auto after = FolderStamp::of(folder.string());
    ASSERT_TRUE(after);
    EXPECT_FALSE(before->stillHolds(*after));
    EXPECT_FALSE(FolderStamp::of((home.path() / "missing").string()));
}
