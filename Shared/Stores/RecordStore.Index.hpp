#pragma once

#include "Shared/Model/EntryIndex.hpp"
#include "Shared/Model/Site.hpp"
#include "Shared/Stores/RecordStore.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Shared {

// The vault's item summaries in memory, opened once per unlock. It answers the list without touching
// the store: filters, sorts with a collation key made once per item, searches over one lower-cased text
// per item (made for the searchable-fields preference in force), and AutoFill's domain matching over the
// sites each item names. The search texts and sites are made for every item at the first search or
// domain match, not before the first list. Not thread-safe: the record store guards it.
class RecordStore::Index {
public:
    explicit Index(Settings::Items::SearchableFields searchableFields);

    // A summary packed for sealing, and back; `unpacked` throws DecodingError for anything else.
    static Foundation::Data packed(const EntryIndex& index);
    static EntryIndex unpacked(const Foundation::Data& data);

    // A summary made ready for the index: its sort key, and later its search text and sites. Made on any
    // thread.
    // The summary with its sort key, shared with whoever reads the index and never changed: a changed
    // item gets a new one.
    struct Summary {
        EntryIndex index;
        std::string sortKey;
        // The first bytes of the identifier, big-endian, so that a sort compares a number it holds
        // rather than a text elsewhere in memory.
        std::uint64_t idPrefix = 0;
    };
    // Made for every item at the first search or domain match; until then a vault's items carry none.
    struct SearchData {
        std::string text;
        bool isASCII = true;
        std::vector<Site> sites;
    };
    // Kept by value, with its identifier's hash, which the positions probe with.
    struct Item {
        std::shared_ptr<const Summary> summary;
        std::size_t idHash = 0;
        mutable std::unique_ptr<SearchData> search;
        const EntryIndex& index() const { return summary->index; }
    };

    std::size_t size() const { return m_items.size(); }
    // Tells this index's items, as they are now, from any other index's and from its own before or after
    // a change: a number no other state of any index had.
    std::uint64_t version() const { return m_version; }
    const EntryIndex* find(const Foundation::String& id) const;
    // `find` for each of `count` identifiers from `ids`, in order, handing `found` each one's summary
    // (nullptr when there is none). A block at a time, the memory each step reads asked for ahead, so
    // that the waits of a large selection's lookups overlap.
    template <class Found>
    void findEach(const Foundation::String* ids, std::size_t count, Found&& found) const;
    Item prepare(EntryIndex index) const;
    void reserve(std::size_t count);
    // Replaces an item of the same identifier.
    void insert(Item item);
    void insert(EntryIndex index) { insert(prepare(std::move(index))); }
    // `insert` of each item in order, an unlock's whole vault at once: into an empty index, the items
    // are taken as they are, their flags counted on every core and their slots found a block at a
    // time; the same as one insertion after another, a repeated identifier included.
    void insertAll(std::vector<Item> items);
    void remove(const Foundation::String& id);
    void setSearchableFields(Settings::Items::SearchableFields searchableFields);

