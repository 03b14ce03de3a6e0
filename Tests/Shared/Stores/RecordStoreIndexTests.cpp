#include "Shared/Model/EntryIndex.hpp"
#include "Shared/Stores/RecordStore.Index.hpp"

#include "Platform/Foundation/DecodingError.hpp"

#include "Tests/Support/HeapInUse.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>

using namespace Shared;
using Filter = Entry::Filter;
using SortMethod = Settings::Items::SortMethod;

TEST(RecordStoreIndex, ASummaryUnpacksAsPackedAndOneOfTheFormatWithoutTheAttachmentMarkIsRefused)
{
    using Index = RecordStore::Index;
    EntryIndex index;
    index.entryID = "item";
    index.title = "Contract";
    index.websites = {"example.com"};
    index.isFavorite = true;
    index.hasAttachments = true;
    auto packed = Index::packed(index);
    EXPECT_EQ(Index::unpacked(packed), index);

    auto bytes = packed.byteVector();
    bytes[0] = 1; // summaries written before the mark: made again from their items
    EXPECT_THROW(Index::unpacked(Foundation::Data(bytes)), Foundation::DecodingError);
}

// An unlock opens every summary: a text copied on its way out of the unpacking was made twice, the
// first copy freed between the kept ones.
TEST(RecordStoreIndex, ASummaryUnpacksEachTextIntoTheOneBlockItKeeps)
{
    using Index = RecordStore::Index;
    EntryIndex index;
    index.entryID = "0A4F62C1-7D3B-4E8A-9C2F-5B1D8E6A7F30";
    index.title = "A title longer than a short text";
    index.subtitle = "someone.with.a.long.name@example.com";
    index.username = "someone.with.a.long.name@example.com";
    index.websites = {"https://accounts.example.com/login", "https://www.example.org/sign-in"};
    index.tags = {"a tag that is long enough"};
    index.notes = "Notes of more than a line of text, as many items have.";
    auto packed = Index::packed(index);
    std::optional<EntryIndex> unpacked;
    auto allocations = TestSupport::allocationsMadeBy([&] { unpacked = Index::unpacked(packed); });
    if (!allocations)
        GTEST_SKIP() << "only the address sanitizer counts allocations";
    EXPECT_EQ(*unpacked, index);
    // Eight texts and the two lists that hold three of them.
    EXPECT_EQ(*allocations, 10u);
}

// The category is read from its bytes where they lie: an unknown text is the other category, bytes that
// are not text make the summary damaged (it is then made again from its item).
TEST(RecordStoreIndex, ASummarysCategoryOfUnknownTextIsOtherAndOneThatIsNoTextIsRefused)
{
    using Index = RecordStore::Index;
    EntryIndex index;
    index.entryID = "item";
    index.title = "Server room";
    index.category = EntryCategory::server;
    EXPECT_EQ(Index::unpacked(Index::packed(index)).category, EntryCategory::server);
    auto bytes = Index::packed(index).byteVector();
    auto at = std::search(bytes.begin(), bytes.end(), std::begin("server"), std::end("server") - 1) - bytes.begin();
    ASSERT_LT(static_cast<std::size_t>(at), bytes.size());
    // Of the same length in bytes, so that only the category's text differs.
    for (std::string text : {"s\u00E9rve", "Server", "secure"}) {
        ASSERT_EQ(text.size(), 6u);
        auto altered = bytes;
        std::copy(text.begin(), text.end(), altered.begin() + at);
        auto read = Index::unpacked(Foundation::Data(altered));
        EXPECT_EQ(read.category, EntryCategory::other) << text;
        EXPECT_EQ(read.title, "Server room");
    }
    for (const char* broken : {"\xFF" "erver", "serve\xC3", "\xC0\x80" "rver"}) {
        auto altered = bytes;
        std::copy(broken, broken + 6, altered.begin() + at);
        EXPECT_THROW(Index::unpacked(Foundation::Data(altered)), Foundation::DecodingError) << broken;
    }
}

