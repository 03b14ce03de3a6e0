/*
 * Tests the Syncable machinery through Note: how saved, conflicted and failed pushes treat the
 * local mark, type-level fetches and their limits, what an on-disk fetch of marked records costs
 * in SQLite, change tokens kept per key, and how SyncStatus failures compare and classify. Each
 * SyncableTests case gets its own store from makeNoteStore and a background context, and managed
 * objects are touched only inside performAndWait.
 */
#include "Tests/Shared/Syncwright/Note.hpp"

#include "Shared/Metricove/TrackableError.hpp"
#include "Shared/Syncwright/CloudKitRemote.hpp"
#include "Shared/Syncwright/CustomRecordZone.hpp"
#include "Shared/Syncwright/SyncStatus.hpp"
#include "Shared/Syncwright/SyncableType.hpp"

#include "Basalwork/Base/GeneralError.hpp"

#include "Platform/CloudKit/CKError.hpp"
#include "Platform/CloudKit/CKServerChangeToken.hpp"
#include "Platform/CoreData/BoundPredicate.hpp"
#include "Platform/CoreData/NSManagedObjectModel.hpp"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace SyncwrightTests {

using CloudKit::CKRecord;
using CloudKit::CKRecordID;
using Syncwright::PushedModification;

namespace {

class SyncableTests : public testing::Test {
protected:
    std::shared_ptr<CoreData::NSPersistentContainer> store = makeNoteStore();
    std::shared_ptr<CoreData::NSManagedObjectContext> context = store->newBackgroundContext();
    // Gives requests and fetches at type level, the way the sync code asks for them, instead of
    // Note's own static helpers.
    const Syncwright::SyncableType noteType = Syncwright::SyncableType::of<Note>();

