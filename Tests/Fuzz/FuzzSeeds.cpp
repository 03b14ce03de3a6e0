// Writes the seeds of the fuzz entries whose inputs this program makes itself: backups, sync batches
// and snapshots, sealed records and defaults files, each made by the program's own writers from the
// items of the existing samples, so that they follow the formats as the code writes them today.
//
//   FuzzSeeds <samples folder (Tests/Shared/data/fuzz)> <output folder>
//
// The output holds a folder per entry (backup, batch, sealed, defaults).

#include "Shared/Crypto/Cryptor.Key.hpp"
#include "Shared/Crypto/Cryptor.KeyDerivation.hpp"
#include "Shared/Model/Attachment.hpp"
#include "Shared/Model/EntryIndex.hpp"
#include "Shared/Model/EntryRevision.hpp"
#include "Shared/Stores/RecordStore.Index.hpp"
#include "Shared/Transfer/BackupContent.hpp"
#include "Shared/Transfer/BackupFile.hpp"
#include "Shared/Transfer/VaultDocument.hpp"

#include "Basalwork/Base/JSONCoder.hpp"

#include "Platform/CloudKit/AssetFolder.hpp"
#include "Platform/CloudKit/CKAsset.hpp"
#include "Platform/CloudKit/ChangeBatch.hpp"
#include "Platform/CloudKit/DatabaseState.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/PropertyListValue.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Foundation/UserDefaults.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using CloudKit::ChangeBatch;

namespace {

// The names the batch entry reads its files under.
constexpr const char* container = "iCloud.com.example.fuzz";
constexpr const char* account = "fuzz-account";

// Reads the whole file as raw bytes; binary mode keeps line endings as they are, and a file that
// cannot be opened yields an empty string.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Creates the parent folders first, so the seeds can land in output folders that do not exist yet.
// The temporary stream is flushed and closed at the end of the statement.
void writeFile(const fs::path& path, std::string_view bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

Foundation::URL fileURL(const fs::path& path)
{
    return Foundation::URL::fileURLWithPath(Foundation::String(path.string()), false);
}

// Appends `count` bytes of `value`, lowest byte first. For example, 300 with a count of 4 gives 2C
// 01 00 00. This is the order in which the header length is read back below and in the backup
// fuzzer's contentStart.
void appendNumber(std::string& bytes, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i)));
}

// A backup up to the end of its header as the program writes it, then its content in the clear: the
// items, an attachment and the end (BackupContent's frames).
void writeBackupSeed(const fs::path& to, std::string_view items, const fs::path& scratch)
{
    // The header fields are fixed values. Only the file up to the header's end is kept, so nothing
    // sealed after it matters.
    Shared::BackupFile::Header header {Foundation::Date(700000000), Shared::Cryptor::KeyDerivation::makeDefault(),
                                       Foundation::Data::fromString(std::string(72, 'k')), Foundation::Date(600000000), Foundation::Date(650000000)};
    auto sealed = scratch / "seed.corvendalebackup";
    // Drops a file left from an earlier run, so what is read back below comes from this writer.
    fs::remove(sealed);
    {
        // The inner scope ends the writer before its file is read. Any key will do, because the
        // sealed part is cut off and the fuzzer seals the content again under its own key.
        Shared::BackupFile::Writer writer(fileURL(sealed), header, Shared::Cryptor::Key::random());
        writer.commit();
    }
    auto file = readFile(sealed);
    // The header length is 4 bytes, lowest first, at offset 9, after the 8-byte magic and the
    // version byte. Casting through unsigned char keeps a byte above 0x7F from being sign-extended
    // over the higher bits.
    std::size_t headerSize = 0;
    for (std::size_t i = 0; i < 4; ++i)
        headerSize |= static_cast<std::size_t>(static_cast<unsigned char>(file[9 + i])) << (8 * i);
    // 13 is 8 + 1 + 4, the same split point as headerStart in the backup fuzzer. A header of 300
    // bytes keeps the first 313 bytes.
    std::string seed = file.substr(0, 13 + headerSize);
    // The content frames follow, each a tag byte and then its fields. 'I' has an 8-byte length and
    // the items. 'A' has a 4-byte id length, the id, an 8-byte data length and the data. 'E' ends
    // the content.
    seed.push_back('I');
    appendNumber(seed, items.size(), 8);
    seed.append(items);
    std::string id = "5F0B6C1E-3A2D-4B8C-9E7F-1A2B3C4D5E6F";
    std::string data = "sealed attachment bytes";
    seed.push_back('A');
    appendNumber(seed, id.size(), 4);
    seed += id;
    appendNumber(seed, data.size(), 8);
    seed += data;
    seed.push_back('E');
    writeFile(to, seed);
}

