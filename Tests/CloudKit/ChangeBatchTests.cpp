#include "Platform/CloudKit/CKAsset.hpp"
#include "Platform/CloudKit/CKError.hpp"
#include "Platform/CloudKit/CKRecordValue.hpp"
#include "Platform/CloudKit/ChangeBatch.hpp"
#include "Platform/CloudKit/DatabaseState.hpp"
#include "Platform/CloudKit/OpenFile.hpp"
#include "Platform/CloudKit/SeenBatches.hpp"
#include "Platform/Foundation/JSONDocument.hpp"
#include "Platform/Foundation/JSONView.hpp"
#include "Tests/Support/Files.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

using namespace CloudKit;

namespace {

const std::string container = "iCloud.test.Corvendale";
const std::string account = "_localAccount";
const std::string device(32, 'c');

ChangeBatch sample()
{
    ChangeBatch batch;
    batch.device = device;
    batch.sequence = 7;
    batch.clock = 12;
    batch.date = Foundation::Date(1000.5);
    CKRecordZoneID zone("CustomRecordZone");
    batch.changes.push_back({ChangeBatch::Change::Kind::createZone, zone, "life-1", {}, {}, false, {}, nullptr});
    ChangeBatch::Change save {ChangeBatch::Change::Kind::saveRecord, zone, "life-1", "E1", "Entry", true, {}, nullptr};
    save.fields.emplace("sealedEntry", CKRecordValue(Foundation::Data(std::vector<std::uint8_t> {1, 2, 3, 250})));
    save.fields.emplace("vaultID", CKRecordValue(Foundation::String("V")));
    batch.changes.push_back(save);
    batch.changes.push_back({ChangeBatch::Change::Kind::deleteRecord, zone, "life-1", "E0", "Entry", false, {}, nullptr});
    return batch;
}

ChangeBatch decode(const std::string& bytes)
{
    return ChangeBatch::decode(Foundation::Data::fromString(bytes), ChangeBatch::fileName(device, 7), container, account, {});
}

// Written and read back, as another installation reads it.
ChangeBatch decodeAs(const ChangeBatch& batch, std::int64_t sequence)
{
    return ChangeBatch::decode(batch.encoded(container, account, {}), ChangeBatch::fileName(device, sequence), container, account, {});
}

// A batch of these changes with the sequence number (also its clock).
ChangeBatch batchOf(std::int64_t sequence, std::vector<ChangeBatch::Change> changes)
{
    ChangeBatch batch;
    batch.device = device;
    batch.sequence = sequence;
    batch.clock = sequence;
    batch.changes = std::move(changes);
    return batch;
}

} // namespace

// One flipped bit anywhere (zone, owner, life, record name or type, values, the checksum itself) and the
// batch is refused; the batch as written reads back as it was.
TEST(ChangeBatchTests, EveryFlippedBitIsRefusedAndTheWholeBatchReadsBack)
{
    auto bytes = std::string(sample().encoded(container, account, {}).view());
    auto read = decode(bytes);
    EXPECT_EQ(read.order(), sample().order());
    ASSERT_EQ(read.changes.size(), 3u);
    EXPECT_EQ(read.changes[1].recordName, "E1");
    EXPECT_EQ(std::string(read.encoded(container, account, {}).view()), bytes);

    std::size_t accepted = 0;
    for (std::size_t offset = 0; offset < bytes.size(); ++offset) {
        for (int bit = 0; bit < 8; ++bit) {
            auto damaged = bytes;
            damaged[offset] ^= static_cast<char>(1 << bit);
            try {
                decode(damaged);
                ++accepted;
                ADD_FAILURE() << "a flip of bit " << bit << " at " << offset << " was taken in";
            } catch (const CKError&) {
            }
        }
        if (accepted > 3)
            break;
    }
    for (std::size_t length : {std::size_t(0), bytes.size() / 2, bytes.size() - 1})
        EXPECT_THROW(decode(bytes.substr(0, length)), CKError);
}

// Batches written before the checksum came are plain JSON and still read.
TEST(ChangeBatchTests, BatchesOfTheFormatBeforeTheChecksumStillRead)
{
    std::string older = "{\"format\":\"CloudKit change batch\",\"version\":1,\"container\":\"" + container + "\",\"account\":\"" + account
        + "\",\"device\":\"" + device + "\",\"sequence\":7,\"clock\":3,\"date\":0,\"changes\":[{\"change\":\"saveRecord\","
          "\"zone\":\"CustomRecordZone\",\"owner\":\"__defaultOwner__\",\"incarnation\":\"life-1\",\"name\":\"E1\",\"type\":\"Entry\","
          "\"replacesFields\":true,\"fields\":{\"title\":{\"string\":\"old\"}}}]}";
    auto read = decode(older);
    ASSERT_EQ(read.changes.size(), 1u);
    EXPECT_EQ(read.changes[0].recordName, "E1");
    EXPECT_FALSE(read.changes[0].unreadable);

    // The newer format unwrapped from its checksum is damage, not the older format.
    auto bytes = std::string(sample().encoded(container, account, {}).view());
    auto body = bytes.substr(bytes.find("\"batch\":") + 8);
    body.pop_back();
    EXPECT_THROW(decode(body), CKError);
}

