/*
 * Tests how a table view lays out rows, reuses cells, applies and checks updates, sizes rows to
 * their content and selects rows. Each data source here (Rows, Items, TextRows, SelectingRows)
 * keeps its counts or contents in public fields. A test changes those fields first and then tells
 * the table about the change, because the table checks each update against the new counts and
 * stops the program when they don't add up. The randomized test compares a table changed in
 * batches with one loaded afresh, through the text lines shown() builds, and checks that cells
 * stay with their items.
 */
#include "Platform/UIKit/UITableView.hpp"
#include "Platform/UIKit/UITableViewController.hpp"
#include "Platform/UIKit/NSLayoutConstraint.hpp"
#include "Platform/UIKit/TextGrid.hpp"
#include "Platform/UIKit/UIEventDriver.hpp"
#include "Platform/UIKit/UILabel.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"

#include "Tests/Support/MainLoop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace UIKit;
using Foundation::IndexPath;
using Foundation::make;

namespace {

class Rows : public UITableViewController {
public:
    // Rows per section, one section of three rows by default; numberOfRowsInSection indexes it
    // without a bounds check.
    std::vector<std::int64_t> counts {3};
    std::int64_t numberOfSections(UITableView&) override { return static_cast<std::int64_t>(counts.size()); }
    std::int64_t numberOfRowsInSection(UITableView&, std::int64_t section) override
    {
        return counts[static_cast<std::size_t>(section)];
    }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override
    {
        // "Row" must be registered on the table beforehand, as TableTest's constructor does.
        return tableView.dequeueReusableCell("Row", indexPath);
    }

protected:
    // The constructor is protected, and befriending Foundation::Construct lets make<Rows>() build
    // one.
    friend Foundation::Construct;
    Rows()
        : UITableViewController(UITableView::Style::plain)
    {
    }
};

// A 320 by 200 table with 44-point rows shows about four and a half rows; it starts with the three
// rows of Rows' default counts.
struct TableTest : ::testing::Test {
    TableTest()
    {
        table->registerCell<UITableViewCell>("Row");
        table->setFrame({{0, 0}, {320, 200}});
        table->setRowHeight(44);
        table->reloadData();
    }
    std::shared_ptr<Rows> rows = make<Rows>();
    // Relies on rows being declared above, since members are initialized in declaration order.
    std::shared_ptr<UITableView> table = rows->tableView();
};

} // namespace

TEST_F(TableTest, OnlyRowsInsideTheBoundsHaveCellsAndScrolledAwayCellsAreReused)
{
    rows->counts = {10};
    table->reloadData();
    ASSERT_EQ(table->visibleCells().size(), 5u); // 200 / 44, the last one partly
    const auto before = table->visibleCells();
    // Past the rows' end (440 points): the offset comes back to it, and the rows there show.
    table->setContentOffset({0, 300});
    // Ten rows take 440 points; minus the table's 200-point height, the largest offset is 240.
    EXPECT_EQ(table->contentOffset().y, 240);
    EXPECT_EQ(table->cellForRow(IndexPath::withRow(0, 0)), nullptr);
    // At offset 240 the first row in view starts at 5 × 44 = 220; row 0 lies far above and has no
    // cell.
    EXPECT_EQ(table->indexPathsForVisibleRows()->front(), IndexPath::withRow(5, 0));
    bool reused = false;
    // At least one cell that showed an early row must now show a later one, rather than every cell
    // being new.
    for (const auto& cell : table->visibleCells())
        reused = reused || std::ranges::find(before, cell) != before.end();
    EXPECT_TRUE(reused);
}

