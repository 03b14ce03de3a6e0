#include "Shared/Model/EntryIndex.hpp"
#include "Shared/Screens/EntriesSearch.Index.hpp"
#include "Shared/Screens/EntriesSearch.hpp"
#include "Shared/Screens/EntriesVC.Worker.hpp"

#include "Tests/Support/HeapInUse.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Shared;
using Basalwork::Difference;
using Fields = Settings::Items::SearchableFields;
using Foundation::String;

namespace {

// Pieces of text whose case, composition or neighbours change how they read: a final sigma, a dotted
// capital I, a sharp s, a letter with a combining accent beside its composed form, a script without
// case, a family of emoji, white space that is not a space.
const char* const pieces[] = {"a", "b", "ab", "ba", "Ba", "AB", "n", "k", " ", "  ", "\u00a0", "\t", "-", "1", "42", "x",
                              "\u03a3", "\u03c3", "\u03c2", "\u039f\u0394\u039f\u03a3", "\u0130", "i", "I", "\u00df", "SS", "ss",
                              "e\u0301", "\u00e9", "\u00c9", "E", "\u05e9", "\u05dc", "\u4e2d", "\u6587",
                              "\U0001F468\u200D\U0001F469\u200D\U0001F467", "\U0001F468", "bank", "Bank", "mail", ".", "@"};

std::string randomText(std::mt19937& random, int maxPieces)
{
    std::string text;
    auto count = std::uniform_int_distribution<int>(0, maxPieces)(random);
    for (int i = 0; i < count; ++i)
        text += pieces[random() % std::size(pieces)];
    return text;
}

EntryIndex randomItem(std::mt19937& random, int number)
{
    EntryIndex index;
    index.entryID = String("item-" + std::to_string(number));
    index.title = String(randomText(random, 6));
    index.subtitle = String(randomText(random, 4));
    index.username = String(randomText(random, 3));
    if (random() % 2)
        index.websites = {String(randomText(random, 3))};
    if (random() % 3 == 0)
        index.tags = {String(randomText(random, 2)), String(randomText(random, 2))};
    index.notes = String(randomText(random, 8));
    return index;
}

// The reference: every item's haystack searched whole.
std::vector<std::string> searchedWhole(const std::vector<std::shared_ptr<const EntryIndex>>& items, Fields fields, const String& text)
{
    auto words = EntriesSearch::words(text);
    std::vector<std::string> ids;
    for (const auto& item : items) {
        auto haystack = EntriesSearch::haystack(*item, fields);
        bool isASCII = std::ranges::all_of(haystack, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (words.empty() || EntriesSearch::matches(haystack, isASCII, words))
            ids.push_back(item->entryID.utf8());
    }
    return ids;
}

std::vector<std::string> shownIDs(const EntriesVCRows& rows)
{
    std::vector<std::string> ids;
    for (std::size_t row = 0; row < rows.shownCount(); ++row)
        ids.push_back(rows.shownItem(row).entryID.utf8());
    return ids;
}

// What a table shows after a batch: the old rows without the removed and moved ones, then the inserted
// and moved ones at their new places.
std::vector<std::string> applied(const std::vector<std::string>& before, const Basalwork::ChangeSet& changes, const std::vector<std::string>& after)
{
    const auto* animate = changes.updateAction().as<Basalwork::ChangeSet::UpdateAction::Animate>();
    if (!animate)
        return after; // reloaded
    std::vector<bool> leaving(before.size());
    std::vector<std::pair<std::int64_t, std::string>> arriving;
    for (const auto& section : animate->itemDifferencesPerSection) {
        for (const auto& difference : section.differences) {
            if (auto removed = difference.as<Difference::Removed>()) {
                leaving[static_cast<std::size_t>(removed->from)] = true;
            } else if (auto inserted = difference.as<Difference::Inserted>()) {
                arriving.emplace_back(inserted->at, after[static_cast<std::size_t>(inserted->at)]);
            } else if (auto moved = difference.as<Difference::Moved>()) {
                leaving[static_cast<std::size_t>(moved->from)] = true;
                arriving.emplace_back(moved->to, before[static_cast<std::size_t>(moved->from)]);
            }
        }
    }
    std::vector<std::string> result;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!leaving[i])
            result.push_back(before[i]);
    std::sort(arriving.begin(), arriving.end());
    for (const auto& [at, id] : arriving)
        result.insert(result.begin() + at, id);
    return result;
}

// The reference for a step that brings items: the list difference over every row, paired by identifier.
struct ReferenceRow {
    const EntryIndex* index;
    const String& id() const { return index->entryID; }
    friend bool operator==(const ReferenceRow& a, const ReferenceRow& b) { return *a.index == *b.index; }
};

std::vector<Difference> referenceDifferences(const EntriesVCRows& from, const EntriesVCRows& to)
{
    auto rowsOf = [](const EntriesVCRows& rows) {
        std::vector<ReferenceRow> result;
        for (std::size_t row = 0; row < rows.shownCount(); ++row)
            result.push_back({&rows.shownItem(row)});
        return result;
    };
    return Basalwork::differences(rowsOf(from), rowsOf(to));
}

} // namespace