// Fills `attachments` through the out-parameter from the same items.json that writeBackupSeed
// embeds unchanged.
std::vector<Shared::Entry> sampleEntries(const fs::path& samples, std::vector<Shared::Attachment>& attachments)
{
    auto items = readFile(samples / "backup" / "items.json");
    return Shared::VaultDocument::entries(items, &attachments);
}

// Each entry gives a revision-N file and a summary-N file, numbered from 1. The count is reset so
// that the attachment files also start at attachment-1.
void writeSealedSeeds(const fs::path& to, const std::vector<Shared::Entry>& entries, const std::vector<Shared::Attachment>& attachments)
{
    int count = 0;
    for (const auto& entry : entries) {
        ++count;
        auto revision = Shared::EntryRevision::make(entry);
        writeFile(to / ("revision-" + std::to_string(count)), revision.encoded().view());
        writeFile(to / ("summary-" + std::to_string(count)), Shared::RecordStore::Index::packed(Shared::EntryIndex::make(entry)).view());
    }
    count = 0;
    for (const auto& attachment : attachments)
        writeFile(to / ("attachment-" + std::to_string(++count)), Basalwork::JSONCoder::shared()->encode(attachment).view());
}

// Fills the fields shared by saves and deletions. The incarnation is the same as that of the
// createZone change in writeBatchSeeds.
ChangeBatch::Change recordChange(ChangeBatch::Change::Kind kind, const CloudKit::CKRecordZoneID& zone, const std::string& name)
{
    ChangeBatch::Change change;
    change.kind = kind;
    change.zoneID = zone;
    change.incarnation = "3c9e1f";
    change.recordName = name;
    change.recordType = "Entry";
    return change;
}

void writeBatchSeeds(const fs::path& to, const std::vector<Shared::Entry>& entries, const fs::path& scratch)
{
    // The namer writes an asset under the last part of its file path. The batch fuzzer looks
    // assets up again by that name in its own folder.
    CloudKit::AssetFolder assets((scratch / "Assets").string());
    auto namer = [](const CloudKit::CKAsset& asset) { return asset.fileURL()->lastPathComponent().utf8(); };
    CloudKit::CKRecordZoneID zone(Foundation::String("Vault"));

    // The batch opens with createZone, so the saves after it go to a zone that the same batch
    // creates.
    ChangeBatch batch;
    batch.device = "0a1b2c3d";
    batch.sequence = 7;
    batch.clock = 12;
    batch.date = Foundation::Date(700000000);
    batch.operationID = "op-1";
    ChangeBatch::Change create;
    create.kind = ChangeBatch::Change::Kind::createZone;
    create.zoneID = zone;
    create.incarnation = "3c9e1f";
    batch.changes.push_back(create);
    int count = 0;
    for (const auto& entry : entries) {
        auto save = recordChange(ChangeBatch::Change::Kind::saveRecord, zone, entry.id.utf8());
        save.replacesFields = true;
        save.fields.emplace("sealedEntry", CloudKit::CKRecordValue(Shared::EntryRevision::make(entry).encoded()));
        save.fields.emplace("title", CloudKit::CKRecordValue(entry.title));
        // `count` numbers the saves from 1. Only the first save gets a NaN ratio, so with three
        // entries the ratios are NaN, 0.5 and 0.5.
        save.fields.emplace("count", CloudKit::CKRecordValue(std::int64_t {++count}));
        save.fields.emplace("ratio", CloudKit::CKRecordValue(count == 1 ? std::nan("") : 0.5));
        save.fields.emplace("modified", CloudKit::CKRecordValue(entry.modifiedAt));
        save.fields.emplace("encryptedData", CloudKit::CKRecordValue(assets.named("0123456789abcdef0123456789abcdef")));
        save.fields.emplace("tags", CloudKit::CKRecordValue(CloudKit::CKRecordValue::List {"one", "two"}));
        batch.changes.push_back(save);
    }
    // The first and last entries exist because main refuses empty samples. With a single entry,
    // the update and the deletion both target the record that entry saved.
    auto update = recordChange(ChangeBatch::Change::Kind::saveRecord, zone, entries.front().id.utf8());
    update.savedOver = "12-0a1b2c3d-7-1";
    // A field with no value, next to the savedOver tag.
    update.fields.emplace("title", std::nullopt);
    batch.changes.push_back(update);
    auto removal = recordChange(ChangeBatch::Change::Kind::deleteRecord, zone, entries.back().id.utf8());
    removal.deletedTag = "12-0a1b2c3d-7-2";
    batch.changes.push_back(removal);
    writeFile(to / "batch", batch.encoded(container, account, namer).view());

    // A second device's batch holding nothing but the zone's deletion.
    ChangeBatch other;
    other.device = "ffee01";
    other.sequence = 1;
    other.clock = 13;
    other.date = Foundation::Date(700000100);
    ChangeBatch::Change gone;
    gone.kind = ChangeBatch::Change::Kind::deleteZone;
    gone.zoneID = zone;
    other.changes.push_back(gone);
    writeFile(to / "zone-deleted", other.encoded(container, account, namer).view());

    // The snapshot is the state after applying the first batch. Its sequence 8 follows that
    // batch's 7 from the same device, and it covers that batch's file name among others.
    CloudKit::DatabaseState state;
    state.apply(batch);
    ChangeBatch snapshot;
    snapshot.device = "0a1b2c3d";
    snapshot.sequence = 8;
    snapshot.clock = 14;
    snapshot.date = Foundation::Date(700000200);
    snapshot.snapshot = ChangeBatch::Snapshot {};
    snapshot.snapshot->covers.insert(batch.fileName());
    snapshot.snapshot->covers.insert("0a1b2c3d-3.batch");
    snapshot.snapshot->deletedZones.push_back({"77aa00", CloudKit::CKRecordZoneID(Foundation::String("Old")), "ffee01-4.batch"});
    snapshot.snapshot->operationIDs.push_back("op-1");
    // For each record, gathers the field changes its saves still hold, skipping saves that hold
    // none, and merges them into one set of fields.
    snapshot.changes = state.snapshotChanges([](const CloudKit::DatabaseState::Record& record) {
        std::vector<const ChangeBatch::Change::FieldChanges*> changes;
        for (const auto& save : record.saves)
            if (save.held)
                changes.push_back(save.held.get());
        return CloudKit::DatabaseState::fieldsFrom(changes);
    });
    writeFile(to / "snapshot", snapshot.encoded(container, account, namer).view());
}

