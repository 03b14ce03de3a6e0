#pragma once

#include "Platform/CloudKit/CKRecordValue.hpp"
#include "Platform/CloudKit/CKRecordZone.ID.hpp"
#include "Platform/CloudKit/SeenBatches.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Error.hpp"

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Foundation {
class JSONStreamWriter;
}

namespace CloudKit {

class CKAsset;
class OpenFile;

// One immutable file of a database's folder: the changes one save made, in order. Its name is
// "<device>-<sequence>.batch", so that writers never collide; its clock is one more than the highest
// clock its writer had seen, and batches apply in the order of (clock, device, sequence), which every
// reader agrees on whatever order the files arrived in.
//
// A snapshot ("<device>-<sequence>.snapshot") holds what a set of batches amounts to: every zone, every
// record with its tag and dates, and the deletions, each with the batch that made it. It supersedes the
// batches it covers, which can then be removed from the folder.
struct ChangeBatch {
    // 2: a checksum covers the whole batch.
    static constexpr std::int64_t formatVersion = 2;
    // 3: snapshots. Plain batches keep version 2, so that earlier versions still read them.
    static constexpr std::int64_t snapshotFormatVersion = 3;

    // Clocks and sequences are at most this (2^53): a save every microsecond for 285 years stays below
    // it, so one more than any of them, and the distance between two, is always a number. A file that
    // claims more is damaged, and its name alone counts for nothing.
    static constexpr std::int64_t maximumCounter = std::int64_t(1) << 53;
    // Files past these are refused before they are read, as imports are: a batch holds at most 64 MiB
    // (a save of many large records is written as several), a snapshot, which holds every record, at
    // most 4 GiB, and one change of either at most 4 MiB (a record's values are at most 1 MB).
    static constexpr std::uint64_t maximumBatchSize = std::uint64_t(64) << 20;
    static constexpr std::uint64_t maximumSnapshotSize = std::uint64_t(4) << 30;
    static constexpr std::uint64_t maximumChangeSize = std::uint64_t(4) << 20;

    struct Order {
        std::int64_t clock = 0;
        std::string device;
        std::int64_t sequence = 0;
        friend auto operator<=>(const Order&, const Order&) = default;
    };

    // Where a change's text lies in its batch's file, and a digest of the text: a file rewritten since
    // it was read is believed only where its text is the same.
    struct Span {
        std::uint64_t offset = 0;
        std::uint32_t length = 0;
        std::uint64_t digest = 0;
    };
    static std::uint64_t digestOf(std::string_view text);

    struct Change {
        enum class Kind { createZone, deleteZone, saveRecord, deleteRecord };
        Kind kind = Kind::saveRecord;
        CKRecordZoneID zoneID;
        // Which life of the zone a change belongs to: a zone deleted and made again is a new one.
        std::string incarnation;
        std::string recordName;
        std::string recordType;
        // True: the fields below are the record's fields. False: they change those named (nothing
        // clears one) and keep the rest.
        bool replacesFields = false;
        using FieldChanges = std::map<std::string, std::optional<CKRecordValue>>;
        FieldChanges fields;
        // A save this version cannot read (a value of an unknown kind, a malformed type).
        Foundation::ErrorPtr unreadable;
        // For a deletion: the tag of the save it deleted, as its writer knew the record. A later save it
        // had not seen keeps the record. Batches written before it came have none and always delete.
        std::optional<std::string> deletedTag = std::nullopt;
        // For a save: the tag of the save it replaced, as its writer knew the record (empty: it knew none).
        // Batches written before it came have none.
        std::optional<std::string> savedOver = std::nullopt;
        // In a snapshot: what the record's last save gave it, or for a deletion the batch that made it.
        struct Kept {
            std::string changeTag;
            Foundation::Date creationDate;
            Foundation::Date modificationDate;
            std::string batch;
            // The record's last save replaced one its writer had not seen.
            bool replacedUnseen = false;
        };
        std::optional<Kept> kept = std::nullopt;
        // Set for a change read without its values (they are checked, not kept): where to read them.
        std::optional<Span> text = std::nullopt;
    };

