/*
 * Reads and writes change batches: JSON documents of zone and record changes that are wrapped in
 * an envelope whose head carries a CRC-32 of the batch's bytes. Writing runs through Encoder's
 * constructor, then add, finish and take, and only then head, because the head embeds the checksum
 * that take accumulates. Reading runs through decodeText, which checks the size, the envelope and
 * the checksum first. It then uses a TextWindow over a BatchText to split the text where its
 * changes lie, parses the rest whole, and parses the changes in parallel parts of their own. File
 * names pair a device with a sequence number, a decoded batch must agree with its own name, and
 * letGoOfChanges trades the full changes for a compact index of what they touched.
 */
#include "Platform/CloudKit/ChangeBatch.hpp"

#include "Platform/CloudKit/CKError.hpp"
#include "Platform/CloudKit/InParallel.hpp"
#include "Platform/CloudKit/OpenFile.hpp"
#include "Platform/CloudKit/RecordCoding.hpp"
#include "Platform/Foundation/JSONStreamWriter.hpp"
#include "Platform/Foundation/JSONView.hpp"

#include <algorithm>
#include <charconv>
#include <exception>
#include <limits>
#include <cstdio>
#include <zlib.h>

namespace CloudKit {
namespace {

using Foundation::JSONView;

// The envelope and the batch JSON both carry this as "format", and a decoded batch whose "format"
// differs is refused as not a change batch.
constexpr const char* formatName = "CloudKit change batch";
// The extension alone tells a snapshot from a batch, both in names read back and in which size
// limit decodeText applies before reading anything.
constexpr std::string_view batchExtension = ".batch";
constexpr std::string_view snapshotExtension = ".snapshot";
// Batches before the checksum came are plain JSON and are still read.
constexpr std::int64_t uncheckedVersion = 1;

// A batch is its JSON wrapped with a checksum of those very bytes, so that a flipped bit or a file cut
// short anywhere is found before anything in it is believed:
//   {"format":"CloudKit change batch","version":2,"checksum":"<8 hex digits>","batch":<JSON>}
// The head stays JSON that older readers recognise as a newer format.
std::string envelopeHead(std::int64_t version)
{
    // The head stops at the checksum's opening quote. After it come checksumDigits hex digits,
    // checksumEnd, the batch JSON, and a closing brace that decodeText requires as the file's last
    // byte.
    return std::string("{\"format\":\"") + formatName + "\",\"version\":" + std::to_string(version) + ",\"checksum\":\"";
}
// decodeText checks that these exact bytes follow the digits before trusting where the batch JSON
// begins.
constexpr std::string_view checksumEnd = "\",\"batch\":";
constexpr std::size_t checksumDigits = 8;

std::string checksumText(unsigned long value)
{
    char text[checksumDigits + 1];
    // The format zero-pads lowercase hex, so 0x1a2b becomes "00001a2b". The buffer holds the eight
    // digits plus the terminating NUL, and a 32-bit CRC never needs more digits.
    std::snprintf(text, sizeof text, "%08lx", value);
    return text;
}

// These are the same spellings that decodeChange accepts. A value outside the four kinds gives "",
// which decodeChange would refuse as an unknown change.
const char* kindName(ChangeBatch::Change::Kind kind)
{
    switch (kind) {
    case ChangeBatch::Change::Kind::createZone:
        return "createZone";
    case ChangeBatch::Change::Kind::deleteZone:
        return "deleteZone";
    case ChangeBatch::Change::Kind::saveRecord:
        return "saveRecord";
    case ChangeBatch::Change::Kind::deleteRecord:
        return "deleteRecord";
    }
    return "";
}

// Every fault in a file's contents is reported as internalError naming the file, which keeps it
// apart from the incompatibleVersion and badContainer errors raised elsewhere here.
CKError damaged(const std::string& fileName, const std::string& why)
{
    return CKError(CKError::Code::internalError, "The change batch " + fileName + " is damaged: " + why);
}

// member, text and integer throw a damaged error naming the key when the key is absent or holds
// the wrong JSON type, so a caller never works with a half-read value.
JSONView member(const JSONView& object, const char* key, const std::string& fileName)
{
    auto found = object.find(key);
    if (!found)
        throw damaged(fileName, std::string("\"") + key + "\" is missing");
    return *found;
}

std::string text(const JSONView& object, const char* key, const std::string& fileName)
{
    auto value = member(object, key, fileName).string();
    if (!value)
        throw damaged(fileName, std::string("\"") + key + "\" is not text");
    return std::string(*value);
}

std::int64_t integer(const JSONView& object, const char* key, const std::string& fileName)
{
    auto value = member(object, key, fileName).int64();
    if (!value)
        throw damaged(fileName, std::string("\"") + key + "\" is not a whole number");
    return *value;
}

// Which keys are required depends on the kind: deleteZone needs only zone and owner, createZone
// adds incarnation, record changes add name and type, and a save also needs replacesFields and a
// fields object. With Values::made the field values are decoded and kept. Otherwise each value is
// only checked for readability and change.fields stays empty.
ChangeBatch::Change decodeChange(const JSONView& json, const std::string& fileName, const ChangeBatch::AssetFinder& finder,
                                 ChangeBatch::Values values)
{
    using Kind = ChangeBatch::Change::Kind;
    if (!json.isObject())
        throw damaged(fileName, "a change is not an object");
    ChangeBatch::Change change;
    auto kind = text(json, "change", fileName);
    if (kind == "createZone")
        change.kind = Kind::createZone;
    else if (kind == "deleteZone")
        change.kind = Kind::deleteZone;
    else if (kind == "saveRecord")
        change.kind = Kind::saveRecord;
    else if (kind == "deleteRecord")
        change.kind = Kind::deleteRecord;
    else
        throw damaged(fileName, "unknown change \"" + kind + "\"");
    change.zoneID = CKRecordZoneID(text(json, "zone", fileName), text(json, "owner", fileName));
    if (change.kind == Kind::deleteZone)
        return change;
    change.incarnation = text(json, "incarnation", fileName);
    if (change.kind == Kind::createZone)
        return change;
    change.recordName = text(json, "name", fileName);
    change.recordType = text(json, "type", fileName);
    // An empty record name is refused for saves and deletes alike, before any kind-specific key is
    // read.
    if (change.recordName.empty())
        throw damaged(fileName, "a record has no name");
    if (change.kind == Kind::deleteRecord) {
        // deletedTag and savedOver are optional: when absent the optional stays empty, and when
        // present the value must be text.
        if (json.contains("deletedTag"))
            change.deletedTag = text(json, "deletedTag", fileName);
        return change;
    }

    if (json.contains("savedOver"))
        change.savedOver = text(json, "savedOver", fileName);
    auto replaces = member(json, "replacesFields", fileName).boolean();
    auto fields = member(json, "fields", fileName);
    if (!replaces || !fields.isObject())
        throw damaged(fileName, "a record's fields are malformed");
    change.replacesFields = *replaces;
    // An unknown record type is stored in change.unreadable rather than thrown, so the rest of the
    // batch still decodes. The fields are then never looked at.
    if (!RecordCoding::isValidName(change.recordType)) {
        change.unreadable = CKError(CKError::Code::invalidArguments,
                                    "The record " + change.recordName + " has the unknown type \"" + change.recordType + "\"")
                                .clone();
        return change;
    }
    for (auto [fieldKey, value] : fields.members()) {
        std::string key(fieldKey);
        // A null field is a cleared one. It is kept as an empty value only when values are made,
        // since checked decoding keeps no fields.
        if (value.isNull()) {
            if (values == ChangeBatch::Values::made)
                change.fields.emplace(key, std::nullopt);
            continue;
        }
        std::optional<CKRecordValue> decoded;
        // With made values, decoding doubles as the readability check. Checked values only ask
        // whether a value could be read, which avoids the cost of building it.
        bool readable = values == ChangeBatch::Values::made ? (decoded = RecordCoding::decode(value, finder)).has_value()
                                                            : RecordCoding::isReadable(value, finder);
        // The first unreadable value or invalid key marks the whole record unreadable and drops
        // the fields read so far, so a record that is only partly understood is never applied.
        if (!readable || !RecordCoding::isValidName(key)) {
            change.unreadable = CKError(CKError::Code::incompatibleVersion,
                                        "The record " + change.recordName + " holds a field \"" + key
                                            + "\" this version cannot read")
                                    .clone();
            change.fields.clear();
            return change;
        }
        if (decoded)
            change.fields.emplace(key, std::move(*decoded));
    }
    return change;
}

// Any of the three parts being malformed makes the whole file damaged, including a deleted zone
// missing its incarnation, zone, owner or batch.
ChangeBatch::Snapshot decodeSnapshot(const JSONView& json, const std::string& fileName)
{
    ChangeBatch::Snapshot snapshot;
    auto covers = SeenBatches::decode(member(json, "covers", fileName));
    auto deleted = member(json, "deletedZones", fileName);
    auto operations = member(json, "operations", fileName);
    if (!covers || !deleted.isArray() || !operations.isArray())
        throw damaged(fileName, "what it covers is malformed");
    snapshot.covers = std::move(*covers);
    for (auto zone : deleted.elements()) {
        if (!zone.isObject())
            throw damaged(fileName, "a deleted zone is malformed");
        snapshot.deletedZones.push_back({text(zone, "incarnation", fileName), CKRecordZoneID(text(zone, "zone", fileName), text(zone, "owner", fileName)),
                                         text(zone, "batch", fileName)});
    }
    for (auto operation : operations.elements()) {
        auto value = operation.string();
        if (!value)
            throw damaged(fileName, "an operation is not text");
        snapshot.operationIDs.emplace_back(*value);
    }
    return snapshot;
}

// In a snapshot every record and deletion says where it came from.
void decodeKept(const JSONView& json, ChangeBatch::Change& change, const std::string& fileName)
{
    using Kind = ChangeBatch::Change::Kind;
    // Zone changes carry no provenance. Record saves also carry their change tag and their dates,
    // read as seconds since the reference date, which is how encodeChange writes them.
    if (change.kind != Kind::saveRecord && change.kind != Kind::deleteRecord)
        return;
    ChangeBatch::Change::Kept kept;
    kept.batch = text(json, "batch", fileName);
    if (change.kind == Kind::saveRecord) {
        kept.changeTag = text(json, "tag", fileName);
        auto created = member(json, "created", fileName).number();
        auto modified = member(json, "modified", fileName).number();
        if (!created || !modified)
            throw damaged(fileName, "a record's dates are not numbers");
        kept.creationDate = Foundation::Date(*created);
        kept.modificationDate = Foundation::Date(*modified);
        // replacedUnseen may be absent, in which case Kept keeps its default. When it is present
        // it must be a boolean.
        if (json.contains("replacedUnseen")) {
            auto replacedUnseen = member(json, "replacedUnseen", fileName).boolean();
            if (!replacedUnseen)
                throw damaged(fileName, "\"replacedUnseen\" is not true or false");
            kept.replacedUnseen = *replacedUnseen;
        }
    }
    change.kept = std::move(kept);
}

// Where a batch's text comes from: bytes in memory, or a file read a part at a time, so that a snapshot
// of a large vault is never held whole.
class BatchText {
public:
    virtual ~BatchText() = default;
    virtual std::uint64_t size() const = 0;
    // The bytes in [offset, offset + length), in `buffer` when they are not in memory already.
    virtual std::string_view read(std::uint64_t offset, std::size_t length, std::string& buffer) const = 0;
};

// Views bytes that stay in memory, and those bytes must outlive it. read ignores the buffer and
// returns a slice, which string_view::substr cuts short at the end of the bytes.
class MemoryText final : public BatchText {
public:
    explicit MemoryText(std::string_view bytes)
        : m_bytes(bytes)
    {
    }
    std::uint64_t size() const override { return m_bytes.size(); }
    std::string_view read(std::uint64_t offset, std::size_t length, std::string&) const override
    {
        return m_bytes.substr(static_cast<std::size_t>(offset), length);
    }

private:
    std::string_view m_bytes;
};

// Holds references to the open file and to the name, so both must outlive it, as they do in
// ChangeBatch::decode. A failed read is taken to mean the file changed after its size was taken,
// and is thrown as such.
class FileText final : public BatchText {
public:
    FileText(const OpenFile& file, std::uint64_t size, const std::string& fileName)
        : m_file(file)
        , m_size(size)
        , m_fileName(fileName)
    {
    }
    std::uint64_t size() const override { return m_size; }
    std::string_view read(std::uint64_t offset, std::size_t length, std::string& buffer) const override
    {
        // The returned view points into buffer, so it stays valid only until the caller next
        // writes to that buffer.
        buffer.resize(length);
        if (!m_file.read(offset, buffer))
            throw changedWhileRead(m_fileName);
        return buffer;
    }
    static CKError changedWhileRead(const std::string& fileName)
    {
        return CKError(CKError::Code::internalError, "The change batch " + fileName + " changed while it was read");
    }

private:
    const OpenFile& m_file;
    std::uint64_t m_size;
    const std::string& m_fileName;
};

// A stretch of a batch's text followed from start to end, holding only a part of it at a time. Positions
// are the file's own.
class TextWindow {
public:
    static constexpr std::uint64_t npos = std::numeric_limits<std::uint64_t>::max();