TEST_F(TableTest, ConsistentUpdatesKeepTheCellsOfRowsThatStay)
{
    // Deleting row 0 and inserting at row 2 moves old row 2 to row 1, keeping three rows in all.
    auto kept = table->cellForRow(IndexPath::withRow(2, 0));
    rows->counts = {3};
    table->performBatchUpdates([&] {
        table->deleteRows({IndexPath::withRow(0, 0)}, UITableView::RowAnimation::left);
        table->insertRows({IndexPath::withRow(2, 0)}, UITableView::RowAnimation::right);
    });
    EXPECT_EQ(table->cellForRow(IndexPath::withRow(1, 0)), kept);
    EXPECT_EQ(table->numberOfRows(0), 3);
    // One record per call, in call order, each with its own animation.
    ASSERT_EQ(table->appliedUpdates().size(), 2u);
    EXPECT_EQ(table->appliedUpdates()[0].animation, UITableView::RowAnimation::left);

    rows->counts = {3, 1};
    // Outside a batch the section insert applies at once, so counts must already include section
    // 1.
    table->insertSections({1}, UITableView::RowAnimation::fade);
    EXPECT_EQ(table->numberOfSections(), 2);
    auto moved = table->cellForRow(IndexPath::withRow(0, 0));
    table->moveRow(IndexPath::withRow(0, 0), IndexPath::withRow(2, 0));
    EXPECT_EQ(table->cellForRow(IndexPath::withRow(2, 0)), moved);
}

TEST_F(TableTest, UpdatesWhoseCountsDoNotAddUpStopTheProgram)
{
    rows->counts = {4};
    // Each death statement runs in a child process, so the table here still has three rows when
    // the next case starts.
    EXPECT_DEATH(table->performBatchUpdates([] {}),
                 "invalid number of rows in section 0. The number of rows contained in an existing section after the "
                 "update \\(4\\) must be equal to the number of rows contained in that section before the update \\(3\\)");
    // Two sections against the table's one, so the section check fails before any row count is
    // checked.
    rows->counts = {3, 0};
    EXPECT_DEATH(table->insertRows({IndexPath::withRow(0, 0)}, UITableView::RowAnimation::fade),
                 "invalid number of sections");
    rows->counts = {2};
    EXPECT_DEATH(table->deleteRows({IndexPath::withRow(5, 0)}, UITableView::RowAnimation::fade),
                 "attempt to delete row 5 from section 0 which only contains 3 rows before the update");
}

// A batch as a search over a large list makes it: most rows of one section out, some in, a row moved in
// another, given in no particular order and with repeats. Cells, the selection and row lookups follow the
// rows that stay.
TEST_F(TableTest, ALargeBatchMovesCellsSelectionAndLookupsWithTheRowsThatStay)
{
    rows->counts = {2, 5000};
    table->reloadData();
    // Section 0's two rows fill 0 to 88, so section 1 row 2 sits at 176 to 220 and has a cell.
    const auto kept = table->cellForRow(IndexPath::withRow(2, 1));
    ASSERT_NE(kept, nullptr);
    table->setAllowsMultipleSelection(true);
    for (auto path : {IndexPath::withRow(1, 0), IndexPath::withRow(2, 1), IndexPath::withRow(4001, 1)})
        table->selectRow(path, false, UITableView::ScrollPosition::none);

    // Of section 1 only rows 0, 2, 1000, 2000, 3000, 4000 and 4001 stay, and one comes in at its top.
    std::vector<IndexPath> deleted;
    // Deletes every row of section 1 except 0, 2, 1000, 2000, 3000, 4000 and 4001, highest first:
    // 4993 of them.
    for (std::int64_t row = 4999; row >= 0; --row)
        if (row % 1000 != 0 && row != 2 && row != 4001)
            deleted.push_back(IndexPath::withRow(row, 1));
    // Row 7 was already deleted; the repeat must count once.
    deleted.push_back(IndexPath::withRow(7, 1));
    rows->counts = {2, 8};
    table->performBatchUpdates([&] {
        table->deleteRows(deleted, UITableView::RowAnimation::fade);
        // The same insertion twice counts once: 7 rows stay plus 1 new give the 8 in counts.
        table->insertRows({IndexPath::withRow(0, 1), IndexPath::withRow(0, 1)}, UITableView::RowAnimation::fade);
        table->moveRow(IndexPath::withRow(1, 0), IndexPath::withRow(0, 0));
    });
    EXPECT_EQ(table->numberOfRows(1), 8);
    // The move carries (1,0) to (0,0). In section 1 the insert at the top shifts the seven kept
    // rows to 1 through 7, so old 2 stays 2 and old 4001 becomes 7.
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector {IndexPath::withRow(0, 0), IndexPath::withRow(2, 1), IndexPath::withRow(7, 1)}));
    EXPECT_EQ(table->cellForRow(IndexPath::withRow(2, 1)), kept);
    EXPECT_TRUE(kept->isSelected());
    // Two rows of section 0 and seven of section 1 come before it: 9 × 44 = 396.
    EXPECT_EQ(table->rectForRow(IndexPath::withRow(7, 1)), (CGRect {0, 44.0 * 9, 320, 44}));
    EXPECT_EQ(table->rectForRow(IndexPath::withRow(8, 1)), CGRect {});
    // 44 × 9 + 43 is the last point inside that row; 44 × 10 lies past the last row, and x = −1
    // lies left of every row.
    EXPECT_EQ(table->indexPathForRow({10, 44.0 * 9 + 43}), IndexPath::withRow(7, 1));
    EXPECT_EQ(table->indexPathForRow({10, 44.0 * 10}), std::nullopt);
    EXPECT_EQ(table->indexPathForRow({-1, 44.0 * 9}), std::nullopt);

    // Without moves each row that stays is followed among the sorted paths alone: old rows 2, 3, 4, 6
    // and 7 stay and fill the new places that the two insertions leave (1, 2, 4, 5, 6).
    rows->counts = {2, 7};
    table->performBatchUpdates([&] {
        table->deleteRows({IndexPath::withRow(5, 1), IndexPath::withRow(0, 1), IndexPath::withRow(1, 1)}, UITableView::RowAnimation::fade);
        table->insertRows({IndexPath::withRow(3, 1), IndexPath::withRow(0, 1)}, UITableView::RowAnimation::fade);
    });
    // The move from the first batch keeps section 0's selection at (0,0); section 1 follows the
    // comment above, old 2 to 1 and old 7 to 6.
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector {IndexPath::withRow(0, 0), IndexPath::withRow(1, 1), IndexPath::withRow(6, 1)}));
    EXPECT_EQ(table->cellForRow(IndexPath::withRow(1, 1)), kept);
}