// Items are found by identifier however short, replaced and removed; those added or replaced after the
// first search (which makes every item's search text and hosts) are searched and matched too.
TEST(RecordStoreIndex, ReplacesRemovesAndSearchesItemsAddedAfterTheFirstSearch)
{
    RecordStore::Index index(Settings::Items::SearchableFields::titleSubtitleUsernameWebsitesTags);
    auto summary = [](const char* id, const char* title, std::vector<Foundation::String> websites = {}) {
        EntryIndex made;
        made.entryID = id;
        made.title = title;
        made.websites = std::move(websites);
        return made;
    };
    auto found = [&](const char* text) {
        std::vector<Foundation::String> ids;
        auto selected = index.select(Filter::allItems(), Foundation::String(text), std::nullopt, false);
        for (const auto& item : RecordStore::Index::sorted(std::move(selected), SortMethod::alphabetical))
            ids.push_back(item->entryID);
        return ids;
    };
    for (const auto* id : {"a", "b", "c"})
        index.insert(summary(id, (std::string("Alpha ") + id).c_str()));
    EXPECT_EQ(found("alpha"), (std::vector<Foundation::String> {"a", "b", "c"}));

    index.insert(summary("d", "Alpine", {"https://www.Example.com/login"}));
    index.insert(summary("a", "Zulu"));
    EXPECT_EQ(found("alp"), (std::vector<Foundation::String> {"b", "c", "d"}));
    EXPECT_EQ(found("example"), (std::vector<Foundation::String> {"d"}));
    EXPECT_TRUE(index.hasEntries("login.example.com", false));
    EXPECT_EQ(index.find("a")->title, "Zulu");

    index.remove("b");
    index.remove("nonesuch");
    EXPECT_EQ(index.size(), 3u);
    EXPECT_EQ(index.find("b"), nullptr);
    EXPECT_EQ(index.find("d")->title, "Alpine") << "the last item took the removed one's place";
    EXPECT_EQ(found("alp"), (std::vector<Foundation::String> {"c", "d"}));
}

// The items a request for a site is offered, before and after the first search made every item's sites,
// and whether any is: a bare name or a public suffix is a site of its own, a public suffix under an
// item's domain belongs to others, and an app is no web site.
TEST(RecordStoreIndex, AnItemIsOfferedOnlyToTheSiteItNames)
{
    RecordStore::Index index(Settings::Items::SearchableFields::titleTags);
    const std::pair<const char*, const char*> items[] = {
        {"Mail", "https://mail.google.com"}, {"Router", "http://192.168.1.1/"}, {"Example", "example.com"},
        {"Cloud", "amazonaws.com"},          {"App", "com.example.app"},         {"Top", "com"},
    };
    auto offered = [&](const char* request) {
        std::vector<std::string> titles;
        for (const auto& item : RecordStore::Index::sorted(index.select(Filter::allItems(), std::nullopt, Foundation::String(request), false),
                                                           SortMethod::alphabetical))
            titles.push_back(item->title.utf8());
        EXPECT_EQ(index.hasEntries(Foundation::String(request), false), !titles.empty()) << request;
        return titles;
    };
    using Titles = std::vector<std::string>;
    for (const auto& [title, website] : items) {
        EntryIndex made;
        made.entryID = title;
        made.title = title;
        made.websites = {website};
        index.insert(made);
    }
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(offered("http://mail/"), Titles {});
        EXPECT_EQ(offered("mail"), Titles {});
        EXPECT_EQ(offered("http://1/"), Titles {});
        EXPECT_EQ(offered("com"), Titles {"Top"});
        EXPECT_EQ(offered("https://www.com/login"), Titles {});
        EXPECT_EQ(offered("https://evil.s3.amazonaws.com"), Titles {});
        EXPECT_EQ(offered("https://example.app"), Titles {});
        EXPECT_EQ(offered("example.app"), Titles {});
        // Each still reaches its own.
        EXPECT_EQ(offered("https://accounts.google.com/"), Titles {"Mail"});
        EXPECT_EQ(offered("http://192.168.1.1:8080/"), Titles {"Router"});
        EXPECT_EQ(offered("https://www.example.com/login"), Titles {"Example"});
        EXPECT_EQ(offered("https://console.amazonaws.com"), Titles {"Cloud"});
        EXPECT_EQ(offered("com.example.app"), Titles {"App"});
        // Items added once every item's sites are made are matched by the same rule.
        EntryIndex later;
        later.entryID = "Later";
        later.title = "Later";
        later.websites = {"s3.amazonaws.com"};
        index.insert(later);
        EXPECT_EQ(offered("evil.s3.amazonaws.com"), Titles {});
        EXPECT_EQ(offered("s3.amazonaws.com"), Titles {"Later"});
        index.remove("Later");
    }
}