    TextWindow(const BatchText& text, std::uint64_t begin, std::uint64_t end, std::size_t part)
        : m_text(text)
        , m_begin(begin)
        , m_end(end)
        , m_part(part)
    {
    }
    // Returns the end position rather than a length, because callers compare file positions
    // against it.
    std::uint64_t size() const { return m_end; }
    // Any position outside the loaded view reloads it. A position before m_start wraps round in
    // the unsigned subtraction, so it also counts as outside.
    char operator[](std::uint64_t at)
    {
        if (at - m_start >= m_view.size())
            load(at);
        return m_view[static_cast<std::size_t>(at - m_start)];
    }
    // Returns the file position of the next `wanted` at or after `from` and before the end, or
    // npos. After each miss it moves to just past the loaded view and loads from there.
    std::uint64_t find(char wanted, std::uint64_t from)
    {
        while (from < m_end) {
            if (from - m_start >= m_view.size())
                load(from);
            auto offset = static_cast<std::size_t>(from - m_start);
            auto found = m_view.find(wanted, offset);
            if (found != std::string_view::npos)
                return m_start + found;
            from = m_start + m_view.size();
        }
        return npos;
    }
    // Reads straight from the source into a buffer of its own, leaving the loaded view untouched.
    // It is used for key text and for the rest of a batch.
    std::string copy(std::uint64_t from, std::uint64_t to) const
    {
        std::string buffer;
        return std::string(m_text.read(from, static_cast<std::size_t>(to - from), buffer));
    }

private:
    void load(std::uint64_t at)
    {
        // A little before the position too: a closing quote's backslashes are looked at backwards.
        constexpr std::uint64_t lookBehind = 4096;
        // The view starts up to lookBehind bytes, or half a part, before `at`, and never before
        // m_begin. For example, at 10000 with a part of 65536 and a begin of 100, the view starts
        // at 5904 and reads up to 65536 bytes, cut at m_end.
        m_start = at - std::min<std::uint64_t>({lookBehind, m_part / 2, at - m_begin});
        auto length = static_cast<std::size_t>(std::min<std::uint64_t>(m_part, m_end - m_start));
        m_view = m_text.read(m_start, length, m_buffer);
    }