// Rows taken away under the offset bring it back within those left, and the table shows them there
// at once, not what lay past their end.
TEST_F(TableTest, ABatchThatShrinksTheRowsUnderTheOffsetShowsTheRowsLeft)
{
    rows->counts = {10};
    table->reloadData();
    // The largest offset for ten rows: 440 − 200 = 240.
    table->setContentOffset({0, 44 * 10 - 200});
    rows->counts = {5};
    table->deleteRows({IndexPath::withRow(0, 0), IndexPath::withRow(1, 0), IndexPath::withRow(2, 0), IndexPath::withRow(3, 0),
                       IndexPath::withRow(4, 0)},
                      UITableView::RowAnimation::fade);
    // Five rows take 220 points, so the largest offset drops to 20, and all five rows are in view.
    EXPECT_EQ(table->contentOffset().y, 44 * 5 - 200);
    EXPECT_EQ(table->indexPathsForVisibleRows(),
              (std::vector {IndexPath::withRow(0, 0), IndexPath::withRow(1, 0), IndexPath::withRow(2, 0), IndexPath::withRow(3, 0),
                            IndexPath::withRow(4, 0)}));
}

namespace {

// Rows that are items, each shown by a cell named after it.
class Items : public UITableViewController {
public:
    // One list of item numbers per section; the randomized test gives every item its own number.
    std::vector<std::vector<int>> items;
    std::int64_t numberOfSections(UITableView&) override { return static_cast<std::int64_t>(items.size()); }
    std::int64_t numberOfRowsInSection(UITableView&, std::int64_t section) override
    {
        return static_cast<std::int64_t>(items[static_cast<std::size_t>(section)].size());
    }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override
    {
        auto cell = tableView.dequeueReusableCell("Row", indexPath);
        // The item number goes in the accessibility identifier so shown() can tell which item each
        // cell displays.
        cell->setAccessibilityIdentifier(Foundation::String(
            std::to_string(items[static_cast<std::size_t>(indexPath.section())][static_cast<std::size_t>(indexPath.row())])));
        return cell;
    }

protected:
    friend Foundation::Construct;
    Items()
        : UITableViewController(UITableView::Style::plain)
    {
    }
};

// Builds a table like TableTest's, with multiple selection, and returns the source, through which
// the caller reaches the table.
std::shared_ptr<Items> itemsTable(std::vector<std::vector<int>> items, CGFloat offset)
{
    auto source = make<Items>();
    source->items = std::move(items);
    auto table = source->tableView();
    table->registerCell<UITableViewCell>("Row");
    table->setFrame({{0, 0}, {320, 200}});
    table->setRowHeight(44);
    table->setAllowsMultipleSelection(true);
    table->reloadData();
    // Set after loading, so the offset is measured against the loaded rows.
    table->setContentOffset({0, offset});
    return source;
}

// What the table shows: each visible row's item and place, and the selected items.
std::vector<std::string> shown(UITableView& table, const Items& source)
{
    std::vector<std::string> lines;
    // No visible rows give an empty list instead of an empty optional.
    for (const auto& path : table.indexPathsForVisibleRows().value_or(std::vector<IndexPath> {})) {
        const auto cell = table.cellForRow(path);
        const auto frame = cell->frame();
        // Origin and height are part of each line, so a row at the wrong place or size makes the
        // lines differ.
        lines.push_back(path.description() + " " + cell->accessibilityIdentifier().value_or(Foundation::String()).utf8() + " at "
                        + std::to_string(frame.origin.y) + "+" + std::to_string(frame.size.height) + (cell->isSelected() ? " selected" : ""));
    }
    for (const auto& path : table.indexPathsForSelectedRows().value_or(std::vector<IndexPath> {}))
        lines.push_back("selected "
                        + std::to_string(source.items[static_cast<std::size_t>(path.section())][static_cast<std::size_t>(path.row())]));
    // The content height is compared too, so rows off screen still have to add up.
    lines.push_back("content height " + std::to_string(table.contentSize().height));
    return lines;
}

} // namespace