// Thousands of items through growth, removals in scattered order (each moving the last item into the gap)
// and replacements: every identifier the index still holds is found with its own summary, and no other.
TEST(RecordStoreIndex, EveryItemStaysFoundThroughGrowthRemovalsAndReplacements)
{
    RecordStore::Index index(Settings::Items::SearchableFields::titleTags);
    std::map<std::string, std::string> expected;
    auto add = [&](const std::string& id, const std::string& title) {
        EntryIndex made;
        made.entryID = Foundation::String(id);
        made.title = Foundation::String(title);
        index.insert(std::move(made));
        expected[id] = title;
    };
    for (int i = 0; i < 3000; ++i)
        add("item-" + std::to_string(i), "first " + std::to_string(i));
    for (int i = 0; i < 3000; i += 1 + i % 3) {
        auto id = "item-" + std::to_string((i * 7919) % 3000);
        index.remove(Foundation::String(id));
        expected.erase(id);
    }
    for (int i = 0; i < 3000; i += 5)
        add("item-" + std::to_string(i), "second " + std::to_string(i));
    for (int i = 3000; i < 4000; ++i)
        add("item-" + std::to_string(i), "third " + std::to_string(i));

    EXPECT_EQ(index.size(), expected.size());
    std::vector<Foundation::String> ids;
    for (int i = 0; i < 4000; ++i) {
        auto id = "item-" + std::to_string(i);
        ids.emplace_back(id);
        const auto* found = index.find(Foundation::String(id));
        auto wanted = expected.find(id);
        if (wanted == expected.end()) {
            EXPECT_EQ(found, nullptr) << id;
        } else {
            ASSERT_NE(found, nullptr) << id;
            EXPECT_EQ(found->title.utf8(), wanted->second) << id;
        }
    }
    // Looked up a block at a time, a last block cut short included: the same answers in the same order.
    std::size_t at = 0;
    index.findEach(ids.data(), ids.size() - 3, [&](const EntryIndex* found) {
        EXPECT_EQ(found, index.find(ids[at])) << ids[at].utf8();
        ++at;
    });
    EXPECT_EQ(at, ids.size() - 3);
}

// Whether any item passes stops at the first that does: it must still leave out what the count leaves out.
TEST(RecordStoreIndex, WhetherAnyItemPassesAFilterAgreesWithTheCount)
{
    RecordStore::Index index(Settings::Items::SearchableFields::titleTags);
    auto add = [&](const char* id, bool favorite, bool trashed, bool safe) {
        EntryIndex made;
        made.entryID = id;
        made.title = id;
        made.isFavorite = favorite;
        made.isTrashed = trashed;
        made.isSafeForInspection = safe;
        index.insert(std::move(made));
    };
    add("plain", false, false, true);
    add("favorite", true, false, false);
    add("trashed", false, true, true);
    for (const auto& filter : {Filter::allItems(), Filter::favorites(), Filter::trash(), Filter::archived(), Filter::tag("none")}) {
        for (bool safeOnly : {false, true})
            EXPECT_EQ(index.hasEntries(filter, safeOnly), index.count(filter, safeOnly) > 0) << safeOnly;
    }
    EXPECT_TRUE(index.hasEntries(Filter::favorites(), false));
    EXPECT_FALSE(index.hasEntries(Filter::favorites(), true));
    EXPECT_TRUE(index.hasEntries(Filter::trash(), true));
}

// The filters of flags alone are counted as items come, change and go: the counts must stay those of
// the items held, whatever replaced or removed them, and the other filters still look at every item.
TEST(RecordStoreIndex, CountsByFilterFollowEveryReplacementAndRemoval)
{
    RecordStore::Index index(Settings::Items::SearchableFields::titleTags);
    std::map<std::string, EntryIndex> held;
    std::mt19937 random(7);
    for (int step = 0; step < 4000; ++step) {
        auto id = "item-" + std::to_string(random() % 400);
        if (random() % 4 == 0) {
            index.remove(Foundation::String(id));
            held.erase(id);
            continue;
        }
        EntryIndex made;
        made.entryID = Foundation::String(id);
        made.title = made.entryID;
        made.category = random() % 2 ? EntryCategory::login : EntryCategory::secureNote;
        made.isFavorite = random() % 3 == 0;
        made.isArchived = random() % 5 == 0;
        made.isTrashed = random() % 4 == 0;
        made.isSafeForInspection = random() % 2 == 0;
        held[id] = made;
        index.insert(std::move(made));
    }
    ASSERT_EQ(index.size(), held.size());
    for (const auto& filter : {Filter::allItems(), Filter::favorites(), Filter::safeForInspection(), Filter::archived(), Filter::trash(),
                               Filter::category(EntryCategory::secureNote)}) {
        for (bool safeOnly : {false, true}) {
            auto expected = std::count_if(held.begin(), held.end(), [&](const auto& item) {
                return (!safeOnly || item.second.isSafeForInspection) && filter.matches(item.second);
            });
            EXPECT_EQ(index.count(filter, safeOnly), expected) << filter.titleText().utf8() << " " << safeOnly;
            EXPECT_EQ(index.hasEntries(filter, safeOnly), expected > 0) << filter.titleText().utf8() << " " << safeOnly;
        }
    }

    // Emptied, nothing passes any filter.
    for (const auto& [id, item] : held)
        index.remove(item.entryID);
    for (const auto& filter : {Filter::allItems(), Filter::favorites(), Filter::trash()})
        EXPECT_FALSE(index.hasEntries(filter, false));
}