    const BatchText& m_text;
    std::uint64_t m_begin;
    std::uint64_t m_end;
    std::size_t m_part;
    std::uint64_t m_start = 0;
    std::string_view m_view;
    std::string m_buffer;
};

// The text of a batch split where its changes are: the rest of it with an empty list in their place, and
// where each change's text lies. A snapshot holds every record, and one document of all of it would take
// several times the file's size at once; each change parsed on its own takes what that change does. Only
// the structure is followed here (strings, brackets, commas); the parser checks each piece whole.
struct SplitText {
    struct Piece {
        // offset is a file position, not a position within the batch JSON.
        std::uint64_t offset = 0;
        // splitList refuses any change longer than maximumChangeSize before it stores that
        // change's length here.
        std::uint32_t length = 0;
    };
    // This is the batch's JSON with the changes list replaced by [], which is small enough to
    // parse as one document.
    std::string rest;
    std::vector<Piece> changes;
};

constexpr auto npos = TextWindow::npos;

// A part of a batch past what a writer makes: the whole is refused before that part is read into memory.
struct PartTooLarge {
    // Thrown while splitting, where the file name is not known, and turned into a damaged error by
    // decodeText.
    const char* what;
};

std::uint64_t skipSpace(TextWindow& text, std::uint64_t at)
{
    // Only the four JSON whitespace characters are skipped.
    while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t'))
        ++at;
    return at;
}

// Past the string that starts at `at`; npos when it never ends. Most of a batch is inside strings (the
// sealed values), so the closing quote is looked for, not walked to.
std::uint64_t skipString(TextWindow& text, std::uint64_t at)
{
    // In "a\\" the quote follows two backslashes and closes the string. In "a\"b" the first inner
    // quote follows one backslash and is passed over. Backslashes are counted only back to the
    // string's opening quote.
    for (auto from = at + 1;;) {
        auto quote = text.find('"', from);
        if (quote == npos)
            return quote;
        // Escaped when an odd number of backslashes inside the string precede it.
        std::uint64_t slashes = 0;
        while (quote - slashes > at + 1 && text[quote - 1 - slashes] == '\\')
            ++slashes;
        if (slashes % 2 == 0)
            return quote + 1;
        from = quote + 1;
    }
}

// Past the value that starts at `at`; npos when the text ends inside it.
std::uint64_t skipValue(TextWindow& text, std::uint64_t at)
{
    // A scalar runs to the next delimiter. A container is followed by depth, with strings skipped
    // so that brackets inside them do not count. Which bracket closes which is not checked here,
    // because the parser does that later.
    if (at >= text.size())
        return npos;
    if (text[at] == '"')
        return skipString(text, at);
    if (text[at] != '{' && text[at] != '[') {
        while (at < text.size() && std::string_view(",:}] \n\r\t").find(text[at]) == std::string_view::npos)
            ++at;
        return at;
    }
    std::size_t depth = 0;
    while (at < text.size()) {
        char c = text[at];
        if (c == '"') {
            at = skipString(text, at);
            if (at == npos)
                return at;
            continue;
        }
        if (c == '{' || c == '[')
            ++depth;
        else if ((c == '}' || c == ']') && --depth == 0)
            return at + 1;
        ++at;
    }
    return npos;
}

// Where each element of the list that starts at `at` lies; past the list, or npos when it is not one.
std::uint64_t splitList(TextWindow& text, std::uint64_t at, std::vector<SplitText::Piece>& elements)
{
    // For [ {"a":1} , {"b":2} ] this gives two pieces, each running from its opening brace to just
    // past its closing one, with the spaces and comma left out. Each change's size is checked
    // before it is recorded, so an oversized one is refused without being read into memory.
    elements.clear();
    at = skipSpace(text, at + 1);
    if (at < text.size() && text[at] == ']')
        return at + 1;
    while (true) {
        auto end = skipValue(text, at);
        if (end == npos)
            return npos;
        if (end - at > ChangeBatch::maximumChangeSize)
            throw PartTooLarge {"a change is larger than the 4 MiB one may hold"};
        elements.push_back({at, static_cast<std::uint32_t>(end - at)});
        at = skipSpace(text, end);
        if (at < text.size() && text[at] == ',') {
            at = skipSpace(text, at + 1);
            continue;
        }
        return at < text.size() && text[at] == ']' ? at + 1 : npos;
    }
}

// `begin` is where the batch's JSON starts in the window's text.
std::optional<SplitText> splitChanges(TextWindow& text, std::uint64_t begin)
{
    // Walks the top-level object key by key. Only a key spelled exactly "changes" whose value is a
    // list gets split, and every other value is skipped. Nothing is returned unless the text is
    // one object followed only by whitespace.
    auto at = skipSpace(text, begin);
    if (at >= text.size() || text[at] != '{')
        return std::nullopt;
    SplitText split;
    // A key given twice holds its last value, as the parser takes it.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> list;
    at = skipSpace(text, at + 1);
    if (at < text.size() && text[at] == '}') {
        ++at;
    } else {
        while (true) {
            if (at >= text.size() || text[at] != '"')
                return std::nullopt;
            auto keyEnd = skipString(text, at);
            if (keyEnd == npos)
                return std::nullopt;
            // 9 is the length of "changes" with its quotes. The length is compared first, so only
            // keys that could match are copied out of the file.
            bool isChanges = keyEnd - at == 9 && text.copy(at, keyEnd) == "\"changes\"";
            at = skipSpace(text, keyEnd);
            if (at >= text.size() || text[at] != ':')
                return std::nullopt;
            auto valueStart = skipSpace(text, at + 1);
            auto valueEnd = isChanges && valueStart < text.size() && text[valueStart] == '['
                ? splitList(text, valueStart, split.changes)
                : skipValue(text, valueStart);
            if (valueEnd == npos)
                return std::nullopt;
            // A later "changes" replaces an earlier one, which matches the parser's rule that a
            // repeated key takes its last value.
            if (isChanges)
                list = std::pair(valueStart, valueEnd);
            at = skipSpace(text, valueEnd);
            if (at < text.size() && text[at] == ',') {
                at = skipSpace(text, at + 1);
                continue;
            }
            if (at >= text.size() || text[at] != '}')
                return std::nullopt;
            ++at;
            break;
        }
    }
    if (skipSpace(text, at) != text.size())
        return std::nullopt;
    // What is not a change is read whole: the head, what a snapshot covers, its deleted zones.
    auto restSize = list && text[list->first] == '[' ? (list->first - begin) + (text.size() - list->second) : text.size() - begin;
    if (restSize > ChangeBatch::maximumBatchSize)
        throw PartTooLarge {"what it holds besides its changes is larger than the 64 MiB a batch may hold"};
    // When the last "changes" is not a list, the pieces an earlier one left behind are dropped and
    // the text is kept whole, so the later isArray check refuses the batch.
    if (!list || text[list->first] != '[') {
        split.changes.clear();
        split.rest = text.copy(begin, text.size());
        return split;
    }
    // For {"a":1,"changes":[{...},{...}]} the rest becomes {"a":1,"changes":[]}.
    split.rest = text.copy(begin, list->first).append("[]").append(text.copy(list->second, text.size()));
    return split;
}

} // namespace

// Compacts the changes into touched. Each entry keeps the change's kind, an offset and length into
// one string of all record names, and 16-bit indexes into lists of zones and record types. Once
// touched is set, further calls do nothing.
void ChangeBatch::letGoOfChanges()
{
    if (touched)
        return;
    Touched kept;
    kept.entries.reserve(changes.size());
    std::size_t nameBytes = 0;
    for (const auto& change : changes)
        nameBytes += change.recordName.size();
    kept.names.reserve(nameBytes);
    // A batch names a zone or two and a few record types: each is looked for among those before.
    auto indexOf = [](auto& list, auto matches, auto make) -> std::optional<std::uint16_t> {
        for (std::size_t index = list.size(); index-- > 0;)
            if (matches(list[index]))
                return static_cast<std::uint16_t>(index);
        if (list.size() > std::numeric_limits<std::uint16_t>::max())
            return std::nullopt;
        list.push_back(make());
        return static_cast<std::uint16_t>(list.size() - 1);
    };
    for (const auto& change : changes) {
        auto zone = indexOf(
            kept.zones, [&](const Touched::Zone& zone) { return zone.incarnation == change.incarnation && zone.zoneID == change.zoneID; },
            [&] { return Touched::Zone {change.zoneID, change.incarnation}; });
        auto recordType = indexOf(
            kept.recordTypes, [&](const std::string& type) { return type == change.recordType; }, [&] { return change.recordType; });
        if (!zone || !recordType || kept.names.size() + change.recordName.size() > std::numeric_limits<std::uint32_t>::max())
            return; // beyond what the entries count: the changes stay whole
        // Entries are added in the same order as the changes, so entry i describes change i.
        kept.entries.push_back({static_cast<std::uint32_t>(kept.names.size()), static_cast<std::uint32_t>(change.recordName.size()), *zone,
                                *recordType, change.kind});
        kept.names += change.recordName;
    }
    touched = std::move(kept);
    // Swapping with an empty vector releases the storage, which clear would keep.
    std::vector<Change>().swap(changes);
}

std::string ChangeBatch::fileName(const std::string& device, std::int64_t sequence, bool isSnapshot)
{
    // Device "3f2a", sequence 17 and not a snapshot give "3f2a-17.batch", which readFileName reads
    // back into the same three values.
    return device + "-" + std::to_string(sequence) + std::string(isSnapshot ? snapshotExtension : batchExtension);
}

namespace {

// pastLargest is kept apart from notABatch so that a name with too large a sequence can be told
// from a name that is not a batch at all.
enum class NameReading { notABatch, pastLargest, read };

// "3f2a-17.snapshot" reads as device "3f2a", sequence 17, snapshot, while "3f2a-017.batch" and
// "-17.batch" are not batches. Any device other than knownDevice must be made of lowercase hex
// digits.
NameReading readFileName(std::string_view fileName, std::string_view knownDevice, ChangeBatch::Name& read)
{
    constexpr auto notABatch = NameReading::notABatch;
    auto name = fileName;
    bool isSnapshot = name.ends_with(snapshotExtension);
    if (!isSnapshot && !name.ends_with(batchExtension))
        return notABatch;
    name.remove_suffix(isSnapshot ? snapshotExtension.size() : batchExtension.size());
    // "<device>-<sequence>": the sequence is the digits after the last dash, without a leading zero.
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    auto digitsStart = name.size();
    while (digitsStart > 0 && isDigit(name[digitsStart - 1]))
        --digitsStart;
    // digitsStart < 2 requires a non-empty device before the dash. Refusing a leading 0 keeps one
    // sequence from having two names.
    if (digitsStart == name.size() || digitsStart < 2 || name[digitsStart - 1] != '-' || name[digitsStart] == '0')
        return notABatch;
    auto device = name.substr(0, digitsStart - 1);
    if (device != knownDevice) {
        for (char c : device) {
            if (!(isDigit(c) || (c >= 'a' && c <= 'f')))
                return notABatch;
        }
    }
    auto digits = name.substr(digitsStart);
    std::int64_t sequence = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), sequence);
    // Digits that overflow int64 or go past maximumCounter count as past the largest, not as no
    // batch.
    if (error == std::errc::result_out_of_range || (error == std::errc() && sequence > ChangeBatch::maximumCounter))
        return NameReading::pastLargest;
    if (error != std::errc() || end != digits.data() + digits.size())
        return notABatch;
    read = ChangeBatch::Name {device, sequence, isSnapshot};
    return NameReading::read;
}

} // namespace