// However a batch names its rows (out of order, repeated, in one call or several, handed over or
// copied), the table then shows what a table loading the new rows afresh shows, the rows that stay keep
// their cells and the selected items that stay stay selected.
TEST_F(TableTest, ABatchShowsWhatAReloadOfTheNewRowsShows)
{
    // A fixed seed keeps each run's rounds the same, so a failing round number can be reproduced.
    std::mt19937 random(20261213);
    // below(0) returns 0, so an empty bound never reaches a modulo by zero.
    auto below = [&](std::size_t bound) { return bound ? static_cast<std::size_t>(random() % bound) : 0; };
    int nextItem = 0;
    std::vector<std::vector<int>> items(2);
    // Each section starts with 1 to 300 items.
    for (auto& section : items)
        for (std::size_t i = 0, count = 1 + below(300); i < count; ++i)
            section.push_back(nextItem++);
    auto batched = itemsTable(items, 0);
    auto& table = *batched->tableView();
    for (int round = 0; round < 150; ++round) {
        // Somewhere in the rows, and a few of them selected.
        const auto oldTotal = table.contentSize().height;
        // Picks an offset below oldTotal − 100; the max with 1 keeps the bound positive when the
        // content is under 101 points high, giving offset 0.
        table.setContentOffset({0, static_cast<CGFloat>(below(static_cast<std::size_t>(std::max<CGFloat>(oldTotal - 100, 1))))});
        std::set<int> selected;
        for (std::size_t section = 0; section < items.size(); ++section)
            for (std::size_t row = 0; row < items[section].size(); ++row)
                if (below(8) == 0) {
                    table.selectRow(IndexPath::withRow(static_cast<std::int64_t>(row), static_cast<std::int64_t>(section)), false,
                                    UITableView::ScrollPosition::none);
                    selected.insert(items[section][row]);
                }
        // Maps each visible item to its cell before the batch, so the cell can be checked again
        // afterward.
        std::map<int, std::shared_ptr<UITableViewCell>> cellOf;
        const auto visibleBefore = table.indexPathsForVisibleRows().value_or(std::vector<IndexPath> {});
        for (const auto& path : visibleBefore)
            cellOf[items[static_cast<std::size_t>(path.section())][static_cast<std::size_t>(path.row())]] = table.cellForRow(path);

        // Few, about half or nearly all of each section out; some new ones in at random places.
        auto after = items;
        std::vector<IndexPath> deleted;
        std::vector<IndexPath> inserted;
        for (std::size_t section = 0; section < items.size(); ++section) {
            // Per-mille chance of deleting each row: 2%, 50% or 98%, picked per section.
            const std::size_t share = std::array<std::size_t, 3> {20, 500, 980}[below(3)];
            std::vector<int> staying;
            for (std::size_t row = 0; row < items[section].size(); ++row) {
                if (below(1000) < share)
                    deleted.push_back(IndexPath::withRow(static_cast<std::int64_t>(row), static_cast<std::int64_t>(section)));
                else
                    staying.push_back(items[section][row]);
            }
            // Up to half the old count plus one new rows.
            const auto comingCount = below(items[section].size() / 2 + 2);
            // isNew marks which new positions are insertions and is shuffled, so staying items
            // fill the others in order. For example, staying {a, b} with one new item shuffled to
            // {false, true, false} gives {a, new, b} and inserts row 1.
            std::vector<bool> isNew(staying.size() + comingCount, false);
            for (std::size_t i = 0; i < comingCount; ++i)
                isNew[i] = true;
            std::shuffle(isNew.begin(), isNew.end(), random);
            after[section].clear();
            auto next = staying.begin();
            for (std::size_t row = 0; row < isNew.size(); ++row) {
                if (isNew[row]) {
                    inserted.push_back(IndexPath::withRow(static_cast<std::int64_t>(row), static_cast<std::int64_t>(section)));
                    after[section].push_back(nextItem++);
                } else {
                    after[section].push_back(*next++);
                }
            }
        }
        // Half the time shuffles the paths, then adds up to two repeats of entries already there.
        auto scramble = [&](std::vector<IndexPath>& paths) {
            if (below(2) == 0)
                std::shuffle(paths.begin(), paths.end(), random);
            for (std::size_t i = 0, repeats = below(3); i < repeats && !paths.empty(); ++i)
                paths.push_back(paths[below(paths.size())]);
        };
        scramble(deleted);
        scramble(inserted);
        // The source gets the new items before the batch, so the table's count check sees them.
        batched->items = after;
        table.performBatchUpdates([&] {
            // Split in two calls, or in one, handed over or copied.
            const auto split = below(deleted.size() + 1);
            if (split > 0)
                table.deleteRows(std::vector(deleted.begin(), deleted.begin() + static_cast<std::ptrdiff_t>(split)), UITableView::RowAnimation::fade);
            if (split < deleted.size())
                table.deleteRows(std::vector(deleted.begin() + static_cast<std::ptrdiff_t>(split), deleted.end()), UITableView::RowAnimation::fade);
            // Returns from the lambda only, skipping insertRows when nothing comes in.
            if (inserted.empty())
                return;
            if (below(2) == 0)
                table.insertRows(inserted, UITableView::RowAnimation::fade);
            else
                table.insertRows(std::move(inserted), UITableView::RowAnimation::fade);
        });
        items = after;

        // Loads the new items at the offset the batch left, then reselects the same items, so both
        // tables should show the same lines.
        auto fresh = itemsTable(items, table.contentOffset().y);
        for (std::size_t section = 0; section < items.size(); ++section)
            for (std::size_t row = 0; row < items[section].size(); ++row)
                if (selected.contains(items[section][row]))
                    fresh->tableView()->selectRow(IndexPath::withRow(static_cast<std::int64_t>(row), static_cast<std::int64_t>(section)), false,
                                                  UITableView::ScrollPosition::none);
        ASSERT_EQ(shown(table, *batched), shown(*fresh->tableView(), *fresh)) << "round " << round;
        const auto visibleAfter = table.indexPathsForVisibleRows().value_or(std::vector<IndexPath> {});
        for (const auto& path : visibleAfter) {
            const auto item = items[static_cast<std::size_t>(path.section())][static_cast<std::size_t>(path.row())];
            // Only items that stayed and had cells before the batch are checked for keeping their
            // cell.
            if (auto kept = cellOf.find(item); kept != cellOf.end()) {
                EXPECT_EQ(table.cellForRow(path), kept->second) << "round " << round << ", item " << item;
            }
        }
        // Selecting no row clears the selection; the next round needs that, since it expects
        // exactly the rows it selects.
        table.selectRow(std::nullopt, false, UITableView::ScrollPosition::none);
    }
}

