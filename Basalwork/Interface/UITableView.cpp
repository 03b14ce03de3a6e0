/*
 * Helpers that drive a table view from the outside. performBatchUpdates sorts a change set's
 * section and row differences into separate lists, then hands them to the table in one batch that
 * also runs the data source update. A change set without an Animate action skips all of that and
 * reloads. The other functions measure the usable width, reload the rows on screen, or ask for new
 * heights with an empty update pair.
 */
#include "Basalwork/Interface/UITableView.hpp"

#include <utility>
#include <variant>

namespace Basalwork {

UIKit::CGFloat adjustedContentWidth(const UIKit::UITableView& tableView)
{
    // For a bounds width of 390 with insets of 0 on the left and 44 on the right, the width is
    // 346.
    const auto insets = tableView.safeAreaInsets();
    return tableView.bounds().size.width - insets.left - insets.right;
}

void performBatchUpdates(UIKit::UITableView& tableView, const ChangeSet& for_, const std::function<void()>& updateDatasource,
                         UIKit::UITableView::RowAnimation removeAnimation, UIKit::UITableView::RowAnimation insertAnimation,
                         const std::function<void(const Foundation::IndexPath&)>& updateCell,
                         std::function<void(bool)> completion)
{
    // as<Animate>() gives a pointer only for the animated action; any other action reloads, and
    // the completion still receives true.
    const auto* animate = for_.updateAction().as<ChangeSet::UpdateAction::Animate>();
    if (!animate) {
        updateDatasource();
        tableView.reloadData();
        // The completion may be empty, and calling an empty std::function throws.
        if (completion)
            completion(true);
        return;
    }
    std::vector<std::int64_t> removedSections, insertedSections;
    std::vector<std::pair<std::int64_t, std::int64_t>> movedSections;
    // Only removals, insertions and moves become section operations; any other kind of section
    // difference is passed over here.
    for (const auto& difference : animate->sectionDifferences) {
        if (auto removed = difference.as<Difference::Removed>())
            removedSections.push_back(removed->from);
        else if (auto inserted = difference.as<Difference::Inserted>())
            insertedSections.push_back(inserted->at);
        else if (auto moved = difference.as<Difference::Moved>())
            movedSections.emplace_back(moved->from, moved->to);
    }
    std::vector<Foundation::IndexPath> removedRows, insertedRows;
    std::vector<std::pair<Foundation::IndexPath, Foundation::IndexPath>> movedRows;
    // One pass, into room for every difference: a search can remove most of a large list in one batch,
    // and room never written costs nothing.
    std::size_t differences = 0;
    for (const auto& section : animate->itemDifferencesPerSection)
        differences += section.differences.size();
    removedRows.reserve(differences);
    insertedRows.reserve(differences);
    for (const auto& section : animate->itemDifferencesPerSection) {
        for (const auto& difference : section.differences) {
            const auto& value = difference.value();
            // Removed and moved-from rows take the section's old index, while inserted and
            // moved-to rows take its new one. The table reads deletions against the old layout and
            // insertions against the new.
            if (const auto* removed = std::get_if<Difference::Removed>(&value))
                removedRows.push_back(Foundation::IndexPath::withRow(removed->from, section.fromSectionIndex));
            else if (const auto* inserted = std::get_if<Difference::Inserted>(&value))
                insertedRows.push_back(Foundation::IndexPath::withRow(inserted->at, section.toSectionIndex));
            else if (const auto* moved = std::get_if<Difference::Moved>(&value))
                movedRows.emplace_back(Foundation::IndexPath::withRow(moved->from, section.fromSectionIndex),
                                       Foundation::IndexPath::withRow(moved->to, section.toSectionIndex));
        }
    }
    using RowAnimation = UIKit::UITableView::RowAnimation;
    // The data source changes inside the batch, so the table's counts after it agree with the
    // deletions and insertions applied with it.
    tableView.performBatchUpdates([&] {
        updateDatasource();
        if (!removedSections.empty())
            tableView.deleteSections(removedSections, RowAnimation::fade);
        // The row lists are moved in because nothing reads them after this batch.
        if (!removedRows.empty())
            tableView.deleteRows(std::move(removedRows), removeAnimation);
        if (!insertedSections.empty())
            tableView.insertSections(insertedSections, RowAnimation::fade);
        if (!insertedRows.empty())
            tableView.insertRows(std::move(insertedRows), insertAnimation);
        for (const auto& [from, to] : movedSections)
            tableView.moveSection(from, to);
        for (const auto& [from, to] : movedRows)
            tableView.moveRow(from, to);
    });
    // Every row on screen now shows the new data, changed or not.
    tableView.performBatchUpdates(
        [&] {
            // A table with no list of visible rows gives an empty list, so only the completion
            // runs.
            for (const auto& indexPath : tableView.indexPathsForVisibleRows().value_or(std::vector<Foundation::IndexPath> {}))
                updateCell(indexPath);
        },
        std::move(completion));
}

void reloadVisibleCells(UIKit::UITableView& tableView, UIKit::UITableView::RowAnimation animation)
{
    if (auto visible = tableView.indexPathsForVisibleRows())
        tableView.reloadRows(*visible, animation);
    else
        tableView.reloadData();
}

void resizeVisibleCells(UIKit::UITableView& tableView)
{
    tableView.beginUpdates();
    tableView.endUpdates();
}

} // namespace Basalwork
