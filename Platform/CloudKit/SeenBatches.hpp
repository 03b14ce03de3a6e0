#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Foundation {
class JSONStreamWriter;
class JSONView;
} // namespace Foundation

namespace CloudKit {

// The batch files a change token has seen. Each device writes its sequence numbers in order, so the
// set is kept as ranges per device and stays small however many batches there are; a file whose name
// is not a batch's (kept by tokens of earlier versions) is kept by name.
class SeenBatches {
public:
    bool contains(std::string_view fileName) const;
    // For a batch's or snapshot's name already parsed.
    bool contains(std::string_view device, std::int64_t sequence) const;
    // What was seen of one device, for asking about many of its sequences without looking it up each time.
    class Device {
    public:
        bool contains(std::int64_t sequence) const;
        // The last sequence of the run seen that holds `sequence`; nothing when it was not seen.
        std::optional<std::int64_t> lastOfRange(std::int64_t sequence) const;

    private:
        friend class SeenBatches;
        const std::vector<std::pair<std::int64_t, std::int64_t>>* m_ranges = nullptr;
    };
    Device device(std::string_view device) const;
    void insert(const std::string& fileName);
    void insert(const SeenBatches& other);
    // Whether every batch `other` holds is held here too.
    bool includes(const SeenBatches& other) const;
    bool isEmpty() const { return m_ranges.empty() && m_others.empty(); }

    void encode(Foundation::JSONStreamWriter& writer) const;
    static std::optional<SeenBatches> decode(const Foundation::JSONView& json);

private:
    // Sorted, disjoint and not adjacent: [first, last] inclusive.
    std::map<std::string, std::vector<std::pair<std::int64_t, std::int64_t>>, std::less<>> m_ranges;
    std::set<std::string, std::less<>> m_others;
};

} // namespace CloudKit