// A table that lives long keeps only its recent changes: every search of a large list is two of them.
TEST_F(TableTest, TheRecordOfAppliedChangesKeepsTheNewestWithinItsBudget)
{
    // One insert and one delete of this many rows together come to more than
    // maximumAppliedRowCount.
    const auto many = static_cast<std::int64_t>(UITableView::maximumAppliedRowCount / 2 + 1);
    std::vector<IndexPath> paths;
    for (std::int64_t row = 0; row < many; ++row)
        paths.push_back(IndexPath::withRow(row, 0));
    for (int round = 0; round < 3; ++round) {
        rows->counts = {3 + many};
        table->insertRows(paths, UITableView::RowAnimation::none);
        rows->counts = {3};
        table->deleteRows(paths, UITableView::RowAnimation::none);
    }
    // After three rounds only the last delete still fits.
    ASSERT_EQ(table->appliedUpdates().size(), 1u);
    EXPECT_EQ(table->appliedUpdates().back().kind, UITableView::Update::Kind::deleteRows);
    EXPECT_EQ(table->appliedUpdates().back().rows.size(), static_cast<std::size_t>(many));

    // Small changes stay, the newest last.
    rows->counts = {4};
    // A one-row insert fits beside the large delete.
    table->insertRows({IndexPath::withRow(0, 0)}, UITableView::RowAnimation::none);
    ASSERT_EQ(table->appliedUpdates().size(), 2u);
    EXPECT_EQ(table->appliedUpdates().back().kind, UITableView::Update::Kind::insertRows);
}

