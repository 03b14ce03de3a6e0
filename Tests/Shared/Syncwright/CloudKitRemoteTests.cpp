/*
 * Runs two installations that sync notes through a simulated CloudKit and checks the results. It
 * covers adds, edits and deletes, a push that makes the other side fetch, work split into rounds,
 * injected failures, conflicts, cancellation, syncs asked for mid-sync, zone resets and account
 * changes. The fixture helpers read the failure and its CKError code out of the delegate's last
 * status. Hooks on the delegate let a test act in the middle of a sync, between fetching and
 * pushing or before a fetched round is applied.
 */
#include "Tests/Shared/Syncwright/SyncwrightFixture.hpp"

#include "Shared/Syncwright/CloudKitRemoteError.hpp"

#include "Platform/CloudKit/CKError.hpp"
#include "Platform/CloudKit/PushDelivery.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Tests/Support/MainLoop.hpp"

namespace SyncwrightTests {

using CloudKit::CKError;
using CloudKit::CKSimulation;
using Syncwright::SyncResult;
using Failure = Syncwright::SyncStatus::Failure;

namespace {

using Notes = std::map<std::string, std::string>;

class CloudKitRemoteTests : public SyncwrightFixture {
protected:
    // Returns the failure of a Failed status, or nullopt for any other status.
    static std::optional<Failure> failure(const SyncStatus& status)
    {
        const auto* failed = status.as<SyncStatus::Failed>();
        return failed ? std::optional(failed->failure) : std::nullopt;
    }
    static std::optional<CKError::Code> failureCode(const SyncStatus& status)
    {
        auto kind = failure(status);
        const auto* error = kind ? kind->as<Failure::Error>() : nullptr;
        // Returns nullopt unless the failure is an Error whose error carries a CKError code.
        return error ? CloudKit::ckErrorCode(*error->error) : std::nullopt;
    }
    void addNotes(Installation& installation, int count, const std::string& prefix = "note-")
    {
        // Inserts all notes in one edit, named prefix plus index, so index 0 gives "note-0" with
        // the text "text 0".
        installation.edit([&](auto& context) {
            for (int index = 0; index < count; ++index)
                insertNote(context, String(prefix + std::to_string(index)), String("text " + std::to_string(index)));
        });
    }
};

TEST_F(CloudKitRemoteTests, AddedEditedAndDeletedNotesReachTheOtherInstallation)
{
    first->add("a", "Alpha");
    first->add("b", "Bravo");
    first->add("c", "Charlie");
    ASSERT_TRUE(first->sync().isSuccess());
    // A successful push clears every local mark.
    EXPECT_EQ(first->locallyMarked(), 0);
    ASSERT_EQ(second->sync().get(), SyncResult::synced);
    EXPECT_EQ(second->notes(), (Notes {{"a", "Alpha"}, {"b", "Bravo"}, {"c", "Charlie"}}));

    first->setText("a", "Alpha 2");
    first->deleteLocally("b");
    ASSERT_TRUE(first->sync().isSuccess());
    ASSERT_TRUE(second->sync().isSuccess());
    EXPECT_EQ(second->notes(), (Notes {{"a", "Alpha 2"}, {"c", "Charlie"}}));

    second->setText("c", "Charlie 2");
    ASSERT_TRUE(second->sync().isSuccess());
    ASSERT_TRUE(first->sync().isSuccess());
    EXPECT_EQ(first->notes(), second->notes());
    EXPECT_EQ(first->notes(), (Notes {{"a", "Alpha 2"}, {"c", "Charlie 2"}}));
    // The deleted note is gone from the store, not only hidden.
    EXPECT_EQ(first->context->performAndWait([&] { return first->context->fetch(CoreData::NSFetchRequest<Note>()).size(); }), 2u);

    auto status = second->delegate->lastStatus();
    ASSERT_TRUE(status.is<SyncStatus::UpToDate>());
    // The recorded successful sync date is the same date the UpToDate status carries.
    EXPECT_EQ(second->remote->mostRecentSuccessfulSyncDate(), status.as<SyncStatus::UpToDate>()->date);
    EXPECT_TRUE(second->remote->mostRecentCompletedFetchDate().has_value());
    std::lock_guard lock(second->delegate->mutex);
    // The first status of a sync is fetching, so each sync starts by fetching.
    EXPECT_EQ(second->delegate->statuses.front(), SyncStatus::syncing(SyncStatus::Activity::fetching));
}

TEST_F(CloudKitRemoteTests, APushFromOneInstallationMakesTheOtherFetch)
{
    // Without this, the simulation would not push to any installation for batches written in the
    // same process.
    CKSimulation::setDeliversPushesForOwnBatches(true);
    ASSERT_TRUE(second->sync().isSuccess());
    // As the program's delegate does with a remote notification: the second installation syncs.
    auto handler = CloudKit::PushDelivery::addHandler([&](const auto&) {
        second->remote->sync(Foundation::DispatchQueue::global(), [&](const auto&) {
            Foundation::DispatchQueue::main()->async([&] {
                if (second->notes().contains("a"))
                    Foundation::RunLoop::main()->stop();
            });
        });
    });
    first->add("a", "Alpha");
    ASSERT_TRUE(first->sync().isSuccess());
    // Blocks until the handler stops the loop.
    Foundation::RunLoop::main()->run();
    second->remote->stop();
    CloudKit::PushDelivery::removeHandler(handler);
    // Drains the main queue so no queued block that captures these locals is still pending when
    // the test ends.
    TestSupport::runMainLoopUntilIdle();
    EXPECT_EQ(second->notes(), (Notes {{"a", "Alpha"}}));
}

TEST_F(CloudKitRemoteTests, MoreRecordsThanALimitGoOutInRoundsOfOneSync)
{
    // 850 records cannot go out in one round; the sync must use at least three rounds and still
    // leave nothing marked.
    addNotes(*first, 850);
    ASSERT_TRUE(first->sync().isSuccess());
    EXPECT_EQ(first->locallyMarked(), 0);
    EXPECT_GE(first->delegate->pushRounds, 3);
    ASSERT_TRUE(second->sync().isSuccess());
    EXPECT_EQ(second->notes().size(), 850u);

    // Marking every note deleted in one edit makes the next push delete all 850 records, so the
    // second installation ends empty.
    first->edit([&](auto& context) {
        for (const auto& note : context.fetch(CoreData::NSFetchRequest<Note>()))
            note->markLocallyDeleted();
    });
    ASSERT_TRUE(first->sync().isSuccess());
    EXPECT_EQ(first->locallyMarked(), 0);
    ASSERT_TRUE(second->sync().isSuccess());
    EXPECT_TRUE(second->notes().empty());
}

TEST_F(CloudKitRemoteTests, AFailedPushKeepsTheMarksForTheNextSync)
{
    first->add("a", "Alpha");
    // Injects a networkUnavailable failure into the modifyRecords operation.
    CKSimulation::injectFailure({CKError::Code::networkUnavailable, CKSimulation::Operation::modifyRecords, std::nullopt, 0, 1});
    auto result = first->sync();
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(failureCode(first->delegate->lastStatus()), CKError::Code::networkUnavailable);
    // The failed push keeps the note's mark, so the next sync pushes it again.
    EXPECT_EQ(first->locallyMarked(), 1);

    ASSERT_TRUE(first->sync().isSuccess());
    EXPECT_EQ(first->locallyMarked(), 0);
    ASSERT_TRUE(second->sync().isSuccess());
    EXPECT_EQ(second->notes(), (Notes {{"a", "Alpha"}}));
}

TEST_F(CloudKitRemoteTests, AnInterruptedFetchResumesFromItsTokenWithoutDuplicates)
{
    // More than a round, cut off in the second.
    constexpr auto noteCount = Syncwright::CloudKitRemote::fetchRoundLimit + 200;
    addNotes(*first, static_cast<int>(noteCount));
    ASSERT_TRUE(first->sync().isSuccess());

    CKSimulation::injectFailure(
        {CKError::Code::networkFailure, CKSimulation::Operation::fetchRecordZoneChanges, std::nullopt, noteCount - 100, 1});
    ASSERT_TRUE(second->sync().isFailure());
    auto partly = static_cast<std::int64_t>(second->notes().size());
    EXPECT_GT(partly, 0);
    // Part of the notes, but not all, arrived before the cut.
    EXPECT_LT(partly, noteCount);

    ASSERT_TRUE(second->sync().isSuccess());
    EXPECT_EQ(static_cast<std::int64_t>(second->notes().size()), noteCount);
    std::lock_guard lock(second->delegate->mutex);
    // Each note is delivered exactly once over both syncs, so the second sync resumed from the
    // saved token and did not fetch again from the start.
    EXPECT_EQ(static_cast<std::int64_t>(second->delegate->deliveries.size()), noteCount);
    for (const auto& [name, count] : second->delegate->deliveries)
        EXPECT_EQ(count, 1) << name;
}

TEST_F(CloudKitRemoteTests, AConflictingSaveIsMergedAndPushedInTheSameSync)
{
    first->add("a", "Alpha");
    ASSERT_TRUE(first->sync().isSuccess());
    ASSERT_TRUE(second->sync().isSuccess());

    second->setText("a", "Second's");
    first->setText("a", "First's");
    // The first installation's change reaches the server between the second's fetch and push.
    second->delegate->beforeGivingModifiedRecords = [&, once = true]() mutable {
        if (std::exchange(once, false)) {
            ASSERT_TRUE(first->sync().isSuccess());
        }
    };
    ASSERT_TRUE(second->sync().isSuccess());
    // The conflict was merged and pushed within that same sync, leaving nothing marked.
    EXPECT_EQ(second->locallyMarked(), 0);
    ASSERT_TRUE(first->sync().isSuccess());
    // The merged result the first installation fetches is the second's text.
    EXPECT_EQ(first->notes(), (Notes {{"a", "Second's"}}));
}

TEST_F(CloudKitRemoteTests, CancellingEndsTheSyncIdleAndTheNextOneCompletes)
{
    addNotes(*first, 500);
    ASSERT_TRUE(first->sync().isSuccess());
    // Cancelling while the first fetched round is applied ends the sync as skipped with an Idle
    // status, not as a failure.
    second->delegate->beforeApplyingFetchedRound = [&] { second->remote->cancel(); };
    ASSERT_EQ(second->sync().get(), SyncResult::skipped);
    EXPECT_TRUE(second->delegate->lastStatus().is<SyncStatus::Idle>());

    second->delegate->beforeApplyingFetchedRound = nullptr;
    // With the hook removed, a fresh sync completes and brings all 500 notes.
    ASSERT_EQ(second->sync().get(), SyncResult::synced);
    EXPECT_EQ(second->notes().size(), 500u);
}

TEST_F(CloudKitRemoteTests, SyncsAskedForWhileOneRunsFollowIt)
{
    first->add("a", "Alpha");
    std::promise<Foundation::Result<SyncResult>> followed;
    // The hook acts only in the first sync; it adds "b" and asks for another sync while this one
    // is still running.
    first->delegate->beforeGivingModifiedRecords = [&, once = true]() mutable {
        if (!std::exchange(once, false))
            return;
        // A change made and a sync asked for while this one runs.
        first->add("b", "Bravo");
        first->remote->sync(Foundation::DispatchQueue::global(), [&](const auto& result) { followed.set_value(result); });
    };
    ASSERT_TRUE(first->sync().isSuccess());
    // Waits for the follow-up sync; nothing marked afterwards means "b" was pushed as well.
    ASSERT_TRUE(followed.get_future().get().isSuccess());
    EXPECT_EQ(first->locallyMarked(), 0);
}

TEST_F(CloudKitRemoteTests, ZoneResetsAndAccountChangesEndWithTheirFailures)
{
    first->add("a", "Alpha");
    ASSERT_TRUE(first->sync().isSuccess());

    // A userDeletedZone failure on the custom zone becomes customRecordZoneDeletedByUser, and the
    // delegate is told that the zone was deleted.
    CKSimulation::injectFailure({CKError::Code::userDeletedZone, CKSimulation::Operation::fetchRecordZoneChanges, Syncwright::customRecordZoneID(), 0, 1});
    ASSERT_TRUE(first->sync().isFailure());
    EXPECT_EQ(failure(first->delegate->lastStatus()), Failure::customRecordZoneDeletedByUser());
    {
        std::lock_guard lock(first->delegate->mutex);
        EXPECT_EQ(first->delegate->deletedZones, std::vector {Syncwright::customRecordZoneID()});
    }

    // zoneNotFound maps to its own failure.
    CKSimulation::injectFailure({CKError::Code::zoneNotFound, CKSimulation::Operation::fetchRecordZoneChanges, Syncwright::customRecordZoneID(), 0, 1});
    ASSERT_TRUE(first->sync().isFailure());
    EXPECT_EQ(failure(first->delegate->lastStatus()), Failure::customRecordZoneNotFound());

    // Another installation deletes the zone: the records this one synced were reset.
    std::promise<Foundation::Result<void>> deleted;
    // The second installation deletes the remote data, so the first installation's next fetch
    // meets a deleted zone.
    second->remote->deleteRemoteData(Foundation::DispatchQueue::global(), [&](const auto& result) { deleted.set_value(result); });
    ASSERT_TRUE(deleted.get_future().get().isSuccess());
    ASSERT_TRUE(first->sync().isFailure());
    EXPECT_EQ(failure(first->delegate->lastStatus()), Failure::customRecordZoneDeleted());
    EXPECT_TRUE(failure(first->delegate->lastStatus())->isRecordsResetInICloud());
    // The reset keeps the local notes.
    EXPECT_EQ(first->notes(), (Notes {{"a", "Alpha"}}));
    {
        std::lock_guard lock(first->delegate->mutex);
        // Each of the three zone failures told the delegate of one deleted zone.
        EXPECT_EQ(first->delegate->deletedZones.size(), 3u);
    }
    // The installation that deleted it starts afresh.
    ASSERT_TRUE(second->sync().isSuccess());

    // The local records belong to the account that was signed in when they synced.
    first->delegate->accountOfRecords = String("_localAccount");
    CKSimulation::setAccount(String("someoneElse"));
    ASSERT_TRUE(first->sync().isFailure());
    EXPECT_EQ(failure(first->delegate->lastStatus()), Failure::iCloudAccountChanged("_localAccount", "someoneElse"));
    // The remote takes on the new account identifier even though the sync failed.
    EXPECT_EQ(first->remote->ckAccountIdentifier(), String("someoneElse"));

    CKSimulation::setAccount(std::nullopt);
    // With no account signed in, the sync is skipped and the status is Disabled, not Failed.
    EXPECT_EQ(first->sync().get(), SyncResult::skipped);
    EXPECT_TRUE(first->delegate->lastStatus().is<SyncStatus::Disabled>());
    EXPECT_EQ(first->remote->ckAccountIdentifier(), std::nullopt);
}

TEST_F(CloudKitRemoteTests, RecordsSharingAnIdentifierStopThePush)
{
    first->add("a", "One");
    // Two notes share the name "a"; the push fails naming "a", and both notes stay marked.
    first->add("a", "Two");
    ASSERT_TRUE(first->sync().isFailure());
    EXPECT_EQ(failure(first->delegate->lastStatus()), Failure::multipleRecordsUsingTheSameID("a"));
    EXPECT_EQ(first->locallyMarked(), 2);
}

} // namespace

} // namespace SyncwrightTests
