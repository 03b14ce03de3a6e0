/*
 * Holds each item's search text, its haystack, in one shared arena string addressed through a
 * per-slot Text record, plus optional trigram posting lists that narrow a search. assignTexts
 * builds all texts in parallel, and makeTrigramLists then builds the lists: delta-encoded slot
 * runs in shards, with each shard's keys in an open-addressing table. insert, update and remove
 * keep the texts current and record new postings in the side map `added`, while postings that no
 * longer apply stay in place; dropListsIfWorn discards the lists once too many have piled up.
 * matches narrows with slotsHoldingTrigrams when lists exist, filters by byte masks and confirms
 * each candidate with EntriesSearch::matches, so the lists only need to hold a superset of the
 * true matches. scan runs the same check over items directly, without an index.
 */
#include "Shared/Screens/EntriesSearch.Index.hpp"

#include "Shared/Model/DispatchQueue.hpp"
#include "Shared/Model/EntryIndex.hpp"
#include "Shared/Screens/EntriesSearch.hpp"

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

namespace Shared {

namespace {

using Slot = EntriesSearchIndex::Slot;

// Checking this many candidates takes long enough to share among the cores.
constexpr std::size_t sharedCheckThreshold = 16'384;
// Items are read in runs of this many when the work is shared among the cores.
constexpr std::size_t run = 4096;
// Work that gives way asks whether to stop this often, in items: a keystroke waits for the slowest
// core's answer, and a run takes milliseconds on a busy machine.
constexpr std::size_t stopCheckInterval = 256;
// Marks a list that has no slot yet; the first posting of such a list stores the slot itself
// instead of a gap.
constexpr std::uint32_t none = 0xFFFF'FFFF;

// A 128-bit mask of the ASCII bytes a text holds. Every byte of 0x80 or above, and NUL, sets bit
// 0, so bit 0 also means "some non-ASCII byte is present".
std::array<std::uint64_t, 2> bytesOf(std::string_view text)
{
    std::array<std::uint64_t, 2> bytes {};
    for (unsigned char c : text) {
        unsigned bit = c < 0x80 ? c : 0;
        bytes[bit >> 6] |= std::uint64_t {1} << (bit & 63);
    }
    return bytes;
}

// Checks that every byte wanted is present; it can pass texts that do not match, but never rejects
// one that does.
bool holds(const std::array<std::uint64_t, 2>& bytes, const std::array<std::uint64_t, 2>& wanted)
{
    return (bytes[0] & wanted[0]) == wanted[0] && (bytes[1] & wanted[1]) == wanted[1];
}

// Packs three bytes into 24 bits with the first byte highest: "abc" gives 0x616263. The caller
// must ensure at + 3 <= size.
std::uint32_t trigramAt(std::string_view text, std::size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[at])) << 16
        | static_cast<std::uint32_t>(static_cast<unsigned char>(text[at + 1])) << 8 | static_cast<unsigned char>(text[at + 2]);
}

// A key's place in a table of a power of two: every bit of the key reaches the low ones.
std::size_t spread(std::uint32_t key)
{
    // Multiplies in 64 bits and then folds high bits down with a shift and XOR, because callers
    // keep only the low bits through a mask.
    std::uint64_t mixed = key * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed ^ (mixed >> 29));
}

// Counts the bytes putGap writes, 7 bits per byte: gaps below 128 take 1 byte, and 300 takes 2.
std::size_t gapSize(std::uint32_t gap)
{
    std::size_t size = 1;
    for (; gap >= 0x80; gap >>= 7)
        ++size;
    return size;
}

// Low 7 bits come first, with the top bit set on every byte except the last: 300 is written as
// 0xAC 0x02.
std::uint8_t* putGap(std::uint8_t* out, std::uint32_t gap)
{
    for (; gap >= 0x80; gap >>= 7)
        *out++ = static_cast<std::uint8_t>(gap | 0x80);
    *out++ = static_cast<std::uint8_t>(gap);
    return out;
}