// Batches are read by every installation, whatever its version: what a batch looks like stays.
TEST(ChangeBatchTests, TheWrittenFormStays)
{
    ChangeBatch batch;
    batch.device = device;
    batch.sequence = 7;
    batch.clock = 12;
    batch.date = Foundation::Date(786000000.5);
    batch.operationID = "op-1";
    CKRecordZoneID zone("CustomRecordZone");
    batch.changes.push_back({ChangeBatch::Change::Kind::deleteZone, zone, "", {}, {}, false, {}, nullptr});
    ChangeBatch::Change save {ChangeBatch::Change::Kind::saveRecord, zone, "life-1", "E1", "Entry", false, {}, nullptr};
    save.fields.emplace("count", CKRecordValue(std::int64_t {-3}));
    save.fields.emplace("ratio", CKRecordValue(1e21));
    save.fields.emplace("odd", CKRecordValue(-std::numeric_limits<double>::infinity()));
    save.fields.emplace("gone", std::nullopt);
    save.fields.emplace("when", CKRecordValue(Foundation::Date(0.5)));
    save.fields.emplace("names", CKRecordValue(CKRecordValue::List {CKRecordValue(Foundation::String("a/b")), CKRecordValue(std::int64_t {1})}));
    batch.changes.push_back(save);
    EXPECT_EQ(batch.encoded(container, account, {}).view(),
              R"({"format":"CloudKit change batch","version":2,"checksum":"222e6e05","batch":{"format":"CloudKit change batch","version":2,)"
              R"("container":"iCloud.test.Corvendale","account":"_localAccount","device":"cccccccccccccccccccccccccccccccc","sequence":7,"clock":12,)"
              R"("date":786000000.5,"operation":"op-1","changes":[{"change":"deleteZone","zone":"CustomRecordZone","owner":"__defaultOwner__"},)"
              R"({"change":"saveRecord","zone":"CustomRecordZone","owner":"__defaultOwner__","incarnation":"life-1","name":"E1","type":"Entry",)"
              R"("replacesFields":false,"fields":{"count":{"int64":-3},"gone":null,"names":{"list":[{"string":"a/b"},{"int64":1}]},)"
              R"("odd":{"double":"-inf"},"ratio":{"double":1e+21},"when":{"date":0.5}}}]}})");
}

// A deletion names the save it deleted; applied after a save its writer had not seen, it keeps the
// record. One written before deletions named their save always deletes.
TEST(ChangeBatchTests, ADeletionKeepsARecordSavedSinceItsWriterLookedAndOldOnesAlwaysDelete)
{
    CKRecordZoneID zone("CustomRecordZone");
    auto writtenBatchOf = [&](std::int64_t sequence, std::vector<ChangeBatch::Change> changes) {
        return decodeAs(batchOf(sequence, std::move(changes)), sequence);
    };
    auto save = ChangeBatch::Change {ChangeBatch::Change::Kind::saveRecord, zone, "life-1", "E1", "Entry", true, {}, nullptr};
    auto deletion = [&](std::optional<std::string> tag) {
        ChangeBatch::Change change {ChangeBatch::Change::Kind::deleteRecord, zone, "life-1", "E1", "Entry", false, {}, nullptr};
        change.deletedTag = std::move(tag);
        return change;
    };
    auto made = writtenBatchOf(1, {{ChangeBatch::Change::Kind::createZone, zone, "life-1", {}, {}, false, {}, nullptr}, save});
    auto firstTag = DatabaseState::changeTag(made, 1);
    auto edited = writtenBatchOf(2, {save});

    auto stateAfter = [&](const ChangeBatch& last) {
        DatabaseState state;
        state.apply(made);
        state.apply(edited);
        state.apply(last);
        return state.record(zone, "E1") != nullptr;
    };
    // Written where only the first save was known, it meets the edit and keeps the record.
    auto unseen = writtenBatchOf(3, {deletion(firstTag)});
    EXPECT_EQ(unseen.changes.front().deletedTag, firstTag);
    EXPECT_TRUE(stateAfter(unseen));
    // Written where the edit was known, it deletes; so does one of the earlier form.
    EXPECT_FALSE(stateAfter(writtenBatchOf(3, {deletion(DatabaseState::changeTag(edited, 0))})));
    auto earlier = writtenBatchOf(3, {deletion(std::nullopt)});
    EXPECT_FALSE(earlier.changes.front().deletedTag);
    EXPECT_FALSE(stateAfter(earlier));
}