// A long list is sorted in buckets by its keys' first byte, each on a core of its own: titles beginning
// with every kind of letter (and none) must still come in the order of their whole keys, ties in
// identifier order, whichever bucket they fell into.
TEST(RecordStoreIndex, ALongListSortsAsTheWholeKeysOrderWhateverLetterItsTitlesBeginWith)
{
    RecordStore::Index index(Settings::Items::SearchableFields::titleTags);
    const std::vector<std::string> starts {"", "a", "A", "\u00C4", "b", "Bank ", "bank ", "z", "0", "9", "\u00DF", "\u0416", "\u6771", "\u03A9", " ", "-", "\u00E9"};
    std::mt19937 random(6200);
    using Summary = std::shared_ptr<const RecordStore::Index::Summary>;
    std::vector<Summary> summaries;
    for (int i = 0; i < 20000; ++i) {
        EntryIndex made;
        made.entryID = Foundation::String("id-" + std::to_string(random() % 100000) + "-" + std::to_string(i));
        // Many alike past their first letter, some wholly equal.
        made.title = Foundation::String(starts[random() % starts.size()] + (random() % 4 ? std::to_string(random() % 50) : std::string()));
        summaries.push_back(index.prepare(std::move(made)).summary);
    }
    auto byTitle = [](const Summary& a, const Summary& b) {
        if (int order = a->sortKey.compare(b->sortKey); order != 0)
            return order < 0;
        return a->index.entryID.utf8() < b->index.entryID.utf8();
    };
    auto expected = summaries;
    std::sort(expected.begin(), expected.end(), byTitle);
    for (auto method : {SortMethod::alphabetical, SortMethod::alphabeticalDesc}) {
        auto sorted = RecordStore::Index::sorted(summaries, method);
        ASSERT_EQ(sorted.size(), expected.size());
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            const auto& want = method == SortMethod::alphabetical ? expected[i] : expected[expected.size() - 1 - i];
            ASSERT_EQ(sorted[i].get(), &want->index) << static_cast<int>(method) << " place " << i;
        }
    }
}