// Reads a list's slots one by one.
class ListReader {
public:
    ListReader(const std::uint8_t* at, std::uint32_t count)
        : m_at(at)
        , m_left(count)
    {
    }
    // Reverses putGap and adds the gap to the previous slot. Slots 5, 9 and 300 are stored as 5, 4
    // and 291, so lists must be written in ascending slot order.
    bool next(Slot& slot)
    {
        if (!m_left)
            return false;
        --m_left;
        std::uint32_t gap = 0;
        for (unsigned shift = 0;; shift += 7) {
            auto byte = *m_at++;
            gap |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                break;
        }
        m_slot = m_first ? gap : m_slot + gap;
        m_first = false;
        slot = m_slot;
        return true;
    }

private:
    const std::uint8_t* m_at;
    std::uint32_t m_left;
    Slot m_slot = 0;
    bool m_first = true;
};

// Both inputs must be sorted, as std::set_intersection requires; the result is sorted too.
std::vector<Slot> intersection(const std::vector<Slot>& a, const std::vector<Slot>& b)
{
    std::vector<Slot> result;
    result.reserve(std::min(a.size(), b.size()));
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(result));
    return result;
}

// Both inputs must be sorted. A slot found in both appears only once in the result.
std::vector<Slot> united(const std::vector<Slot>& a, const std::vector<Slot>& b)
{
    if (b.empty())
        return a;
    std::vector<Slot> result;
    result.reserve(a.size() + b.size());
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(result));
    return result;
}

// A table of keys that grows before it is half full, each key numbered in the order it came.
class KeyTable {
public:
    // The size must stay a power of two because lookups mask with size - 1. Both vectors start at
    // 1024 cells and double on each growth.
    KeyTable()
        : m_keys(1024, 0)
        , m_numbers(1024)
    {
    }
    // Keys are stored as key + 1 so that 0 marks an empty cell. A new key gets the next number in
    // order of first arrival, and a key seen before gets its old number back.
    std::uint32_t number(std::uint32_t key)
    {
        // Growing before half full keeps probe chains short and guarantees an empty cell exists,
        // so the probe loop always ends.
        if ((m_count + 1) * 2 >= m_keys.size())
            grow();
        auto mask = m_keys.size() - 1;
        for (auto at = spread(key) & mask;; at = (at + 1) & mask) {
            if (m_keys[at] == key + 1)
                return m_numbers[at];
            if (!m_keys[at]) {
                m_keys[at] = key + 1;
                m_numbers[at] = m_count;
                return m_count++;
            }
        }
    }
    std::uint32_t count() const { return m_count; }
    std::vector<std::uint32_t> takeKeys() { return std::move(m_keys); }
    std::vector<std::uint32_t> takeNumbers() { return std::move(m_numbers); }

private:
    // Re-inserts every stored key into the doubled table. Numbers are kept, so list numbers
    // already handed out stay valid.
    void grow()
    {
        std::vector<std::uint32_t> keys(m_keys.size() * 2, 0);
        std::vector<std::uint32_t> numbers(keys.size());
        auto mask = keys.size() - 1;
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            if (!m_keys[i])
                continue;
            auto at = spread(m_keys[i] - 1) & mask;
            while (keys[at])
                at = (at + 1) & mask;
            keys[at] = m_keys[i];
            numbers[at] = m_numbers[i];
        }
        m_keys = std::move(keys);
        m_numbers = std::move(numbers);
    }

    std::vector<std::uint32_t> m_keys;
    std::vector<std::uint32_t> m_numbers;
    std::uint32_t m_count = 0;
};

} // namespace

// Probes exactly as KeyTable::number does, since keys and listOf are that table's vectors. An
// empty cell ends the search with no list.
std::optional<std::uint32_t> EntriesSearchIndex::Shard::find(std::uint32_t key) const
{
    if (keys.empty())
        return std::nullopt;
    auto mask = keys.size() - 1;
    for (auto at = spread(key) & mask;; at = (at + 1) & mask) {
        if (keys[at] == key + 1)
            return listOf[at];
        if (!keys[at])
            return std::nullopt;
    }
}

// Starts with empty built lists, so an index that has never been assigned narrows every search to
// nothing from the trigram side.
EntriesSearchIndex::EntriesSearchIndex(Settings::Items::SearchableFields fields)
    : m_fields(fields)
    , m_lists(Lists {})
{
    m_lists->shards.resize(shardCount);
}