// Two devices save one record apart (each over the save both knew); the later one in the order replaces
// the other, whose values live on only with its writer until it merges them. A deletion written over the
// later save must not end the record meanwhile: the edit would be lost everywhere. Whichever device
// sorts first, the record stays, and a snapshot keeps that; deleting it again, or after a save made over
// it, ends it.
TEST(ChangeBatchTests, ADeletionKeepsARecordWhoseLastSaveReplacedOneItsWriterHadNotSeen)
{
    using Kind = ChangeBatch::Change::Kind;
    CKRecordZoneID zone("CustomRecordZone");
    auto written = [&](const std::string& by, std::int64_t sequence, std::int64_t clock, std::vector<ChangeBatch::Change> changes) {
        ChangeBatch batch;
        batch.device = by;
        batch.sequence = sequence;
        batch.clock = clock;
        batch.changes = std::move(changes);
        return ChangeBatch::decode(batch.encoded(container, account, {}), ChangeBatch::fileName(by, sequence), container, account, {});
    };
    auto save = [&](std::optional<std::string> over) {
        ChangeBatch::Change change {Kind::saveRecord, zone, "life-1", "E1", "Entry", false, {}, nullptr};
        change.savedOver = std::move(over);
        return change;
    };
    auto deletion = [&](const std::string& tag) {
        ChangeBatch::Change change {Kind::deleteRecord, zone, "life-1", "E1", "Entry", false, {}, nullptr};
        change.deletedTag = tag;
        return change;
    };
    const std::string early(32, 'a');
    const std::string late(32, 'e');
    auto made = written(early, 1, 1, {{Kind::createZone, zone, "life-1", {}, {}, false, {}, nullptr}, save(std::string())});
    auto madeTag = DatabaseState::changeTag(made, 1);
    auto apply = [](DatabaseState& state, const std::vector<const ChangeBatch*>& batches) {
        std::vector<const ChangeBatch*> ordered = batches;
        std::sort(ordered.begin(), ordered.end(), [](const auto* lhs, const auto* rhs) { return lhs->order() < rhs->order(); });
        for (const auto* batch : ordered)
            state.apply(*batch);
    };

    for (bool deleterSortsLast : {true, false}) {
        const auto& deleter = deleterSortsLast ? late : early;
        const auto& editor = deleterSortsLast ? early : late;
        auto edit = written(editor, 2, 2, {save(madeTag)});
        auto trash = written(deleter, 2, 2, {save(madeTag)});
        ASSERT_EQ(trash.changes.front().savedOver, madeTag);
        auto trashTag = DatabaseState::changeTag(trash, 0);
        auto remove = written(deleter, 3, 3, {deletion(trashTag)});

        DatabaseState state;
        apply(state, {&made, &edit, &trash, &remove});
        ASSERT_NE(state.record(zone, "E1"), nullptr) << "deleter sorts last: " << deleterSortsLast;

        // A snapshot of the two saves keeps what the last one replaced.
        DatabaseState saved;
        apply(saved, {&made, &edit, &trash});
        ChangeBatch snapshot;
        snapshot.device = editor;
        snapshot.sequence = 5;
        snapshot.clock = 2;
        snapshot.snapshot.emplace();
        snapshot.changes = saved.snapshotChanges([](const DatabaseState::Record&) { return CKRecord::Fields {}; });
        auto snapshotRead = ChangeBatch::decode(snapshot.encoded(container, account, {}), ChangeBatch::fileName(editor, 5, true),
                                                container, account, {});
        DatabaseState fromSnapshot;
        fromSnapshot.apply(snapshotRead);
        fromSnapshot.apply(remove);
        EXPECT_NE(fromSnapshot.record(zone, "E1"), nullptr) << "deleter sorts last: " << deleterSortsLast;

        // Deleted again, it goes.
        auto again = state;
        auto currentTag = state.record(zone, "E1")->changeTag;
        again.apply(written(deleter, 8, 8, {deletion(currentTag)}));
        again.apply(written(deleter, 9, 9, {deletion(currentTag)}));
        EXPECT_EQ(again.record(zone, "E1"), nullptr) << "deleter sorts last: " << deleterSortsLast;

        // Once a save is made over the record as it is (its values merged), a deletion over that ends it.
        auto current = state.record(zone, "E1")->changeTag;
        auto merged = written(editor, 4, 4, {save(current)});
        auto removeMerged = written(deleter, 5, 5, {deletion(DatabaseState::changeTag(merged, 0))});
        apply(state, {&merged, &removeMerged});
        EXPECT_EQ(state.record(zone, "E1"), nullptr) << "deleter sorts last: " << deleterSortsLast;
    }

    // Saves written before they named the save they replaced count as made over it, as they always did.
    auto edit = written(early, 2, 2, {save(std::nullopt)});
    auto trash = written(late, 2, 2, {save(std::nullopt)});
    EXPECT_FALSE(trash.changes.front().savedOver);
    DatabaseState state;
    apply(state, {&made, &edit, &trash});
    state.apply(written(late, 3, 3, {deletion(DatabaseState::changeTag(trash, 0))}));
    EXPECT_EQ(state.record(zone, "E1"), nullptr);
}

// A state is whole until a record in it cannot be read or a zone lacks its making; a record read again,
// deleted, or gone with its zone or a snapshot makes it whole again.
TEST(ChangeBatchTests, AStateIsWholeWhileEveryRecordInItCanBeRead)
{
    using Kind = ChangeBatch::Change::Kind;
    CKRecordZoneID zone("CustomRecordZone");
    auto save = [&](const std::string& name, bool readable, bool replacesFields = true) {
        ChangeBatch::Change change {Kind::saveRecord, zone, "life-1", name, "Entry", replacesFields, {}, nullptr};
        if (!readable)
            change.unreadable = CKError(CKError::Code::incompatibleVersion, "Made by a later version").clone();
        return change;
    };
    auto deletion = [&](const std::string& name) { return ChangeBatch::Change {Kind::deleteRecord, zone, "life-1", name, "Entry", false, {}, nullptr}; };
    auto made = batchOf(1, {{Kind::createZone, zone, "life-1", {}, {}, false, {}, nullptr}, save("E1", true), save("E2", true)});

    DatabaseState state;
    state.apply(made);
    EXPECT_TRUE(state.isWhole());
    state.apply(batchOf(2, {save("E1", false), save("E2", false)}));
    EXPECT_FALSE(state.isWhole());
    // A save of some fields keeps the record unreadable; one of all its fields reads it again.
    state.apply(batchOf(3, {save("E1", true, false), save("E2", true)}));
    EXPECT_FALSE(state.isWhole());
    state.apply(batchOf(4, {deletion("E1")}));
    EXPECT_TRUE(state.isWhole());
    // A copy keeps its own count.
    auto copy = state;
    state.apply(batchOf(5, {save("E3", false)}));
    EXPECT_FALSE(state.isWhole());
    EXPECT_TRUE(copy.isWhole());
    state.apply(batchOf(6, {{Kind::deleteZone, zone, "life-1", {}, {}, false, {}, nullptr}}));
    EXPECT_TRUE(state.isWhole());

    // A zone known only from its records lacks its making until that batch comes.
    DatabaseState late;
    late.apply(batchOf(7, {save("E1", true)}));
    EXPECT_FALSE(late.isWhole());
    late.apply(made);
    EXPECT_TRUE(late.isWhole());
    late.apply(batchOf(8, {save("E2", false)}));
    auto snapshot = batchOf(9, {{Kind::createZone, zone, "life-1", {}, {}, false, {}, nullptr}, save("E2", true)});
    snapshot.snapshot.emplace();
    late.apply(snapshot);
    EXPECT_TRUE(late.isWhole());
}

