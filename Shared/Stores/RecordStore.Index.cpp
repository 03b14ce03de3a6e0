#include "Shared/Stores/RecordStore.Index.hpp"

#include "Shared/Model/DispatchQueue.hpp"

#include "Platform/Foundation/CharacterSet.hpp"
#include "Platform/Foundation/DecodingError.hpp"
#include "Platform/Foundation/Locale.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <unordered_set>
#include <unicode/ucol.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

namespace Shared {

namespace {

using SearchableFields = Settings::Items::SearchableFields;
using SortMethod = Settings::Items::SortMethod;

// --- Packing: length-prefixed fields, read back with every length checked. ---------------------------

// Format 1 lacked the attachment flag: such summaries no longer unpack and are made again from their items.
// Format 2 lacks the last use, which such a summary reads as none until its item is saved again.
constexpr std::uint8_t packFormat = 3;
constexpr std::uint8_t packFormatWithoutLastUse = 2;

class Packer {
public:
    void byte(std::uint8_t value) { m_bytes.push_back(value); }
    void number(std::uint64_t value)
    {
        while (value >= 0x80) {
            m_bytes.push_back(static_cast<std::uint8_t>(value | 0x80));
            value >>= 7;
        }
        m_bytes.push_back(static_cast<std::uint8_t>(value));
    }
    void text(const Foundation::String& value)
    {
        number(value.utf8().size());
        m_bytes.insert(m_bytes.end(), value.utf8().begin(), value.utf8().end());
    }
    void texts(const std::vector<Foundation::String>& values)
    {
        number(values.size());
        for (const auto& value : values)
            text(value);
    }
    void date(Foundation::Date value)
    {
        double seconds = value.timeIntervalSinceReferenceDate();
        std::uint64_t bits;
        std::memcpy(&bits, &seconds, sizeof bits);
        for (int i = 0; i < 8; ++i)
            byte(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    Foundation::Data data() && { return Foundation::Data(std::move(m_bytes)); }

private:
    std::vector<std::uint8_t> m_bytes;
};

class Unpacker {
public:
    explicit Unpacker(const Foundation::Data& data)
        : m_data(data)
    {
    }
    std::uint8_t byte()
    {
        need(1);
        return m_data[m_offset++];
    }
    std::uint64_t number()
    {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            auto next = byte();
            value |= static_cast<std::uint64_t>(next & 0x7F) << shift;
            if (!(next & 0x80))
                return value;
        }
        fail();
    }
    Foundation::String text()
    {
        auto count = number();
        need(count);
        auto value = Foundation::String::fromUTF8(std::string_view(reinterpret_cast<const char*>(m_data.bytes()) + m_offset, count));
        if (!value)
            fail();
        m_offset += count;
        return std::move(*value);
    }
    // A text's bytes where they lie, unchecked.
    std::string_view bytes()
    {
        auto count = number();
        need(count);
        std::string_view value(reinterpret_cast<const char*>(m_data.bytes()) + m_offset, count);
        m_offset += count;
        return value;
    }
    std::vector<Foundation::String> texts()
    {
        auto count = number();
        need(count); // every text takes at least its length byte
        std::vector<Foundation::String> values;
        values.reserve(count);
        for (std::uint64_t i = 0; i < count; ++i)
            values.push_back(text());
        return values;
    }
    Foundation::Date date()
    {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= static_cast<std::uint64_t>(byte()) << (8 * i);
        double seconds;
        std::memcpy(&seconds, &bits, sizeof seconds);
        return Foundation::Date(seconds);
    }
    bool flag()
    {
        auto value = byte();
        if (value > 1)
            fail();
        return value == 1;
    }
    void end()
    {
        if (m_offset != m_data.count())
            fail();
    }

private:
    void need(std::uint64_t count)
    {
        if (count > m_data.count() - m_offset)
            fail();
    }
    [[noreturn]] static void fail()
    {
        throw Foundation::DecodingError::dataCorrupted(Foundation::CodingErrorContext {{}, "The item summary is damaged.", nullptr});
    }

    const Foundation::Data& m_data;
    std::size_t m_offset = 0;
};

// --- Text ---------------------------------------------------------------------------------------------

std::string normalized(const std::string& text)
{
    bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return text;
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    std::u16string utf16(text.size(), u'\0');
    std::int32_t length = 0;
    u_strFromUTF8(reinterpret_cast<UChar*>(utf16.data()), static_cast<std::int32_t>(utf16.size()), &length, text.data(),
                  static_cast<std::int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        return text;
    utf16.resize(static_cast<std::size_t>(length));
    std::u16string composed(utf16.size() * 3 + 1, u'\0');
    length = unorm2_normalize(nfc, reinterpret_cast<const UChar*>(utf16.data()), static_cast<std::int32_t>(utf16.size()),
                              reinterpret_cast<UChar*>(composed.data()), static_cast<std::int32_t>(composed.size()), &status);
    if (U_FAILURE(status))
        return text;
    std::string result(static_cast<std::size_t>(length) * 3, '\0');
    std::int32_t written = 0;
    u_strToUTF8(result.data(), static_cast<std::int32_t>(result.size()), &written, reinterpret_cast<const UChar*>(composed.data()), length, &status);
    if (U_FAILURE(status))
        return text;
    result.resize(static_cast<std::size_t>(written));
    return result;
}

std::string folded(const Foundation::String& text)
{
    return normalized(text.lowercased().utf8());
}

// One collator per thread: opening one costs more than sorting a short list.
class Collator {
public:
    Collator()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_collator = ucol_open(Foundation::Locale::current().identifier().c_str(), &status);
        if (U_FAILURE(status)) {
            m_collator = nullptr;
            return;
        }
        ucol_setStrength(m_collator, UCOL_SECONDARY);
        ucol_setAttribute(m_collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    }
    ~Collator()
    {
        if (m_collator)
            ucol_close(m_collator);
    }
    Collator(const Collator&) = delete;
    Collator& operator=(const Collator&) = delete;

    std::string sortKey(const Foundation::String& text) const
    {
        if (!m_collator)
            return folded(text);
        UErrorCode status = U_ZERO_ERROR;
        // The buffers stay with the thread's collator: an unlock makes a key per item.
        auto& utf16 = m_utf16;
        utf16.assign(text.utf8().size(), u'\0');
        std::int32_t length = 0;
        u_strFromUTF8(reinterpret_cast<UChar*>(utf16.data()), static_cast<std::int32_t>(utf16.size()), &length, text.utf8().data(),
                      static_cast<std::int32_t>(text.utf8().size()), &status);
        if (U_FAILURE(status))
            return folded(text);
        auto& key = m_key;
        key.assign(static_cast<std::size_t>(length) * 4 + 16, '\0');
        auto needed = ucol_getSortKey(m_collator, reinterpret_cast<const UChar*>(utf16.data()), length,
                                      reinterpret_cast<std::uint8_t*>(key.data()), static_cast<std::int32_t>(key.size()));
        if (needed > static_cast<std::int32_t>(key.size())) {
            key.resize(static_cast<std::size_t>(needed));
            needed = ucol_getSortKey(m_collator, reinterpret_cast<const UChar*>(utf16.data()), length,
                                     reinterpret_cast<std::uint8_t*>(key.data()), static_cast<std::int32_t>(key.size()));
        }
        // Without the closing NUL, and in a string of its own size: every item keeps one for as long as
        // the vault is open.
        return std::string(key.data(), needed > 0 ? static_cast<std::size_t>(needed - 1) : 0);
    }

private:
    UCollator* m_collator = nullptr;
    mutable std::u16string m_utf16;
    mutable std::string m_key;
};

const Collator& collator()
{
    thread_local Collator instance;
    return instance;
}

std::vector<std::string> words(const Foundation::String& text)
{
    std::vector<std::string> result;
    for (const auto& word : text.components(Foundation::CharacterSet::whitespacesAndNewlines())) {
        if (!word.isEmpty())
            result.push_back(folded(word));
    }
    return result;
}

// The first eight bytes, big-endian, zeros after a shorter text: they order as the texts' starts do.
std::uint64_t prefixOf(std::string_view text)
{
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i)
        prefix = prefix << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    return prefix;
}

// A date as a number that orders as the dates do (both zeros alike).
std::uint64_t orderOf(Foundation::Date date)
{
    double seconds = date.timeIntervalSinceReferenceDate();
    if (seconds == 0)
        seconds = 0;
    std::uint64_t bits;
    std::memcpy(&bits, &seconds, sizeof bits);
    return bits >> 63 ? ~bits : bits | std::uint64_t {1} << 63;
}

bool isASCII(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// From this many items a list's summaries are selected and shared on every core, in parts of this size.
constexpr std::size_t parallelSelectSize = 16384;
constexpr std::size_t selectPart = 4096;

} // namespace

RecordStore::Index::Index(Settings::Items::SearchableFields searchableFields)
    : m_searchableFields(searchableFields)
{
    changed();
    m_identity = m_version;
}

void RecordStore::Index::changed()
{
    static std::atomic<std::uint64_t> versions = 0;
    m_version = ++versions;
}

Foundation::Data RecordStore::Index::packed(const EntryIndex& index)
{
    Packer packer;
    packer.byte(packFormat);
    packer.text(index.entryID);
    packer.text(Foundation::RawRepresentation<EntryCategory>::cases[static_cast<std::size_t>(index.category)].second);
    packer.text(index.title);
    packer.text(index.subtitle);
    packer.text(index.username);
    packer.texts(index.websites);
    packer.texts(index.tags);
    packer.text(index.notes);
    packer.byte(index.isFavorite);
    packer.byte(index.isArchived);
    packer.byte(index.isTrashed);
    packer.byte(index.isSafeForInspection);
    packer.byte(index.hasAttachments);
    packer.date(index.createdAt);
    packer.date(index.modifiedAt);
    packer.byte(index.lastUsedAt.has_value());
    if (index.lastUsedAt)
        packer.date(*index.lastUsedAt);
    return std::move(packer).data();
}

EntryIndex RecordStore::Index::unpacked(const Foundation::Data& data)
{
    Unpacker unpacker(data);
    auto format = unpacker.byte();
    if (format != packFormat && format != packFormatWithoutLastUse)
        throw Foundation::DecodingError::dataCorrupted(Foundation::CodingErrorContext {{}, "The item summary has an unknown format.", nullptr});
    EntryIndex index;
    index.entryID = unpacker.text();
    // The packer writes a category's raw value as it is: its bytes tell it, without a text per case.
    auto category = unpacker.bytes();
    index.category = EntryCategory::other;
    bool known = false;
    for (const auto& [value, raw] : Foundation::RawRepresentation<EntryCategory>::cases) {
        if (category == std::string_view(raw)) {
            index.category = value;
            known = true;
        }
    }
    // An unknown one reads as other, as long as it is text.
    if (!known && !Foundation::String::fromUTF8(category))
        throw Foundation::DecodingError::dataCorrupted(Foundation::CodingErrorContext {{}, "The item summary is damaged.", nullptr});
    index.title = unpacker.text();
    index.subtitle = unpacker.text();
    index.username = unpacker.text();
    index.websites = unpacker.texts();
    index.tags = unpacker.texts();
    index.notes = unpacker.text();
    index.isFavorite = unpacker.flag();
    index.isArchived = unpacker.flag();
    index.isTrashed = unpacker.flag();
    index.isSafeForInspection = unpacker.flag();
    index.hasAttachments = unpacker.flag();
    index.createdAt = unpacker.date();
    index.modifiedAt = unpacker.date();
    if (format == packFormat && unpacker.flag())
        index.lastUsedAt = unpacker.date();
    unpacker.end();
    return index;
}

std::size_t RecordStore::Index::hashOf(std::string_view id)
{
    return std::hash<std::string_view> {}(id);
}

std::size_t RecordStore::Index::slotOf(std::string_view id, std::size_t hash) const
{
    const auto mask = m_slots.size() - 1;
    for (auto slot = hash & mask;; slot = (slot + 1) & mask) {
        auto position = m_slots[slot];
        if (position == 0)
            return slot;
        const auto& item = m_items[position - 1];
        if (item.idHash == hash && item.index().entryID.view() == id)
            return slot;
    }
}

void RecordStore::Index::reserveSlots(std::size_t count)
{
    if (count * 2 < m_slots.size())
        return;
    std::size_t size = 16;
    while (size <= count * 2)
        size *= 2;
    m_slots.assign(size, 0);
    for (std::size_t position = 0; position < m_items.size(); ++position)
        m_slots[slotOf(m_items[position].index().entryID.view(), m_items[position].idHash)] = static_cast<std::uint32_t>(position + 1);
}

void RecordStore::Index::removeSlot(std::size_t slot)
{
    // Linear probing: the slots after it that would no longer be reached move back into the gap.
    const auto mask = m_slots.size() - 1;
    auto gap = slot;
    for (auto next = (gap + 1) & mask; m_slots[next] != 0; next = (next + 1) & mask) {
        auto home = m_items[m_slots[next] - 1].idHash & mask;
        bool reachedPastGap = gap <= next ? (home <= gap || home > next) : (home <= gap && home > next);
        if (reachedPastGap) {
            m_slots[gap] = m_slots[next];
            gap = next;
        }
    }
    m_slots[gap] = 0;
}

const EntryIndex* RecordStore::Index::find(const Foundation::String& id) const
{
    if (m_slots.empty())
        return nullptr;
    auto position = m_slots[slotOf(id.view(), hashOf(id.view()))];
    return position == 0 ? nullptr : &m_items[position - 1].index();
}

void RecordStore::Index::findBlockOf(const Foundation::String* ids, std::size_t count, const EntryIndex** summaries) const
{
    if (m_slots.empty()) {
        std::fill(summaries, summaries + count, nullptr);
        return;
    }
    // Each step reads what the one before asked for: the slot, the item, its summary, its identifier.
    const auto mask = m_slots.size() - 1;
    std::size_t hashes[findBlock];
    for (std::size_t i = 0; i < count; ++i) {
        hashes[i] = hashOf(ids[i].view());
        __builtin_prefetch(&m_slots[hashes[i] & mask]);
    }
    for (std::size_t i = 0; i < count; ++i)
        if (auto position = m_slots[hashes[i] & mask])
            __builtin_prefetch(&m_items[position - 1]);
    for (std::size_t i = 0; i < count; ++i)
        if (auto position = m_slots[hashes[i] & mask]) {
            const auto& index = m_items[position - 1].index();
            __builtin_prefetch(&index.entryID);
            __builtin_prefetch(&index.isFavorite);
        }
    for (std::size_t i = 0; i < count; ++i)
        if (auto position = m_slots[hashes[i] & mask])
            __builtin_prefetch(m_items[position - 1].index().entryID.utf8().data());
    for (std::size_t i = 0; i < count; ++i) {
        auto position = m_slots[slotOf(ids[i].view(), hashes[i])];
        summaries[i] = position == 0 ? nullptr : &m_items[position - 1].index();
    }
}

RecordStore::Index::Item RecordStore::Index::prepare(EntryIndex index) const
{
    Item item;
    item.idHash = hashOf(index.entryID.view());
    auto sortKey = collator().sortKey(index.title);
    auto idPrefix = prefixOf(index.entryID.utf8());
    item.summary = std::make_shared<const Summary>(Summary {std::move(index), std::move(sortKey), idPrefix});
    return item;
}

void RecordStore::Index::reserve(std::size_t count)
{
    m_items.reserve(count);
    reserveSlots(count);
}

void RecordStore::Index::insert(Item item)
{
    changed();
    if (m_searchDataIsPrepared)
        prepareSearchData(item);
    reserveSlots(m_items.size() + 1);
    auto slot = slotOf(item.index().entryID.view(), item.idHash);
    ++m_flagCounts[flagsOf(item.index())];
    if (auto position = m_slots[slot]; position != 0) {
        --m_flagCounts[flagsOf(m_items[position - 1].index())];
        noteChange(item.index().entryID, std::move(m_items[position - 1].summary));
        m_items[position - 1] = std::move(item);
        ++m_replacedSinceOrder;
        return;
    }
    noteChange(item.index().entryID, nullptr);
    m_slots[slot] = static_cast<std::uint32_t>(m_items.size() + 1);
    m_items.push_back(std::move(item));
}

void RecordStore::Index::insertAll(std::vector<Item> items)
{
    if (!m_items.empty() || m_searchDataIsPrepared) {
        reserve(m_items.size() + items.size());
        for (auto& item : items)
            insert(std::move(item));
        return;
    }
    changed();
    // No list was made from an empty index: none follows this.
    m_changes.clear();
    m_changeCount += 1;
    reserveSlots(items.size());
    m_items.reserve(items.size());
    const auto mask = m_slots.size() - 1;
    // Each slot's memory is asked for a block ahead of its probe.
    constexpr std::size_t ahead = 16;
    for (std::size_t position = 0; position < items.size(); ++position) {
        if (position + ahead < items.size())
            __builtin_prefetch(&m_slots[items[position + ahead].idHash & mask]);
        // The summaries lie all over memory: one is read only when its whole hash is met again.
        const auto& item = items[position];
        auto slot = item.idHash & mask;
        bool repeated = false;
        for (; m_slots[slot] != 0; slot = (slot + 1) & mask) {
            const auto& other = m_items[m_slots[slot] - 1];
            if (other.idHash == item.idHash && other.index().entryID.view() == item.index().entryID.view()) {
                repeated = true;
                break;
            }
        }
        if (repeated) {
            // A repeated identifier replaces the earlier item, as one insertion after another does.
            auto taken = std::move(m_items);
            m_items.clear();
            m_slots.assign(m_slots.size(), 0);
            for (auto& each : taken)
                insert(std::move(each));
            for (auto at = position; at < items.size(); ++at)
                insert(std::move(items[at]));
            return;
        }
        // Taken as its slot is set: probes further on read the items the slots point at.
        m_slots[slot] = static_cast<std::uint32_t>(position + 1);
        m_items.push_back(std::move(items[position]));
    }
    // Reading every summary's flags waits on memory: on every core.
    constexpr std::size_t part = 8192;
    std::vector<std::array<std::size_t, 16>> counts((m_items.size() + part - 1) / part);
    concurrentPerform(counts.size(), [&](std::size_t i) {
        counts[i] = {};
        for (auto at = i * part; at < std::min(m_items.size(), (i + 1) * part); ++at)
            ++counts[i][flagsOf(m_items[at].index())];
    });
    for (const auto& each : counts)
        for (std::size_t flags = 0; flags < m_flagCounts.size(); ++flags)
            m_flagCounts[flags] += each[flags];
}

void RecordStore::Index::remove(const Foundation::String& id)
{
    if (m_slots.empty())
        return;
    auto slot = slotOf(id.view(), hashOf(id.view()));
    auto position = m_slots[slot];
    if (position == 0)
        return;
    changed();
    --m_flagCounts[flagsOf(m_items[position - 1].index())];
    ++m_replacedSinceOrder;
    noteChange(id, m_items[position - 1].summary);
    removeSlot(slot);
    if (position != m_items.size()) {
        // The last item fills the gap, and its slot follows it.
        auto& last = m_items.back();
        m_slots[slotOf(last.index().entryID.view(), last.idHash)] = position;
        m_items[position - 1] = std::move(last);
    }
    m_items.pop_back();
}

void RecordStore::Index::setSearchableFields(Settings::Items::SearchableFields searchableFields)
{
    m_searchableFields = searchableFields;
    if (m_searchDataIsPrepared) {
        m_searchDataIsPrepared = false;
        prepareSearchData();
    }
}

void RecordStore::Index::prepareSearchData() const
{
    if (m_searchDataIsPrepared)
        return;
    concurrentPerform(m_items.size(), [&](std::size_t i) { prepareSearchData(m_items[i]); });
    m_searchDataIsPrepared = true;
}

void RecordStore::Index::prepareSearchData(const Item& item) const
{
    const auto& index = item.index();
    auto search = std::make_unique<SearchData>();
    for (const auto& website : index.websites) {
        if (auto site = Site::of(website); site.kind() != Site::Kind::none)
            search->sites.push_back(std::move(site));
    }
    std::string text = folded(index.title);
    auto add = [&](const Foundation::String& field) {
        if (field.isEmpty())
            return;
        // A newline never occurs inside a search word, so no match spans two fields.
        text += '\n';
        text += folded(field);
    };
    for (const auto& tag : index.tags)
        add(tag);
    if (m_searchableFields != SearchableFields::titleTags)
        add(index.subtitle);
    if (m_searchableFields == SearchableFields::titleSubtitleUsernameTags || m_searchableFields == SearchableFields::titleSubtitleUsernameWebsitesTags
        || m_searchableFields == SearchableFields::titleSubtitleUsernameTagsNotes)
        add(index.username);
    if (m_searchableFields == SearchableFields::titleSubtitleUsernameWebsitesTags || m_searchableFields == SearchableFields::titleSubtitleUsernameTagsNotes) {
        for (const auto& website : index.websites)
            add(website);
    }
    if (m_searchableFields == SearchableFields::titleSubtitleUsernameTagsNotes)
        add(index.notes);
    search->isASCII = isASCII(text);
    search->text = std::move(text);
    item.search = std::move(search);
}

bool RecordStore::Index::matchesWords(const Item& item, const std::vector<std::string>& words) const
{
    for (const auto& word : words) {
        if (item.search->text.find(word) == std::string::npos)
            return false;
        // Bytes match inside a character too ("e" in "e" with an accent): outside ASCII the text's own
        // comparison, which matches whole characters, decides.
        if (!item.search->isASCII && !Foundation::String(item.search->text).contains(Foundation::String(word)))
            return false;
    }
    return true;
}

bool RecordStore::Index::matchesDomain(const Item& item, const Site& site) const
{
    return std::any_of(item.search->sites.begin(), item.search->sites.end(), [&](const Site& named) { return named.matches(site); });
}

std::vector<std::shared_ptr<const RecordStore::Index::Summary>> RecordStore::Index::select(const Entry::Filter& filter,
                                                                                          const std::optional<Foundation::String>& searchText,
                                                                                          const std::optional<Foundation::String>& associatedDomain,
                                                                                          bool safeForInspectionOnly) const
{
    std::vector<std::string> searchWords = searchText ? words(*searchText) : std::vector<std::string> {};
    auto site = associatedDomain ? Site::of(*associatedDomain) : Site();
    if (!searchWords.empty() || associatedDomain)
        prepareSearchData();
    auto passes = [&](const Item& item) {
        if (safeForInspectionOnly && !item.index().isSafeForInspection)
            return false;
        if (!filter.matches(item.index()))
            return false;
        if (!searchWords.empty() && !matchesWords(item, searchWords))
            return false;
        return !associatedDomain || matchesDomain(item, site);
    };
    std::vector<std::shared_ptr<const Summary>> matches;
    if (m_items.size() < parallelSelectSize) {
        for (const auto& item : m_items)
            if (passes(item))
                matches.push_back(item.summary);
        return matches;
    }
    // Each item's test and its summary's count wait on memory: a large index is read on every core, in
    // parts that keep its order.
    std::vector<std::vector<std::shared_ptr<const Summary>>> parts((m_items.size() + selectPart - 1) / selectPart);
    concurrentPerform(parts.size(), [&](std::size_t part) {
        for (auto at = part * selectPart; at < std::min(m_items.size(), (part + 1) * selectPart); ++at)
            if (passes(m_items[at]))
                parts[part].push_back(m_items[at].summary);
    });
    std::size_t total = 0;
    for (const auto& part : parts)
        total += part.size();
    matches.reserve(total);
    for (auto& part : parts)
        std::move(part.begin(), part.end(), std::back_inserter(matches));
    return matches;
}

namespace {

// A summary in a sort: the part of its key being compared, where the summary is, and its place in the
// summaries handed in.
struct Keyed {
    std::uint64_t key;
    const RecordStore::Index::Summary* summary;
    std::uint32_t position;
};

bool byKey(const Keyed& lhs, const Keyed& rhs)
{
    return lhs.key < rhs.key;
}

// Identifiers are unique in a list: their order is total.
void sortByID(std::vector<Keyed>::iterator begin, std::vector<Keyed>::iterator end)
{
    std::sort(begin, end, [](const Keyed& lhs, const Keyed& rhs) {
        if (lhs.summary->idPrefix != rhs.summary->idPrefix)
            return lhs.summary->idPrefix < rhs.summary->idPrefix;
        return lhs.summary->index.entryID.utf8() < rhs.summary->index.entryID.utf8();
    });
}

// Calls `body` with each run of more than one equal key.
template <class Body>
void forEachTie(std::vector<Keyed>::iterator begin, std::vector<Keyed>::iterator end, Body&& body)
{
    while (begin != end) {
        auto run = std::find_if(begin + 1, end, [&](const Keyed& other) { return other.key != begin->key; });
        if (run - begin > 1)
            body(begin, run);
        begin = run;
    }
}

// Sorts summaries whose sort keys agree on their first `offset` bytes by the next eight, then each run
// that ties on those by the eight after, and so on: each pass compares numbers in one flat array and
// reads each tied key once, however many comparisons the sort makes. Keys hold no zero byte, so a key
// that ends sorts before the keys it starts.
void sortByTitle(std::vector<Keyed>::iterator begin, std::vector<Keyed>::iterator end, std::size_t offset)
{
    bool longer = false;
    for (auto it = begin; it != end; ++it) {
        const auto& key = it->summary->sortKey;
        it->key = offset < key.size() ? prefixOf(std::string_view(key).substr(offset)) : 0;
        longer = longer || key.size() > offset + 8;
    }
    std::sort(begin, end, byKey);
    forEachTie(begin, end, [&](auto first, auto last) {
        if (longer && std::any_of(first, last, [&](const Keyed& tied) { return tied.summary->sortKey.size() > offset + 8; }))
            sortByTitle(first, last, offset + 8);
        else
            sortByID(first, last);
    });
}

// Below this many summaries a sort is quicker on one thread than handed out.
constexpr std::size_t parallelSortSize = 4096;

// The same order on every core: the summaries go into buckets by their key's first byte, each bucket is
// sorted by the first eight bytes, then the runs that tie on them by the rest. The runs are most of the
// work in a large list (titles alike in their first letters, such as "Bank 1" and "Bank 2"): each reads
// its summaries' keys where they lie in memory.
void sortByTitleOnEveryCore(std::vector<Keyed>::iterator begin, std::vector<Keyed>::iterator end)
{
    if (end - begin < static_cast<std::ptrdiff_t>(parallelSortSize)) {
        sortByTitle(begin, end, 0);
        return;
    }
    const auto count = static_cast<std::size_t>(end - begin);
    const std::size_t parts = 64;
    auto partBegin = [&](std::size_t part) { return begin + static_cast<std::ptrdiff_t>(count * part / parts); };
    std::vector<std::array<std::uint32_t, 256>> counts(parts);
    concurrentPerform(parts, [&](std::size_t part) {
        counts[part] = {};
        for (auto it = partBegin(part); it != partBegin(part + 1); ++it) {
            it->key = prefixOf(it->summary->sortKey);
            ++counts[part][it->key >> 56];
        }
    });
    // Where each part's keys of each first byte go: the buckets in order, each part's after the parts
    // before it.
    std::array<std::size_t, 257> bucketStart {};
    for (std::size_t byte = 0; byte < 256; ++byte) {
        bucketStart[byte + 1] = bucketStart[byte];
        for (const auto& partCounts : counts)
            bucketStart[byte + 1] += partCounts[byte];
    }
    std::vector<std::array<std::size_t, 256>> next(parts);
    for (std::size_t byte = 0; byte < 256; ++byte) {
        auto at = bucketStart[byte];
        for (std::size_t part = 0; part < parts; ++part) {
            next[part][byte] = at;
            at += counts[part][byte];
        }
    }
    std::vector<Keyed> bucketed(count);
    concurrentPerform(parts, [&](std::size_t part) {
        for (auto it = partBegin(part); it != partBegin(part + 1); ++it)
            bucketed[next[part][it->key >> 56]++] = *it;
    });
    std::vector<std::size_t> buckets;
    for (std::size_t byte = 0; byte < 256; ++byte)
        if (bucketStart[byte + 1] > bucketStart[byte])
            buckets.push_back(byte);
    // Each bucket sorted, its ties found and written back in place on the core that sorted it; the ties
    // are then sorted on every core.
    std::vector<std::vector<std::pair<std::vector<Keyed>::iterator, std::vector<Keyed>::iterator>>> tiesOf(buckets.size());
    concurrentPerform(buckets.size(), [&](std::size_t i) {
        const auto from = static_cast<std::ptrdiff_t>(bucketStart[buckets[i]]);
        const auto to = static_cast<std::ptrdiff_t>(bucketStart[buckets[i] + 1]);
        std::sort(bucketed.begin() + from, bucketed.begin() + to, byKey);
        std::copy(bucketed.begin() + from, bucketed.begin() + to, begin + from);
        forEachTie(begin + from, begin + to, [&](auto first, auto last) { tiesOf[i].emplace_back(first, last); });
    });
    std::vector<std::pair<std::vector<Keyed>::iterator, std::vector<Keyed>::iterator>> ties;
    for (auto& each : tiesOf)
        ties.insert(ties.end(), each.begin(), each.end());
    concurrentPerform(ties.size(), [&](std::size_t tie) {
        auto [first, last] = ties[tie];
        if (std::any_of(first, last, [](const Keyed& tied) { return tied.summary->sortKey.size() > 8; }))
            sortByTitle(first, last, 8);
        else
            sortByID(first, last);
    });
}

// A shorter list sorts faster than it is told apart from the last.
constexpr std::size_t minimumReusedOrder = 1024;

// Whether `lhs` comes before `rhs` in the order the sorts above give: the whole keys, ties in identifier
// order (reversed with the titles for the descending title order).
bool precedes(const RecordStore::Index::Summary& lhs, const RecordStore::Index::Summary& rhs, SortMethod sortMethod)
{
    auto byID = [&] {
        if (lhs.idPrefix != rhs.idPrefix)
            return lhs.idPrefix < rhs.idPrefix;
        return lhs.index.entryID.utf8() < rhs.index.entryID.utf8();
    };
    auto byDate = [&](Foundation::Date EntryIndex::*date, bool descending) {
        auto left = orderOf(lhs.index.*date);
        auto right = orderOf(rhs.index.*date);
        if (left != right)
            return descending ? left > right : left < right;
        return byID();
    };
    switch (sortMethod) {
    case SortMethod::alphabetical:
        if (int order = lhs.sortKey.compare(rhs.sortKey); order != 0)
            return order < 0;
        return byID();
    case SortMethod::alphabeticalDesc: return precedes(rhs, lhs, SortMethod::alphabetical);
    case SortMethod::modifiedAtDesc: return byDate(&EntryIndex::modifiedAt, true);
    case SortMethod::modifiedAt: return byDate(&EntryIndex::modifiedAt, false);
    case SortMethod::createdAtDesc: return byDate(&EntryIndex::createdAt, true);
    case SortMethod::createdAt:
    case SortMethod::unsorted: return byDate(&EntryIndex::createdAt, false);
    }
    return false;
}

// Summaries by address, each found once: open addressing over the addresses, which a multiplication
// spreads well enough.
class SummarySet {
public:
    explicit SummarySet(const std::vector<std::shared_ptr<const RecordStore::Index::Summary>>& summaries)
    {
        std::size_t size = 16;
        while (size < summaries.size() * 2)
            size *= 2;
        m_slots.assign(size, nullptr);
        m_mask = size - 1;
        for (const auto& summary : summaries)
            m_slots[slotOf(summary.get())] = summary.get();
    }

