/*
 * Tests the sequence helpers: sums that stop the program on integer overflow, membership tests,
 * duplicate removal by the elements' own equality, searches that stop early, batching, and
 * building dictionaries and groups by key. Login has defaulted equality and no hash; it shows
 * duplicate removal working without a hash and supplies the site keys for the dictionary tests.
 * Counters inside the lambdas check how many times a transform or predicate runs.
 */
#include "Basalwork/Base/Sequence.hpp"

#include "Platform/Foundation/String.hpp"
#include "Tests/Support/MadeRange.hpp"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace Basalwork;
using Foundation::String;

namespace {
struct Login {
    String site;
    String user;
    friend bool operator==(const Login&, const Login&) = default;
};
} // namespace

TEST(SequenceSum, StartsFromZeroAndStopsOnIntegerOverflow)
{
    EXPECT_EQ(sum(std::vector<std::int64_t> {}), 0);
    EXPECT_EQ(sum(std::vector<int> {1, 2, 3}), 6);
    EXPECT_DOUBLE_EQ(sum(std::vector<double> {0.5, 0.25}), 0.75);
    // counting(1, 5) is 1 to 4, which sum to 10.
    EXPECT_EQ(sum(TestSupport::counting(1, 5)), 10);
    // int64 max plus 1 overflows; so does 100 + 100 in int8, whose limit is 127, so the sum stays
    // in the element type.
    EXPECT_DEATH(sum(std::vector<std::int64_t> {std::numeric_limits<std::int64_t>::max(), 1}), "overflow");
    EXPECT_DEATH(sum(std::vector<std::int8_t> {100, 100}), "overflow");
}

TEST(SequenceMembership, NegationsAndContainsAll)
{
    const std::vector<String> words {"alpha", "beta"};
    EXPECT_TRUE(doesNotContain(words, "gamma"));
    EXPECT_FALSE(doesNotContain(words, "beta"));
    // The predicate form is true when no element satisfies the predicate.
    EXPECT_TRUE(doesNotContain(words, [](const String& word) { return word.isEmpty(); }));
    EXPECT_FALSE(doesNotContain(words, [](const String& word) { return word.hasPrefix("al"); }));
    // Repeats in the wanted list are fine, and an empty list is contained in anything.
    EXPECT_TRUE(containsAll(words, std::vector<String> {"beta", "alpha", "beta"}));
    EXPECT_FALSE(containsAll(words, std::vector<String> {"beta", "gamma"}));
    EXPECT_TRUE(containsAll(words, std::vector<String> {}));
}

TEST(SequenceRemovingDuplicates, KeepsFirstOccurrencesByTheElementsOwnEquality)
{
    // Elements keep the order of their first appearance: 3, 1, 2.
    EXPECT_EQ(removingDuplicates(std::vector {3, 1, 3, 2, 1}), (std::vector {3, 1, 2}));
    EXPECT_TRUE(removingDuplicates(std::vector<int> {}).empty());
    // Text is equal by canonical equivalence, not by its bytes: the decomposed é is a duplicate.
    const std::vector<String> names {"caf\u00e9", "cafe\u0301", "cafe"};
    EXPECT_EQ(removingDuplicates(names).size(), 2u);
    // Types with equality but no hash work too.
    const std::vector<Login> logins {{"a", "x"}, {"b", "x"}, {"a", "x"}};
    EXPECT_EQ(removingDuplicates(logins), (std::vector<Login> {{"a", "x"}, {"b", "x"}}));

    // Both logins map to x, which appears once.
    EXPECT_EQ(uniqueMap(logins, [](const Login& login) { return login.user; }), (std::vector<String> {"x"}));
}

TEST(SequenceRemovingDuplicates, MovesOutOfAnArrayHandedOverButNeverOutOfOneTheCallerKeeps)
{
    std::vector<std::unique_ptr<int>> owned;
    owned.push_back(std::make_unique<int>(1));
    owned.push_back(std::make_unique<int>(2));
    const int* first = owned[0].get();
    // The vector's own elements end up in the result: the first pointer is the same object, moved
    // and not copied.
    auto moved = asArray(std::move(owned));
    EXPECT_EQ(moved[0].get(), first);

    std::vector<String> kept {"x", "y", "x"};
    // A named vector is left as it was.
    auto unique = removingDuplicates(kept);
    EXPECT_EQ(unique, (std::vector<String> {"x", "y"}));
    EXPECT_EQ(kept, (std::vector<String> {"x", "y", "x"}));
}