// Only a name that reads fully gives a Name. A past-largest name gives nothing here and is picked
// out by isNamedPastLargest.
std::optional<ChangeBatch::Name> ChangeBatch::parseFileName(std::string_view fileName, std::string_view knownDevice)
{
    Name name;
    if (readFileName(fileName, knownDevice, name) != NameReading::read)
        return std::nullopt;
    return name;
}

bool ChangeBatch::isNamedPastLargest(std::string_view fileName)
{
    Name name;
    // With an empty known device, the device must be lowercase hex before the sequence is looked
    // at at all.
    return readFileName(fileName, {}, name) == NameReading::pastLargest;
}

Foundation::Data ChangeBatch::encoded(const std::string& container, const std::string& account, const AssetNamer& namer,
                                      std::vector<Span>* spans) const
{
    // Joins the envelope head, the body and the tail into one buffer. encodedText keeps the three
    // apart for a writer that sends them separately.
    auto text = encodedText(container, account, namer, spans);
    std::string whole;
    whole.reserve(text.head.size() + text.body.size() + text.tail.size());
    whole.append(text.head).append(text.body).append(text.tail);
    return Foundation::Data::fromString(whole);
}

ChangeBatch::Text ChangeBatch::encodedText(const std::string& container, const std::string& account, const AssetNamer& namer,
                                           std::vector<Span>* spans) const
{
    Encoder encoder(*this, container, account, namer);
    // Spans start empty, so each one describes a change of this batch only.
    if (spans)
        spans->clear();
    encoder.add(changes, spans);
    encoder.finish();
    // take must come before head, because the checksum written into the head is accumulated over
    // the bytes that take hands out.
    auto body = encoder.take();
    return {encoder.head(), std::move(body), Encoder::tail};
}