    std::vector<std::shared_ptr<Syncwright::Syncable>> locallyModified(std::int64_t limit = 0)
    {
        // With the default limit of 0 the test below gets all three marked notes, so 0 fetches
        // without a limit.
        return context->performAndWait([&] { return Syncwright::SyncableType::fetch(noteType.locallyModified(limit), *context); });
    }
    // The server's copy of a record as a save would answer it, with a change tag.
    static std::shared_ptr<CKRecord> serverCopy(const CKRecord& sent, const std::string& tag)
    {
        // Copies the sent record's type, id and fields and adds only the change tag; the other two
        // system values stay empty.
        return CKRecord::fromServer(sent.recordType(), sent.recordID(), sent.fields(), {Foundation::String(tag), std::nullopt, std::nullopt});
    }
};

TEST_F(SyncableTests, SavedPushClearsTheMarkOnlyUpToTheChangeItHeld)
{
    context->performAndWait([&] {
        auto note = insertNote(*context, "a", "first");
        context->save();
        // A save alone does not clear the mark.
        ASSERT_TRUE(note->isLocallyModified());

        auto sent = note->ckRecordWithLocalModifications(Syncwright::customRecordZoneID());
        EXPECT_EQ(sent->recordID(), CKRecordID("a", Syncwright::customRecordZoneID()));
        // Changed again while the record is on its way: the save holds the first text only.
        note->setText("second");
        // The saved record holds the first text while the note has since changed again, so the
        // mark must stay.
        Note::process(PushedModification::saved(serverCopy(*sent, "tag-1")), *context);
        EXPECT_TRUE(note->isLocallyModified());
        // The server's tag is still taken, even though the mark stays.
        EXPECT_EQ(note->systemFieldsRecord()->recordChangeTag(), Foundation::String("tag-1"));

        auto resent = note->ckRecordWithLocalModifications(Syncwright::customRecordZoneID());
        // The resent record carries tag-1, so the server sees it as based on the saved copy.
        EXPECT_EQ(resent->recordChangeTag(), Foundation::String("tag-1"));
        Note::process(PushedModification::saved(serverCopy(*resent, "tag-2")), *context);
        // This push holds the latest change, so the mark goes.
        EXPECT_FALSE(note->isLocallyModified());
        context->save();
    });
    EXPECT_TRUE(locallyModified().empty());
}

TEST_F(SyncableTests, FailedAndConflictedPushesKeepTheMark)
{
    context->performAndWait([&] {
        auto note = insertNote(*context, "a", "mine");
        auto sent = note->ckRecordWithLocalModifications(Syncwright::customRecordZoneID());
        // Gives the note system fields as if an earlier push had succeeded.
        note->setSystemFields(*serverCopy(*sent, "old"));

        auto theirs = serverCopy(*sent, "theirs");
        // A conflict adopts the server's record as the system fields but keeps the mark, so the
        // local text is pushed again over it.
        Note::process(PushedModification::conflicted(theirs, sent), *context);
        EXPECT_TRUE(note->isLocallyModified());
        EXPECT_EQ(note->systemFieldsRecord()->recordChangeTag(), Foundation::String("theirs"));

        // The server lost the record: the next push makes it anew instead of failing again.
        auto gone = CloudKit::CKError(CloudKit::CKError::Code::unknownItem, "gone").clone();
        // An unknownItem failure drops the system fields, so the next record carries no change tag
        // and is created anew.
        Note::process(PushedModification::failed(sent, gone), *context);
        EXPECT_TRUE(note->isLocallyModified());
        EXPECT_EQ(note->systemFieldsRecord(), nullptr);
        EXPECT_EQ(note->ckRecordWithLocalModifications(Syncwright::customRecordZoneID())->recordChangeTag(), std::nullopt);
    });
}

TEST_F(SyncableTests, TypeLevelFetchesFollowTheMarksAndLimits)
{
    context->performAndWait([&] {
        for (auto name : {"a", "b", "c"})
            insertNote(*context, name, name);
        auto deleted = insertNote(*context, "d", "d");
        // Marked deleted as well: it is left out of the locallyModified count, which is 3 rather
        // than 4.
        deleted->markLocallyDeleted();
        // Inserted without setText, so it carries no mark at all.
        auto synced = context->insertNewObject<Note>();
        synced->setValue(Foundation::String("e"), Note::recordNameKey);
        context->save();
    });
    EXPECT_EQ(locallyModified().size(), 3u);
    EXPECT_EQ(locallyModified(2).size(), 2u);
    context->performAndWait([&] {
        auto deleted = Syncwright::SyncableType::fetch(noteType.locallyDeleted(10), *context);
        ASSERT_EQ(deleted.size(), 1u);
        EXPECT_EQ(deleted.front()->ckRecordID()->recordName(), Foundation::String("d"));
        // The by-name fetch ignores marks: a and e match, z has no note, giving 2.
        auto named = context->fetch(noteType.with({CKRecordID("a"), CKRecordID("e"), CKRecordID("z")}));
        EXPECT_EQ(named.size(), 2u);
    });
}

// A push asks for the records still to send a round at a time. Were each round's fetch to step over every
// record pushed before, a large push would cost the square of its size: the fetch reads about the rows it
// finds, however many others the store holds. Counted in SQLite's steps of the fetch's own statement.
TEST_F(SyncableTests, AFetchOfMarkedRecordsReadsThemAloneHoweverManyWerePushed)
{
    constexpr int pushedCount = 5000;
    // The test needs TMPDIR set; the folder is emptied first so earlier runs leave no rows behind.
    const auto folder = std::filesystem::path(std::getenv("TMPDIR")) / "SyncableTests-marked";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto path = (folder / "Notes.sqlite").string();
    auto onDisk = makeNoteStore(path);
    auto diskContext = onDisk->newBackgroundContext();
    diskContext->performAndWait([&] {
        for (int i = 0; i < pushedCount; ++i) {
            auto note = insertNote(*diskContext, Foundation::String("pushed-" + std::to_string(i)), "text");
            // Copying the local change count into the pushed count makes each of these notes fully
            // pushed, so none matches the locallyModified predicate.
            note->setValue(note->value<std::int64_t>(Syncwright::Syncable::localChangeCountKey).value_or(0), Syncwright::Syncable::pushedChangeCountKey);
        }
        // Last, so that a fetch walking the table meets every pushed record first.
        for (auto name : {"marked-a", "marked-b", "marked-c"})
            insertNote(*diskContext, name, "text");
        diskContext->save();
    });
    auto request = noteType.locallyModified(Syncwright::CloudKitRemote::resultLimit);
    // The store's own fetch must find exactly the three marked notes.
    EXPECT_EQ(diskContext->performAndWait([&] { return Syncwright::SyncableType::fetch(request, *diskContext); }).size(), 3u);

    // The same statement the store runs for the fetch, on a connection of the test's own.
    auto entity = onDisk->managedObjectModel()->entity(Note::entityName().view());
    // The request's predicate, translated into the SQL WHERE clause plus its bindings as the store
    // would run it.
    auto where = CoreData::BoundPredicate(*request.predicate(), *entity).sql();
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    auto sql = "SELECT \"_pk\" FROM \"Note\" WHERE " + where.text + " LIMIT " + std::to_string(Syncwright::CloudKitRemote::resultLimit);
    ASSERT_EQ(sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(database);
    for (std::size_t i = 0; i < where.bindings.size(); ++i) {
        const auto* value = std::get_if<CoreData::Value>(&where.bindings[i]);
        // Each binding must be a bool Value; anything else fails the test before the count is
        // taken.
        ASSERT_TRUE(value && value->as<bool>()) << "the fetch binds only whether a record is deleted";
        sqlite3_bind_int(statement, static_cast<int>(i + 1), *value->as<bool>() ? 1 : 0);
    }
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
        ++rows;
    // SQLite's count of virtual-machine steps for this statement. A scan of all 5003 rows takes at
    // least one step per row, so staying under 1000 means only rows near the three matches were
    // read.
    auto steps = sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_VM_STEP, 0);
    sqlite3_finalize(statement);
    sqlite3_close(database);
    EXPECT_EQ(rows, 3);
    EXPECT_LT(steps, 1000) << "SQLite's steps for a fetch that finds 3 of " << pushedCount + 3 << " records";
}

TEST_F(SyncableTests, ChangeTokensAreKeptPerKey)
{
    using Key = Syncwright::CKServerChangeToken::Key;
    auto token = CloudKit::CKServerChangeToken::withPayload(Foundation::Data::fromString("seen"));
    context->performAndWait([&] {
        // Inserts the row for the custom-zone key the first time it is asked for.
        Syncwright::CloudKitChangeToken::fetchFirstOrInsertNew(Key::customRecordZone, *context)->setToken(token);
        context->save();
        auto again = Syncwright::CloudKitChangeToken::fetchFirstOrInsertNew(Key::customRecordZone, *context);
        ASSERT_NE(again->token(), nullptr);
        EXPECT_TRUE(again->token()->isEqual(*token));
        EXPECT_EQ(again->key(), Key::customRecordZone);
        // No row was made for another key.
        EXPECT_TRUE(context->fetch(Syncwright::CloudKitChangeToken::with(Key::privateDatabase)).empty());

        // A damaged archive reads as no token, so the next fetch starts over instead of failing.
        again->setValue(Foundation::Data::fromString("not an archive"), "token");
        EXPECT_EQ(again->token(), nullptr);
        again->setToken(nullptr);
        context->save();
        // Clearing the token keeps its row: one row remains.
        EXPECT_EQ(context->fetch(Syncwright::CloudKitChangeToken::all()).size(), 1u);
    });
}

TEST(SyncStatusTests, FailuresCompareByKindAndError)
{
    using Failure = Syncwright::SyncStatus::Failure;
    auto testing = Failure::error(Basalwork::GeneralError::failedWithMessage("Testing"));
    EXPECT_EQ(testing, Failure::error(Basalwork::GeneralError::failedWithMessage("Testing")));
    EXPECT_NE(testing, Failure::error(Basalwork::GeneralError::failedWithMessage("Other")));
    // A failed status is the variant's fourth alternative.
    EXPECT_EQ(Syncwright::SyncStatus::failed(testing, std::nullopt).index(), 3);

    // Each kind of zone reset counts as records reset in iCloud and is kept out of analytics.
    for (const auto& reset : {Failure::customRecordZoneDeletedByUser(), Failure::customRecordZoneNotFound(), Failure::customRecordZoneDeleted()}) {
        EXPECT_TRUE(reset.isRecordsResetInICloud());
        EXPECT_FALSE(Metricove::shouldTrackInAnalytics(*reset.underlyingError()));
    }
    EXPECT_TRUE(Failure::iCloudAccountChanged("a", "b").requiresReplacingLocalData());
    // A duplicate-ID failure, unlike the resets, is tracked.
    EXPECT_TRUE(Metricove::shouldTrackInAnalytics(*Failure::multipleRecordsUsingTheSameID("x").underlyingError()));
}

} // namespace

} // namespace SyncwrightTests