namespace {

// The ids the index's slots stand for, sorted, beside those searching each item whole finds.
void expectSameAnswers(const EntriesSearchIndex& index, const std::vector<EntryIndex>& items, const std::vector<EntriesSearchIndex::Slot>& slots,
                       Fields fields, std::mt19937& random, int queries = 150)
{
    std::vector<std::pair<std::string, bool>> haystacks;
    for (const auto& item : items) {
        auto haystack = EntriesSearch::haystack(item, fields);
        bool isASCII = std::ranges::all_of(haystack, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        haystacks.emplace_back(std::move(haystack), isASCII);
    }
    for (int query = 0; query < queries; ++query) {
        String text(randomText(random, 3));
        auto words = EntriesSearch::words(text);
        if (words.empty())
            continue;
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (EntriesSearch::matches(haystacks[i].first, haystacks[i].second, words))
                expected.push_back(items[i].entryID.utf8());
        std::vector<std::string> found;
        for (auto slot : index.matches(words))
            found.push_back(items[static_cast<std::size_t>(std::ranges::find(slots, slot) - slots.begin())].entryID.utf8());
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected) << text.utf8();
    }
}

} // namespace

// Built at once or item by item, with items changing and going, the index answers exactly what searching
// every item's text whole answers, for random text full of letters whose case or composition changes how
// they read.
TEST(EntriesSearchIndex, FindsExactlyWhatSearchingEveryTextWholeFinds)
{
    std::mt19937 random(20260101);
    for (auto fields : {Fields::titleTags, Fields::titleSubtitleTags, Fields::titleSubtitleUsernameTagsNotes}) {
        SCOPED_TRACE(static_cast<int>(fields));
        std::vector<EntryIndex> items;
        for (int i = 0; i < 400; ++i)
            items.push_back(randomItem(random, i));
        std::vector<const EntryIndex*> pointers;
        std::vector<EntriesSearchIndex::Slot> slots;
        for (const auto& item : items) {
            slots.push_back(static_cast<EntriesSearchIndex::Slot>(pointers.size()));
            pointers.push_back(&item);
        }
        EntriesSearchIndex built;
        built.assign(pointers, fields);
        EXPECT_TRUE(built.hasTrigramLists());
        expectSameAnswers(built, items, slots, fields, random);

        // Before its trigram lists are made, and when their making gives way half done.
        EntriesSearchIndex textsOnly;
        textsOnly.assignTexts(pointers, fields);
        EXPECT_FALSE(textsOnly.hasTrigramLists());
        expectSameAnswers(textsOnly, items, slots, fields, random, 40);
        std::atomic<int> asked {0};
        EXPECT_FALSE(textsOnly.makeTrigramLists([&] { return ++asked > 1; }));
        EXPECT_FALSE(textsOnly.hasTrigramLists());
        expectSameAnswers(textsOnly, items, slots, fields, random, 40);

        // Item by item into an empty index, and into one made at once, then changed, removed, and slots
        // taken again: the same slots in both.
        EntriesSearchIndex grown(fields);
        for (std::size_t i = 0; i < items.size(); ++i)
            slots[i] = grown.insert(items[i]);
        auto change = [&](int count) {
            for (int i = 0; i < count; ++i) {
                auto at = random() % items.size();
                if (random() % 3 == 0) {
                    grown.remove(slots[at]);
                    built.remove(slots[at]);
                    items[at] = randomItem(random, 1000 + i);
                    slots[at] = grown.insert(items[at]);
                    EXPECT_EQ(built.insert(items[at]), slots[at]);
                } else {
                    auto changed = randomItem(random, 0);
                    changed.entryID = items[at].entryID;
                    items[at] = changed;
                    grown.update(slots[at], items[at]);
                    built.update(slots[at], items[at]);
                }
            }
        };
        change(150);
        EXPECT_TRUE(built.hasTrigramLists()) << "a few changes go beside the lists";
        expectSameAnswers(grown, items, slots, fields, random);
        expectSameAnswers(built, items, slots, fields, random);
        // So many that the lists are made again when next wanted.
        change(5000);
        EXPECT_FALSE(built.hasTrigramLists());
        expectSameAnswers(built, items, slots, fields, random, 40);
        EXPECT_TRUE(built.makeTrigramLists());
        expectSameAnswers(built, items, slots, fields, random, 40);
    }
}