// An unlock takes the whole vault in at once: the index must be the one that inserting each item after
// the other makes (a repeated identifier replacing the earlier item, wherever it comes), and a list of
// it, selected and shared on every core past a few thousand items, must hold what and in the order one
// made item by item does.
TEST(RecordStoreIndex, AVaultTakenInAtOnceIsTheIndexOfOneInsertionAfterAnother)
{
    using Index = RecordStore::Index;
    const auto fields = Settings::Items::SearchableFields::titleTags;
    std::mt19937 random(62);
    auto made = [&](int i) {
        EntryIndex item;
        item.entryID = Foundation::String("item-" + std::to_string(i));
        item.title = Foundation::String("Title " + std::to_string(random() % 1000));
        item.category = random() % 3 ? EntryCategory::login : EntryCategory::secureNote;
        item.isFavorite = random() % 3 == 0;
        item.isArchived = random() % 5 == 0;
        item.isTrashed = random() % 4 == 0;
        item.isSafeForInspection = random() % 2 == 0;
        return item;
    };
    auto idsOf = [](const auto& summaries) {
        std::vector<std::string> ids;
        for (const auto& summary : summaries)
            ids.push_back(summary->index.entryID.utf8());
        return ids;
    };
    // None repeated; the first, one in the middle and the last repeated; taken into an index holding items.
    for (int variant = 0; variant < 3; ++variant) {
        std::vector<EntryIndex> items;
        for (int i = 0; i < 20000; ++i)
            items.push_back(made(i));
        if (variant == 1)
            for (int i : {0, 0, 9000, 19999})
                items.push_back(made(i));
        Index one(fields);
        Index all(fields);
        std::vector<Index::Item> prepared;
        std::vector<EntryIndex> earlierItems;
        if (variant == 2) {
            for (int i = 20000; i < 20010; ++i) {
                auto earlier = made(i);
                one.insert(earlier);
                all.insert(earlier);
                earlierItems.push_back(earlier);
            }
        }
        // Each identifier's last item, which the index holds.
        std::map<std::string, EntryIndex> last;
        for (const auto& item : earlierItems)
            last[item.entryID.utf8()] = item;
        for (const auto& item : items) {
            one.insert(item);
            prepared.push_back(all.prepare(item));
            last[item.entryID.utf8()] = item;
        }
        all.insertAll(std::move(prepared));
        ASSERT_EQ(all.size(), one.size()) << variant;
        for (const auto& item : items) {
            ASSERT_NE(all.find(item.entryID), nullptr) << item.entryID.utf8();
            EXPECT_EQ(*all.find(item.entryID), *one.find(item.entryID)) << item.entryID.utf8();
        }
        EXPECT_EQ(all.find(Foundation::String("item-20000")) != nullptr, variant == 2);
        for (const auto& filter : {Filter::allItems(), Filter::favorites(), Filter::safeForInspection(), Filter::archived(), Filter::trash(),
                                   Filter::category(EntryCategory::secureNote)}) {
            for (bool safeOnly : {false, true}) {
                EXPECT_EQ(all.count(filter, safeOnly), one.count(filter, safeOnly)) << variant << filter.titleText().utf8();
                auto selected = all.select(filter, std::nullopt, std::nullopt, safeOnly);
                auto expected = one.select(filter, std::nullopt, std::nullopt, safeOnly);
                EXPECT_EQ(idsOf(selected), idsOf(expected)) << variant << filter.titleText().utf8();
                auto held = std::count_if(last.begin(), last.end(), [&](const auto& item) {
                    return (!safeOnly || item.second.isSafeForInspection) && filter.matches(item.second);
                });
                EXPECT_EQ(static_cast<std::ptrdiff_t>(selected.size()), held) << variant << filter.titleText().utf8();
                auto order = Index::ordered(std::move(selected), SortMethod::alphabetical);
                auto entries = Index::entries(order);
                ASSERT_EQ(entries.size(), order.summaries.size());
                for (std::size_t at = 0; at < entries.size(); ++at)
                    ASSERT_EQ(entries[at].get(), &order.summaries[at]->index) << at;
            }
        }
    }
}

// The sort compares the first bytes of its keys and only then the texts: every sort must still give the
// order of the whole keys, with ties (titles alike past their first letters, equal dates) in identifier
// order, reversed along with the titles for the descending title order. A long list sorts its ties on
// every core, a short one on one.
TEST(RecordStoreIndex, SortsAsTheWholeKeysOrderWhateverTheirFirstBytesShare)
{
    for (int count : {120, 6000}) {
        RecordStore::Index index(Settings::Items::SearchableFields::titleTags);
        std::vector<std::shared_ptr<const RecordStore::Index::Summary>> summaries;
        const char* titles[] = {"Bank", "Bank account at the corner 1", "Bank account at the corner 2", "bank", "Bänk", "", "a", "Bank account at the corner 10"};
        const double dates[] = {0, -0.0, -5, 3.5, 3.5, 1e9, -1e9};
        for (int i = 0; i < count; ++i) {
            EntryIndex made;
            // Identifiers alike in their first eight bytes, and some not.
            made.entryID = Foundation::String((i % 3 ? "ABCDEFGH-" : "X-") + std::to_string((i * 37) % count));
            made.title = titles[i % 8];
            made.createdAt = Foundation::Date(dates[i % 7]);
            made.modifiedAt = Foundation::Date(dates[(i / 7) % 7]);
            summaries.push_back(index.prepare(std::move(made)).summary);
        }
        using Summary = std::shared_ptr<const RecordStore::Index::Summary>;
        auto byID = [](const Summary& a, const Summary& b) { return a->index.entryID.utf8() < b->index.entryID.utf8(); };
        auto byTitle = [&](const Summary& a, const Summary& b) {
            if (int order = a->sortKey.compare(b->sortKey); order != 0)
                return order < 0;
            return byID(a, b);
        };
        auto byDate = [&](Foundation::Date EntryIndex::*date, bool descending) {
            return [=](const Summary& a, const Summary& b) {
                auto left = a->index.*date;
                auto right = b->index.*date;
                if (left != right)
                    return descending ? left > right : left < right;
                return byID(a, b);
            };
        };
        auto check = [&](SortMethod method, const std::function<bool(const Summary&, const Summary&)>& order) {
            auto expected = summaries;
            std::stable_sort(expected.begin(), expected.end(), order);
            auto sorted = RecordStore::Index::sorted(summaries, method);
            ASSERT_EQ(sorted.size(), expected.size());
            for (std::size_t i = 0; i < sorted.size(); ++i)
                ASSERT_EQ(sorted[i].get(), &expected[i]->index) << "method " << static_cast<int>(method) << ", place " << i;
        };
        check(SortMethod::alphabetical, byTitle);
        check(SortMethod::alphabeticalDesc, [&](const Summary& a, const Summary& b) { return byTitle(b, a); });
        check(SortMethod::modifiedAtDesc, byDate(&EntryIndex::modifiedAt, true));
        check(SortMethod::modifiedAt, byDate(&EntryIndex::modifiedAt, false));
        check(SortMethod::createdAtDesc, byDate(&EntryIndex::createdAt, true));
        check(SortMethod::createdAt, byDate(&EntryIndex::createdAt, false));
        check(SortMethod::unsorted, byDate(&EntryIndex::createdAt, false));
    }
}

