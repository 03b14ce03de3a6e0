/*
 * Handles row selection, highlighting and touch tracking for a table view. A touch highlights the
 * row under it, moving off that row or cancelling clears the highlight, and lifting over the same
 * row hands it to selectByUser, which consults the delegate before calling selectRow or
 * deselectRow. Those two change the selection set and the on-screen cells directly and call no
 * delegate method, so programmatic changes and editing-mode switches stay silent. Row geometry
 * comes from per-section lists of row tops, read after loadIfNeeded.
 */
#include "Platform/UIKit/UITableView.hpp"

#include "Platform/UIKit/UIContextMenuConfiguration.hpp"
#include "Platform/UIKit/UITouch.hpp"

#include "Platform/Foundation/FatalError.hpp"
#include "Platform/Foundation/NSCoder.hpp"
#include "Platform/UIKit/UINib.hpp"
#include "Platform/UIKit/UITableViewDataSource.hpp"
#include "Platform/UIKit/UITableViewDelegate.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace UIKit {

std::optional<Foundation::IndexPath> UITableView::indexPathForSelectedRow() const
{
    if (m_selectedRows.empty())
        return std::nullopt;
    // The first path in m_selectedRows's own iteration order.
    return *m_selectedRows.begin();
}

std::optional<std::vector<Foundation::IndexPath>> UITableView::indexPathsForSelectedRows() const
{
    if (m_selectedRows.empty())
        return std::nullopt;
    return m_selectedRows.paths();
}

void UITableView::selectRow(const std::optional<Foundation::IndexPath>& at, bool /*animated*/, ScrollPosition scrollPosition)
{
    if (!at || !selectsMultiple()) {
        // Only the cells on screen show the selection: a large selection ends in one step.
        for (const auto& [indexPath, cell] : m_visibleCells)
            if (indexPath != at && m_selectedRows.contains(indexPath))
                cell->setIsSelected(false, false);
        m_selectedRows.clear();
    }
    if (!at)
        return;
    // Many rows are selected in order: each goes in after the last in constant time.
    m_selectedRows.insert(*at);
    if (scrollPosition != ScrollPosition::none)
        scrollToRow(*at, scrollPosition, false);
    if (auto cell = cellForRow(*at))
        cell->setIsSelected(true);
}

void UITableView::deselectRow(const Foundation::IndexPath& at, bool animated)
{
    // A row that was not selected leaves the cells alone.
    if (m_selectedRows.erase(at) == 0)
        return;
    if (auto cell = cellForRow(at))
        cell->setIsSelected(false, animated);
}

CGRect UITableView::rectForRow(const Foundation::IndexPath& at)
{
    loadIfNeeded();
    if (at.section() < 0 || at.section() >= static_cast<std::int64_t>(m_rowTops.size()))
        return {};
    const auto& tops = m_rowTops[static_cast<std::size_t>(at.section())];
    // Each row needs the next entry as its bottom: with tops [0, 44, 88], row 1 spans y 44 with
    // height 44, while row 2 fails this check and gets a zero rect.
    if (at.row() < 0 || at.row() + 1 >= static_cast<std::int64_t>(tops.size()))
        return {};
    const auto row = static_cast<std::size_t>(at.row());
    return {{0, tops[row]}, {bounds().size.width, tops[row + 1] - tops[row]}};
}

void UITableView::scrollToRow(const Foundation::IndexPath& at, ScrollPosition position, bool animated)
{
    loadIfNeeded();
    Foundation::precondition(at.section() >= 0 && at.section() < static_cast<std::int64_t>(m_rowCounts.size())
                                 && at.row() >= 0 && at.row() < m_rowCounts[static_cast<std::size_t>(at.section())],
                             "Attempt to scroll to invalid index path: " + at.description());
    const CGRect rect = rectForRow(at);
    if (position == ScrollPosition::none) {
        scrollRectToVisible(rect, animated);
        return;
    }
    const auto inset = contentInset();
    const CGFloat visible = bounds().size.height - inset.top - inset.bottom;
    CGFloat y = rect.origin.y - inset.top;
    if (position == ScrollPosition::middle)
        y -= (visible - rect.size.height) / 2;
    else if (position == ScrollPosition::bottom)
        y -= visible - rect.size.height;
    const CGFloat lowest = -inset.top;
    // Taking the max keeps highest at or above lowest, which std::clamp needs; content shorter
    // than the view pins the offset at −inset.top.
    const CGFloat highest = std::max(lowest, contentSize().height + inset.bottom - bounds().size.height);
    setContentOffset({contentOffset().x, std::clamp(y, lowest, highest)}, animated);
}

void UITableView::setEditing(bool editing, bool /*animated*/)
{
    if (editing == m_isEditing)
        return;
    m_isEditing = editing;
    // Selection does not carry over between the modes.
    selectRow(std::nullopt, false, ScrollPosition::none);
}