// Each change is read on its own, so the reader finds where changes begin and end: texts holding
// brackets, braces, quotes and escapes, another order of members and spaces anywhere read as written;
// a change cut or joined wrongly is damage. A batch of many changes (a snapshot's) reads back whole.
TEST(ChangeBatchTests, ChangesAreFoundWhateverTheyHoldAndTheirLayout)
{
    auto saveOf = [](const std::string& name, const std::string& title) {
        return "{ \"fields\" : {\"title\" : {\"string\":\"" + title + "\"}} , \"change\":\"saveRecord\",\"zone\":\"CustomRecordZone\","
               "\"owner\":\"__defaultOwner__\",\"incarnation\":\"life-1\",\"name\":\"" + name + "\",\"type\":\"Entry\",\"replacesFields\":true }";
    };
    auto older = [&](const std::string& changes) {
        return "\n{ \"changes\" :\n [ " + changes + " ] ,\"format\":\"CloudKit change batch\", \"version\":1,\"container\":\"" + container
               + "\",\"account\":\"" + account + "\",\"device\":\"" + device + "\",\"sequence\":7,\"clock\":3,\"date\":0 }\n";
    };
    const std::string tricky = R"(a ]}, \"quoted\" [{ \\)";
    auto read = decode(older(saveOf("E1", tricky) + " ,\n" + saveOf("E2", "}") + "," + saveOf("E]", "\\\"")));
    ASSERT_EQ(read.changes.size(), 3u);
    EXPECT_EQ(read.changes[0].fields.at("title")->as<Foundation::String>(), Foundation::String(R"(a ]}, "quoted" [{ \)"));
    EXPECT_EQ(read.changes[1].fields.at("title")->as<Foundation::String>(), Foundation::String("}"));
    EXPECT_EQ(read.changes[2].recordName, "E]");
    EXPECT_EQ(read.changes[2].fields.at("title")->as<Foundation::String>(), Foundation::String("\""));
    EXPECT_TRUE(decode(older("")).changes.empty());

    for (const auto& wrong : {saveOf("E1", "x") + ",", "," + saveOf("E1", "x"), saveOf("E1", "x") + saveOf("E2", "y"),
                              saveOf("E1", "x").substr(1), saveOf("E1", "x") + "}", saveOf("E1", "x") + " 1", saveOf("E1", "\\")})
        EXPECT_THROW(decode(older(wrong)), CKError) << wrong;

    ChangeBatch many = sample();
    for (int index = 0; index < 1000; ++index) {
        ChangeBatch::Change save {ChangeBatch::Change::Kind::saveRecord, CKRecordZoneID("CustomRecordZone"), "life-1",
                                  "R" + std::to_string(index), "Entry", true, {}, nullptr};
        save.fields.emplace("title", CKRecordValue(Foundation::String("[" + std::to_string(index) + "]")));
        many.changes.push_back(std::move(save));
    }
    auto bytes = std::string(many.encoded(container, account, {}).view());
    auto back = decode(bytes);
    ASSERT_EQ(back.changes.size(), many.changes.size());
    EXPECT_EQ(back.changes.back().fields.at("title")->as<Foundation::String>(), Foundation::String("[999]"));
    EXPECT_EQ(std::string(back.encoded(container, account, {}).view()), bytes);
}

