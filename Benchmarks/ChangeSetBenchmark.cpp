// A table screen diffs its whole content on every change; these show what that costs for a vault of a
// few thousand items.
#include "Basalwork/Interface/Array.hpp"
#include "Basalwork/Interface/ChangeSet.hpp"

#include "Platform/Foundation/String.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

struct Row {
    Foundation::String identifier;
    std::int64_t content = 0;
    const Foundation::String& id() const { return identifier; }
    friend bool operator==(const Row&, const Row&) = default;
};

struct Section {
    using Item = Row;
    Foundation::String identifier;
    std::vector<Row> rows;
    const Foundation::String& id() const { return identifier; }
    const std::vector<Row>& items() const { return rows; }
};

// Identifiers as long as the UUIDs that items carry, so that none fits the short-string buffer.
Foundation::String identifier(std::int64_t n)
{
    auto digits = std::to_string(n);
    return Foundation::String(std::string(36 - digits.size(), '0') + digits);
}

std::vector<Row> rows(std::int64_t count, std::int64_t offset = 0)
{
    std::vector<Row> result;
    for (std::int64_t n = 0; n < count; ++n)
        result.push_back({identifier(offset + n), 0});
    return result;
}

// `rowCount` rows in 20 sections, as an item list grouped by first letter.
std::vector<Section> vault(std::int64_t rowCount)
{
    std::vector<Section> sections;
    const std::int64_t perSection = rowCount / 20;
    for (std::int64_t s = 0; s < 20; ++s)
        sections.push_back({std::string(1, static_cast<char>('A' + s)), rows(perSection, s * perSection)});
    return sections;
}