// A sort that starts from the last order (a sync changed, added and removed a few items) sorts only the
// summaries the last order lacks and gives exactly the order of a sort of all of them; one that changed
// too much, or by another method, sorts afresh.
TEST(RecordStoreIndex, ASortFromTheLastOrderGivesTheOrderOfASortAfresh)
{
    using Index = RecordStore::Index;
    using Summary = std::shared_ptr<const Index::Summary>;
    Index index(Settings::Items::SearchableFields::titleTags);
    std::mt19937 random(20261211);
    const char* titles[] = {"Bank", "Bank account at the corner 1", "Bank account at the corner 2", "bank", "Bänk", "", "Mail"};
    const double dates[] = {0, -0.0, -5, 3.5, 1e9};
    std::size_t made = 0;
    auto make = [&](std::optional<Foundation::String> id = std::nullopt) {
        EntryIndex entry;
        entry.entryID = id ? *id : Foundation::String((made % 3 ? "ABCDEFGH-" : "X-") + std::to_string(made));
        ++made;
        entry.title = titles[random() % 7];
        entry.createdAt = Foundation::Date(dates[random() % 5]);
        entry.modifiedAt = Foundation::Date(dates[random() % 5]);
        return index.prepare(std::move(entry)).summary;
    };
    std::vector<Summary> summaries;
    for (int i = 0; i < 3000; ++i)
        summaries.push_back(make());
    auto same = [](const Index::Order& lhs, const Index::Order& rhs) {
        return std::ranges::equal(lhs.summaries, rhs.summaries, [](const Summary& a, const Summary& b) { return a.get() == b.get(); });
    };
    const SortMethod methods[] = {SortMethod::alphabetical, SortMethod::alphabeticalDesc, SortMethod::modifiedAtDesc, SortMethod::modifiedAt,
                                  SortMethod::createdAtDesc, SortMethod::createdAt, SortMethod::unsorted};
    for (int round = 0; round < 40; ++round) {
        const auto method = methods[round % 7];
        auto previous = Index::ordered(summaries, method);
        // A few changes most rounds; now and then most of the list.
        const std::size_t changes = round % 10 == 9 ? summaries.size() / 3 : random() % 40;
        std::size_t fresh = 0;
        for (std::size_t change = 0; change < changes; ++change) {
            auto at = random() % summaries.size();
            switch (random() % 3) {
            case 0: summaries.erase(summaries.begin() + static_cast<std::ptrdiff_t>(at)); break;
            case 1:
                summaries.insert(summaries.begin() + static_cast<std::ptrdiff_t>(at), make());
                ++fresh;
                break;
            default:
                summaries[at] = make(summaries[at]->index.entryID);
                ++fresh;
            }
        }
        // A summary added and then changed again counts once.
        std::set<const Index::Summary*> before;
        for (const auto& summary : previous.summaries)
            before.insert(summary.get());
        fresh = static_cast<std::size_t>(std::ranges::count_if(summaries, [&](const Summary& summary) { return !before.contains(summary.get()); }));
        auto afresh = Index::ordered(summaries, method);
        auto following = Index::ordered(summaries, method, &previous);
        ASSERT_TRUE(same(following, afresh)) << "round " << round << ", method " << static_cast<int>(method);
        EXPECT_EQ(following.sortedAfresh, changes < 100 ? fresh : summaries.size()) << "round " << round;
        auto byAnother = Index::ordered(summaries, methods[(round + 1) % 7], &previous);
        EXPECT_EQ(byAnother.sortedAfresh, summaries.size());
        EXPECT_TRUE(same(byAnother, Index::ordered(summaries, methods[(round + 1) % 7])));
    }
}

