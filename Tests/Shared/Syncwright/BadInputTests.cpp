/*
 * Checks how syncing copes with input it cannot use: batch files placed by hand in the shared
 * batches folder, a store that refuses records, and change tokens of another container. Each test
 * makes a sync fail and reads the failing status back as a list of error texts, one per problem.
 * It then checks that all other data still arrived and that a later sync succeeds once the problem
 * is taken away. Hand-made batches use a device id of 32 'd' characters and the oldest batch
 * format, and they carry the incarnation of the zone that the real installations created.
 */
#include "Tests/Shared/Syncwright/SyncwrightFixture.hpp"

#include "Basalwork/Base/GeneralError.hpp"

#include "Platform/CloudKit/CKError.hpp"
#include "Platform/CloudKit/CKServerChangeToken.hpp"
#include "Platform/CloudKit/ChangeTokenPayload.hpp"
#include "Tests/Support/Files.hpp"

#include "Platform/Foundation/JSONStreamWriter.hpp"
#include "Platform/Foundation/JSONView.hpp"

namespace SyncwrightTests {

namespace {

using Notes = std::map<std::string, std::string>;

// Helpers that write foreign batches and flatten a failed status into error texts.
class BadInputTests : public SyncwrightFixture {
protected:
    // A batch another device wrote, put in place as a file-sync tool would.
    void placeBatch(std::int64_t sequence, const std::string& text)
    {
        // For sequence 3 the name is the 32 'd' characters followed by "-3.batch", which is the
        // name the cleanup loops rebuild later in the tests.
        auto name = std::string(32, 'd') + "-" + std::to_string(sequence) + ".batch";
        // Writing under ".incoming" and then renaming makes the batch appear under its final name
        // only once its text is complete.
        TestSupport::writeText(batchesFolder() / ".incoming", text);
        std::filesystem::rename(batchesFolder() / ".incoming", batchesFolder() / name);
    }
    struct SavedNote {
        std::string name;
        std::string type;
        std::string text;
    };
    // A batch of the oldest format, which has no checksum, saving the notes.
    std::string batch(std::int64_t sequence, const std::vector<SavedNote>& notes, const std::string& container = Installation::containerIdentifier,
                      std::int64_t version = 1)
    {
        Foundation::JSONStreamWriter writer;
        writer.beginObject()
            .key("format").string("CloudKit change batch")
            .key("version").integer(version)
            .key("container").string(container)
            .key("account").string("_localAccount")
            .key("device").string(std::string(32, 'd'))
            .key("sequence").integer(sequence)
            .key("clock").integer(1000)
            .key("date").real(0.0)
            .key("changes").beginArray();
        for (const auto& note : notes) {
            // Each note becomes one saveRecord change in CustomRecordZone, tagged with the zone's
            // current incarnation and holding the text as a string field, with replacesFields set.
            writer.beginObject()
                .key("change").string("saveRecord")
                .key("zone").string("CustomRecordZone")
                .key("owner").string(CloudKit::CKCurrentUserDefaultName)
                .key("incarnation").string(zoneIncarnation())
                .key("name").string(note.name)
                .key("type").string(note.type)
                .key("replacesFields").boolean(true)
                .key("fields").beginObject().key("text").beginObject().key("string").string(note.text).endObject().endObject()
                .endObject();
        }
        return writer.endArray().endObject().take();
    }
    // The life of the custom zone, as the batch that made it names it.
    std::string zoneIncarnation()
    {
        for (const auto& entry : std::filesystem::directory_iterator(batchesFolder())) {
            auto text = TestSupport::readText(entry.path());
            // Files that do not parse, such as the deliberately damaged batch, are skipped.
            auto document = Foundation::JSONDocument::tryParse(text);
            if (!document)
                continue;
            Foundation::JSONView json(*document);
            // Accepts both a batch nested under a "batch" key and a bare top-level batch.
            auto batch = json.find("batch").value_or(json);
            auto changes = batch.find("changes");
            if (!changes)
                continue;
            for (auto change : changes->elements()) {
                if (auto kind = change.find("change"); kind && kind->string() == "createZone")
                    return std::string(change.find("incarnation")->string().value());
            }
        }
        // An empty string means no createZone change was found in any file.
        return {};
    }
    std::vector<std::string> errorTexts(const SyncStatus& status)
    {
        std::vector<std::string> texts;
        const auto* failed = status.as<SyncStatus::Failed>();
        // Any status that is not Failed with an Error failure yields no texts.
        if (!failed || !failed->failure.as<SyncStatus::Failure::Error>())
            return texts;
        auto error = failed->failure.as<SyncStatus::Failure::Error>()->error;
        const auto* general = dynamic_cast<const Basalwork::GeneralError*>(error.get());
        // A combined GeneralError::Failed gives one text per inner error; any other error gives
        // its own description.
        if (general && general->as<Basalwork::GeneralError::Failed>()) {
            for (const auto& each : general->as<Basalwork::GeneralError::Failed>()->withErrors)
                texts.push_back(each->description());
        } else {
            texts.push_back(error->description());
        }
        return texts;
    }
};

TEST_F(BadInputTests, UnusableBatchesAreSkippedWithAnErrorTheStatusShows)
{
    first->add("a", "Alpha");
    ASSERT_TRUE(first->sync().isSuccess());
    second->add("mine", "Kept");
    ASSERT_TRUE(second->sync().isSuccess());

    // Four bad inputs: unparseable text, another container, version 99, and a batch whose first
    // record has an invalid type while its second record ("b") is good.
    placeBatch(1, "not a batch at all");
    placeBatch(2, batch(2, {{"foreign", "Note", "x"}}, "iCloud.someone.else"));
    placeBatch(3, batch(3, {{"future", "Note", "x"}}, Installation::containerIdentifier, 99));
    placeBatch(4, batch(4, {{"odd", "not a type!", "x"}, {"b", "Note", "Bravo"}}));

    ASSERT_TRUE(second->sync().isFailure());
    auto texts = errorTexts(second->delegate->lastStatus());
    // One text per bad batch, including batch 4, which was read but held one record it could not
    // use.
    ASSERT_EQ(texts.size(), 4u) << testing::PrintToString(texts);
    auto mentions = [&](const std::string& part) {
        return std::any_of(texts.begin(), texts.end(), [&](const auto& text) { return text.find(part) != std::string::npos; });
    };
    // The damaged batch is named in the error by its file name ending.
    EXPECT_TRUE(mentions("-1.batch is damaged"));
    EXPECT_TRUE(mentions("another container"));
    EXPECT_TRUE(mentions("newer version"));
    EXPECT_TRUE(mentions("unknown type"));
    // Everything else arrived, and nothing local was lost.
    EXPECT_EQ(second->notes(), (Notes {{"a", "Alpha"}, {"b", "Bravo"}, {"mine", "Kept"}}));

    // The batches are met again until they are repaired or taken away; a record that was read is not.
    ASSERT_TRUE(second->sync().isFailure());
    // Only batches 1 to 3 fail again; batch 4 was read, so its bad record does not come back.
    EXPECT_EQ(errorTexts(second->delegate->lastStatus()).size(), 3u);
    // Removes batches 1 to 3 by rebuilding the names that placeBatch gave them.
    for (int sequence = 1; sequence <= 3; ++sequence)
        std::filesystem::remove(batchesFolder() / (std::string(32, 'd') + "-" + std::to_string(sequence) + ".batch"));
    ASSERT_TRUE(second->sync().isSuccess());
    EXPECT_TRUE(second->delegate->lastStatus().is<SyncStatus::UpToDate>());
}

// A new installation whose first fetch leaves batches unread has not fetched the account: what it could
// not read may be the account's master password, and the program must not offer to make another.
TEST_F(BadInputTests, AFirstFetchThatLeavesBatchesUnreadIsNotACompletedFetch)
{
    first->add("a", "Alpha");
    ASSERT_TRUE(first->sync().isSuccess());
    placeBatch(1, "not a batch at all");

    // A new installation whose first fetch meets the damaged batch.
    Installation third(installationFolder("third"));
    ASSERT_TRUE(third.sync().isFailure());
    EXPECT_TRUE(third.remote->didLastFetchLeaveBatchesUnread());
    // With a batch left unread, no completed fetch date may be recorded.
    EXPECT_FALSE(third.remote->mostRecentCompletedFetchDate());
    EXPECT_EQ(third.notes(), (Notes {{"a", "Alpha"}})) << "everything else arrived";

    // Once the damaged batch is removed, the next fetch completes and a completed fetch date
    // appears.
    std::filesystem::remove(batchesFolder() / (std::string(32, 'd') + "-1.batch"));
    ASSERT_TRUE(third.sync().isSuccess());
    EXPECT_FALSE(third.remote->didLastFetchLeaveBatchesUnread());
    EXPECT_TRUE(third.remote->mostRecentCompletedFetchDate());
}

TEST_F(BadInputTests, RecordsTheStoreCannotTakeInFailEverySyncUntilTheyAreTakenIn)
{
    first->add("a", "Alpha");
    ASSERT_TRUE(first->sync().isSuccess());
    {
        // notTakenIn is guarded by the delegate's mutex because the sync reads it from its own
        // thread.
        std::lock_guard lock(second->delegate->mutex);
        // While set, the delegate refuses every fetched record with this error.
        second->delegate->notTakenIn = Basalwork::GeneralError::failedWithMessage(String("The item a cannot be opened")).clone();
    }
    // Two failing attempts show the refused record is offered again, not dropped after being read
    // once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(second->sync().isFailure());
        auto texts = errorTexts(second->delegate->lastStatus());
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts.front().find("The item a cannot be opened"), std::string::npos) << texts.front();
    }
    {
        std::lock_guard lock(second->delegate->mutex);
        // Clearing the error lets the record in, so the following sync succeeds.
        second->delegate->notTakenIn = nullptr;
    }
    ASSERT_TRUE(second->sync().isSuccess());
    EXPECT_TRUE(second->delegate->lastStatus().is<SyncStatus::UpToDate>());
}

