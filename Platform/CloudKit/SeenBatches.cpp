/*
 * Records which change batch files have been seen, keeping each device's sequence numbers as
 * sorted inclusive ranges and any file name that does not parse as a batch in a separate set of
 * names. Inserting a batch extends, joins or adds a range, and lookups parse the name and then
 * binary-search the device's ranges. `Device` holds a pointer into this object's map so many
 * queries skip the device lookup, which means a `Device` must not outlive the `SeenBatches` it
 * came from. Merging another set interleaves the ranges and coalesces any that overlap or touch.
 * Encoding writes ranges and names as JSON, and decoding rejects anything that breaks the range
 * invariants.
 */
#include "Platform/CloudKit/SeenBatches.hpp"

#include "Platform/CloudKit/ChangeBatch.hpp"
#include "Platform/Foundation/JSONStreamWriter.hpp"
#include "Platform/Foundation/JSONView.hpp"

#include <algorithm>
#include <iterator>

namespace CloudKit {

bool SeenBatches::contains(std::string_view fileName) const
{
    // A name that does not parse as a batch is looked up only among the names kept whole; one that
    // parses is looked up by device and sequence.
    auto name = ChangeBatch::parseFileName(fileName);
    if (!name)
        return m_others.contains(fileName);
    return contains(name->device, name->sequence);
}

bool SeenBatches::contains(std::string_view device, std::int64_t sequence) const
{
    return this->device(device).contains(sequence);
}

SeenBatches::Device SeenBatches::device(std::string_view device) const
{
    // An unknown device yields a Device with no ranges, whose queries answer false or nothing
    // rather than failing.
    Device seen;
    if (auto found = m_ranges.find(device); found != m_ranges.end())
        seen.m_ranges = &found->second;
    return seen;
}

bool SeenBatches::Device::contains(std::int64_t sequence) const
{
    if (!m_ranges)
        return false;
    // upper_bound finds the first range starting after `sequence`, so the range just before it is
    // the only one that can hold it. With [1,3],[7,9] and 8, `after` is the end and [7,9] reaches
    // 9 ≥ 8, so 8 is seen; with 5, the previous range [1,3] ends below 5.
    auto after = std::upper_bound(m_ranges->begin(), m_ranges->end(), sequence,
                                  [](std::int64_t value, const auto& range) { return value < range.first; });
    return after != m_ranges->begin() && std::prev(after)->second >= sequence;
}

std::optional<std::int64_t> SeenBatches::Device::lastOfRange(std::int64_t sequence) const
{
    if (!m_ranges)
        return std::nullopt;
    auto after = std::upper_bound(m_ranges->begin(), m_ranges->end(), sequence,
                                  [](std::int64_t value, const auto& range) { return value < range.first; });
    // Same search as `contains`, but returning the end of the holding range: 9 for sequence 8 with
    // [7,9].
    if (after == m_ranges->begin() || std::prev(after)->second < sequence)
        return std::nullopt;
    return std::prev(after)->second;
}

void SeenBatches::insert(const std::string& fileName)
{
    auto name = ChangeBatch::parseFileName(fileName);
    if (!name) {
        m_others.insert(fileName);
        return;
    }
    auto found = m_ranges.find(name->device);
    if (found == m_ranges.end())
        found = m_ranges.emplace(std::string(name->device), std::vector<std::pair<std::int64_t, std::int64_t>> {}).first;
    auto& ranges = found->second;
    std::int64_t sequence = name->sequence;
    auto after = std::upper_bound(ranges.begin(), ranges.end(), sequence,
                                  [](std::int64_t value, const auto& range) { return value < range.first; });
    // Already covered, so inserting a seen batch again changes nothing.
    if (after != ranges.begin() && std::prev(after)->second >= sequence)
        return;
    // Extending or joining neighbours keeps ranges non-adjacent. With [1,3],[5,6], inserting 4
    // gives [1,6]; inserting 7 gives [1,3],[5,7]; inserting 9 adds [9,9] before `after`.
    bool joinsBefore = after != ranges.begin() && std::prev(after)->second == sequence - 1;
    bool joinsAfter = after != ranges.end() && after->first == sequence + 1;
    if (joinsBefore && joinsAfter) {
        // The end is copied before `after` is erased; `after` is not used afterwards.
        std::prev(after)->second = after->second;
        ranges.erase(after);
    } else if (joinsBefore) {
        std::prev(after)->second = sequence;
    } else if (joinsAfter) {
        after->first = sequence;
    } else {
        ranges.insert(after, {sequence, sequence});
    }
}

void SeenBatches::insert(const SeenBatches& other)
{
    // Both sorted lists are merged by start (pairs compare first, then last) and swept once; a
    // device present only in `other` gets an entry here through operator[].
    for (const auto& [device, ranges] : other.m_ranges) {
        auto& mine = m_ranges[device];
        std::vector<std::pair<std::int64_t, std::int64_t>> merged;
        merged.reserve(mine.size() + ranges.size());
        std::merge(mine.begin(), mine.end(), ranges.begin(), ranges.end(), std::back_inserter(merged));
        mine.clear();
        for (const auto& range : merged) {
            // `+ 1` also joins ranges that touch. With [1,3] and [4,6],[9,9], the sweep gives
            // [1,6],[9,9].
            if (!mine.empty() && range.first <= mine.back().second + 1)
                mine.back().second = std::max(mine.back().second, range.second);
            else
                mine.push_back(range);
        }
    }
    // Names kept whole are a plain set union.
    m_others.insert(other.m_others.begin(), other.m_others.end());
}

bool SeenBatches::includes(const SeenBatches& other) const
{
    // Because ranges here are disjoint and never adjacent, each of `other`'s ranges must fit
    // inside a single range here. A device that `other` lists with no ranges needs no entry here,
    // since the missing-device check sits inside the range loop.
    for (const auto& [device, ranges] : other.m_ranges) {
        auto found = m_ranges.find(device);
        for (const auto& [first, last] : ranges) {
            if (found == m_ranges.end())
                return false;
            const auto& mine = found->second;
            auto after = std::upper_bound(mine.begin(), mine.end(), first,
                                          [](std::int64_t value, const auto& range) { return value < range.first; });
            if (after == mine.begin() || std::prev(after)->second < last)
                return false;
        }
    }
    // std::includes needs both sets sorted by the same order, which their shared comparator gives.
    return std::includes(m_others.begin(), m_others.end(), other.m_others.begin(), other.m_others.end());
}

void SeenBatches::encode(Foundation::JSONStreamWriter& writer) const
{
    // The form is {"devices": {device: [[first, last], ...]}, "others": [name, ...]}, with devices
    // in the map's name order.
    writer.beginObject().key("devices").beginObject();
    for (const auto& [device, ranges] : m_ranges) {
        writer.key(device).beginArray();
        for (const auto& [first, last] : ranges)
            writer.beginArray().integer(first).integer(last).endArray();
        writer.endArray();
    }
    writer.endObject().key("others").beginArray();
    for (const auto& name : m_others)
        writer.string(name);
    writer.endArray().endObject();
}

std::optional<SeenBatches> SeenBatches::decode(const Foundation::JSONView& json)
{
    auto devices = json.find("devices");
    auto others = json.find("others");
    if (!devices || !others || !devices->isObject() || !others->isArray())
        return std::nullopt;
    SeenBatches seen;
    for (auto [device, ranges] : devices->members()) {
        if (!ranges.isArray())
            return std::nullopt;
        // `previous` holds the last range's end. The first range must start above 0, and each
        // later one at least two past `previous`, so the list stays sorted and non-adjacent. After
        // [1,3], [4,5] is rejected but [5,5] is accepted.
        std::int64_t previous = 0;
        // A device whose array is empty still gets an empty entry.
        auto& list = seen.m_ranges[std::string(device)];
        for (auto range : ranges.elements()) {
            if (!range.isArray() || range.size() != 2 || !range[0].isInteger() || !range[1].isInteger())
                return std::nullopt;
            auto first = range[0].int64();
            // int64() gives nothing when the integer does not fit, which the check below rejects.
            auto last = range[1].int64();
            // In order, apart, and no sequence a writer could not have taken.
            if (!first || !last || *first <= previous + (list.empty() ? 0 : 1) || *last < *first || *last > ChangeBatch::maximumCounter)
                return std::nullopt;
            list.emplace_back(*first, *last);
            previous = *last;
        }
    }
    for (auto name : others->elements()) {
        if (!name.isString())
            return std::nullopt;
        // Any string is taken as a whole name, and duplicates collapse in the set.
        seen.m_others.emplace(*name.string());
    }
    return seen;
}

} // namespace CloudKit