// Writes the batch's header fields and opens the changes list, which add and finish then continue.
// m_headSize is the size the envelope head will have, so spans can be given as file positions
// before the head itself exists.
ChangeBatch::Encoder::Encoder(const ChangeBatch& batch, const std::string& container, const std::string& account, AssetNamer namer)
    : m_writer(std::make_unique<Foundation::JSONStreamWriter>())
    , m_namer(std::move(namer))
    , m_version(batch.snapshot ? snapshotFormatVersion : formatVersion)
    , m_headSize(envelopeHead(m_version).size() + checksumDigits + checksumEnd.size())
    , m_checksum(::crc32_z(0, nullptr, 0))
{
    auto& writer = *m_writer;
    writer.beginObject()
        .key("format").string(formatName)
        .key("version").integer(m_version)
        .key("container").string(container)
        .key("account").string(account)
        .key("device").string(batch.device)
        .key("sequence").integer(batch.sequence)
        .key("clock").integer(batch.clock)
        .key("date").real(batch.date.timeIntervalSinceReferenceDate());
    // The operation is written only when set, and decodeText treats it as optional in the same
    // way.
    if (batch.operationID)
        writer.key("operation").string(*batch.operationID);
    // Only a snapshot writes covers, deletedZones and operations, and decodeSnapshot requires all
    // three when the file's name says snapshot.
    if (batch.snapshot) {
        writer.key("covers");
        batch.snapshot->covers.encode(writer);
        writer.key("deletedZones").beginArray();
        for (const auto& deleted : batch.snapshot->deletedZones) {
            writer.beginObject()
                .key("incarnation").string(deleted.incarnation)
                .key("zone").string(deleted.zoneID.zoneName().utf8())
                .key("owner").string(deleted.zoneID.ownerName().utf8())
                .key("batch").string(deleted.batch)
                .endObject();
        }
        writer.endArray().key("operations").beginArray();
        for (const auto& operation : batch.snapshot->operationIDs)
            writer.string(operation);
        writer.endArray();
    }
    writer.key("changes").beginArray();
}