// One edit of each kind in a few sections, one section gone and one new: a sync that touched a handful of
// items.
void changeSetAfterASync(benchmark::State& state)
{
    const auto old = vault(state.range(0));
    auto changed = old;
    std::mt19937_64 random(7);
    for (int edit = 0; edit < 10; ++edit) {
        auto& section = changed[random() % changed.size()].rows;
        section[random() % section.size()].content += 1;
        std::rotate(section.begin(), section.begin() + 1, section.begin() + 3);
        section.erase(section.begin() + static_cast<std::ptrdiff_t>(random() % section.size()));
        section.push_back({identifier(1'000'000 + edit), 0});
    }
    changed.erase(changed.begin() + 3);
    changed.push_back({"new", rows(5, 2'000'000)});
    for (auto _ : state)
        benchmark::DoNotOptimize(Basalwork::ChangeSet(old, changed));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(changeSetAfterASync)->Arg(1000)->Arg(5000);

// The worst order change: every row moves.
void differencesOfAReversedList(benchmark::State& state)
{
    const auto old = rows(state.range(0));
    auto reversed = old;
    std::ranges::reverse(reversed);
    for (auto _ : state)
        benchmark::DoNotOptimize(Basalwork::differences(old, reversed));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(differencesOfAReversedList)->Arg(1000)->Arg(5000);

// One identifier throughout: pairing its occurrences must stay linear.
void differencesOfRepeatedIdentifiers(benchmark::State& state)
{
    const std::vector<Row> old(static_cast<std::size_t>(state.range(0)), Row {identifier(0), 0});
    const std::vector<Row> fewer(old.begin() + 1, old.end());
    for (auto _ : state)
        benchmark::DoNotOptimize(Basalwork::differences(old, fewer));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(differencesOfRepeatedIdentifiers)->Arg(1000)->Arg(5000);

// The reference for the list difference: the same steps in the same order from one standard hash map of
// the old identifiers, without the pairing of repeated identifiers or Unicode's equivalence. The list
// difference should be no slower.
std::vector<Basalwork::Difference> leanDifferences(const std::vector<Row>& old, const std::vector<Row>& new_)
{
    constexpr std::int64_t unpaired = -1;
    std::unordered_map<std::string_view, std::int64_t> oldIndexOf;
    oldIndexOf.reserve(old.size());
    for (std::size_t j = 0; j < old.size(); ++j)
        oldIndexOf.emplace(old[j].identifier.view(), static_cast<std::int64_t>(j));
    std::vector<std::int64_t> oldIndexOfNew(new_.size(), unpaired);
    std::vector<std::int64_t> newIndexOfOld(old.size(), unpaired);
    for (std::size_t i = 0; i < new_.size(); ++i) {
        auto found = oldIndexOf.find(new_[i].identifier.view());
        if (found == oldIndexOf.end() || newIndexOfOld[static_cast<std::size_t>(found->second)] != unpaired)
            continue;
        oldIndexOfNew[i] = found->second;
        newIndexOfOld[static_cast<std::size_t>(found->second)] = static_cast<std::int64_t>(i);
    }
    std::vector<Basalwork::Difference> result;
    std::vector<std::int64_t> removalsBefore(old.size());
    std::int64_t removals = 0;
    for (std::size_t j = 0; j < old.size(); ++j) {
        removalsBefore[j] = removals;
        if (newIndexOfOld[j] == unpaired) {
            result.push_back(Basalwork::Difference::removed(static_cast<std::int64_t>(j)));
            ++removals;
        }
    }
    std::int64_t insertions = 0;
    for (std::size_t i = 0; i < new_.size(); ++i) {
        const auto newIndex = static_cast<std::int64_t>(i);
        const auto j = oldIndexOfNew[i];
        if (j == unpaired) {
            result.push_back(Basalwork::Difference::inserted(newIndex));
            ++insertions;
            continue;
        }
        if (!(old[static_cast<std::size_t>(j)] == new_[i]))
            result.push_back(Basalwork::Difference::updatedInPlace(newIndex));
        if (newIndex != j - removalsBefore[static_cast<std::size_t>(j)] + insertions)
            result.push_back(Basalwork::Difference::moved(j, newIndex));
    }
    return result;
}

// A list after a sync of a few changes: one edited, one moved, one gone and one new per ten thousand rows.
std::pair<std::vector<Row>, std::vector<Row>> listsAfterASync(std::int64_t count)
{
    auto old = rows(count);
    auto changed = old;
    std::mt19937_64 random(11);
    for (std::int64_t edit = 0; edit < std::max<std::int64_t>(1, count / 10'000); ++edit) {
        changed[random() % changed.size()].content += 1;
        auto from = random() % changed.size();
        auto to = random() % changed.size();
        auto moved = changed[from];
        changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(from));
        changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(to), moved);
        changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(random() % changed.size()));
        changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(random() % changed.size()), Row {identifier(10'000'000 + edit), 0});
    }
    return {std::move(old), std::move(changed)};
}

template <bool lean>
void listDifference(benchmark::State& state, bool reversed)
{
    auto [old, changed] = listsAfterASync(state.range(0));
    if (reversed) {
        changed = old;
        std::ranges::reverse(changed);
    }
    if (leanDifferences(old, changed) != Basalwork::differences(old, changed))
        state.SkipWithError("the list difference and its reference disagree");
    for (auto _ : state) {
        if constexpr (lean)
            benchmark::DoNotOptimize(leanDifferences(old, changed));
        else
            benchmark::DoNotOptimize(Basalwork::differences(old, changed));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
void listDifferenceAfterASync(benchmark::State& state) { listDifference<false>(state, false); }
void referenceDifferenceAfterASync(benchmark::State& state) { listDifference<true>(state, false); }
void listDifferenceReversed(benchmark::State& state) { listDifference<false>(state, true); }
void referenceDifferenceReversed(benchmark::State& state) { listDifference<true>(state, true); }
BENCHMARK(listDifferenceAfterASync)->Arg(1000)->Arg(10'000)->Arg(100'000);
BENCHMARK(referenceDifferenceAfterASync)->Arg(1000)->Arg(10'000)->Arg(100'000);
BENCHMARK(listDifferenceReversed)->Arg(1000)->Arg(10'000)->Arg(100'000);
BENCHMARK(referenceDifferenceReversed)->Arg(1000)->Arg(10'000)->Arg(100'000);

} // namespace