// A batch of many moves names two rows a move: past the budget each move lets go of the oldest one, and
// what stays is the newest moves in the order they came.
TEST_F(TableTest, ABatchOfManyMovesKeepsTheNewestWithinTheBudget)
{
    const std::int64_t count = 40'000;
    rows->counts = {count};
    table->reloadData();
    // Reverses all rows, one move per row.
    table->performBatchUpdates([&] {
        for (std::int64_t row = 0; row < count; ++row)
            table->moveRow(IndexPath::withRow(row, 0), IndexPath::withRow(count - 1 - row, 0));
    });
    const auto& updates = table->appliedUpdates();
    // Each move names two rows, so half the budget in moves fits.
    const auto kept = static_cast<std::int64_t>(UITableView::maximumAppliedRowCount / 2);
    ASSERT_EQ(static_cast<std::int64_t>(updates.size()), kept);
    EXPECT_EQ(updates.front().kind, UITableView::Update::Kind::moveRow);
    // The oldest kept move is number count − kept, which goes from row count − kept to row count −
    // 1 − (count − kept) = kept − 1.
    EXPECT_EQ(updates.front().rows, (std::vector {IndexPath::withRow(count - kept, 0), IndexPath::withRow(kept - 1, 0)}));
    // The last move takes row count − 1 to row 0.
    EXPECT_EQ(updates.back().rows, (std::vector {IndexPath::withRow(count - 1, 0), IndexPath::withRow(0, 0)}));
}

TEST_F(TableTest, BatchCompletionRunsAfterTheAnimation)
{
    bool finished = false;
    // The completion receives whether the animation finished, and must not run before it does.
    table->performBatchUpdates([] {}, [&](bool done) { finished = done; });
    EXPECT_FALSE(finished);
    TestSupport::advanceClock(1);
    EXPECT_TRUE(finished);
}