// A domain's file of every kind of value, as the defaults write it.
void writeDefaultsSeed(const fs::path& to, const fs::path& scratch)
{
    ::setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
    using Foundation::PropertyListValue;
    using Foundation::String;
    // XDG_CONFIG_HOME was just pointed at the scratch folder, so this suite's file is written to
    // Preferences/com.example.seed.json under it. That file is copied out at the end.
    auto defaults = Foundation::UserDefaults::withSuiteName(String("com.example.seed"));
    defaults->set(PropertyListValue(true), String("flag"));
    defaults->set(PropertyListValue(std::int64_t {42}), String("count"));
    defaults->set(PropertyListValue(1.5), String("ratio"));
    // NaN and infinity, which plain JSON numbers cannot express.
    defaults->set(PropertyListValue(std::nan("")), String("unknown"));
    defaults->set(PropertyListValue(HUGE_VAL), String("endless"));
    defaults->set(PropertyListValue(String("text")), String("name"));
    defaults->set(PropertyListValue(Foundation::Data::fromString("abc")), String("blob"));
    defaults->set(PropertyListValue(Foundation::Date(700000000)), String("when"));
    defaults->set(PropertyListValue(PropertyListValue::Array {PropertyListValue(String("a")), PropertyListValue(std::int64_t {1})}), String("list"));
    PropertyListValue::Dictionary nested;
    // Keys starting with '$', one of them named "$data" but holding text.
    nested.insert_or_assign(String("$data"), PropertyListValue(String("not data")));
    nested.insert_or_assign(String("inner"), PropertyListValue(false));
    defaults->set(PropertyListValue(std::move(nested)), String("$odd"));
    // copy_file needs the target folder to exist. Overwriting lets a rerun replace an earlier
    // seed.
    fs::create_directories(to.parent_path());
    fs::copy_file(scratch / "Preferences" / "com.example.seed.json", to, fs::copy_options::overwrite_existing);
}

} // namespace

int main(int argc, char** argv)
{
    // Exits with 2 on wrong usage and with 1 when making a seed fails.
    if (argc != 3) {
        std::fprintf(stderr, "usage: FuzzSeeds <samples folder> <output folder>\n");
        return 2;
    }
    fs::path samples = argv[1];
    // Absolute: the defaults take only an absolute configuration folder.
    auto output = fs::absolute(argv[2]);
    // The scratch folder is emptied first, so nothing left from an earlier run is reused. It is
    // removed again only on success.
    auto scratch = output / ".scratch";
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    try {
        std::vector<Shared::Attachment> attachments;
        auto entries = sampleEntries(samples, attachments);
        if (entries.empty()) {
            std::fprintf(stderr, "FuzzSeeds: the sample items are empty\n");
            return 1;
        }
        // Embeds the sample text exactly as it is, not entries encoded again.
        writeBackupSeed(output / "backup" / "items", readFile(samples / "backup" / "items.json"), scratch);
        writeSealedSeeds(output / "sealed", entries, attachments);
        // Batches come after the sealed seeds and before the defaults; all of them share the same
        // scratch folder.
        writeBatchSeeds(output / "batch", entries, scratch);
        writeDefaultsSeed(output / "defaults" / "every-kind", scratch);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "FuzzSeeds: %s\n", error.what());
        return 1;
    }
    fs::remove_all(scratch);
    return 0;
}