TEST_F(BadInputTests, ATokenOfAnotherContainerIsDroppedAndTheZoneFetchedWhole)
{
    first->add("a", "Alpha");
    ASSERT_TRUE(first->sync().isSuccess());
    second->add("mine", "Kept");
    // A token payload naming another container, with the same account and the custom zone id.
    CloudKit::ChangeTokenPayload foreign {"iCloud.someone.else", "_localAccount", Syncwright::customRecordZoneID(), "life", {}};
    auto token = CloudKit::CKServerChangeToken::withPayload(foreign.encoded());
    second->delegate->setChangeToken(token, Syncwright::CKServerChangeToken::Key::customRecordZone);
    // Both the zone token and the database token are replaced, so each yields its own error.
    second->delegate->setChangeToken(token, Syncwright::CKServerChangeToken::Key::privateDatabase);

    ASSERT_TRUE(second->sync().isFailure());
    auto texts = errorTexts(second->delegate->lastStatus());
    EXPECT_EQ(texts.size(), 2u) << testing::PrintToString(texts);
    EXPECT_EQ(second->notes(), (Notes {{"a", "Alpha"}, {"mine", "Kept"}}));
    // The local note "mine" was still pushed in the failing sync, so nothing stays marked.
    EXPECT_EQ(second->locallyMarked(), 0);

    ASSERT_TRUE(second->sync().isSuccess());
    ASSERT_TRUE(first->sync().isSuccess());
    // After the dropped tokens, both installations end with the same notes.
    EXPECT_EQ(first->notes(), second->notes());
}

} // namespace

} // namespace SyncwrightTests