TEST(SequenceSearch, MapFirstAndPrefixStopAsSoonAsTheyHaveTheirAnswer)
{
    int calls = 0;
    auto firstEven = mapFirst(std::vector {1, 4, 6}, [&](int n) -> std::optional<int> {
        ++calls;
        return n % 2 == 0 ? std::optional(n * 10) : std::nullopt;
    });
    EXPECT_EQ(firstEven, 40);
    // The search stops at 4, the second element, so 6 is never looked at.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(mapFirst(std::vector {1, 3}, [](int) { return std::optional<int>(); }), std::nullopt);

    calls = 0;
    auto evens = prefix(std::vector {1, 2, 3, 4, 6, 8}, [&](int n) {
        ++calls;
        return n % 2 == 0;
    }, 2);
    EXPECT_EQ(evens, (std::vector {2, 4}));
    // prefix takes the first two matching elements, skipping 1 and 3, and stops after four
    // predicate calls, at 4.
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(prefix(std::vector {2, 4}, [](int) { return true; }, 0).empty());
    // A limit above the number of matches takes them all.
    EXPECT_EQ(prefix(std::vector {2, 4}, [](int) { return true; }, 5).size(), 2u);
}

TEST(SequenceBatches, FullBatchesThenAlwaysTheRemainder)
{
    auto batchSizes = [](int elements, std::int64_t batchOf) {
        std::vector<std::size_t> sizes;
        forEach(TestSupport::counting(0, elements), batchOf, [&](const std::vector<int>& batch) { sizes.push_back(batch.size()); });
        return sizes;
    };
    EXPECT_EQ(batchSizes(5, 2), (std::vector<std::size_t> {2, 2, 1}));
    EXPECT_EQ(batchSizes(4, 2), (std::vector<std::size_t> {2, 2}));
    // An empty sequence still gets one empty batch, while a batch size of 0 makes no call at all.
    EXPECT_EQ(batchSizes(0, 2), (std::vector<std::size_t> {0}));
    EXPECT_TRUE(batchSizes(3, 0).empty());

    std::vector<int> seen;
    // The exception from the first batch stops the walk, so only 1 and 2 are seen.
    EXPECT_THROW(forEach(std::vector {1, 2, 3, 4, 5}, 2,
                         [&](const std::vector<int>& batch) {
                             seen.insert(seen.end(), batch.begin(), batch.end());
                             throw std::runtime_error("stop");
                         }),
                 std::runtime_error);
    EXPECT_EQ(seen, (std::vector {1, 2}));
}

TEST(SequenceDictionaries, LaterElementsWinAndGroupsKeepTheirOrder)
{
    const std::vector<Login> logins {{"a", "x"}, {"b", "y"}, {"a", "z"}, {"", "w"}};
    // The later a login, user z, replaces x; the empty site is still a key, making three.
    auto bySite = mapToDictionary(logins, [](const Login& login) { return login.site; });
    EXPECT_EQ(bySite.size(), 3u);
    EXPECT_EQ(bySite.at("a").user, "z");

    // Logins mapped to nullopt are left out, so the empty site is not a key.
    auto named = compactMapToDictionary(logins, [](const Login& login) {
        return login.site.isEmpty() ? std::nullopt : std::optional(login.site);
    });
    EXPECT_EQ(named.size(), 2u);
    EXPECT_FALSE(named.contains(""));

    auto groups = grouped(logins, [](const Login& login) { return login.site; });
    EXPECT_EQ(groups.at("a"), (std::vector<Login> {{"a", "x"}, {"a", "z"}}));
    EXPECT_EQ(groups.at("b").size(), 1u);

    // Only site a has more than one login.
    auto repeated = duplicatesByKey(logins, [](const Login& login) { return login.site; });
    EXPECT_EQ(repeated.size(), 1u);
    EXPECT_TRUE(repeated.contains("a"));
    EXPECT_EQ(duplicates(logins, [](const Login& login) { return login.site; }),
              (std::vector<std::vector<Login>> {{{"a", "x"}, {"a", "z"}}}));
    // When no key repeats there are no groups.
    EXPECT_TRUE(duplicates(std::vector {1, 2}, [](int n) { return n; }).empty());
}