std::optional<Foundation::IndexPath> UITableView::indexPathForRow(CGPoint at)
{
    loadIfNeeded();
    // Points beside the table match no row.
    if (at.x < 0 || at.x >= bounds().size.width)
        return std::nullopt;
    for (std::size_t section = 0; section < m_rowTops.size(); ++section) {
        const auto& tops = m_rowTops[section];
        if (tops.size() < 2 || at.y < tops.front() || at.y >= tops.back())
            continue;
        // The last row starting at or above the point; rows of no height start where the next does.
        const auto next = std::upper_bound(tops.begin(), tops.end(), at.y);
        return Foundation::IndexPath::withRow(next - tops.begin() - 1, static_cast<std::int64_t>(section));
    }
    return std::nullopt;
}

void UITableView::setHighlightedRow(const std::optional<Foundation::IndexPath>& row)
{
    if (row == m_highlightedRow)
        return;
    auto delegate = this->delegate();
    // The old highlight is cleared and reported even when the delegate then refuses the new one,
    // so a refusal leaves no row highlighted.
    if (auto previous = std::exchange(m_highlightedRow, std::nullopt)) {
        if (auto cell = cellForRow(*previous))
            cell->setIsHighlighted(false);
        if (delegate)
            delegate->didUnhighlightRowAt(*this, *previous);
    }
    if (!row || (delegate && !delegate->shouldHighlightRowAt(*this, *row)))
        return;
    m_highlightedRow = row;
    if (auto cell = cellForRow(*row))
        cell->setIsHighlighted(true);
    if (delegate)
        delegate->didHighlightRowAt(*this, *row);
}

void UITableView::deselectByUser(const Foundation::IndexPath& indexPath)
{
    auto delegate = this->delegate();
    // The delegate may redirect or cancel; a resulting row that is not selected is ignored.
    auto row = delegate ? delegate->willDeselectRowAt(*this, indexPath) : std::optional(indexPath);
    if (!row || !m_selectedRows.contains(*row))
        return;
    deselectRow(*row, true);
    if (delegate)
        delegate->didDeselectRowAt(*this, *row);
}

void UITableView::selectByUser(const Foundation::IndexPath& indexPath)
{
    // While editing, either editing flag allows selection; otherwise only m_allowsSelection
    // counts.
    if (m_isEditing ? !m_allowsSelectionDuringEditing && !m_allowsMultipleSelectionDuringEditing : !m_allowsSelection)
        return;
    if (selectsMultiple() && m_selectedRows.contains(indexPath)) {
        deselectByUser(indexPath);
        return;
    }
    auto delegate = this->delegate();
    auto row = delegate ? delegate->willSelectRowAt(*this, indexPath) : std::optional(indexPath);
    if (!row)
        return;
    if (!selectsMultiple())
        for (const auto& selected : std::vector(m_selectedRows.paths()))
            if (selected != *row)
                deselectByUser(selected);
    // Tapping the row already selected in single selection sends no didSelectRowAt.
    if (m_selectedRows.contains(*row) && !selectsMultiple())
        return;
    selectRow(*row, true, ScrollPosition::none);
    if (delegate)
        delegate->didSelectRowAt(*this, *row);
}

void UITableView::touchesBegan(const std::vector<std::shared_ptr<UITouch>>& touches, const std::shared_ptr<UIEvent>&)
{
    if (touches.empty())
        return;
    setHighlightedRow(indexPathForRow(touches.front()->location(sharedSelf(this))));
}

void UITableView::touchesMoved(const std::vector<std::shared_ptr<UITouch>>& touches, const std::shared_ptr<UIEvent>&)
{
    // A finger that leaves its row lets go of it.
    if (!touches.empty() && m_highlightedRow && indexPathForRow(touches.front()->location(sharedSelf(this))) != m_highlightedRow)
        setHighlightedRow(std::nullopt);
}

void UITableView::touchesEnded(const std::vector<std::shared_ptr<UITouch>>& touches, const std::shared_ptr<UIEvent>&)
{
    // Copied before the highlight is cleared; a row the delegate refused to highlight is never
    // selected by touch.
    auto row = m_highlightedRow;
    setHighlightedRow(std::nullopt);
    if (!touches.empty() && row && indexPathForRow(touches.front()->location(sharedSelf(this))) == row)
        selectByUser(*row);
}

void UITableView::touchesCancelled(const std::vector<std::shared_ptr<UITouch>>&, const std::shared_ptr<UIEvent>&)
{
    // A cancelled touch never selects.
    setHighlightedRow(std::nullopt);
}

std::shared_ptr<UIMenu> UITableView::contextMenu(const Foundation::IndexPath& forRowAt, CGPoint point)
{
    auto delegate = this->delegate();
    auto configuration = delegate ? delegate->contextMenuConfigurationForRowAt(*this, forRowAt, point) : nullptr;
    // Null when there is no delegate or it gives no configuration.
    return configuration ? configuration->makeMenu() : nullptr;
}

std::shared_ptr<UISwipeActionsConfiguration> UITableView::swipeActionsConfiguration(const Foundation::IndexPath& forRowAt, bool leading)
{
    auto delegate = this->delegate();
    if (!delegate)
        return nullptr;
    return leading ? delegate->leadingSwipeActionsConfigurationForRowAt(*this, forRowAt)
                   : delegate->trailingSwipeActionsConfigurationForRowAt(*this, forRowAt);
}

} // namespace UIKit