ChangeBatch::Encoder::~Encoder() = default;

namespace {

// Writes the keys decodeChange requires for the change's kind, and the optional keys only when
// they are set. A cleared field is written as null. Provenance from kept is written only when kept
// is set, which decodeKept expects in snapshots.
void encodeChange(Foundation::JSONStreamWriter& writer, const ChangeBatch::Change& change, const ChangeBatch::AssetNamer& namer)
{
    using Change = ChangeBatch::Change;
    writer.key("change").string(kindName(change.kind))
        .key("zone").string(change.zoneID.zoneName().utf8())
        .key("owner").string(change.zoneID.ownerName().utf8());
    if (change.kind != Change::Kind::deleteZone)
        writer.key("incarnation").string(change.incarnation);
    if (change.kind == Change::Kind::saveRecord || change.kind == Change::Kind::deleteRecord)
        writer.key("name").string(change.recordName).key("type").string(change.recordType);
    if (change.kind == Change::Kind::deleteRecord && change.deletedTag)
        writer.key("deletedTag").string(*change.deletedTag);
    if (change.kind == Change::Kind::saveRecord && change.savedOver)
        writer.key("savedOver").string(*change.savedOver);
    if (change.kind == Change::Kind::saveRecord) {
        writer.key("replacesFields").boolean(change.replacesFields).key("fields").beginObject();
        for (const auto& [key, value] : change.fields) {
            writer.key(key);
            if (value)
                RecordCoding::encode(writer, *value, namer);
            else
                writer.null();
        }
        writer.endObject();
    }
    if (change.kept) {
        if (change.kind == Change::Kind::saveRecord) {
            writer.key("tag").string(change.kept->changeTag)
                .key("created").real(change.kept->creationDate.timeIntervalSinceReferenceDate())
                .key("modified").real(change.kept->modificationDate.timeIntervalSinceReferenceDate());
            if (change.kept->replacedUnseen)
                writer.key("replacedUnseen").boolean(true);
        }
        writer.key("batch").string(change.kept->batch);
    }
}

} // namespace

// Gives an upper bound on a change's encoded size, because every asset is named with the longest
// possible name and the enclosing brackets are counted. The change is written inside an object, as
// add writes it, because encodeChange writes keys.
std::uint64_t ChangeBatch::encodedSize(const Change& change)
{
    // Assets are written by name, which is at most 255 bytes.
    static const std::string longestAssetName(255, 'x');
    Foundation::JSONStreamWriter writer;
    writer.beginArray().beginObject();
    encodeChange(writer, change, [](const CKAsset&) { return longestAssetName; });
    writer.endObject().endArray();
    return writer.text().size();
}