    // A life of a zone that was deleted, and the batch that deleted it.
    struct ZoneDeletion {
        std::string incarnation;
        CKRecordZoneID zoneID;
        std::string batch;
    };
    struct Snapshot {
        // The batches (and earlier snapshots) whose changes it holds.
        SeenBatches covers;
        // So that a late save into one is still dropped, and a reader that had the zone hears of it.
        std::vector<ZoneDeletion> deletedZones;
        // Of the batches it covers, so that a long-lived operation resumed later is not written again.
        std::vector<std::string> operationIDs;
    };

    std::string device;
    std::int64_t sequence = 0;
    std::int64_t clock = 0;
    Foundation::Date date;
    // The operation that wrote it, so that a long-lived operation resumed elsewhere is written once.
    std::optional<std::string> operationID;
    std::vector<Change> changes;
    std::optional<Snapshot> snapshot;

    // What a batch keeps of its changes once the state holds them (`letGoOfChanges`): which record each
    // touched, in which life of which zone, and how. That is all a fetch past the batch asks, and a
    // folder read whole keeps every batch it applied.
    struct Touched {
        struct Zone {
            CKRecordZoneID zoneID;
            std::string incarnation;
        };
        struct Entry {
            std::uint32_t nameStart = 0;
            std::uint32_t nameLength = 0;
            std::uint16_t zone = 0;
            std::uint16_t recordType = 0;
            Change::Kind kind = Change::Kind::saveRecord;
        };
        std::vector<Zone> zones;
        std::vector<std::string> recordTypes;
        // The record names one after the other.
        std::string names;
        std::vector<Entry> entries;
    };
    std::optional<Touched> touched;

    // Keeps only what `Touched` holds of the changes.
    void letGoOfChanges();
    std::size_t changeCount() const { return touched ? touched->entries.size() : changes.size(); }
    // Calls `visit(kind, zoneID, incarnation, recordName, recordType)` for each change in order, whether
    // the batch holds its changes or let go of them.
    template <class Visit>
    void forEachChange(Visit&& visit) const
    {
        if (!touched) {
            for (const auto& change : changes)
                visit(change.kind, change.zoneID, std::string_view(change.incarnation), std::string_view(change.recordName),
                      std::string_view(change.recordType));
            return;
        }
        std::string_view names(touched->names);
        for (const auto& entry : touched->entries) {
            const auto& zone = touched->zones[entry.zone];
            visit(entry.kind, zone.zoneID, std::string_view(zone.incarnation), names.substr(entry.nameStart, entry.nameLength),
                  std::string_view(touched->recordTypes[entry.recordType]));
        }
    }

    // A file as it was when read: one changed since (a sync tool may replace it) is read whole again.
    struct FileStamp {
        std::int64_t size = 0;
        std::int64_t modified = 0;
        std::int64_t changed = 0;
        std::uint64_t inode = 0;
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
        // Whether the file holds what it held, as far as its size, write time and inode tell. Its status
        // time does not count: another installation keeping the file as a hard link changes it, and a
        // rewrite in place that keeps the rest is caught by the digest of each text read.
        bool isSameWriteAs(const FileStamp& other) const { return size == other.size && modified == other.modified && inode == other.inode; }
    };
    struct Source {
        std::string fileName;
        FileStamp stamp;
    };
    // The file the changes' texts are in, for a batch read or written without keeping its values.
    std::shared_ptr<const Source> source;

    Order order() const { return {clock, device, sequence}; }
    std::string fileName() const { return fileName(device, sequence, snapshot.has_value()); }