// Items not indexed yet, or whose index gave way half made, are searched one by one with the same
// answers, narrowed to earlier answers when given; an index that gave way holds nothing and is made
// whole by the next call.
TEST(EntriesSearchIndex, ItemsNotYetIndexedAnswerAsTheIndexDoes)
{
    std::mt19937 random(4471);
    auto fields = Fields::titleSubtitleUsernameTagsNotes;
    std::vector<EntryIndex> items;
    std::vector<std::shared_ptr<const EntryIndex>> shared;
    std::vector<const EntryIndex*> pointers;
    for (int i = 0; i < 9000; ++i)
        items.push_back(randomItem(random, i));
    for (const auto& item : items) {
        shared.push_back(std::make_shared<const EntryIndex>(item));
        pointers.push_back(&item);
    }
    EntriesSearchIndex index;
    std::atomic<int> asked {0};
    EXPECT_FALSE(index.assignTexts(pointers, fields, [&] { return ++asked > 1; }));
    EXPECT_TRUE(index.matches({String("a")}).empty()) << "half made, it holds no item";
    ASSERT_TRUE(index.assignTexts(pointers, fields, [] { return false; }));
    std::vector<std::uint32_t> every(items.size());
    for (std::uint32_t i = 0; i < every.size(); ++i)
        every[i] = i;
    for (int query = 0; query < 60; ++query) {
        String text(randomText(random, 3));
        auto words = EntriesSearch::words(text);
        if (words.empty())
            continue;
        auto expected = index.matches(words);
        EXPECT_EQ(EntriesSearchIndex::scan(shared, fields, words), expected) << text.utf8();
        std::vector<std::uint32_t> half;
        for (auto position : every)
            if (random() % 2)
                half.push_back(position);
        std::vector<std::uint32_t> narrowed;
        std::ranges::set_intersection(half, expected, std::back_inserter(narrowed));
        EXPECT_EQ(EntriesSearchIndex::scan(shared, fields, words, &half), narrowed) << text.utf8();
    }
}

// Making the texts gives way while fewer than half are made, and is asked whether to every few hundred
// items on each core, so that a keystroke waits for no core's whole run; once half are made, the rest
// costs less than the search that would read every item instead, and they are ended.
TEST(EntriesSearchIndex, TheTextsGiveWayUntilHalfOfThemAreMade)
{
    std::mt19937 random(515);
    std::vector<EntryIndex> items;
    std::vector<const EntryIndex*> pointers;
    // Eight runs of 4,096 items, asked every 256 items: 128 times unless it stops.
    for (int i = 0; i < 8 * 4096; ++i)
        items.push_back(randomItem(random, i));
    for (const auto& item : items)
        pointers.push_back(&item);
    auto fields = Fields::titleSubtitleUsernameTags;
    EntriesSearchIndex index;
    std::atomic<int> asked {0};
    EXPECT_FALSE(index.assignTexts(pointers, fields, [&] { return ++asked > 8; }));
    EXPECT_LT(asked.load(), 8 * 16) << "asked as often as it makes a few hundred texts";
    // Each run's first 256 texts are made before it is first asked, so by the 72nd question half of them
    // are: the texts are never told to stop.
    asked = 0;
    ASSERT_TRUE(index.assignTexts(pointers, fields, [&] { return ++asked >= 72; }));
    EXPECT_LT(asked.load(), 72);
    std::vector<std::shared_ptr<const EntryIndex>> shared;
    for (const auto& item : items)
        shared.push_back(std::make_shared<const EntryIndex>(item));
    auto words = EntriesSearch::words(String("ba"));
    EXPECT_EQ(index.matches(words), EntriesSearchIndex::scan(shared, fields, words));
}