namespace {

// A row of text of one to five lines, its label pinned inside the content view.
class TextCell : public UITableViewCell {
public:
    std::shared_ptr<UILabel> label = make<UILabel>();

protected:
    friend Foundation::Construct;
    TextCell() = default;
    void initialize() override
    {
        UITableViewCell::initialize();
        // Zero lines lets the label wrap onto as many lines as its text needs.
        label->setNumberOfLines(0);
        // Turns off constraints from the autoresizing mask, so only the four anchors below place
        // the label.
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        contentView()->addSubview(label);
        // Insets of 8 above and below and 16 on each side: the label gets 320 − 32 = 288 points,
        // and the row is 16 taller than the label.
        NSLayoutConstraint::activate({
            label->topAnchor().constraintEqualTo(contentView()->topAnchor(), 8),
            contentView()->bottomAnchor().constraintEqualTo(label->bottomAnchor(), 8),
            label->leadingAnchor().constraintEqualTo(contentView()->leadingAnchor(), 16),
            contentView()->trailingAnchor().constraintEqualTo(label->trailingAnchor(), 16),
        });
    }
};

class TextRows : public UITableViewController {
public:
    std::vector<Foundation::String> texts;
    std::int64_t numberOfRowsInSection(UITableView&, std::int64_t) override
    {
        return static_cast<std::int64_t>(texts.size());
    }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override
    {
        // The cast holds only if "Text" was registered as TextCell, as the test below does.
        auto cell = std::static_pointer_cast<TextCell>(tableView.dequeueReusableCell("Text", indexPath));
        cell->label->setText(texts[static_cast<std::size_t>(indexPath.row())]);
        return cell;
    }

protected:
    friend Foundation::Construct;
    TextRows()
        : UITableViewController(UITableView::Style::plain)
    {
    }
};

} // namespace

TEST(SelfSizingRows, EachRowIsAsTallAsItsText)
{
    auto rows = make<TextRows>();
    auto table = rows->tableView();
    table->registerCell<TextCell>("Text");
    table->setFrame({{0, 0}, {320, 2000}});
    table->setEstimatedRowHeight(30);
    // 288 points leave 28 columns a line: two words of 13 letters and a space fit, three do not.
    rows->texts = {"one", "one\ntwo", "one\ntwo\nthree", "abcdefghijklm abcdefghijklm\none\ntwo\nthree",
                   "abcdefghijklm abcdefghijklm abcdefghijklm abcdefghijklm abcdefghijklm abcdefghijklm abcdefghijklm "
                   "abcdefghijklm abcdefghijklm"};
    table->reloadData();
    table->layoutIfNeeded();
    CGFloat y = 0;
    // Row n shows n + 1 lines: row 3 has one 27-letter line plus three words, and row 4 has nine
    // words, two to a line.
    for (std::int64_t row = 0; row < 5; ++row) {
        const auto path = IndexPath::withRow(row, 0);
        const CGFloat height = 16 + TextGrid::lineHeight * static_cast<CGFloat>(row + 1);
        EXPECT_EQ(table->rectForRow(path), (CGRect {0, y, 320, height})) << "row " << row;
        auto cell = std::static_pointer_cast<TextCell>(table->cellForRow(path));
        ASSERT_TRUE(cell);
        // The label sits inside the 16- and 8-point insets: 320 − 32 = 288 wide, 16 shorter than
        // the row.
        EXPECT_EQ(cell->label->frame(), (CGRect {16, 8, 288, height - 16})) << "row " << row;
        y += height;
    }
    EXPECT_EQ(table->contentSize().height, y);

    // A row scrolled away keeps the height it was shown at; one never shown counts as estimated.
    rows->texts.resize(40, "one");
    table->setFrame({{0, 0}, {320, 100}});
    table->reloadData();
    table->layoutIfNeeded();
    // Row 1 holds two lines and fits in the 100-point table, so its measured 56 points are
    // recorded.
    EXPECT_EQ(table->rectForRow(IndexPath::withRow(1, 0)).size.height, 56);
    EXPECT_EQ(table->rectForRow(IndexPath::withRow(30, 0)).size.height, 30);
    // Rows 0 and 1 end at 36 + 56 = 92, so at offset 100 row 1 is out of view and must keep its
    // recorded height.
    table->setContentOffset({0, 100});
    EXPECT_EQ(table->rectForRow(IndexPath::withRow(1, 0)).size.height, 56);
}

namespace {

// Logs what the table tells its delegate, and turns row 2 away.
class SelectingRows : public Rows {
public:
    std::vector<std::string> heard;
    void didHighlightRowAt(UITableView&, const IndexPath& indexPath) override { heard.push_back("highlight " + indexPath.description()); }
    // Returning no path turns the selection away; the row is still highlighted, which the log
    // below shows.
    std::optional<IndexPath> willSelectRowAt(UITableView&, const IndexPath& indexPath) override
    {
        if (indexPath.row() == 2)
            return std::nullopt;
        return indexPath;
    }
    void didSelectRowAt(UITableView&, const IndexPath& indexPath) override { heard.push_back("select " + indexPath.description()); }
    void didDeselectRowAt(UITableView&, const IndexPath& indexPath) override { heard.push_back("deselect " + indexPath.description()); }

protected:
    friend Foundation::Construct;
    SelectingRows() = default;
};

} // namespace