    static std::string fileName(const std::string& device, std::int64_t sequence, bool isSnapshot = false);
    // The device and sequence a batch's or snapshot's file name gives; nothing for another name.
    // Batches and snapshots take their sequences from one count, so no two files share one.
    // The device is part of the name parsed, which must outlive it: a folder's every name is parsed.
    struct Name {
        std::string_view device;
        std::int64_t sequence;
        bool isSnapshot = false;
    };
    // `knownDevice`, a device a name parsed before gave, is not checked again: a folder's names share a few.
    // A sequence past `maximumCounter` is no batch's.
    static std::optional<Name> parseFileName(std::string_view fileName, std::string_view knownDevice = {});
    // Whether the name is a batch's or snapshot's but for its sequence, past `maximumCounter`: a damaged
    // file, reported as such rather than ignored as a stranger's.
    static bool isNamedPastLargest(std::string_view fileName);

    // Asset values are written as the names of files in the database's asset folder.
    using AssetNamer = std::function<std::string(const CKAsset&)>;
    using AssetFinder = std::function<std::shared_ptr<CKAsset>(const std::string&)>;

    // At least the bytes a change takes in a batch's text (what it is written with is counted too).
    static std::uint64_t encodedSize(const Change& change);
    // With `spans`, where each change's text is in what it returns.
    Foundation::Data encoded(const std::string& container, const std::string& account, const AssetNamer& namer,
                             std::vector<Span>* spans = nullptr) const;
    // The same text in its parts, written one after another (`AtomicFile::write`): a snapshot of a large
    // vault is not copied whole to be put together.
    struct Text {
        std::string head;
        std::string body;
        std::string_view tail;
        std::vector<std::string_view> pieces() const { return {head, body, tail}; }
    };
    Text encodedText(const std::string& container, const std::string& account, const AssetNamer& namer,
                     std::vector<Span>* spans = nullptr) const;
    // The same text made a part of the changes at a time, for a snapshot too large to hold even encoded.
    // The head holds the checksum of what follows it: it has its length from the start, and its final
    // text once everything after it has been taken.
    class Encoder {
    public:
        // Begins the text of `batch`, without its changes: they are given to `add`.
        Encoder(const ChangeBatch& batch, const std::string& container, const std::string& account, AssetNamer namer);
        ~Encoder();
        Encoder(const Encoder&) = delete;
        Encoder& operator=(const Encoder&) = delete;

        // Encodes these changes after those given before; with `spans`, adds where each is in the file.
        void add(const std::vector<Change>& changes, std::vector<Span>* spans = nullptr);
        // After the last changes.
        void finish();
        // The text made since the last call, which follows the text taken before (the first, the head).
        std::string take();
        std::string head() const;
        static constexpr std::string_view tail = "}";

    private:
        std::unique_ptr<Foundation::JSONStreamWriter> m_writer;
        AssetNamer m_namer;
        std::int64_t m_version;
        std::size_t m_headSize;
        std::uint64_t m_taken = 0;
        unsigned long m_checksum;
    };
    // Throws CKError: internalError for a damaged file, badContainer for one of another container or
    // account, incompatibleVersion for one a newer version wrote. Without values, each change's values
    // are checked but not made, and the change says where its text is.
    enum class Values { made, checked };
    static ChangeBatch decode(const Foundation::Data& data, const std::string& fileName, const std::string& container,
                              const std::string& account, const AssetFinder& finder, Values values = Values::made);
    // The same from a file, read `readAtOnce` bytes at a time, so that a snapshot of a large vault is never
    // held whole; internalError too when the file changes meanwhile.
    static constexpr std::size_t fileReadAtOnce = 4 << 20;
    static ChangeBatch decode(const OpenFile& file, const std::string& fileName, const std::string& container,
                              const std::string& account, const AssetFinder& finder, Values values = Values::made,
                              std::size_t readAtOnce = fileReadAtOnce);
    // One change, with its values, from its text in a file decode read before.
    static Change decodeChange(std::string_view text, const std::string& fileName, const AssetFinder& finder);
};

} // namespace CloudKit