// The list's items find each identifier at its first place, however many (hashed on every core past a
// few thousand), and tell whether any was given twice, wherever the repeat stands.
TEST(EntriesSearchIndex, TheListsItemsFindEachIdentifierAtItsFirstPlaceAndTellARepeat)
{
    for (std::size_t count : {50u, 20000u}) {
        for (int repeat : {-1, 0, 1, 2}) {
            std::vector<std::shared_ptr<const EntryIndex>> summaries;
            for (std::size_t i = 0; i < count; ++i) {
                EntryIndex item;
                item.entryID = String("item-" + std::to_string(i));
                summaries.push_back(std::make_shared<const EntryIndex>(item));
            }
            // None, the first given again at the end, the last given again, one in the middle given again
            // right after itself.
            if (repeat == 0)
                summaries.push_back(summaries.front());
            else if (repeat == 1)
                summaries.push_back(std::make_shared<const EntryIndex>(*summaries.back()));
            else if (repeat == 2)
                summaries.insert(summaries.begin() + static_cast<std::ptrdiff_t>(count / 2) + 1, summaries[count / 2]);
            EntriesVCRows::Items items(summaries);
            EXPECT_EQ(items.hasRepeats(), repeat >= 0) << count << " " << repeat;
            for (std::size_t i = 0; i < count; ++i) {
                auto expected = static_cast<std::uint32_t>(repeat == 2 && i > count / 2 ? i + 1 : i);
                ASSERT_EQ(items.position("item-" + std::to_string(i)), expected) << count << " " << repeat << " " << i;
            }
            EXPECT_FALSE(items.position("item-" + std::to_string(count)).has_value());
        }
    }
}

// The first list (on unlocking) shows before its texts are made, and they are made right after it
// whatever is typed meanwhile, since a person may type the moment it shows; searched at once, it comes
// with them. A later list of mostly other items shows first too, and its texts give way to the first
// keystroke only, so that keystrokes coming faster than they are made do not each read every item.
TEST(EntriesSearchIndex, TheFirstListsTextsComeRightAfterItAndLaterOnesGiveWayOnceToTyping)
{
    std::mt19937 random(8);
    std::vector<std::shared_ptr<const EntryIndex>> items;
    for (int i = 0; i < 9000; ++i)
        items.push_back(std::make_shared<const EntryIndex>(randomItem(random, i)));
    auto fields = Fields::titleSubtitleUsernameTagsNotes;
    auto typing = [] { return true; };
    EntriesVCWorker worker;
    auto first = worker.run({EntriesVCItems::shared(items), fields, String()});
    EXPECT_EQ(first.rows->shownCount(), items.size());
    EXPECT_FALSE(worker.isIndexCurrent()) << "the first list waited for its texts";
    worker.indexItems(typing);
    EXPECT_TRUE(worker.isIndexCurrent()) << "the first list's texts gave way to typing";
    auto answer = worker.run({std::nullopt, fields, String("b")});
    EXPECT_EQ(shownIDs(*answer.rows), searchedWhole(items, fields, String("b")));

    // Other items (another filter) give way once; a few changed ones are followed at once.
    std::vector<std::shared_ptr<const EntryIndex>> others;
    for (int i = 0; i < 5000; ++i)
        others.push_back(std::make_shared<const EntryIndex>(randomItem(random, 20000 + i)));
    worker.run({EntriesVCItems::shared(others), fields, String()});
    EXPECT_FALSE(worker.isIndexCurrent());
    worker.indexItems(typing);
    EXPECT_FALSE(worker.isIndexCurrent());
    answer = worker.run({std::nullopt, fields, String("b")});
    EXPECT_EQ(shownIDs(*answer.rows), searchedWhole(others, fields, String("b")));
    worker.indexItems(typing);
    EXPECT_TRUE(worker.isIndexCurrent());
    answer = worker.run({std::nullopt, fields, String("ba")});
    EXPECT_EQ(shownIDs(*answer.rows), searchedWhole(others, fields, String("ba")));
    others.pop_back();
    worker.run({EntriesVCItems::shared(others), fields, String()});
    worker.indexItems(typing);
    EXPECT_TRUE(worker.isIndexCurrent());

    // Locked (no items) and unlocked again: the list is a first one once more, and one searched at once
    // comes with its texts.
    worker.run({EntriesVCItems::shared({}), fields, String()});
    worker.indexItems();
    worker.run({EntriesVCItems::shared(items), fields, String()});
    EXPECT_FALSE(worker.isIndexCurrent());
    worker.indexItems(typing);
    EXPECT_TRUE(worker.isIndexCurrent());
    worker.run({EntriesVCItems::shared({}), fields, String()});
    answer = worker.run({EntriesVCItems::shared(items), fields, String("ba")});
    EXPECT_TRUE(worker.isIndexCurrent());
    EXPECT_EQ(shownIDs(*answer.rows), searchedWhole(items, fields, String("ba")));
}