    // The items a list shows, in two steps so that only the first holds the store's lock: `select` finds
    // them (`safeForInspectionOnly` leaves out the others before any other test), `sorted` orders them.
    std::vector<std::shared_ptr<const Summary>> select(const Entry::Filter& filter, const std::optional<Foundation::String>& searchText,
                                                       const std::optional<Foundation::String>& associatedDomain, bool safeForInspectionOnly) const;
    static std::vector<std::shared_ptr<const EntryIndex>> sorted(std::vector<std::shared_ptr<const Summary>> summaries,
                                                                 Settings::Items::SortMethod sortMethod);
    // Summaries in the order a sort gave them. A summary never changes, so one that is in the next sort
    // too sorts where it sorted before: a sync that changed a few items sorts those few and merges them
    // in, rather than sorting the whole vault again.
    struct Order {
        Settings::Items::SortMethod sortMethod {};
        std::vector<std::shared_ptr<const Summary>> summaries;
        // How many of them this sort had to order itself: all, or only those the previous order lacked.
        std::size_t sortedAfresh = 0;
        // For a list of a filter alone: which index it was selected from, where that index stood among
        // its changes then, and how; so that the next list of the same items follows the few items
        // changed since rather than selecting and sorting the whole vault again.
        struct Selection {
            std::uint64_t index = 0;
            std::uint64_t changes = 0;
            Entry::Filter filter = Entry::Filter::allItems();
            bool safeForInspectionOnly = false;
        };
        std::optional<Selection> selection;
        // How many items were tested against the filter to make it.
        std::size_t examined = 0;
    };
    // Where the index stands now, for an order of these items selected now.
    Order::Selection selection(const Entry::Filter& filter, bool safeForInspectionOnly) const;
    // The items changed since `previous` was selected, as it holds them (`before`, gone from the list) and
    // as they are now when they pass its filter (`now`, added): nothing when the list cannot follow them
    // (another index, filter or mode, or too many changes since).
    struct ChangesSince {
        std::vector<std::shared_ptr<const Summary>> before;
        std::vector<std::shared_ptr<const Summary>> now;
        Order::Selection selection;
        // Nothing changed since: the list is the one before.
        bool none = false;
    };
    std::optional<ChangesSince> changesSince(const Order& previous, const Entry::Filter& filter, bool safeForInspectionOnly) const;
    // `previous` with those changes: the order a selection and sort of the whole index would give, at the
    // cost of the changes and a copy of the list. Outside the store's lock.
    static Order followed(const Order& previous, ChangesSince changes);
    static Order ordered(std::vector<std::shared_ptr<const Summary>> summaries, Settings::Items::SortMethod sortMethod,
                         const Order* previous = nullptr);
    // Whether `lhs` comes before `rhs` in the sort's order.
    static bool precedes(const Summary& lhs, const Summary& rhs, Settings::Items::SortMethod sortMethod);
    // The entries of an order, sharing their summaries' counts.
    static std::vector<std::shared_ptr<const EntryIndex>> entries(const Order& order);
    // The last order of a long list made from this index, for the next sort to start from. It keeps
    // its summaries, those of items gone since included, until the next one, the index's end, or a
    // short list made once most of its items changed.
    const std::shared_ptr<const Order>& lastOrder() const { return m_lastOrder; }
    // Answers the order it replaces, for the caller to let go of outside the store's lock.
    std::shared_ptr<const Order> rememberOrder(std::shared_ptr<const Order> order) const;
    std::int64_t count(const Entry::Filter& filter, bool safeForInspectionOnly) const;
    bool hasEntries(const Entry::Filter& filter, bool safeForInspectionOnly) const;
    bool hasEntries(const Foundation::String& associatedDomain, bool safeForInspectionOnly) const;
    std::vector<Foundation::String> tagsInUse(bool safeForInspectionOnly) const;
    std::vector<Foundation::String> ids() const;

private:
    static constexpr std::size_t findBlock = 16;
    // Finds up to `findBlock` identifiers into `summaries`.
    void findBlockOf(const Foundation::String* ids, std::size_t count, const EntryIndex** summaries) const;
    // Makes the search texts and sites of every item unless they are made.
    void prepareSearchData() const;
    void prepareSearchData(const Item& item) const;
    bool matchesWords(const Item& item, const std::vector<std::string>& words) const;
    // Whether the item names the site (Site::matches).
    bool matchesDomain(const Item& item, const Site& site) const;

    static std::size_t hashOf(std::string_view id);
    // The slot that holds the item of this identifier, or the empty slot where it would go.
    std::size_t slotOf(std::string_view id, std::size_t hash) const;
    // Makes room for this many items at under half the slots taken.
    void reserveSlots(std::size_t count);
    void removeSlot(std::size_t slot);

    void changed();
    static std::size_t flagsOf(const EntryIndex& index);
    // Nothing for a filter that looks at more than an item's flags.
    std::optional<std::int64_t> countByFlags(const Entry::Filter& filter, bool safeForInspectionOnly) const;

    Settings::Items::SearchableFields m_searchableFields;
    std::uint64_t m_version = 0;
    std::vector<Item> m_items;
    // How many items hold each combination of the trashed, archived, favorite and safe-for-inspection
    // flags (bits 0 to 3), so that the filters of flags alone count without a scan.
    std::array<std::size_t, 16> m_flagCounts {};
    // Each item's position plus one, by identifier: open addressing over the items' own hashes (no
    // node per item, and nothing that views an identifier that a replaced item takes along). Zero is
    // an empty slot.
    std::vector<std::uint32_t> m_slots;
    mutable bool m_searchDataIsPrepared = false;
    mutable std::shared_ptr<const Order> m_lastOrder;
    // The items changed lately, in order, each with its summary before the change (none for a new one):
    // an order selected `m_changeCount - m_changes.size()` changes ago or since follows them. Kept to a
    // share of the vault; past it, a list is selected afresh.
    struct Change {
        Foundation::String id;
        std::shared_ptr<const Summary> before;
    };
    void noteChange(const Foundation::String& id, std::shared_ptr<const Summary> before);
    std::vector<Change> m_changes;
    std::uint64_t m_changeCount = 0;
    // This index's own number, which no other index shares.
    std::uint64_t m_identity = 0;
    // Items replaced or removed since the last order was remembered.
    mutable std::size_t m_replacedSinceOrder = 0;
};

struct RecordStore::ListOrder {
    std::shared_ptr<const Index::Order> order;
    std::size_t items = 0;
    // How many items were tested against the filter to make it.
    std::size_t examined = 0;
};

template <class Found>
void RecordStore::Index::findEach(const Foundation::String* ids, std::size_t count, Found&& found) const
{
    const EntryIndex* summaries[findBlock];
    for (std::size_t from = 0; from < count; from += findBlock) {
        const auto block = std::min(findBlock, count - from);
        findBlockOf(ids + from, block, summaries);
        for (std::size_t i = 0; i < block; ++i)
            found(summaries[i]);
    }
}

} // namespace Shared
