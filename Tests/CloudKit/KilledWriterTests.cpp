#include "Tests/CloudKit/CloudKitFixture.hpp"
#include "Tests/Support/ChildProcess.hpp"

#include "Platform/CloudKit/AtomicFile.hpp"
#include "Platform/CloudKit/ChangeBatch.hpp"
#include "Platform/CloudKit/DatabaseFolder.hpp"
#include "Platform/Foundation/FileIO.hpp"

#include <random>
#include <set>
#include <unistd.h>

using namespace CloudKitTests;
using Foundation::Data;

namespace {

// Over 48 KB of text once encoded: each batch is written in four pieces.
constexpr std::size_t payloadSize = 40 * 1024;
// Pieces, the flush and the rename of two batches.
constexpr int stepsOfTwoBatches = 12;

// Writes batches for ever into a container's zone; at step `stopAt` of its writing it tells its parent
// and waits to be killed. Arguments: the container, the zone, the writer's number and `stopAt`.
const bool writesBatches = TestSupport::ChildProcess::define("writeBatches", [](TestSupport::ProcessLine& parent, const std::vector<std::string>& arguments) -> int {
    auto folder = DatabaseFolder::open(arguments.at(0), "_localAccount");
    const CKRecordZone::ID zoneID(arguments.at(1));
    const int writer = std::stoi(arguments.at(2));
    const int stopAt = std::stoi(arguments.at(3));
    int steps = 0;
    AtomicFile::setProgressObserver([&] {
        if (++steps != stopAt)
            return;
        parent.tell("stopped");
        ::pause();
    });
    for (int sequence = 0;; ++sequence) {
        auto name = "K" + std::to_string(writer) + "-" + std::to_string(sequence);
        auto record = Foundation::make<CKRecord>("Entry", CKRecord::ID(name, zoneID));
        record->setObject(Data(std::vector<std::uint8_t>(payloadSize, static_cast<std::uint8_t>(sequence % 251))), "payload");
        record->setObject(std::int64_t(sequence % 251), "fill");
        folder->modifyRecords({{record}, {}, DatabaseFolder::SavePolicy::allKeys, true, std::nullopt});
    }
});

bool isWhole(const std::shared_ptr<CKRecord>& record)
{
    auto payload = record->object("payload")->as<Data>();
    auto fill = record->object("fill")->as<std::int64_t>();
    if (!payload || !fill || payload->count() != payloadSize)
        return false;
    return std::all_of(payload->begin(), payload->end(), [&](std::uint8_t byte) { return byte == *fill; });
}

// A hundred writers, each killed at a step drawn at random. Each test kills every fourth of them into a
// container of its own: a hundred fresh processes under the sanitizers take over a minute.
constexpr int writers = 100;
constexpr int parts = 4;

std::vector<int> killPoints()
{
    std::mt19937 random(20260101);
    std::vector<int> points;
    for (int writer = 0; writer < writers; ++writer)
        points.push_back(std::uniform_int_distribution(1, stepsOfTwoBatches)(random));
    return points;
}

} // namespace

class KilledWriterTests : public CloudKitFixture, public testing::WithParamInterface<int> { };

// A writer killed at any point of its writing leaves its whole batch or none: never a part that
// readers see, and nothing that stops the next fetch.
TEST_P(KilledWriterTests, AWriterKilledMidBatchNeverLeavesAPartialBatch)
{
    ASSERT_TRUE(modifyZones(database(), {zoneID}).isSuccess());
    const auto points = killPoints();
    std::shared_ptr<CKServerChangeToken> token;
    std::size_t delivered = 0;
    std::set<std::string> checked;

    for (int writer = GetParam(); writer < writers; writer += parts) {
        const int stopAt = points[static_cast<std::size_t>(writer)];
        TestSupport::ChildProcess child("writeBatches", {containerIdentifier, zoneID.zoneName().utf8(), std::to_string(writer), std::to_string(stopAt)});
        ASSERT_TRUE(child.started());
        ASSERT_EQ(child.hear(), "stopped");
        ASSERT_TRUE(child.kill());

        for (const auto& file : std::filesystem::directory_iterator(batchesFolder())) {
            auto name = file.path().filename().string();
            if (name.starts_with(".") || !checked.insert(name).second)
                continue;
            EXPECT_NO_THROW(ChangeBatch::decode(Foundation::FileIO::readFile(file.path().string()), name, containerIdentifier,
                                                "_localAccount", [](const std::string&) { return nullptr; }))
                << name;
        }
        auto fetched = fetchChanges(database(), zoneID, token);
        ASSERT_TRUE(fetched.result->isSuccess()) << fetched.result->failureError()->description();
        for (const auto& record : fetched.changed)
            EXPECT_TRUE(isWhole(record)) << record->recordID().recordName().utf8();
        delivered += fetched.changed.size();
        token = fetched.token();
    }
    // About half the writers are killed after their first batch was renamed into place.
    EXPECT_GT(delivered, static_cast<std::size_t>(writers / parts / 4));

    // The next writer clears what the killed ones left half written.
    ASSERT_TRUE(modify(database(), {entry("E1", zoneID, "after")}).result->isSuccess());
    for (const auto& file : std::filesystem::directory_iterator(batchesFolder()))
        EXPECT_FALSE(file.path().filename().string().ends_with(".tmp")) << file.path();
}

INSTANTIATE_TEST_SUITE_P(EveryFourthWriter, KilledWriterTests, testing::Range(0, parts));