void ChangeBatch::Encoder::add(const std::vector<Change>& changes, std::vector<Span>* spans)
{
    auto& writer = *m_writer;
    for (const auto& change : changes) {
        writer.beginObject();
        // The writer has just written the opening brace, so start is that brace's offset in the
        // text not yet taken.
        auto start = writer.text().size() - 1;
        encodeChange(writer, change, m_namer);
        writer.endObject();
        if (spans) {
            auto text = std::string_view(writer.text()).substr(start);
            // m_taken counts the bytes already handed out by take, so the head size plus m_taken
            // plus start is the change's position in the finished file. That is the same position
            // decodeText records for the change.
            spans->push_back({m_headSize + m_taken + start, static_cast<std::uint32_t>(text.size()), digestOf(text)});
        }
    }
}

void ChangeBatch::Encoder::finish()
{
    m_writer->endArray().endObject();
}

std::string ChangeBatch::Encoder::take()
{
    auto text = m_writer->take();
    // The checksum runs over the body bytes in the order they are handed out, continuing from the
    // previous take.
    m_checksum = ::crc32_z(m_checksum, reinterpret_cast<const Bytef*>(text.data()), text.size());
    m_taken += text.size();
    return text;
}

std::string ChangeBatch::Encoder::head() const
{
    // The result is correct only after the last take. Before that it holds the checksum of only
    // the part taken so far.
    return envelopeHead(m_version) + checksumText(m_checksum) + std::string(checksumEnd);
}

std::uint64_t ChangeBatch::digestOf(std::string_view text)
{
    // std::hash is only required to give the same value within one run of the program, so a digest
    // should be compared only with digests made in the same run.
    return std::hash<std::string_view> {}(text);
}

ChangeBatch::Change ChangeBatch::decodeChange(std::string_view text, const std::string& fileName, const AssetFinder& finder)
{
    // Parses one change's text on its own and makes its values. Snapshot provenance is not read
    // here.
    auto document = Foundation::JSONDocument::tryParse(text);
    if (!document)
        throw damaged(fileName, "a change is malformed");
    return ::CloudKit::decodeChange(JSONView(*document), fileName, finder, Values::made);
}