// A list typed into, widened, emptied and given changed items (with a search, or without one, which leaves
// the index to catch up later) shows exactly what searching every item whole shows, and each step's batch
// turns the rows shown before into those shown after.
TEST(EntriesSearchIndex, TheListsStepsShowWhatASearchOfEverythingShowsAndTheirBatchesGetThere)
{
    std::mt19937 random(31);
    auto fields = Fields::titleSubtitleUsernameTagsNotes;
    std::vector<std::shared_ptr<const EntryIndex>> items;
    for (int i = 0; i < 300; ++i)
        items.push_back(std::make_shared<const EntryIndex>(randomItem(random, i)));
    EntryIndex endsInSigma;
    endsInSigma.entryID = "sigma-end";
    endsInSigma.title = "\u039f\u0394\u039f\u03a3 bank";
    EntryIndex sigmaInside = endsInSigma;
    sigmaInside.entryID = "sigma-inside";
    sigmaInside.title = "\u039f\u0394\u039f\u03a3Bank";
    items.push_back(std::make_shared<const EntryIndex>(endsInSigma));
    items.push_back(std::make_shared<const EntryIndex>(sigmaInside));
    EntriesVCWorker worker;
    std::vector<std::string> shown;
    std::shared_ptr<const EntriesVCRows> rows;
    auto step = [&](std::optional<EntriesVCItems> given, const String& text) {
        auto result = worker.run({std::move(given), fields, text});
        auto now = shownIDs(*result.rows);
        EXPECT_EQ(now, searchedWhole(result.rows->items()->summaries(), fields, text)) << text.utf8();
        EXPECT_EQ(applied(shown, result.changes, now), now) << text.utf8();
        // Items that arrive change the rows exactly as the whole list difference would.
        if (const auto* animate = result.changes.updateAction().as<Basalwork::ChangeSet::UpdateAction::Animate>();
            animate && rows && result.itemsArrived) {
            ASSERT_EQ(animate->itemDifferencesPerSection.size(), 1u);
            EXPECT_EQ(animate->itemDifferencesPerSection[0].differences, referenceDifferences(*rows, *result.rows)) << text.utf8();
        }
        // The same items in the same rows: only the changed rows are updated in place.
        if (const auto* animate = result.changes.updateAction().as<Basalwork::ChangeSet::UpdateAction::Animate>(); animate && rows && now == shown) {
            std::vector<std::int64_t> expected;
            for (std::size_t row = 0; row < now.size(); ++row)
                if (!(rows->shownItem(row) == result.rows->shownItem(row)))
                    expected.push_back(static_cast<std::int64_t>(row));
            std::vector<std::int64_t> updated;
            for (const auto& section : animate->itemDifferencesPerSection)
                for (const auto& difference : section.differences)
                    if (auto inPlace = difference.as<Difference::UpdatedInPlace>())
                        updated.push_back(inPlace->at);
            EXPECT_EQ(updated, expected) << text.utf8();
        }
        shown = now;
        rows = result.rows;
    };
    step(EntriesVCItems::shared(items), String());
    // A capital sigma reads as a final sigma at the end of a word and as another letter once more
    // follows: typing on must not narrow to what the shorter text found.
    String typed;
    for (const char* letter : {"\u039f", "\u0394", "\u039f", "\u03a3", "B"}) {
        typed = String(typed.utf8() + letter);
        step(std::nullopt, typed);
    }
    EXPECT_NE(std::ranges::find(shown, "sigma-inside"), shown.end());
    for (int round = 0; round < 200; ++round) {
        auto choice = random() % 6;
        if (choice < 3) {
            typed = String(typed.utf8() + pieces[random() % std::size(pieces)]);
        } else if (choice == 3 && !typed.isEmpty()) {
            auto characters = typed.characters();
            characters.pop_back();
            std::string shorter;
            for (const auto& character : characters)
                shorter += String(character).utf8();
            typed = String(shorter);
        } else if (choice == 4) {
            typed = String(randomText(random, 2));
        } else {
            // Some items change, some go, some come, in a new order.
            auto changed = items;
            for (int i = 0; i < 10; ++i) {
                auto at = random() % changed.size();
                auto item = randomItem(random, 0);
                item.entryID = changed[at]->entryID;
                changed[at] = std::make_shared<const EntryIndex>(item);
            }
            // Or only changed, in their places, as a sync's change to a few items leaves them.
            if (random() % 3) {
                changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(random() % changed.size()));
                changed.push_back(std::make_shared<const EntryIndex>(randomItem(random, 5000 + round)));
                std::rotate(changed.begin(), changed.begin() + 3, changed.end());
            }
            // One item renamed into another place, others in between shifting by one.
            if (random() % 2) {
                auto from = random() % changed.size();
                auto item = changed[from];
                changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(from));
                changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(random() % (changed.size() + 1)), item);
            }
            items = changed;
            if (random() % 2) {
                step(EntriesVCItems::shared(items), typed);
                continue;
            }
            // Shown before they are searchable; sometimes the index catches up before the next keystroke,
            // sometimes under other searchable fields.
            typed = String();
            step(EntriesVCItems::shared(items), typed);
            if (random() % 4 == 0) {
                fields = fields == Fields::titleSubtitleUsernameTagsNotes ? Fields::titleTags : Fields::titleSubtitleUsernameTagsNotes;
                step(std::nullopt, typed);
            }
            // The trigram lists may give way to the next keystroke half made.
            if (random() % 2) {
                std::atomic<int> asked {0};
                const int allowed = static_cast<int>(random() % 4);
                worker.indexItems([&] { return asked++ >= allowed; });
            }
            continue;
        }
        step(std::nullopt, typed);
    }
}