std::string EntriesSearchIndex::makeHaystack(const EntryIndex& index) const
{
    return EntriesSearch::haystack(index, m_fields);
}

// Appends the new text instead of overwriting in place. The old bytes stay in the arena and are
// counted as unused until compaction.
void EntriesSearchIndex::setText(Slot slot, const std::string& haystack)
{
    auto& text = m_texts[slot];
    if (text.isUsed)
        m_unusedArena += text.length;
    text.offset = static_cast<std::uint32_t>(m_arena.size());
    text.length = static_cast<std::uint32_t>(haystack.size());
    text.bytes = bytesOf(haystack);
    text.isUsed = true;
    m_arena += haystack;
    // Compacts only when over 64 KiB are unused and that is more than half the arena: 100 KiB
    // unused in a 150 KiB arena triggers it, 100 KiB in 300 KiB does not.
    if (m_unusedArena > (1u << 16) && m_unusedArena * 2 > m_arena.size())
        compactArena();
}

// haystack(text) still reads the old arena while the new one is built, which is why m_arena is
// replaced only after the loop.
void EntriesSearchIndex::compactArena()
{
    std::string arena;
    arena.reserve(m_arena.size() - m_unusedArena);
    for (auto& text : m_texts) {
        if (!text.isUsed)
            continue;
        auto offset = static_cast<std::uint32_t>(arena.size());
        arena += haystack(text);
        text.offset = offset;
    }
    m_arena = std::move(arena);
    m_unusedArena = 0;
}

