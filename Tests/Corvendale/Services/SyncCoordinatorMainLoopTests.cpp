#include "Tests/Corvendale/Services/SyncCoordinatorFixture.hpp"

#include "Shared/Stores/RecordStore.hpp"

#include "Platform/CloudKit/CKContainer.hpp"
#include "Platform/CloudKit/CKDatabase.hpp"
#include "Platform/CloudKit/CKModifyRecordsOperation.hpp"
#include "Platform/CloudKit/CKRecord.hpp"

#include "Tests/Support/MainLoop.hpp"

#include <algorithm>
#include <chrono>
#include <future>

using namespace CorvendaleTests;

namespace {

// Many rounds of fetched records, each of them told to the main thread.
constexpr std::int64_t rounds = 12;
constexpr std::int64_t recordCount = rounds * Syncwright::CloudKitRemote::resultLimit;

// Two installations of one account: the first fills the account, the second's first sync fetches it.
class SyncCoordinatorMainLoopTests : public SyncCoordinatorFixture {
protected:
    void TearDown() override
    {
        first.reset();
        second.reset();
        SyncCoordinatorFixture::TearDown();
    }

    // The account's zone with records of a kind a newer version syncs: the sync fetches, hands over and
    // passes over each as it would an item, without the cost of sealing and opening one.
    void fillAccount()
    {
        ASSERT_TRUE(first->sync().isSuccess()) << "the first sync makes the zone";
        const auto& zoneID = first->remote->customRecordZoneID();
        const auto& database = first->remote->ckContainer()->privateCloudDatabase();
        for (std::int64_t start = 0; start < recordCount; start += Syncwright::CloudKitRemote::resultLimit) {
            std::vector<std::shared_ptr<CloudKit::CKRecord>> records;
            for (std::int64_t i = start; i < std::min(recordCount, start + Syncwright::CloudKitRemote::resultLimit); ++i) {
                auto record = Foundation::make<CloudKit::CKRecord>(String("FutureRecord"),
                                                                   CloudKit::CKRecordID(String("future-" + std::to_string(i)), zoneID));
                record->setObject(CloudKit::CKRecordValue(String("value " + std::to_string(i))), String("text"));
                records.push_back(std::move(record));
            }
            auto operation = Foundation::make<CloudKit::CKModifyRecordsOperation>(std::move(records), std::nullopt);
            database->add(operation);
            operation->waitUntilFinished();
        }
    }

    std::unique_ptr<ProgramInstallation> first;
    std::unique_ptr<ProgramInstallation> second;
};

} // namespace

// The sync runs on the remote's threads and only tells the main thread what it did: it goes to its end
// while the main loop does not turn at all, so a busy main thread never holds it and it never holds the
// main thread; what it left there then is one announcement of the records at most, however many rounds
// it took. How long the main loop's turns take meanwhile is SyncMainLoopBenchmark's to measure.
TEST_F(SyncCoordinatorMainLoopTests, ASyncOfManyRoundsEndsWithoutATurnOfTheMainLoop)
{
    first = makeInstallation("first");
    second = makeInstallation("second");
    fillAccount();
    int announcements = 0;
    second->observers.push_back(second->notificationCenter->addObserver(Shared::RecordStore::recordStoreDidUpdateRecords(), second->records, nullptr,
                                                                        [&](const Foundation::Notification&) { ++announcements; }));

    // The outcome comes on a queue of its own: the main loop stays still until the sync has ended.
    std::promise<Foundation::Result<Syncwright::SyncResult>> outcome;
    auto ended = outcome.get_future();
    second->coordinator->sync(Corvendale::SyncCoordinator::SyncResultHandler(Foundation::DispatchQueue::create("SyncCoordinatorMainLoopTests.outcome"),
                                                                             [&](auto result) { outcome.set_value(result); }));
    ASSERT_EQ(ended.wait_for(std::chrono::duration<double>(TestSupport::realWaitLimit)), std::future_status::ready)
        << "the sync waits for the main loop";
    EXPECT_TRUE(ended.get().isSuccess());
    // The remote marks itself idle just after it hands over the outcome.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !second->remote->isSyncing(); }, TestSupport::realWaitLimit, [] {}));

    TestSupport::runMainLoopUntilIdle();
    EXPECT_LE(announcements, 1) << "the rounds' updates are joined while the main thread is busy";
    EXPECT_TRUE(second->coordinator->syncStatus().is<SyncStatus::UpToDate>()) << second->coordinator->syncStatus().description();
}