namespace {

// The list of a filter as the record store makes it: from the changes since the last list when the index
// follows them, else selected and sorted; remembered for the next.
std::shared_ptr<const RecordStore::Index::Order> listOf(RecordStore::Index& index, const Filter& filter, SortMethod method, bool safeOnly,
                                                        bool* followed = nullptr)
{
    using Index = RecordStore::Index;
    auto previous = index.lastOrder();
    std::optional<Index::Order> made;
    if (previous && previous->sortMethod == method) {
        if (auto changes = index.changesSince(*previous, filter, safeOnly))
            made = Index::followed(*previous, std::move(*changes));
    }
    if (followed)
        *followed = made.has_value();
    if (!made) {
        auto selection = index.selection(filter, safeOnly);
        made = Index::ordered(index.select(filter, std::nullopt, std::nullopt, safeOnly), method);
        made->selection = selection;
        made->examined = index.size();
    }
    auto order = std::make_shared<const Index::Order>(std::move(*made));
    index.rememberOrder(order);
    return order;
}

} // namespace

// After a few items were added, changed (in or out of the filter) or removed, the next list of the same
// filter follows those changes from the last one, looking at those items alone, and is exactly the list a
// selection and sort of the whole index gives; a list of another filter, mode or sort, from another index,
// or after too many changes is selected afresh.
TEST(RecordStoreIndex, AListThatFollowsTheChangesSinceTheLastIsTheListSelectedAndSortedAfresh)
{
    using Index = RecordStore::Index;
    using Summary = std::shared_ptr<const Index::Summary>;
    Index index(Settings::Items::SearchableFields::titleTags);
    std::mt19937 random(20261215);
    const char* titles[] = {"Bank", "Bank account at the corner 1", "Bank account at the corner 2", "bank", "Bänk", "", "Mail"};
    const double dates[] = {0, -5, 3.5, 1e9};
    int made = 0;
    std::vector<Foundation::String> ids;
    auto put = [&](const Foundation::String& id) {
        EntryIndex entry;
        entry.entryID = id;
        entry.title = titles[random() % 7];
        entry.createdAt = Foundation::Date(dates[random() % 4]);
        entry.modifiedAt = Foundation::Date(dates[random() % 4]);
        entry.isFavorite = random() % 2 == 0;
        entry.isArchived = random() % 4 == 0;
        entry.isTrashed = random() % 5 == 0;
        entry.isSafeForInspection = random() % 2 == 0;
        index.insert(std::move(entry));
    };
    auto add = [&] {
        ids.push_back(Foundation::String((made % 3 ? "ABCDEFGH-" : "X-") + std::to_string(made)));
        ++made;
        put(ids.back());
    };
    for (int i = 0; i < 6000; ++i)
        add();
    auto same = [](const Index::Order& lhs, const Index::Order& rhs) {
        return std::ranges::equal(lhs.summaries, rhs.summaries, [](const Summary& a, const Summary& b) { return a.get() == b.get(); });
    };
    const SortMethod methods[] = {SortMethod::alphabetical, SortMethod::alphabeticalDesc, SortMethod::modifiedAtDesc, SortMethod::modifiedAt,
                                  SortMethod::createdAtDesc, SortMethod::createdAt, SortMethod::unsorted};
    const Filter filters[] = {Filter::allItems(), Filter::favorites(), Filter::archived(), Filter::trash()};
    for (int round = 0; round < 60; ++round) {
        const auto method = methods[round % 7];
        const auto& filter = filters[round / 7 % 4];
        const bool safeOnly = round % 5 == 4;
        bool followed = true;
        // A short list is not kept for the next (it sorts afresh as fast).
        const bool kept = listOf(index, filter, method, safeOnly, &followed)->summaries.size() >= 1024;
        // A few changes most rounds, now and then none or more than the index follows.
        const std::size_t changes = round % 10 == 9 ? ids.size() / 4 : round % 10 == 3 ? 0 : random() % 12;
        std::set<std::string> changed;
        for (std::size_t change = 0; change < changes; ++change) {
            auto at = random() % ids.size();
            changed.insert(ids[at].utf8());
            switch (random() % 4) {
            case 0:
                index.remove(ids[at]);
                ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            case 1:
                add();
                changed.insert(ids.back().utf8());
                break;
            default: put(ids[at]);
            }
        }
        auto following = listOf(index, filter, method, safeOnly, &followed);
        auto afresh = Index::ordered(index.select(filter, std::nullopt, std::nullopt, safeOnly), method);
        ASSERT_TRUE(same(*following, afresh)) << "round " << round;
        EXPECT_EQ(followed, kept && changes < 100) << "round " << round;
        if (followed) {
            EXPECT_LE(following->examined, 2 * changed.size()) << "round " << round;
        }

        // Other lists in between are right too, whichever they follow.
        for (const auto& [otherFilter, otherMethod, otherSafeOnly] :
             {std::tuple(filters[(round / 7 + 1) % 4], method, safeOnly), std::tuple(filter, method, !safeOnly),
              std::tuple(filter, methods[(round + 1) % 7], safeOnly)}) {
            auto list = listOf(index, otherFilter, otherMethod, otherSafeOnly);
            EXPECT_TRUE(same(*list, Index::ordered(index.select(otherFilter, std::nullopt, std::nullopt, otherSafeOnly), otherMethod)))
                << "round " << round;
        }
    }

    // A list follows only one of its own filter and mode, from this index.
    auto last = listOf(index, Filter::allItems(), SortMethod::alphabetical, false);
    EXPECT_TRUE(index.changesSince(*last, Filter::allItems(), false));
    EXPECT_FALSE(index.changesSince(*last, Filter::favorites(), false));
    EXPECT_FALSE(index.changesSince(*last, Filter::allItems(), true));
    // An order made from another index is not followed, though its filter and changes match.
    Index other(Settings::Items::SearchableFields::titleTags);
    for (const auto& id : ids) {
        EntryIndex entry;
        entry.entryID = id;
        other.insert(std::move(entry));
    }
    auto ofOther = listOf(other, Filter::allItems(), SortMethod::alphabetical, false);
    index.rememberOrder(ofOther);
    bool followed = true;
    auto ofThis = listOf(index, Filter::allItems(), SortMethod::alphabetical, false, &followed);
    EXPECT_FALSE(followed);
    EXPECT_TRUE(same(*ofThis, Index::ordered(index.select(Filter::allItems(), std::nullopt, std::nullopt, false), SortMethod::alphabetical)));
}