TEST(TableSelection, ATapHighlightsAndSelectsThroughTheDelegateAndSelectionFollowsUpdates)
{
    auto rows = make<SelectingRows>();
    rows->counts = {4};
    auto table = rows->tableView();
    table->registerCell<UITableViewCell>("Row");
    table->setRowHeight(44);
    auto scene = make<UIWindowScene>();
    auto window = make<UIWindow>(scene);
    window->setFrame({0, 0, 320, 400});
    window->setRootViewController(rows);
    window->makeKeyAndVisible();
    table->layoutIfNeeded();
    // Converts a point 5 points into the given row from table coordinates to window coordinates,
    // where the driver taps.
    auto tapRow = [&](std::int64_t row) { UIEventDriver::tap(window, table->convertTo(CGPoint {10, 44.0 * row + 5}, nullptr)); };

    auto touch = UIEventDriver::touchDown(window, table->convertTo(CGPoint {10, 5}, nullptr));
    // A touch highlights its row at touch down, before any selection.
    EXPECT_TRUE(table->cellForRow(IndexPath::withRow(0, 0))->isHighlighted());
    UIEventDriver::touchUp(touch);
    EXPECT_FALSE(table->cellForRow(IndexPath::withRow(0, 0))->isHighlighted());
    // With single selection, selecting row 1 first deselects row 0, which the log shows as
    // "deselect [0, 0]" before "select [0, 1]".
    tapRow(1);
    tapRow(2); // turned away
    EXPECT_EQ(table->indexPathsForSelectedRows(), std::vector {IndexPath::withRow(1, 0)});
    EXPECT_TRUE(table->cellForRow(IndexPath::withRow(1, 0))->isSelected());

    table->setAllowsMultipleSelection(true);
    // With multiple selection, row 3 joins row 1, and tapping row 1 again deselects it.
    tapRow(3);
    tapRow(1); // a second tap deselects
    EXPECT_EQ(table->indexPathsForSelectedRows(), std::vector {IndexPath::withRow(3, 0)});
    EXPECT_EQ(rows->heard, (std::vector<std::string> {"highlight [0, 0]", "select [0, 0]", "highlight [0, 1]",
                                                      "deselect [0, 0]", "select [0, 1]", "highlight [0, 2]",
                                                      "highlight [0, 3]", "select [0, 3]", "highlight [0, 1]",
                                                      "deselect [0, 1]"}));

    // A row inserted above moves the selection down with its row.
    rows->counts = {5};
    // The row inserted at 0 shifts the selected row 3 to row 4.
    table->insertRows({IndexPath::withRow(0, 0)}, UITableView::RowAnimation::none);
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath::withRow(4, 0));

    // Rows selected in any order, some twice, are the selection in order, once each.
    for (std::int64_t row : {2, 0, 3, 0, 4})
        table->selectRow(IndexPath::withRow(row, 0), false, UITableView::ScrollPosition::none);
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector {IndexPath::withRow(0, 0), IndexPath::withRow(2, 0), IndexPath::withRow(3, 0),
                                                                IndexPath::withRow(4, 0)}));
    table->deselectRow(IndexPath::withRow(3, 0), false);
    // Row 1 is not selected, so deselecting it changes nothing.
    table->deselectRow(IndexPath::withRow(1, 0), false);
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector {IndexPath::withRow(0, 0), IndexPath::withRow(2, 0), IndexPath::withRow(4, 0)}));
    EXPECT_TRUE(table->cellForRow(IndexPath::withRow(2, 0))->isSelected());
    EXPECT_FALSE(table->cellForRow(IndexPath::withRow(3, 0))->isSelected());
    // Lets pending main-loop work run before the table and window go away.
    TestSupport::runMainLoopUntilIdle();
}