// Made at every unlock beside the vault's summaries: at a million items every item's trigrams at once,
// four bytes each, were hundreds of megabytes more than the lists they were made into.
TEST(EntriesSearchIndex, MakingTheTrigramListsHoldsLittleBeyondTheLists)
{
    const char* const words[] = {"Bank", "Mail", "Forum", "Shop", "Cloud", "Zürich", "Café crème", "Ελλάδα", "東京都"};
    std::vector<EntryIndex> items(20000);
    std::vector<const EntryIndex*> pointers;
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].entryID = String("item-" + std::to_string(i));
        items[i].title = String(std::string(words[i % 9]) + " " + std::to_string(i * 7919 % 20000) + " " + words[i / 9 % 9]);
        items[i].subtitle = String("user" + std::to_string(i) + "@example.com");
        pointers.push_back(&items[i]);
    }
    EntriesSearchIndex index;
    ASSERT_TRUE(index.assignTexts(pointers, Fields::titleSubtitleTags));
    const auto texts = index.memoryUsed();
    bool made = false;
    auto peak = TestSupport::peakHeapGrowthDuring([&] { made = index.makeTrigramLists(); });
    ASSERT_TRUE(made);
    if (!peak)
        GTEST_SKIP() << "only the address sanitizer tells the heap's peak";
    const auto lists = index.memoryUsed() - texts;
    // All at once: about 4.7 times the lists; a few shards at a time about 2.1.
    EXPECT_LT(*peak, lists * 3);
}