// The last long order stays for the next sort through short lists, until most of its items changed:
// then a vault's worth of summaries that no sort can start from would stay with it.
TEST(RecordStoreIndex, AShortListLetsGoOfTheLastLongOrderOnlyOnceMostOfItsItemsChanged)
{
    using Index = RecordStore::Index;
    Index index(Settings::Items::SearchableFields::titleTags);
    auto make = [&](int i, const char* title) {
        EntryIndex entry;
        entry.entryID = Foundation::String("ID-" + std::to_string(i));
        entry.title = title;
        return entry;
    };
    const int count = 2000;
    for (int i = 0; i < count; ++i)
        index.insert(make(i, "Bank"));
    auto orderOf = [&](const Filter& filter) {
        return std::make_shared<const Index::Order>(Index::ordered(index.select(filter, std::nullopt, std::nullopt, false), SortMethod::alphabetical));
    };
    auto longOrder = orderOf(Filter::allItems());
    index.rememberOrder(longOrder);
    const std::weak_ptr<const Index::Order> remembered = longOrder;
    longOrder.reset();

    // A few changes, then a short list: the long order stays.
    for (int i = 0; i < 10; ++i)
        index.insert(make(i, "Mail"));
    index.rememberOrder(orderOf(Filter::favorites()));
    EXPECT_EQ(index.lastOrder(), remembered.lock());

    // Most of its items archived, then the short (empty) list that follows: it goes.
    for (int i = 0; i < count; ++i) {
        auto entry = make(i, "Bank");
        entry.isArchived = true;
        index.insert(std::move(entry));
    }
    auto letGo = index.rememberOrder(orderOf(Filter::allItems()));
    EXPECT_EQ(index.lastOrder(), nullptr);
    letGo.reset();
    EXPECT_TRUE(remembered.expired());

    // A long list after that is remembered again, and counts changes from there.
    auto archived = orderOf(Filter::archived());
    index.rememberOrder(archived);
    EXPECT_EQ(index.lastOrder(), archived);
    for (int i = 0; i < count / 2; ++i)
        index.remove(Foundation::String("ID-" + std::to_string(i)));
    index.rememberOrder(orderOf(Filter::favorites()));
    EXPECT_EQ(index.lastOrder(), archived);
}