    // Whether the summary is in the set and not taken before; takes it.
    bool take(const void* summary)
    {
        auto& slot = m_slots[slotOf(summary)];
        if (slot != summary)
            return false;
        slot = taken();
        return true;
    }

    bool contains(const void* summary) const { return m_slots[slotOf(summary)] == summary; }

private:
    // A slot once held a summary that is taken now: lookups go on past it.
    const void* taken() const { return &m_mask; }

    std::size_t slotOf(const void* summary) const
    {
        auto slot = static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(summary) >> 4) * 0x9E3779B97F4A7C15ull) & m_mask;
        while (m_slots[slot] != nullptr && m_slots[slot] != summary)
            slot = (slot + 1) & m_mask;
        return slot;
    }

    std::vector<const void*> m_slots;
    std::size_t m_mask = 0;
};

} // namespace

bool RecordStore::Index::precedes(const Summary& lhs, const Summary& rhs, SortMethod sortMethod)
{
    return Shared::precedes(lhs, rhs, sortMethod);
}

RecordStore::Index::Order RecordStore::Index::ordered(std::vector<std::shared_ptr<const Summary>> summaries, SortMethod sortMethod,
                                                      const Order* previous)
{
    Order order;
    order.sortMethod = sortMethod;
    order.sortedAfresh = summaries.size();
    if (previous && previous->sortMethod == sortMethod && summaries.size() >= minimumReusedOrder) {
        SummarySet current(summaries);
        std::vector<std::shared_ptr<const Summary>> kept;
        kept.reserve(summaries.size());
        for (const auto& summary : previous->summaries)
            if (current.take(summary.get()))
                kept.push_back(summary);
        // Those the last order lacks: new and changed items, or a wholly different list.
        const auto fresh = summaries.size() - kept.size();
        if (fresh <= summaries.size() / 8) {
            std::vector<std::shared_ptr<const Summary>> added;
            added.reserve(fresh);
            for (auto& summary : summaries)
                if (current.contains(summary.get()))
                    added.push_back(std::move(summary));
            auto addedInOrder = ordered(std::move(added), sortMethod).summaries;
            // Each one's place is found by halving, not by comparing it with every item before it.
            order.summaries.reserve(summaries.size());
            auto from = kept.begin();
            for (auto& summary : addedInOrder) {
                auto place = std::partition_point(from, kept.end(), [&](const auto& keptOne) { return precedes(*keptOne, *summary, sortMethod); });
                std::move(from, place, std::back_inserter(order.summaries));
                order.summaries.push_back(std::move(summary));
                from = place;
            }
            std::move(from, kept.end(), std::back_inserter(order.summaries));
            order.sortedAfresh = fresh;
            return order;
        }
    }
    // Sorted as flat keys: comparing a hundred thousand summaries where they lie in memory costs more
    // than the sort itself.
    std::vector<Keyed> keyed(summaries.size());
    for (std::size_t i = 0; i < summaries.size(); ++i)
        keyed[i] = {0, summaries[i].get(), static_cast<std::uint32_t>(i)};
    auto byDate = [&](Foundation::Date EntryIndex::*date, bool descending) {
        for (auto& entry : keyed) {
            auto order = orderOf(entry.summary->index.*date);
            entry.key = descending ? ~order : order;
        }
        std::sort(keyed.begin(), keyed.end(), byKey);
        // Equal dates in identifier order, also when the dates descend.
        forEachTie(keyed.begin(), keyed.end(), sortByID);
    };
    switch (sortMethod) {
    case SortMethod::alphabetical: sortByTitleOnEveryCore(keyed.begin(), keyed.end()); break;
    // The ascending order of titles and identifiers, reversed.
    case SortMethod::alphabeticalDesc:
        sortByTitleOnEveryCore(keyed.begin(), keyed.end());
        std::reverse(keyed.begin(), keyed.end());
        break;
    case SortMethod::modifiedAtDesc: byDate(&EntryIndex::modifiedAt, true); break;
    case SortMethod::modifiedAt: byDate(&EntryIndex::modifiedAt, false); break;
    case SortMethod::createdAtDesc: byDate(&EntryIndex::createdAt, true); break;
    // Unsorted keeps the order items were made in, which is stable across unlocks.
    case SortMethod::createdAt:
    case SortMethod::unsorted: byDate(&EntryIndex::createdAt, false); break;
    }
    order.summaries.reserve(summaries.size());
    for (const auto& entry : keyed)
        order.summaries.push_back(std::move(summaries[entry.position]));
    return order;
}

std::vector<std::shared_ptr<const EntryIndex>> RecordStore::Index::entries(const Order& order)
{
    const auto& summaries = order.summaries;
    std::vector<std::shared_ptr<const EntryIndex>> result(summaries.size());
    auto share = [&](std::size_t from, std::size_t to) {
        for (auto at = from; at < to; ++at)
            result[at] = std::shared_ptr<const EntryIndex>(summaries[at], &summaries[at]->index);
    };
    // Each count is in its summary's memory, as in `select`.
    if (summaries.size() < parallelSelectSize) {
        share(0, summaries.size());
        return result;
    }
    concurrentPerform((summaries.size() + selectPart - 1) / selectPart,
                      [&](std::size_t part) { share(part * selectPart, std::min(summaries.size(), (part + 1) * selectPart)); });
    return result;
}

void RecordStore::Index::noteChange(const Foundation::String& id, std::shared_ptr<const Summary> before)
{
    ++m_changeCount;
    // Past an eighth of the vault, following the changes costs about what a selection afresh does.
    if (m_changes.size() >= std::max<std::size_t>(256, m_items.size() / 8)) {
        m_changes.clear();
        return;
    }
    m_changes.push_back({id, std::move(before)});
}

RecordStore::Index::Order::Selection RecordStore::Index::selection(const Entry::Filter& filter, bool safeForInspectionOnly) const
{
    return {m_identity, m_changeCount, filter, safeForInspectionOnly};
}

std::optional<RecordStore::Index::ChangesSince> RecordStore::Index::changesSince(const Order& previous, const Entry::Filter& filter,
                                                                                 bool safeForInspectionOnly) const
{
    const auto& made = previous.selection;
    if (!made || made->index != m_identity || !(made->filter == filter) || made->safeForInspectionOnly != safeForInspectionOnly)
        return std::nullopt;
    const auto firstKept = m_changeCount - m_changes.size();
    if (made->changes < firstKept || made->changes > m_changeCount)
        return std::nullopt;
    ChangesSince changes;
    changes.selection = selection(filter, safeForInspectionOnly);
    changes.none = made->changes == m_changeCount;
    // An item changed twice was in the list, if at all, as it was before the first of them.
    std::unordered_set<std::string_view> seen;
    for (auto at = static_cast<std::size_t>(made->changes - firstKept); at < m_changes.size(); ++at) {
        const auto& change = m_changes[at];
        if (!seen.insert(change.id.view()).second)
            continue;
        if (change.before)
            changes.before.push_back(change.before);
        if (m_slots.empty())
            continue;
        auto position = m_slots[slotOf(change.id.view(), hashOf(change.id.view()))];
        if (position == 0)
            continue;
        const auto& item = m_items[position - 1];
        if ((!safeForInspectionOnly || item.index().isSafeForInspection) && filter.matches(item.index()))
            changes.now.push_back(item.summary);
    }
    return changes;
}

RecordStore::Index::Order RecordStore::Index::followed(const Order& previous, ChangesSince changes)
{
    const auto sortMethod = previous.sortMethod;
    const auto& list = previous.summaries;
    // Where each item that went is in the list, if it was: the list is in the sort's order, so halving
    // finds it.
    std::vector<std::size_t> gone;
    for (const auto& before : changes.before) {
        auto place = std::partition_point(list.begin(), list.end(), [&](const auto& listed) { return precedes(*listed, *before, sortMethod); });
        if (place != list.end() && place->get() == before.get())
            gone.push_back(static_cast<std::size_t>(place - list.begin()));
    }
    std::sort(gone.begin(), gone.end());
    auto added = ordered(std::move(changes.now), sortMethod).summaries;
    Order order;
    order.sortMethod = sortMethod;
    order.sortedAfresh = added.size();
    order.selection = std::move(changes.selection);
    order.examined = changes.before.size() + added.size();
    order.summaries.reserve(list.size() + added.size());
    auto nextGone = gone.begin();
    auto nextAdded = added.begin();
    for (std::size_t at = 0; at < list.size(); ++at) {
        // An added item goes before the first listed one it precedes.
        for (; nextAdded != added.end() && !precedes(*list[at], **nextAdded, sortMethod); ++nextAdded)
            order.summaries.push_back(std::move(*nextAdded));
        if (nextGone != gone.end() && *nextGone == at) {
            ++nextGone;
            continue;
        }
        order.summaries.push_back(list[at]);
    }
    std::move(nextAdded, added.end(), std::back_inserter(order.summaries));
    return order;
}

std::shared_ptr<const RecordStore::Index::Order> RecordStore::Index::rememberOrder(std::shared_ptr<const Order> order) const
{
    // A short list sorts afresh anyway; it would only push out the long one. Unless most of the long
    // one's items changed or went since (everything archived): then it holds a vault's worth of summaries
    // that no sort can start from.
    if (order->summaries.size() < minimumReusedOrder) {
        if (!m_lastOrder || m_replacedSinceOrder * 2 <= m_lastOrder->summaries.size())
            return order;
        order.reset();
    }
    m_replacedSinceOrder = 0;
    std::swap(order, m_lastOrder);
    return order;
}

std::vector<std::shared_ptr<const EntryIndex>> RecordStore::Index::sorted(std::vector<std::shared_ptr<const Summary>> summaries, SortMethod sortMethod)
{
    return entries(ordered(std::move(summaries), sortMethod));
}

std::size_t RecordStore::Index::flagsOf(const EntryIndex& index)
{
    return (index.isTrashed ? 1u : 0u) | (index.isArchived ? 2u : 0u) | (index.isFavorite ? 4u : 0u) | (index.isSafeForInspection ? 8u : 0u);
}

std::optional<std::int64_t> RecordStore::Index::countByFlags(const Entry::Filter& filter, bool safeForInspectionOnly) const
{
    if (filter.is<Entry::Filter::Category>() || filter.is<Entry::Filter::CategoryGroup>() || filter.is<Entry::Filter::Tag>())
        return std::nullopt;
    // The other filters look at the flags alone: one item of each combination stands for all of it.
    std::int64_t count = 0;
    for (std::size_t flags = 0; flags < m_flagCounts.size(); ++flags) {
        EntryIndex item;
        item.isTrashed = (flags & 1u) != 0;
        item.isArchived = (flags & 2u) != 0;
        item.isFavorite = (flags & 4u) != 0;
        item.isSafeForInspection = (flags & 8u) != 0;
        if ((!safeForInspectionOnly || item.isSafeForInspection) && filter.matches(item))
            count += static_cast<std::int64_t>(m_flagCounts[flags]);
    }
    return count;
}

std::int64_t RecordStore::Index::count(const Entry::Filter& filter, bool safeForInspectionOnly) const
{
    if (auto counted = countByFlags(filter, safeForInspectionOnly))
        return *counted;
    return std::count_if(m_items.begin(), m_items.end(), [&](const auto& item) {
        return (!safeForInspectionOnly || item.index().isSafeForInspection) && filter.matches(item.index());
    });
}

bool RecordStore::Index::hasEntries(const Entry::Filter& filter, bool safeForInspectionOnly) const
{
    if (auto counted = countByFlags(filter, safeForInspectionOnly))
        return *counted > 0;
    return std::any_of(m_items.begin(), m_items.end(), [&](const auto& item) {
        return (!safeForInspectionOnly || item.index().isSafeForInspection) && filter.matches(item.index());
    });
}

bool RecordStore::Index::hasEntries(const Foundation::String& associatedDomain, bool safeForInspectionOnly) const
{
    auto site = Site::of(associatedDomain);
    if (site.kind() == Site::Kind::none)
        return false;
    auto filter = Entry::Filter::allItems();
    prepareSearchData();
    return std::any_of(m_items.begin(), m_items.end(), [&](const auto& item) {
        return (!safeForInspectionOnly || item.index().isSafeForInspection) && filter.matches(item.index()) && matchesDomain(item, site);
    });
}

std::vector<Foundation::String> RecordStore::Index::tagsInUse(bool safeForInspectionOnly) const
{
    std::vector<Foundation::String> tags;
    std::set<std::string> seen;
    for (const auto& item : m_items) {
        if (item.index().isTrashed || (safeForInspectionOnly && !item.index().isSafeForInspection))
            continue;
        for (const auto& tag : item.index().tags) {
            if (seen.insert(tag.utf8()).second)
                tags.push_back(tag);
        }
    }
    return tags;
}

std::vector<Foundation::String> RecordStore::Index::ids() const
{
    std::vector<Foundation::String> result;
    result.reserve(m_items.size());
    for (const auto& item : m_items)
        result.push_back(item.index().entryID);
    return result;
}

} // namespace Shared