namespace {

// What a batch's text holds, read through `text` a part at a time where it is a file.
ChangeBatch decodeText(const BatchText& source, std::size_t part, const std::string& fileName, const std::string& container,
                       const std::string& account, const ChangeBatch::AssetFinder& finder, ChangeBatch::Values values)
{
    using Span = ChangeBatch::Span;
    // part is how many bytes are held at once. The checks run from cheapest to costliest: size by
    // extension, envelope and checksum, structure, head fields, and only then the changes.
    std::string buffer;
    const auto size = source.size();
    // Refused unread: a writer never makes one larger.
    if (fileName.ends_with(snapshotExtension) ? size > ChangeBatch::maximumSnapshotSize : size > ChangeBatch::maximumBatchSize)
        throw damaged(fileName, fileName.ends_with(snapshotExtension) ? "it is larger than the 4 GiB a snapshot may hold"
                                                                      : "it is larger than the 64 MiB a batch may hold");
    std::uint64_t begin = 0;
    std::uint64_t end = size;
    // A head for formatVersion is tried first, then one for snapshotFormatVersion. A file that
    // matches neither is read as the unchecked oldest format.
    auto headVersion = ChangeBatch::formatVersion;
    auto head = envelopeHead(headVersion);
    auto start = source.read(0, static_cast<std::size_t>(std::min<std::uint64_t>(size, head.size() + 1)), buffer);
    if (!start.starts_with(head)) {
        headVersion = ChangeBatch::snapshotFormatVersion;
        head = envelopeHead(headVersion);
    }
    bool checked = start.starts_with(head);
    if (checked) {
        // The smallest checked file holds the head, the checksum digits, checksumEnd and the
        // closing brace.
        if (size < head.size() + checksumDigits + checksumEnd.size() + 1)
            throw damaged(fileName, "it is cut short or malformed");
        auto sum = std::string(source.read(head.size(), checksumDigits + checksumEnd.size(), buffer));
        if (std::string_view(sum).substr(checksumDigits) != checksumEnd || source.read(size - 1, 1, buffer) != "}")
            throw damaged(fileName, "it is cut short or malformed");
        // begin and end bracket the batch JSON: it starts after checksumEnd and stops before the
        // final brace.
        begin = head.size() + checksumDigits + checksumEnd.size();
        end = size - 1;
        auto value = ::crc32_z(0, nullptr, 0);
        // The checksum is computed one part at a time, so a file is never held whole just to check
        // it.
        for (auto at = begin; at < end; at += part) {
            auto bytes = source.read(at, static_cast<std::size_t>(std::min<std::uint64_t>(part, end - at)), buffer);
            value = ::crc32_z(value, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
        }
        if (checksumText(value) != std::string_view(sum).substr(0, checksumDigits))
            throw damaged(fileName, "its checksum does not match its contents");
    }
    TextWindow window(source, begin, end, part);
    std::optional<SplitText> split;
    try {
        split = splitChanges(window, begin);
    } catch (const PartTooLarge& tooLarge) {
        throw damaged(fileName, tooLarge.what);
    }
    if (!split)
        throw damaged(fileName, "it is not a change batch");
    auto document = Foundation::JSONDocument::tryParse(split->rest);
    if (!document)
        throw damaged(fileName, "it is not a change batch");
    JSONView json(*document);
    auto format = json.find("format");
    if (!format || format->string() != formatName)
        throw damaged(fileName, "it is not a change batch");
    auto version = integer(json, "version", fileName);
    // A newer version is not treated as damage. It is refused as incompatibleVersion, so the
    // caller can tell the two apart.
    if (version > ChangeBatch::snapshotFormatVersion)
        throw CKError(CKError::Code::incompatibleVersion,
                      "The change batch " + fileName + " was written by a newer version (format " + std::to_string(version) + ")");
    if (version < 1)
        throw damaged(fileName, "its format is unknown");
    // Only the oldest format comes without a checksum; a checked one unwrapped is damage.
    if (checked != (version > uncheckedVersion))
        throw damaged(fileName, "its checksum is missing");
    // The version inside must match the head it was found under, so a batch body cannot sit in the
    // other kind's envelope.
    if (checked && version != headVersion)
        throw damaged(fileName, "its envelope does not match its contents");
    // A batch for another container or account is well formed, so it gets badContainer rather than
    // a damaged error.
    if (text(json, "container", fileName) != container || text(json, "account", fileName) != account)
        throw CKError(CKError::Code::badContainer, "The change batch " + fileName + " belongs to another container or account");

    ChangeBatch batch;
    batch.device = text(json, "device", fileName);
    batch.sequence = integer(json, "sequence", fileName);
    batch.clock = integer(json, "clock", fileName);
    // This is tested first so that a too-large sequence gets its own message rather than a name
    // mismatch.
    if (ChangeBatch::isNamedPastLargest(fileName))
        throw damaged(fileName, "its sequence is past the largest a writer takes");
    auto name = ChangeBatch::parseFileName(fileName);
    // The name's device and sequence must match the contents, and its snapshot mark must match
    // whether the version is snapshotFormatVersion.
    if (!name || name->device != batch.device || name->sequence != batch.sequence || batch.clock < 0
        || name->isSnapshot != (version == ChangeBatch::snapshotFormatVersion))
        throw damaged(fileName, "its name does not match its contents");
    if (batch.clock > ChangeBatch::maximumCounter)
        throw damaged(fileName, "its clock is past the largest a writer takes");
    auto date = member(json, "date", fileName).number();
    if (!date)
        throw damaged(fileName, "\"date\" is not a number");
    batch.date = Foundation::Date(*date);
    if (json.contains("operation"))
        batch.operationID = text(json, "operation", fileName);
    // The list is checked here because rest holds [] in its place. The changes themselves are
    // parsed below.
    if (!member(json, "changes", fileName).isArray())
        throw damaged(fileName, "\"changes\" is not a list");
    if (name->isSnapshot)
        batch.snapshot = decodeSnapshot(json, fileName);
    // A snapshot holds every record: its changes are parsed and made on every core, a part at a time,
    // each part's text parsed as a list of its own.
    const auto& texts = split->changes;
    // The vector is sized before the parts run, so each part writes only its own slots and no lock
    // is needed.
    batch.changes.resize(texts.size());
    constexpr std::size_t changesPerPart = 256;
    // There is one failure slot per part of 256 changes. With no changes there are no parts and
    // nothing runs.
    std::vector<std::exception_ptr> failures((texts.size() + changesPerPart - 1) / changesPerPart);
    inParallel(failures.size(), [&](std::size_t part) {
        try {
            auto first = part * changesPerPart;
            auto last = std::min(texts.size(), first + changesPerPart) - 1;
            auto from = texts[first].offset;
            std::string buffer;
            // Reads at once the text from the part's first change to the end of its last,
            // including the commas and spaces between them.
            auto whole = source.read(from, static_cast<std::size_t>(texts[last].offset + texts[last].length - from), buffer);
            std::string list;
            list.reserve(whole.size() + 2);
            list.append("[").append(whole).append("]");
            auto parsed = Foundation::JSONDocument::tryParse(list);
            // Each part must parse to as many elements as the split found, so any structure the
            // split misread is caught here.
            if (!parsed || JSONView(*parsed).size() != last - first + 1)
                throw damaged(fileName, "it is not a change batch");
            std::size_t index = first;
            for (auto view : JSONView(*parsed).elements()) {
                auto& change = batch.changes[index];
                change = ::CloudKit::decodeChange(view, fileName, finder, values);
                if (batch.snapshot)
                    decodeKept(view, change, fileName);
                // Checked values record each change's file position, length and digest, in the
                // same form that Encoder::add gives its spans.
                if (values == ChangeBatch::Values::checked) {
                    const auto& piece = texts[index];
                    auto own = whole.substr(static_cast<std::size_t>(piece.offset - from), piece.length);
                    change.text = Span {piece.offset, piece.length, ChangeBatch::digestOf(own)};
                }
                ++index;
            }
        } catch (...) {
            failures[part] = std::current_exception();
        }
    });
    // Failures are rethrown only after every part has ended, the earliest part's first, so the
    // error reported does not depend on how the work was scheduled.
    for (const auto& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
    return batch;
}

} // namespace

ChangeBatch ChangeBatch::decode(const Foundation::Data& data, const std::string& fileName, const std::string& container,
                                const std::string& account, const AssetFinder& finder, Values values)
{
    MemoryText text(data.view());
    // The whole text is one part, so the window never has to reload. Taking at least 1 keeps part
    // nonzero for empty data.
    return decodeText(text, std::max<std::size_t>(data.view().size(), 1), fileName, container, account, finder, values);
}

ChangeBatch ChangeBatch::decode(const OpenFile& file, const std::string& fileName, const std::string& container,
                                const std::string& account, const AssetFinder& finder, Values values, std::size_t readAtOnce)
{
    const auto part = std::max<std::size_t>(readAtOnce, 1);
    // The stamp taken before reading gives the size that the reads stop at, and it is compared
    // again once decoding is done.
    auto before = file.stamp();
    if (!before)
        throw CKError(CKError::Code::internalError,
                      "The change batch " + fileName + (file.isIrregular() ? " is not a regular file" : " could not be opened"));
    FileText text(file, static_cast<std::uint64_t>(before->size), fileName);
    auto batch = decodeText(text, part, fileName, container, account, finder, values);
    // What was checked is what was parsed only while the file stood still.
    if (file.stamp() != before)
        throw FileText::changedWhileRead(fileName);
    return batch;
}

} // namespace CloudKit
