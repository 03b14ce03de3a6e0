// Sync batches and snapshots: files any installation of the account (or a file-sync tool) puts in the
// container's folder. An input is a batch's or snapshot's file; its checksum is made right and its name
// taken from what it says of itself, so that the fuzzer reaches what lies past them. It is read whole
// and a few bytes at a time as a large file is (both must agree), written again and read back (the
// text must come out the same), and applied to the records of a database whole and a few changes at a
// time (both must give the same records).

#include "Tests/Fuzz/FuzzSupport.hpp"

#include "Platform/CloudKit/AssetFolder.hpp"
#include "Platform/CloudKit/CKAsset.hpp"
#include "Platform/CloudKit/ChangeBatch.hpp"
#include "Platform/CloudKit/DatabaseState.hpp"
#include "Platform/CloudKit/OpenFile.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/JSONDocument.hpp"
#include "Platform/Foundation/JSONView.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using CloudKit::ChangeBatch;

constexpr const char* container = "iCloud.com.example.fuzz";
constexpr const char* account = "fuzz-account";

const CloudKit::AssetFolder& assets()
{
    static const auto& folder = *new CloudKit::AssetFolder((Fuzz::scratchFolder() / "Assets").string());
    return folder;
}

std::shared_ptr<CloudKit::CKAsset> findAsset(const std::string& name)
{
    return assets().named(name);
}

std::string nameAsset(const CloudKit::CKAsset& asset)
{
    return asset.fileURL() ? asset.fileURL()->lastPathComponent().utf8() : std::string();
}

// The checksum over what lies between the envelope's head and its closing brace, made right.
void fixChecksum(std::string& text)
{
    for (int version : {2, 3}) {
        auto head = std::string(R"({"format":"CloudKit change batch","version":)") + std::to_string(version) + R"(,"checksum":")";
        constexpr std::string_view checksumEnd = R"(","batch":)";
        auto begin = head.size() + 8 + checksumEnd.size();
        if (!text.starts_with(head) || text.size() < begin + 1)
            continue;
        auto value = ::crc32_z(::crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(text.data() + begin), text.size() - 1 - begin);
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08lx", value);
        text.replace(head.size(), 8, digits);
        return;
    }
}

// The name the batch gives itself, so that the name matches it.
std::string fileNameOf(const std::string& text)
{
    std::string fallback = "0a1b2c3d-1.batch";
    auto document = Foundation::JSONDocument::tryParse(text);
    if (!document)
        return fallback;
    Foundation::JSONView json(*document);
    if (auto batch = json.find("batch"))
        json = *batch;
    auto device = json.find("device");
    auto sequence = json.find("sequence");
    auto version = json.find("version");
    if (!device || !device->string() || !sequence || !sequence->int64())
        return fallback;
    bool isSnapshot = version && version->int64() == ChangeBatch::snapshotFormatVersion;
    return ChangeBatch::fileName(std::string(*device->string()), *sequence->int64(), isSnapshot);
}

std::string encodedText(const ChangeBatch& batch)
{
    return std::string(batch.encoded(container, account, nameAsset).view());
}

// Applied whole, and a few changes at a time as a large snapshot is: both give the same records.
void apply(const ChangeBatch& batch)
{
    CloudKit::DatabaseState whole;
    whole.apply(batch);
    whole.isWhole();
    whole.zoneDeletions();
    std::size_t changes = 0;
    whole.forEachSnapshotChange([&](ChangeBatch::Change&&, const CloudKit::DatabaseState::Record*) { ++changes; });

    CloudKit::DatabaseState inParts;
    auto part = batch;
    for (std::size_t first = 0; first < batch.changes.size() || first == 0; first += 2) {
        auto end = std::min(batch.changes.size(), first + 2);
        part.changes.assign(batch.changes.begin() + static_cast<std::ptrdiff_t>(first), batch.changes.begin() + static_cast<std::ptrdiff_t>(end));
        inParts.applyPart(part, first);
        if (end == batch.changes.size())
            break;
    }
    if (inParts.recordCount() != whole.recordCount() || inParts.zoneIDs() != whole.zoneIDs() || inParts.isWhole() != whole.isWhole())
        Fuzz::finding("a batch applied a few changes at a time gives other records than applied whole");
    for (const auto& zoneID : whole.zoneIDs()) {
        for (const auto& [name, record] : whole.zone(zoneID)->records) {
            const auto* other = inParts.record(zoneID, name);
            if (!other || other->changeTag != record->changeTag)
                Fuzz::finding("a batch applied a few changes at a time gives a record another save");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(Fuzz::text(data, size));
    fixChecksum(text);
    auto name = fileNameOf(text);
    ChangeBatch::parseFileName(name);

    std::optional<ChangeBatch> whole;
    std::string wholeError;
    try {
        whole = ChangeBatch::decode(Foundation::Data::fromString(text), name, container, account, findAsset);
    } catch (const Foundation::Error& error) {
        wholeError = error.description();
    } catch (...) {
        Fuzz::foreignException("reading a batch");
    }

    // The file's own name may be none the folder could hold: the name read by is given apart.
    auto file = Fuzz::inputFile(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), "input.batch");
    std::optional<ChangeBatch> inParts;
    try {
        CloudKit::OpenFile open(file.path().utf8());
        inParts = ChangeBatch::decode(open, name, container, account, findAsset, ChangeBatch::Values::checked, 16);
    } catch (const Foundation::Error& error) {
        if (whole)
            Fuzz::finding("a batch read whole is refused a part at a time: " + error.description());
    } catch (...) {
        Fuzz::foreignException("reading a batch a part at a time");
    }
    if (!whole) {
        if (inParts)
            Fuzz::finding("a batch refused whole is read a part at a time: " + wholeError);
        return 0;
    }
    if (inParts->changes.size() != whole->changes.size() || inParts->order() != whole->order())
        Fuzz::finding("a batch read a part at a time differs from the batch read whole");
    try {
        for (std::size_t i = 0; i < whole->changes.size(); ++i) {
            const auto& span = inParts->changes[i].text;
            if (!span)
                continue;
            auto piece = std::string_view(text).substr(static_cast<std::size_t>(span->offset), span->length);
            auto change = ChangeBatch::decodeChange(piece, name, findAsset);
            if (change.fields.size() != whole->changes[i].fields.size() || change.recordName != whole->changes[i].recordName)
                Fuzz::finding("a change read from where a part said it is differs from the change read whole");
        }

        auto once = encodedText(*whole);
        auto back = ChangeBatch::decode(Foundation::Data::fromString(once), name, container, account, findAsset);
        if (encodedText(back) != once)
            Fuzz::finding("a batch written and read back changes");
        apply(*whole);
    } catch (const Foundation::Error& error) {
        Fuzz::finding("a batch that was read cannot be written and read again: " + error.description());
    } catch (...) {
        Fuzz::foreignException("a batch that was read");
    }
    return 0;
}