// Read for the state, a batch's values are checked but not made, and each change says where its text is:
// the places the writer gave, whose texts read back as the changes written. A value that cannot be read
// is found without making the values too.
TEST(ChangeBatchTests, ChangesReadWithoutTheirValuesSayWhereTheirTextsAre)
{
    std::vector<ChangeBatch::Span> written;
    auto bytes = std::string(sample().encoded(container, account, {}, &written).view());
    auto checked = ChangeBatch::decode(Foundation::Data::fromString(bytes), ChangeBatch::fileName(device, 7), container, account, {},
                                       ChangeBatch::Values::checked);
    ASSERT_EQ(checked.changes.size(), 3u);
    ASSERT_EQ(written.size(), 3u);
    for (std::size_t index = 0; index < written.size(); ++index) {
        const auto& change = checked.changes[index];
        EXPECT_TRUE(change.fields.empty());
        ASSERT_TRUE(change.text);
        EXPECT_EQ(change.text->offset, written[index].offset);
        EXPECT_EQ(change.text->length, written[index].length);
        auto text = std::string_view(bytes).substr(change.text->offset, change.text->length);
        EXPECT_EQ(change.text->digest, ChangeBatch::digestOf(text));
        EXPECT_EQ(change.text->digest, written[index].digest);
        auto again = ChangeBatch::decodeChange(text, ChangeBatch::fileName(device, 7), {});
        EXPECT_EQ(again.recordName, sample().changes[index].recordName);
        EXPECT_EQ(again.fields, sample().changes[index].fields);
    }
    EXPECT_NE(written[1].digest, written[2].digest);

    // Malformed Base64 is found unreadable without being decoded.
    auto older = ChangeBatch::decode(Foundation::Data::fromString(std::string(R"({"format":"CloudKit change batch","version":1,"container":")")
                                                                  + container + R"(","account":")" + account + R"(","device":")" + device
                                                                  + R"(","sequence":7,"clock":12,"date":0,"changes":[{"change":"saveRecord",)"
                                                                  + R"("zone":"CustomRecordZone","owner":"__defaultOwner__","incarnation":"life-1",)"
                                                                  + R"("name":"E1","type":"Entry","replacesFields":true,"fields":{"x":{"data":"YQ="}}}]})"),
                                     ChangeBatch::fileName(device, 7), container, account, {}, ChangeBatch::Values::checked);
    ASSERT_EQ(older.changes.size(), 1u);
    EXPECT_TRUE(older.changes[0].unreadable);
}

// A snapshot of a large vault is read from its file a part at a time. However the parts fall (inside an
// escape, between a backslash and its quote, across the checksum), the file gives what its whole text
// gives: the same changes and places, or the same refusal.
TEST(ChangeBatchTests, AFileReadAPartAtATimeGivesWhatItsWholeTextGives)
{
    auto saveOf = [](const std::string& name, const std::string& title) {
        return "{\"change\":\"saveRecord\",\"zone\":\"CustomRecordZone\",\"owner\":\"__defaultOwner__\",\"incarnation\":\"life-1\","
               "\"name\":\"" + name + "\",\"type\":\"Entry\",\"replacesFields\":true,\"fields\":{\"title\":{\"string\":\"" + title + "\"}}}";
    };
    const std::string older = "{\"changes\":[" + saveOf("E1", R"(a ]}, \"q\\\" [{ \\)") + "," + saveOf("E]", "\\\"") + "],\"format\":"
        "\"CloudKit change batch\",\"version\":1,\"container\":\"" + container + "\",\"account\":\"" + account + "\",\"device\":\""
        + device + "\",\"sequence\":7,\"clock\":3,\"date\":0}";
    auto withSlashes = sample();
    withSlashes.changes[1].fields.emplace("notes", CKRecordValue(Foundation::String(R"(\\"\" ends \)")));
    auto current = std::string(withSlashes.encoded(container, account, {}).view());
    auto flipped = current;
    flipped[current.size() / 2] ^= 4;

    const auto path = std::filesystem::temp_directory_path() / "part-at-a-time.batch";
    const auto name = ChangeBatch::fileName(device, 7);
    for (const auto& bytes : {older, current, flipped, current.substr(0, current.size() - 1), older.substr(0, older.size() - 3)}) {
        TestSupport::writeText(path, bytes);
        for (auto values : {ChangeBatch::Values::made, ChangeBatch::Values::checked}) {
            std::optional<ChangeBatch> whole;
            try {
                whole = ChangeBatch::decode(Foundation::Data::fromString(bytes), name, container, account, {}, values);
            } catch (const CKError&) {
            }
            for (std::size_t part : {1, 2, 3, 5, 8, 13, 64, 4096}) {
                OpenFile file(path.string());
                std::optional<ChangeBatch> read;
                try {
                    read = ChangeBatch::decode(file, name, container, account, {}, values, part);
                } catch (const CKError&) {
                }
                ASSERT_EQ(read.has_value(), whole.has_value()) << "part " << part << " of\n" << bytes;
                if (!whole)
                    continue;
                ASSERT_EQ(read->changes.size(), whole->changes.size());
                for (std::size_t index = 0; index < whole->changes.size(); ++index) {
                    EXPECT_EQ(read->changes[index].recordName, whole->changes[index].recordName);
                    EXPECT_EQ(read->changes[index].fields, whole->changes[index].fields) << "part " << part;
                    ASSERT_EQ(read->changes[index].text.has_value(), whole->changes[index].text.has_value());
                    if (whole->changes[index].text) {
                        EXPECT_EQ(read->changes[index].text->offset, whole->changes[index].text->offset);
                        EXPECT_EQ(read->changes[index].text->length, whole->changes[index].text->length);
                        EXPECT_EQ(read->changes[index].text->digest, whole->changes[index].text->digest);
                    }
                }
            }
        }
    }
    OpenFile missing((std::filesystem::temp_directory_path() / "none.batch").string());
    EXPECT_THROW(ChangeBatch::decode(missing, name, container, account, {}), CKError);
}

// Every installation parses every name in the folder: a batch's or snapshot's is taken exactly as
// written, and anything else a sync tool or a person leaves there is not ours.
TEST(ChangeBatchTests, OnlyTheNamesWritersGiveAreBatchesOrSnapshots)
{
    for (bool isSnapshot : {false, true}) {
        for (std::int64_t sequence : {std::int64_t(1), std::int64_t(10), std::int64_t(2127), ChangeBatch::maximumCounter}) {
            auto name = ChangeBatch::fileName(device, sequence, isSnapshot);
            for (const auto& known : {std::string(), device, std::string(32, 'a')}) {
                auto parsed = ChangeBatch::parseFileName(name, known);
                ASSERT_TRUE(parsed) << name;
                EXPECT_EQ(parsed->device, device);
                EXPECT_EQ(parsed->sequence, sequence);
                EXPECT_EQ(parsed->isSnapshot, isSnapshot);
            }
        }
    }
    for (const char* name : {"ab-0.batch", "ab-07.batch", "ab-.batch", "-7.batch", "ab7.batch", "AB-7.batch", "ab-c-7.batch", "ab-7x.batch",
                             "ab-x7.batch", "ab- 7.batch", "ab-+7.batch", "ab--7.batch", "ab-7.batch.tmp", "ab-7.Batch", "ab-7", ".batch",
                             "ab-7 (conflicted copy).batch"}) {
        EXPECT_FALSE(ChangeBatch::parseFileName(name)) << name;
        // A device known from another name is still taken only from this one.
        EXPECT_FALSE(ChangeBatch::parseFileName(name, "ab")) << name;
        EXPECT_FALSE(ChangeBatch::isNamedPastLargest(name)) << name;
    }
    // A sequence no writer takes is a damaged batch's, not another program's file.
    for (const auto& name : {ChangeBatch::fileName("ab", ChangeBatch::maximumCounter + 1), ChangeBatch::fileName("ab", std::numeric_limits<std::int64_t>::max(), true),
                             std::string("ab-9223372036854775808.batch"), std::string("ab-99999999999999999999.snapshot")}) {
        EXPECT_FALSE(ChangeBatch::parseFileName(name)) << name;
        EXPECT_FALSE(ChangeBatch::parseFileName(name, "ab")) << name;
        EXPECT_TRUE(ChangeBatch::isNamedPastLargest(name)) << name;
    }
}

TEST(ChangeBatchTests, ABatchThatLetGoOfItsChangesStillTellsWhatEachTouched)
{
    using Kind = ChangeBatch::Change::Kind;
    using Touch = std::tuple<Kind, CKRecordZoneID, std::string, std::string, std::string>;
    auto touches = [](const ChangeBatch& batch) {
        std::vector<Touch> all;
        batch.forEachChange([&](Kind kind, const CKRecordZoneID& zoneID, std::string_view incarnation, std::string_view name, std::string_view type) {
            all.emplace_back(kind, zoneID, std::string(incarnation), std::string(name), std::string(type));
        });
        return all;
    };
    // Two zones, a zone made again (a second life), names of every length and types repeated out of order.
    auto batch = sample();
    CKRecordZoneID other("OtherZone");
    batch.changes.push_back({Kind::deleteZone, CKRecordZoneID("CustomRecordZone"), "life-1", {}, {}, false, {}, nullptr});
    batch.changes.push_back({Kind::createZone, CKRecordZoneID("CustomRecordZone"), "life-2", {}, {}, false, {}, nullptr});
    for (int index = 0; index < 300; ++index) {
        auto zone = index % 3 == 0 ? other : CKRecordZoneID("CustomRecordZone");
        auto kind = index % 7 == 0 ? Kind::deleteRecord : Kind::saveRecord;
        auto name = std::string(static_cast<std::size_t>(index % 70), 'n') + std::to_string(index);
        batch.changes.push_back(
            {kind, zone, index % 3 == 0 ? "other-life" : "life-2", name, index % 5 == 0 ? "Attachment" : "Entry", true, {}, nullptr});
    }
    auto before = touches(batch);
    ASSERT_EQ(before.size(), batch.changes.size());

    batch.letGoOfChanges();
    EXPECT_TRUE(batch.changes.empty());
    EXPECT_EQ(batch.changeCount(), before.size());
    EXPECT_EQ(touches(batch), before);
    // Twice changes nothing.
    batch.letGoOfChanges();
    EXPECT_EQ(touches(batch), before);
}

namespace {

// A snapshot with something of every kind in it: zones made and deleted, records whose fields need
// escaping, an asset, deletions, and the operations of the batches it covers.
ChangeBatch fullSnapshot()
{
    using Kind = ChangeBatch::Change::Kind;
    CKRecordZoneID zone("CustomRecordZone");
    CKRecordZoneID other("Other \"zone\"", "owner\\1");
    ChangeBatch snapshot;
    snapshot.device = device;
    snapshot.sequence = 40;
    snapshot.clock = 41;
    snapshot.date = Foundation::Date(786000000.25);
    snapshot.snapshot.emplace();
    snapshot.snapshot->covers.insert(ChangeBatch::fileName(device, 3));
    snapshot.snapshot->covers.insert(ChangeBatch::fileName(std::string(32, 'd'), 9, true));
    snapshot.snapshot->deletedZones = {{"life-0", zone, ChangeBatch::fileName(device, 2)}, {"life-x", other, ChangeBatch::fileName(device, 5)}};
    snapshot.snapshot->operationIDs = {"op-1", "op \"2\"\n"};
    snapshot.changes.push_back({Kind::createZone, zone, "life-1", {}, {}, false, {}, nullptr});
    snapshot.changes.push_back({Kind::createZone, zone, "life-2", {}, {}, false, {}, nullptr});
    const std::vector<std::string> titles = {"plain", "quote \" and \\ back", "line\nbreak\ttab\x01", "caf\xc3\xa9 \xe2\x82\xac", "broken \xff\xfe",
                                             "</script>"};
    for (std::size_t index = 0; index < titles.size(); ++index) {
        ChangeBatch::Change save {Kind::saveRecord, zone, "life-1", "E" + std::to_string(index) + "\"", "Entry", true, {}, nullptr};
        save.fields.emplace("title", CKRecordValue(Foundation::String(titles[index])));
        save.fields.emplace("sealed", CKRecordValue(Foundation::Data(std::vector<std::uint8_t> {0, 1, 254, 255, static_cast<std::uint8_t>(index)})));
        save.fields.emplace("when", CKRecordValue(Foundation::Date(0.1 * static_cast<double>(index))));
        if (index == 2)
            save.fields.emplace("file", CKRecordValue(Foundation::make<CKAsset>(Foundation::URL::fileURLWithPath("/assets/a b\".jpg"))));
        save.kept = ChangeBatch::Change::Kept {"tag-" + std::to_string(index), Foundation::Date(1.5), Foundation::Date(2.5 + static_cast<double>(index)),
                                               ChangeBatch::fileName(device, 3 + static_cast<std::int64_t>(index % 2)), index == 4};
        snapshot.changes.push_back(std::move(save));
    }
    ChangeBatch::Change remove {Kind::deleteRecord, zone, "life-1", "gone", "Entry", false, {}, nullptr};
    remove.kept = ChangeBatch::Change::Kept {{}, {}, {}, ChangeBatch::fileName(device, 4)};
    snapshot.changes.push_back(std::move(remove));
    return snapshot;
}

ChangeBatch::AssetNamer namer()
{
    return [](const CKAsset& asset) { return "named " + asset.fileURL()->path().utf8(); };
}

} // namespace

// A snapshot too large to hold encoded is written a part of its changes at a time: whatever the parts,
// the file is the one the whole batch encodes to, and each change is found where it is.
TEST(ChangeBatchTests, ABatchEncodedAPartAtATimeIsTheBatchEncodedWhole)
{
    auto snapshot = fullSnapshot();
    std::vector<ChangeBatch::Span> wholeSpans;
    auto whole = std::string(snapshot.encoded(container, account, namer(), &wholeSpans).view());
    ASSERT_EQ(wholeSpans.size(), snapshot.changes.size());

    for (std::size_t partSize : {std::size_t(1), std::size_t(2), std::size_t(5), snapshot.changes.size()}) {
        ChangeBatch::Encoder encoder(snapshot, container, account, namer());
        auto head = encoder.head();
        std::string text = head;
        std::vector<ChangeBatch::Span> spans;
        for (std::size_t first = 0; first < snapshot.changes.size(); first += partSize) {
            auto last = std::min(snapshot.changes.size(), first + partSize);
            encoder.add({snapshot.changes.begin() + static_cast<std::ptrdiff_t>(first), snapshot.changes.begin() + static_cast<std::ptrdiff_t>(last)},
                        &spans);
            text += encoder.take();
        }
        encoder.finish();
        text += encoder.take();
        text += ChangeBatch::Encoder::tail;
        // The head written first has the length of the final one, which is written over it.
        ASSERT_EQ(encoder.head().size(), head.size());
        text.replace(0, head.size(), encoder.head());
        EXPECT_EQ(text, whole) << "parts of " << partSize;
        ASSERT_EQ(spans.size(), wholeSpans.size());
        for (std::size_t index = 0; index < spans.size(); ++index) {
            EXPECT_EQ(spans[index].offset, wholeSpans[index].offset) << index;
            EXPECT_EQ(spans[index].length, wholeSpans[index].length) << index;
            EXPECT_EQ(spans[index].digest, wholeSpans[index].digest) << index;
        }
    }

    // Nothing in parts but what comes before and after the changes.
    auto empty = snapshot;
    empty.changes.clear();
    ChangeBatch::Encoder encoder(empty, container, account, namer());
    encoder.finish();
    auto body = encoder.take();
    EXPECT_EQ(encoder.head() + body + std::string(ChangeBatch::Encoder::tail), std::string(empty.encoded(container, account, namer()).view()));
}

// The state a snapshot makes is built as it is written, a part at a time: it must be the state the
// whole snapshot makes, down to where each record is read from.
TEST(ChangeBatchTests, AStateTakenAPartAtATimeIsTheStateTakenWhole)
{
    auto snapshot = fullSnapshot();
    for (auto& change : snapshot.changes)
        change.fields.clear();
    snapshot.source = std::make_shared<const ChangeBatch::Source>(ChangeBatch::Source {snapshot.fileName(), {}});
    for (std::size_t index = 0; index < snapshot.changes.size(); ++index)
        snapshot.changes[index].text = ChangeBatch::Span {100 * index, static_cast<std::uint32_t>(10 + index), index * 7};

    DatabaseState whole;
    whole.apply(snapshot);
    auto described = [](const DatabaseState& state) {
        std::vector<std::string> lines;
        for (const auto& deleted : state.zoneDeletions())
            lines.push_back("deleted zone " + deleted.incarnation + " " + deleted.zoneID.description() + " " + deleted.batch);
        for (const auto& id : state.zoneIDs()) {
            const auto* zone = state.zone(id);
            std::string line = "zone " + id.description() + " " + zone->incarnation + ":";
            for (const auto& incarnation : zone->incarnations)
                line += " " + incarnation;
            lines.push_back(line);
            for (const auto& [name, record] : zone->records) {
                line = "record " + name + " " + record->type + " " + record->changeTag + " " + *record->changedIn + " "
                    + std::to_string(record->creationDate.timeIntervalSinceReferenceDate()) + " "
                    + std::to_string(record->modificationDate.timeIntervalSinceReferenceDate()) + (record->replacedUnseen ? " unseen" : "");
                for (const auto& save : record->saves)
                    line += " save " + std::to_string(save.index) + "@" + std::to_string(save.text.offset) + "+" + std::to_string(save.text.length)
                        + (save.file == nullptr ? " held" : " in " + save.file->fileName);
                lines.push_back(line);
            }
            for (const auto& [name, deletion] : zone->deletions)
                lines.push_back("deletion " + name + " " + deletion.type + " " + deletion.deletedIn);
        }
        return lines;
    };
    ASSERT_EQ(whole.recordCount(), 6u);

    for (std::size_t partSize : {std::size_t(1), std::size_t(3), snapshot.changes.size()}) {
        // Something there before is replaced, as a snapshot replaces everything.
        DatabaseState parts;
        parts.apply(batchOf(1, {{ChangeBatch::Change::Kind::createZone, CKRecordZoneID("Before"), "life-b", {}, {}, false, {}, nullptr}}));
        auto part = snapshot;
        for (std::size_t first = 0; first < snapshot.changes.size(); first += partSize) {
            auto last = std::min(snapshot.changes.size(), first + partSize);
            part.changes.assign(snapshot.changes.begin() + static_cast<std::ptrdiff_t>(first), snapshot.changes.begin() + static_cast<std::ptrdiff_t>(last));
            parts.applyPart(part, first);
        }
        EXPECT_EQ(described(parts), described(whole)) << "parts of " << partSize;
        EXPECT_TRUE(parts.isWhole());
    }
    // A snapshot of no changes still replaces everything and keeps its deleted zones.
    auto empty = snapshot;
    empty.changes.clear();
    DatabaseState state;
    state.apply(batchOf(1, {{ChangeBatch::Change::Kind::createZone, CKRecordZoneID("Before"), "life-b", {}, {}, false, {}, nullptr}}));
    state.applyPart(empty, 0);
    EXPECT_EQ(state.zoneIDs().size(), 1u);
    EXPECT_EQ(state.zoneDeletions().size(), 2u);
}

// A clock or sequence past what any writer takes is damage: one more than it, or a range up to it, must
// stay a number for every installation that reads it.
TEST(ChangeBatchTests, ClocksAndSequencesPastTheLargestAreDamage)
{
    auto batch = sample();
    batch.clock = ChangeBatch::maximumCounter;
    EXPECT_EQ(decode(std::string(batch.encoded(container, account, {}).view())).clock, ChangeBatch::maximumCounter);
    for (auto clock : {ChangeBatch::maximumCounter + 1, std::numeric_limits<std::int64_t>::max()}) {
        batch.clock = clock;
        try {
            decode(std::string(batch.encoded(container, account, {}).view()));
            ADD_FAILURE() << clock << " was taken in";
        } catch (const CKError& error) {
            EXPECT_NE(error.description().find("its clock is past"), std::string::npos) << error.description();
        }
    }
    batch = sample();
    for (auto sequence : {ChangeBatch::maximumCounter + 1, std::numeric_limits<std::int64_t>::max()}) {
        batch.sequence = sequence;
        auto name = ChangeBatch::fileName(device, sequence);
        try {
            ChangeBatch::decode(batch.encoded(container, account, {}), name, container, account, {});
            ADD_FAILURE() << name << " was taken in";
        } catch (const CKError& error) {
            EXPECT_NE(error.description().find("its sequence is past"), std::string::npos) << error.description();
        }
    }

    // What a snapshot covers, or a token has seen, holds no sequence past it either.
    auto seen = [](const std::string& ranges) {
        const std::string text = R"({"devices": {"ab": )" + ranges + R"(}, "others": []})";
        auto document = Foundation::JSONDocument::tryParse(text);
        return SeenBatches::decode(Foundation::JSONView(*document));
    };
    EXPECT_TRUE(seen("[[1, 3], [5, " + std::to_string(ChangeBatch::maximumCounter) + "]]"));
    EXPECT_FALSE(seen("[[1, " + std::to_string(ChangeBatch::maximumCounter + 1) + "]]"));
    EXPECT_FALSE(seen("[[1, 9223372036854775807], [9223372036854775807, 9223372036854775807]]"));
    EXPECT_FALSE(seen("[[9223372036854775807, 9223372036854775807], [1, 2]]"));
}

// A file is refused before it is read whole when it is larger than any writer makes one: the whole file,
// one change in it, or what it holds besides its changes.
TEST(ChangeBatchTests, FilesAndPartsLargerThanWritersMakeAreRefusedUnread)
{
    auto refused = [](const std::function<void()>& read, const std::string& why) {
        try {
            read();
            ADD_FAILURE() << "taken in, not " << why;
        } catch (const CKError& error) {
            EXPECT_NE(error.description().find(why), std::string::npos) << error.description();
        }
    };
    // A well-formed batch of the format without a checksum, grown past the bound with what JSON ignores.
    std::string older = "{\"format\":\"CloudKit change batch\",\"version\":1,\"container\":\"" + container + "\",\"account\":\"" + account
        + "\",\"device\":\"" + device + "\",\"sequence\":7,\"clock\":3,\"date\":0,\"changes\":[]}";
    EXPECT_NO_THROW(decode(older));
    auto grown = older;
    grown.resize(ChangeBatch::maximumBatchSize + 1, ' ');
    refused([&] { decode(grown); }, "larger than the 64 MiB a batch may hold");

    // A snapshot may be far larger, but not past its own bound: the file is never opened for it.
    auto folder = std::filesystem::path(std::getenv("TMPDIR")) / "large-snapshot";
    std::filesystem::create_directories(folder);
    auto snapshotName = ChangeBatch::fileName(device, 8, true);
    {
        TestSupport::writeText(folder / snapshotName, "");
        std::filesystem::resize_file(folder / snapshotName, ChangeBatch::maximumSnapshotSize + 1);
    }
    OpenFile file((folder / snapshotName).string());
    refused([&] { ChangeBatch::decode(file, snapshotName, container, account, {}); }, "larger than the 4 GiB a snapshot may hold");

    // One change past what a record of 1 MB and its names take.
    auto batch = sample();
    batch.changes[1].fields.insert_or_assign("notes", CKRecordValue(Foundation::String(std::string(1'000'000, 'n'))));
    EXPECT_NO_THROW(decode(std::string(batch.encoded(container, account, {}).view())));
    batch.changes[1].fields.insert_or_assign("notes", CKRecordValue(Foundation::String(std::string(ChangeBatch::maximumChangeSize, 'n'))));
    refused([&] { decode(std::string(batch.encoded(container, account, {}).view())); }, "a change is larger than");

    // A snapshot whose head (what it covers, its deleted zones, its operations) is past a batch's bound.
    auto snapshot = sample();
    snapshot.sequence = 8;
    snapshot.snapshot = ChangeBatch::Snapshot {};
    snapshot.snapshot->operationIDs.push_back(std::string(ChangeBatch::maximumBatchSize, 'o'));
    auto text = snapshot.encoded(container, account, {});
    refused([&] { ChangeBatch::decode(text, snapshotName, container, account, {}); }, "besides its changes is larger");
}