// Produces the sorted, duplicate-free trigram keys of a text that fall in [firstKey, lastKey).
// Texts shorter than 3 bytes yield none.
void EntriesSearchIndex::trigrams(std::string_view haystack, std::vector<std::uint32_t>& keys, std::uint32_t firstKey, std::uint32_t lastKey)
{
    keys.clear();
    if (haystack.size() < 3)
        return;
    for (std::size_t at = 0; at + 3 <= haystack.size(); ++at) {
        // No typed word holds a line break, so no trigram across two fields is ever asked for.
        if (haystack[at] == '\n' || haystack[at + 1] == '\n' || haystack[at + 2] == '\n')
            continue;
        auto key = keyOf(trigramAt(haystack, at));
        if (key >= firstKey && key < lastKey)
            keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

// Without a stop callback assignTexts always finishes, so the lists are then built at once.
void EntriesSearchIndex::assign(const std::vector<const EntryIndex*>& items, Settings::Items::SearchableFields fields)
{
    if (assignTexts(items, fields))
        makeTrigramLists();
}

// Discards the lists and the free slots, then rebuilds every text, with slot i belonging to
// items[i]. On a stop it returns false and leaves the index with no texts and no lists.
bool EntriesSearchIndex::assignTexts(const std::vector<const EntryIndex*>& items, Settings::Items::SearchableFields fields,
                                     const std::function<bool()>& shouldStop)
{
    m_fields = fields;
    m_free.clear();
    m_lists.reset();
    m_texts.assign(items.size(), Text {});
    std::atomic<bool> stopped {false};
    std::atomic<std::size_t> made {0};
    // Each run's haystacks one after the other, then the runs one after the other.
    std::vector<std::string> runs((items.size() + run - 1) / run);
    auto stop = [&] {
        if (stopped.load(std::memory_order_relaxed))
            return true;
        // Once half the texts are made, the rest costs less than the search that would read every item.
        if (made.load(std::memory_order_relaxed) * 2 >= items.size())
            return false;
        if (shouldStop && shouldStop()) {
            stopped.store(true, std::memory_order_relaxed);
            return true;
        }
        return false;
    };
    concurrentPerform(runs.size(), [&](std::size_t part) {
        auto& texts = runs[part];
        texts.reserve(64 * run);
        for (auto i = part * run; i < std::min(items.size(), (part + 1) * run); ++i) {
            // Each run reports its progress in steps of 256 items, skipping its first item, so
            // `made` stays slightly below the real count; the stop rule reads it to decide whether
            // stopping is still allowed.
            if (i % stopCheckInterval == 0) {
                if (i != part * run)
                    made.fetch_add(stopCheckInterval, std::memory_order_relaxed);
                if (stop())
                    return;
            }
            // Each thread writes only the Text records of its own run, so no two threads touch the
            // same record.
            auto& text = m_texts[i];
            // Offsets are relative to the run's own string for now and are rebased once all runs
            // are joined.
            text.offset = static_cast<std::uint32_t>(texts.size());
            EntriesSearch::appendHaystack(texts, *items[i], m_fields);
            text.length = static_cast<std::uint32_t>(texts.size() - text.offset);
            text.bytes = bytesOf(std::string_view(texts).substr(text.offset));
            text.isUsed = true;
        }
    });
    m_arena.clear();
    // A stop can leave some runs half-written, so all texts are discarded rather than kept in
    // part.
    if (stopped) {
        m_texts.clear();
        m_texts.shrink_to_fit();
        m_arena.shrink_to_fit();
        m_unusedArena = 0;
        return false;
    }
    std::size_t total = 0;
    for (const auto& texts : runs)
        total += texts.size();
    m_arena.shrink_to_fit();
    m_arena.reserve(total);
    m_unusedArena = 0;
    for (std::size_t part = 0; part < runs.size(); ++part) {
        // Moves each run's offsets by where that run starts in the joined arena. Each run string
        // is freed right after it is copied, which caps peak memory.
        auto base = static_cast<std::uint32_t>(m_arena.size());
        for (auto i = part * run; i < std::min(items.size(), (part + 1) * run); ++i)
            m_texts[i].offset += base;
        m_arena += runs[part];
        std::string().swap(runs[part]);
    }
    return true;
}

// Builds the lists into a local `lists` and installs them only at the end, so a stop leaves
// m_lists empty and the search keeps checking every item.
bool EntriesSearchIndex::makeTrigramLists(const std::function<bool()>& shouldStop)
{
    // Lists that already exist count as done, even though they may hold postings from the side
    // map.
    if (m_lists)
        return true;
    std::atomic<bool> stopped {false};
    auto stop = [&] {
        if (stopped.load(std::memory_order_relaxed))
            return true;
        if (shouldStop && shouldStop()) {
            stopped.store(true, std::memory_order_relaxed);
            return true;
        }
        return false;
    };
    // Each item's keys, a run of items at a time in one array, each item's end beside it.
    struct Keys {
        std::vector<std::uint32_t> keys;
        std::vector<std::uint32_t> ends;
    };
    const auto slotCount = m_texts.size();
    // Nobody waits for the lists (a search reads the texts meanwhile), while a person types beside their
    // making: half the cores make them, so that the main thread and the searches keep theirs. On all of
    // them, the first keystrokes after an unlock at 100,000 items took twice as long.
    const auto width = std::max<std::size_t>(2, std::thread::hardware_concurrency() / 2);
    Lists lists;
    lists.shards.resize(shardCount);
    std::atomic<std::size_t> made {0};
    // A few shards at a time: every item's keys at once were four bytes a trigram, at a million items
    // hundreds of megabytes beside the lists being made. Finding an item's trigrams again costs little
    // beside sorting them, which each group does only for its own.
    for (std::size_t group = 0; group < shardCount; group += shardsAtATime) {
        // Keys of shard s lie in [s << 24, (s + 1) << 24), so each group collects only the keys of
        // its own shards.
        const auto firstKey = static_cast<std::uint32_t>(group << 24);
        const auto lastKey = static_cast<std::uint32_t>(std::min(shardCount, group + shardsAtATime) << 24);
        std::vector<Keys> runs((slotCount + run - 1) / run);
        concurrentPerform(runs.size(), [&](std::size_t part) {
            auto& piece = runs[part];
            std::vector<std::uint32_t> keys;
            for (auto slot = part * run; slot < std::min(slotCount, (part + 1) * run); ++slot) {
                if (slot % stopCheckInterval == 0 && stop())
                    return;
                if (m_texts[slot].isUsed) {
                    trigrams(haystack(m_texts[slot]), keys, firstKey, lastKey);
                    piece.keys.insert(piece.keys.end(), keys.begin(), keys.end());
                }
                // An end is recorded even for an unused slot, where the range is empty, so index i
                // in a run's ends always stands for slot part * run + i.
                piece.ends.push_back(static_cast<std::uint32_t>(piece.keys.size()));
            }
            piece.keys.shrink_to_fit();
        }, width);
        if (stopped)
            return false;

        // Each shard filled by one core from the part of each item's keys in that shard (sorted keys come
        // grouped by shard): its lists counted and sized, then written in ascending slot order.
        concurrentPerform(std::min(shardsAtATime, shardCount - group), [&](std::size_t inGroup) {
            // Each shard is filled by one thread alone, so no locking is needed on its vectors or
            // its KeyTable.
            const auto shardIndex = group + inGroup;
            const auto first = static_cast<std::uint32_t>(shardIndex << 24);
            const auto last = static_cast<std::uint32_t>((shardIndex + 1) << 24);
            // Visits runs in order and items in order, so every list receives its slots in
            // ascending order, which the gap encoding relies on. An item's keys are sorted, so
            // lower_bound skips to this shard's range and the loop stops at its end.
            auto eachKey = [&](auto&& visit) {
                for (std::size_t part = 0; part < runs.size(); ++part) {
                    if (stop())
                        return;
                    const auto& piece = runs[part];
                    std::uint32_t begin = 0;
                    for (std::size_t i = 0; i < piece.ends.size(); ++i) {
                        auto itemBegin = piece.keys.begin() + begin;
                        auto itemEnd = piece.keys.begin() + piece.ends[i];
                        begin = piece.ends[i];
                        auto from = std::lower_bound(itemBegin, itemEnd, first);
                        auto slot = static_cast<Slot>(part * run + i);
                        for (auto at = from; at != itemEnd && *at < last; ++at)
                            visit(*at, slot);
                    }
                }
            };
            KeyTable table;
            std::vector<std::uint32_t> counts;
            std::vector<std::uint32_t> sizes;
            std::vector<Slot> previous;
            // The first pass numbers the keys and sizes each list in bytes without writing
            // anything, so the shard's byte buffer is allocated exactly once.
            eachKey([&](std::uint32_t key, Slot slot) {
                auto number = table.number(key);
                if (number == counts.size()) {
                    counts.push_back(0);
                    sizes.push_back(0);
                    previous.push_back(none);
                }
                ++counts[number];
                // The first slot of a list costs the size of the slot itself, and later slots cost
                // the size of their gap: slots 10, 200 and 210 cost 1 + 2 + 1 bytes.
                sizes[number] += static_cast<std::uint32_t>(gapSize(previous[number] == none ? slot : slot - previous[number]));
                previous[number] = slot;
            });
            if (stopped)
                return;
            auto& shard = lists.shards[shardIndex];
            // starts holds prefix sums of the list sizes plus one final total, so list n occupies
            // bytes [starts[n], starts[n + 1]).
            shard.starts.resize(counts.size() + 1);
            std::size_t total = 0;
            for (std::size_t i = 0; i < counts.size(); ++i) {
                shard.starts[i] = static_cast<std::uint32_t>(total);
                total += sizes[i];
            }
            shard.starts[counts.size()] = static_cast<std::uint32_t>(total);
            shard.bytes.resize(total);
            std::vector<std::uint32_t> cursor(shard.starts.begin(), shard.starts.end() - 1);
            std::fill(previous.begin(), previous.end(), none);
            // The second pass visits exactly the same key and slot pairs in the same order, so
            // each key gets its number from the first pass back, and the cursors fill each list
            // exactly to its size.
            eachKey([&](std::uint32_t key, Slot slot) {
                auto number = table.number(key);
                auto* out = shard.bytes.data() + cursor[number];
                cursor[number] = static_cast<std::uint32_t>(putGap(out, previous[number] == none ? slot : slot - previous[number]) - shard.bytes.data());
                previous[number] = slot;
            });
            std::size_t postings = 0;
            for (auto count : counts)
                postings += count;
            // Sums the postings of every shard; dropListsIfWorn later measures additions against
            // this total.
            made += postings;
            shard.counts = std::move(counts);
            // Taking the table's vectors keeps the probe layout that Shard::find expects.
            shard.keys = table.takeKeys();
            shard.listOf = table.takeNumbers();
        }, width);
        if (stopped)
            return false;
    }
    if (stopped)
        return false;
    lists.made = made;
    m_lists = std::move(lists);
    return true;
}

// Reuses the most recently freed slot when there is one. The new text's trigrams go to the side
// map, never to the built shards.
Slot EntriesSearchIndex::insert(const EntryIndex& index)
{
    Slot slot;
    if (!m_free.empty()) {
        slot = m_free.back();
        m_free.pop_back();
    } else {
        slot = static_cast<Slot>(m_texts.size());
        m_texts.emplace_back();
    }
    setText(slot, makeHaystack(index));
    if (m_lists) {
        std::vector<std::uint32_t> keys;
        trigrams(haystack(m_texts[slot]), keys);
        addToLists(slot, keys);
    }
    return slot;
}

void EntriesSearchIndex::update(Slot slot, const EntryIndex& index)
{
    auto text = makeHaystack(index);
    // An unchanged text costs nothing and counts toward no staleness.
    if (text == haystack(m_texts[slot]))
        return;
    if (m_lists) {
        // The old trigrams stay in the lists; only the new ones are added.
        std::vector<std::uint32_t> before;
        std::vector<std::uint32_t> after;
        trigrams(haystack(m_texts[slot]), before);
        trigrams(text, after);
        std::vector<std::uint32_t> come;
        // Both trigram lists are sorted and duplicate-free, as std::set_difference requires. Only
        // trigrams that are new to the slot are added.
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(come));
        setText(slot, text);
        // Counted as stale because the slot may still be listed under trigrams it has lost;
        // matches confirms every candidate against its text, so such extra postings are harmless.
        ++m_lists->staleCount;
        addToLists(slot, come);
    } else {
        setText(slot, text);
    }
}

void EntriesSearchIndex::remove(Slot slot)
{
    auto& text = m_texts[slot];
    if (!text.isUsed)
        return;
    m_unusedArena += text.length;
    // Resetting the record clears isUsed, so the slot's old postings still lead to it but it never
    // matches, and insert can reuse it.
    text = Text {};
    m_free.push_back(slot);
    if (m_lists) {
        ++m_lists->staleCount;
        dropListsIfWorn();
    }
}

// Keeps each key's side list sorted without duplicates. A slot reused after removal may already
// sit in its place, in which case nothing is inserted and nothing is counted.
void EntriesSearchIndex::addToLists(Slot slot, const std::vector<std::uint32_t>& keys)
{
    auto& lists = *m_lists;
    for (auto key : keys) {
        auto& slots = lists.added[key];
        // New slots come last; a slot used again goes back to its place.
        if (slots.empty() || slots.back() < slot) {
            slots.push_back(slot);
        } else {
            auto at = std::lower_bound(slots.begin(), slots.end(), slot);
            if (at != slots.end() && *at == slot)
                continue;
            slots.insert(at, slot);
        }
        ++lists.addedCount;
    }
    dropListsIfWorn();
}

void EntriesSearchIndex::dropListsIfWorn()
{
    // Made again, once they are next wanted, when what was added beside them or lingers in them is a
    // good part of them: until then a search checks every item.
    const auto& lists = *m_lists;
    // With 1,000,000 built postings, the lists are dropped once more than 250,000 have been added,
    // or once stale changes exceed a quarter of the slots; both limits have floors (65,536 and
    // 4,096) for small indexes.
    if (lists.addedCount > std::max<std::size_t>(lists.made / 4, 1 << 16) || lists.staleCount > std::max<std::size_t>(m_texts.size() / 4, 4096))
        m_lists.reset();
}

// Adds the built count to the side-map count. It is used only to order keys and to detect a key
// with no list at all.
std::size_t EntriesSearchIndex::listSize(std::uint32_t key) const
{
    std::size_t size = 0;
    const auto& shard = m_lists->shards[shardOf(key)];
    if (auto number = shard.find(key))
        size += shard.counts[*number];
    if (auto added = m_lists->added.find(key); added != m_lists->added.end())
        size += added->second.size();
    return size;
}

// Decodes the built list whole and merges in the side list, giving a sorted result.
std::vector<Slot> EntriesSearchIndex::list(std::uint32_t key) const
{
    std::vector<Slot> slots;
    const auto& shard = m_lists->shards[shardOf(key)];
    if (auto number = shard.find(key)) {
        slots.reserve(shard.counts[*number]);
        ListReader reader(shard.bytes.data() + shard.starts[*number], shard.counts[*number]);
        for (Slot slot; reader.next(slot);)
            slots.push_back(slot);
    }
    if (auto added = m_lists->added.find(key); added != m_lists->added.end())
        slots = united(slots, added->second);
    return slots;
}

// Returns none when there are no lists or when no word has 3 bytes, meaning every candidate must
// be checked. Returns an empty list when some trigram has no list, since then no item can hold it.
std::optional<std::vector<Slot>> EntriesSearchIndex::slotsHoldingTrigrams(const std::vector<Foundation::String>& words) const
{
    if (!m_lists)
        return std::nullopt;
    std::vector<std::uint32_t> wanted;
    for (const auto& word : words) {
        const auto& bytes = word.utf8();
        for (std::size_t at = 0; at + 3 <= bytes.size(); ++at)
            wanted.push_back(keyOf(trigramAt(bytes, at)));
    }
    if (wanted.empty())
        return std::nullopt;
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    std::vector<std::pair<std::size_t, std::uint32_t>> sized;
    for (auto key : wanted) {
        auto size = listSize(key);
        if (!size)
            return std::vector<Slot> {};
        sized.emplace_back(size, key);
    }
    std::sort(sized.begin(), sized.end());
    // Starting from the shortest list keeps every later intersection at most that size.
    std::vector<Slot> result = list(sized.front().second);
    // Once few are left, checking them whole is cheaper than narrowing further.
    for (std::size_t i = 1; i < sized.size() && result.size() > 64; ++i) {
        const auto key = sized[i].second;
        std::vector<Slot> kept;
        const auto& shard = m_lists->shards[shardOf(key)];
        if (auto number = shard.find(key)) {
            // Read along the list, never made whole: only the slots still in the running are kept.
            ListReader reader(shard.bytes.data() + shard.starts[*number], shard.counts[*number]);
            std::size_t at = 0;
            // A merge of two ascending sequences: `at` only moves forward, so each step costs at
            // most the length of the result plus the length of the list.
            for (Slot slot; at < result.size() && reader.next(slot);) {
                while (at < result.size() && result[at] < slot)
                    ++at;
                if (at < result.size() && result[at] == slot)
                    kept.push_back(result[at++]);
            }
        }
        // The side list is intersected separately and merged in, since those slots are absent from
        // the built list.
        if (auto added = m_lists->added.find(key); added != m_lists->added.end())
            kept = united(kept, intersection(result, added->second));
        result = std::move(kept);
    }
    return result;
}

// candidates, when given, must be sorted for the intersection with the trigram result. The result
// follows the pool's order.
std::vector<Slot> EntriesSearchIndex::matches(const std::vector<Foundation::String>& words, const std::vector<Slot>* candidates) const
{
    std::array<std::uint64_t, 2> wantedBytes {};
    // Holds only when every word is a single byte; with no words at all it also holds, and
    // wantedBytes stays zero, so every used ASCII text matches.
    bool onlySingleBytes = true;
    for (const auto& word : words) {
        auto bytes = bytesOf(word.utf8());
        wantedBytes[0] |= bytes[0];
        wantedBytes[1] |= bytes[1];
        onlySingleBytes = onlySingleBytes && word.utf8().size() == 1;
    }
    auto checked = [&](Slot slot) {
        const auto& text = m_texts[slot];
        if (!text.isUsed || !holds(text.bytes, wantedBytes))
            return false;
        // A byte of ASCII text is found exactly when the text holds it.
        if (onlySingleBytes && text.isASCII())
            return true;
        return EntriesSearch::matches(haystack(text), text.isASCII(), words);
    };

    std::vector<Slot> pool;
    const std::vector<Slot>* from = candidates;
    // With lists, the pool is their narrowed slots, cut to the candidates when given. Without
    // lists it is the candidates as given, or else every slot, unused ones included; those fail
    // the isUsed check.
    if (auto holding = slotsHoldingTrigrams(words)) {
        pool = candidates ? intersection(*candidates, *holding) : std::move(*holding);
        from = &pool;
    } else if (!candidates) {
        pool.resize(m_texts.size());
        for (std::size_t slot = 0; slot < pool.size(); ++slot)
            pool[slot] = static_cast<Slot>(slot);
        from = &pool;
    }

    const auto& slots = *from;
    // Below 16,384 slots the check runs on this thread. Above it, runs of 4,096 are spread across
    // the cores, and each run's matches are joined in run order, so the result order stays the
    // same.
    if (slots.size() < sharedCheckThreshold) {
        std::vector<Slot> result;
        for (auto slot : slots)
            if (checked(slot))
                result.push_back(slot);
        return result;
    }
    // In runs shared among the cores, each kept in order.
    std::vector<std::vector<Slot>> found((slots.size() + run - 1) / run);
    concurrentPerform(found.size(), [&](std::size_t part) {
        auto end = std::min(slots.size(), (part + 1) * run);
        for (auto i = part * run; i < end; ++i)
            if (checked(slots[i]))
                found[part].push_back(slots[i]);
    });
    std::vector<Slot> result;
    for (const auto& part : found)
        result.insert(result.end(), part.begin(), part.end());
    return result;
}

// Builds each haystack on the spot from the items instead of reading the arena. It returns
// positions in items, either all of them or those listed in candidates, in the same order as they
// were given.
std::vector<std::uint32_t> EntriesSearchIndex::scan(const std::vector<std::shared_ptr<const EntryIndex>>& items,
                                                    Settings::Items::SearchableFields fields, const std::vector<Foundation::String>& words,
                                                    const std::vector<std::uint32_t>* candidates)
{
    std::array<std::uint64_t, 2> wantedBytes {};
    for (const auto& word : words) {
        auto bytes = bytesOf(word.utf8());
        wantedBytes[0] |= bytes[0];
        wantedBytes[1] |= bytes[1];
    }
    const auto count = candidates ? candidates->size() : items.size();
    std::vector<std::vector<std::uint32_t>> found((count + run - 1) / run);
    concurrentPerform(found.size(), [&](std::size_t part) {
        std::string haystack;
        for (auto i = part * run; i < std::min(count, (part + 1) * run); ++i) {
            auto position = candidates ? (*candidates)[i] : static_cast<std::uint32_t>(i);
            haystack.clear();
            EntriesSearch::appendHaystack(haystack, *items[position], fields);
            auto bytes = bytesOf(haystack);
            // Bit 0 of the mask is set by any byte of 0x80 or above (and by NUL), so a clear bit
            // means the haystack is plain ASCII.
            bool isASCII = !(bytes[0] & 1);
            if (holds(bytes, wantedBytes) && EntriesSearch::matches(haystack, isASCII, words))
                found[part].push_back(position);
        }
    });
    std::vector<std::uint32_t> result;
    for (const auto& part : found)
        result.insert(result.end(), part.begin(), part.end());
    return result;
}

// Counts capacities rather than sizes, so room that is reserved but unused is included. Each
// side-map entry adds only its key, its vector object and that vector's buffer.
std::size_t EntriesSearchIndex::memoryUsed() const
{
    std::size_t bytes = m_texts.capacity() * sizeof(Text) + m_arena.capacity() + m_free.capacity() * sizeof(Slot);
    if (m_lists) {
        for (const auto& shard : m_lists->shards)
            bytes += (shard.keys.capacity() + shard.listOf.capacity() + shard.starts.capacity() + shard.counts.capacity()) * sizeof(std::uint32_t)
                + shard.bytes.capacity();
        for (const auto& [key, slots] : m_lists->added)
            bytes += sizeof(key) + sizeof(slots) + slots.capacity() * sizeof(Slot);
    }
    return bytes;
}

} // namespace Shared
