/*
 * Implements a table view that lays out sections of rows inside a scroll view, asking its data
 * source for counts and cells and its delegate for heights and section views. reloadData and
 * layoutRows drive display: placeRows walks every section from the top, shows only the rows and
 * section views that meet the bounds, and returns cells that leave them to per-identifier pools
 * that dequeueReusableCell draws from. Row and section changes made between beginUpdates and the
 * outermost endUpdates are gathered into PendingUpdates. applyPendingUpdates then checks them
 * against the old and new counts, carries visible cells and the selection to their new paths, and
 * lays out again. Heights of self-sizing rows are cached per path until a reload or an update
 * clears them.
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
#include <functional>
#include <set>
#include <span>
#include <string>

namespace UIKit {

// Changes collected by one batch, from the outermost beginUpdates to its endUpdates. The section
// sets drop a section given twice, and a reload puts the same section in both sets.
struct UITableView::PendingUpdates {
    std::set<std::int64_t> deletedSections;  // old indices
    std::set<std::int64_t> insertedSections; // new indices
    // Each pair is (old section, new section); both ends are checked only when the batch is
    // applied.
    std::vector<std::pair<std::int64_t, std::int64_t>> movedSections;
    // Gathered as they come and sorted, each path once, when the batch is applied: a search can remove
    // a hundred thousand rows in one batch.
    std::vector<Foundation::IndexPath> deletedRows;  // old paths
    std::vector<Foundation::IndexPath> insertedRows; // new paths
    // (old path, new path) pairs in call order; unlike deletedRows and insertedRows they are never
    // sorted or deduplicated.
    std::vector<std::pair<Foundation::IndexPath, Foundation::IndexPath>> movedRows;
};

namespace {

// Height of a self-sizing row not yet measured when neither the delegate nor the table gives a
// positive estimate.
constexpr CGFloat fallbackRowHeight = 44;

// Where each old position ends up: positions that stay keep their order and fill, in order, the new
// positions that no insertion or move claims. `removed` and `claimed` are ascending, each value once.
std::vector<std::optional<std::int64_t>> mapPositions(std::int64_t oldCount, const std::vector<std::int64_t>& removed,
                                                      const std::vector<std::int64_t>& claimed,
                                                      const std::vector<std::pair<std::int64_t, std::int64_t>>& moves,
                                                      std::int64_t newCount)
{
    // Example: oldCount 4, removed {1}, claimed {0}, no moves, newCount 4 gives 0→1, 1→none, 2→2,
    // 3→3. Removed positions that no move names stay empty, and so do staying positions once every
    // new position is used up.
    std::vector<std::optional<std::int64_t>> result(static_cast<std::size_t>(std::max<std::int64_t>(oldCount, 0)));
    std::int64_t next = 0;
    auto removedAt = removed.begin();
    auto claimedAt = claimed.begin();
    // Both iterators only move forward, so the walk is linear and depends on the ascending order
    // that callers make with sortUnique.
    for (std::int64_t old = 0; old < oldCount; ++old) {
        while (removedAt != removed.end() && *removedAt < old)
            ++removedAt;
        if (removedAt != removed.end() && *removedAt == old)
            continue;
        // Skips new positions taken by insertions or move targets; the first free one goes to this
        // old position.
        while (next < newCount) {
            while (claimedAt != claimed.end() && *claimedAt < next)
                ++claimedAt;
            if (claimedAt == claimed.end() || *claimedAt != next)
                break;
            ++next;
        }
        if (next < newCount)
            result[static_cast<std::size_t>(old)] = next++;
    }
    // Moves are applied last: callers also list each move's source in `removed` and its target in
    // `claimed`, so the walk above leaves both ends free for this assignment. Sources outside the
    // old range are ignored.
    for (const auto& [from, to] : moves)
        if (from >= 0 && from < oldCount)
            result[static_cast<std::size_t>(from)] = to;
    return result;
}

// Sorts ascending and drops repeats, which mapPositions, sortedContains and the lower_bound
// searches in applyPendingUpdates rely on.
template <class T>
void sortUnique(std::vector<T>& values)
{
    // A list difference hands its paths over in order already, each once.
    if (std::adjacent_find(values.begin(), values.end(), std::greater_equal<>()) == values.end())
        return;
    // Reached when some neighbouring pair is not strictly ascending, e.g. {2, 5, 5} or {3, 1}.
    // Sorting must come first because unique only removes adjacent repeats.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

// Appends the paths, taking them over when nothing came before them.
void append(std::vector<Foundation::IndexPath>& paths, std::vector<Foundation::IndexPath>&& more)
{
    if (paths.empty())
        paths = std::move(more);
    else
        paths.insert(paths.end(), more.begin(), more.end());
}

// Binary search, so `values` must already be sorted, as deletedRows is once sortUnique has run.
template <class T>
bool sortedContains(const std::vector<T>& values, const T& value)
{
    return std::binary_search(values.begin(), values.end(), value);
}

// Stops the program through fatalError with the reason prefixed; each batch that does not agree
// with the data source's new counts ends here.
[[noreturn]] void invalidUpdate(const std::string& reason)
{
    Foundation::fatalError("Invalid update: " + reason);
}

std::string count(std::size_t value)
{
    return std::to_string(value);
}

} // namespace

UITableView::UITableView(const CGRect& frame, Style style)
    : UIScrollView(frame)
    , m_style(style)
{
}

UITableView::UITableView(Foundation::NSCoder& coder)
    : UIScrollView(coder)
    , m_style(Style::plain)
{
    // Only grouped and insetGrouped are taken from the archive; any other value leaves the plain
    // style set in the initializer list.
    auto style = coder.decodeInteger("style");
    if (style == static_cast<std::int64_t>(Style::grouped) || style == static_cast<std::int64_t>(Style::insetGrouped))
        m_style = static_cast<Style>(style);
}

namespace {

template <class View>
std::function<std::shared_ptr<View>()> firstObjectOf(std::shared_ptr<UINib> nib)
{
    // Each call instantiates the nib anew with no owner and keeps only its first top-level object.
    // The result is null when the nib is empty or that object is not a View. The capture keeps the
    // nib alive as long as the factory is.
    return [nib = std::move(nib)]() -> std::shared_ptr<View> {
        auto objects = nib->instantiate(nullptr);
        return objects.empty() ? nullptr : std::dynamic_pointer_cast<View>(objects.front());
    };
}

} // namespace

void UITableView::registerCell(const std::shared_ptr<UINib>& nib, const Foundation::String& forCellReuseIdentifier)
{
    // Registering again under the same identifier replaces the factory; cells already pooled under
    // that identifier stay in the pool.
    m_cellFactories[forCellReuseIdentifier] = firstObjectOf<UITableViewCell>(nib);
}

void UITableView::registerHeaderFooterView(const std::shared_ptr<UINib>& nib,
                                           const Foundation::String& forHeaderFooterViewReuseIdentifier)
{
    m_headerFooterFactories[forHeaderFooterViewReuseIdentifier] = firstObjectOf<UITableViewHeaderFooterView>(nib);
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCell(const Foundation::String& withIdentifier,
                                                                  const Foundation::IndexPath& /*for_*/)
{
    // operator[] creates an empty pool for an unknown identifier. Pools hand out the most recently
    // recycled cell first.
    auto& pool = m_reusableCells[withIdentifier];
    if (!pool.empty()) {
        auto cell = pool.back();
        pool.pop_back();
        // Only reused cells get prepareForReuse; a new cell comes straight from the factory.
        cell->prepareForReuse();
        return cell;
    }
    auto factory = m_cellFactories.find(withIdentifier);
    // With nothing pooled and nothing registered for the identifier, the caller gets null.
    if (factory == m_cellFactories.end())
        return nullptr;
    auto cell = factory->second();
    if (cell)
        cell->m_reuseIdentifier = withIdentifier;
    return cell;
}

std::shared_ptr<UITableViewHeaderFooterView> UITableView::dequeueReusableHeaderFooterView(const Foundation::String& withIdentifier)
{
    auto& pool = m_reusableHeaderFooterViews[withIdentifier];
    if (!pool.empty()) {
        auto view = pool.back();
        pool.pop_back();
        view->prepareForReuse();
        return view;
    }
    // Same lookup order as for cells: the pool first, then the registered nib, else null.
    auto factory = m_headerFooterFactories.find(withIdentifier);
    if (factory == m_headerFooterFactories.end())
        return nullptr;
    auto view = factory->second();
    if (view)
        view->m_reuseIdentifier = withIdentifier;
    return view;
}

// Without a data source the table has no sections; a non-positive section count also gives none,
// and a negative row count is stored as zero.
std::vector<std::int64_t> UITableView::fetchRowCounts()
{
    std::vector<std::int64_t> counts;
    auto source = dataSource();
    if (!source)
        return counts;
    const auto sections = source->numberOfSections(*this);
    for (std::int64_t section = 0; section < sections; ++section)
        counts.push_back(std::max<std::int64_t>(source->numberOfRowsInSection(*this, section), 0));
    return counts;
}

// Lets count queries made before the first layout see the data source's counts.
void UITableView::loadIfNeeded()
{
    if (!m_hasLoaded)
        reloadData();
}

std::int64_t UITableView::numberOfSections()
{
    loadIfNeeded();
    return static_cast<std::int64_t>(m_rowCounts.size());
}

std::int64_t UITableView::numberOfRows(std::int64_t inSection)
{
    loadIfNeeded();
    // An out-of-range section stops the program here through precondition.
    Foundation::precondition(inSection >= 0 && inSection < static_cast<std::int64_t>(m_rowCounts.size()),
                             "Section " + std::to_string(inSection) + " is out of bounds");
    return m_rowCounts[static_cast<std::size_t>(inSection)];
}

// A cell with no reuse identifier is only removed from the view. Selection is cleared so that a
// pooled cell never comes back selected.
void UITableView::recycle(const std::shared_ptr<UITableViewCell>& cell)
{
    cell->removeFromSuperview();
    cell->setIsSelected(false);
    if (cell->reuseIdentifier())
        m_reusableCells[*cell->reuseIdentifier()].push_back(cell);
}

void UITableView::recycle(const std::shared_ptr<UITableViewHeaderFooterView>& view)
{
    view->removeFromSuperview();
    if (view->reuseIdentifier())
        m_reusableHeaderFooterViews[*view->reuseIdentifier()].push_back(view);
}

// The maps are cleared so that the next layout asks the delegate for new section views.
void UITableView::recycleHeadersAndFooters()
{
    for (auto& [section, view] : m_headerViews)
        recycle(view);
    for (auto& [section, view] : m_footerViews)
        recycle(view);
    m_headerViews.clear();
    m_footerViews.clear();
}

void UITableView::reloadData()
{
    // Data that changes inside a batch is reloaded once the batch ends.
    m_pending.reset();
    // Set before layout so that layoutSubviews and loadIfNeeded do not load again.
    m_hasLoaded = true;
    m_rowCounts = fetchRowCounts();
    // Measured heights belong to the rows of the old data.
    m_measuredHeights.clear();
    for (auto& [indexPath, cell] : m_visibleCells)
        recycle(cell);
    m_visibleCells.clear();
    recycleHeadersAndFooters();
    // Selection and highlight are dropped because the same paths may now name other rows.
    m_selectedRows.clear();
    m_highlightedRow.reset();
    layoutRows();
}

// The first layout loads the data; later ones only place rows again for the current bounds.
void UITableView::layoutSubviews()
{
    UIScrollView::layoutSubviews();
    if (!m_hasLoaded)
        reloadData();
    else
        layoutRows();
}

void UITableView::setDelegate(const std::shared_ptr<UITableViewDelegate>& delegate)
{
    // Kept in the table's own delegate type for the height and section-view queries, and also
    // passed on so the scroll view reports scrolling to it.
    m_delegate = delegate;
    UIScrollView::setDelegate(delegate);
}

void UITableView::setContentOffset(CGPoint offset, bool animated)
{
    UIScrollView::setContentOffset(offset, animated);
    // Scrolling places rows again, so cells entering the bounds are created and those leaving are
    // pooled.
    if (m_hasLoaded)
        layoutRows();
}

void UITableView::setBackgroundView(std::shared_ptr<UIView> view)
{
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    if (m_backgroundView) {
        m_backgroundView->setFrame({{0, 0}, bounds().size});
        // Index 0 puts it behind every cell and section view. placeRows later moves its frame to
        // the bounds origin, so it stays in view while scrolling.
        insertSubview(m_backgroundView, 0);
    }
}

void UITableView::layoutRows()
{
    // Measuring a cell may call back into the table; one pass at a time.
    if (m_isLayingOut)
        return;
    m_isLayingOut = true;
    // Cells the data source created during placement. The delegate hears of them only once the
    // guard is lifted, so a layout requested from willDisplay is not skipped.
    AppearingCells appearing;
    const auto offset = bounds().origin;
    placeRows(appearing);
    // Rows that shrank under the offset brought it back within them while they were placed: they are
    // placed again where it is now, or the table would show what lay past their end.
    if (bounds().origin != offset)
        placeRows(appearing);
    m_isLayingOut = false;
    auto delegate = this->delegate();
    // A cell created in the first pass may have been pooled by the second; only cells still shown
    // at their path are announced.
    for (auto& [indexPath, cell] : appearing)
        if (delegate && cellForRow(indexPath) == cell)
            delegate->willDisplay(*this, *cell, indexPath);
}

// Computes every row's top from the first section down and shows only the rows and section views
// that meet the bounds. Cells held from the last pass are reused for their paths, and whatever is
// held but not placed is pooled at the end.
void UITableView::placeRows(AppearingCells& appearing)
{
    auto delegate = this->delegate();
    auto source = dataSource();
    const CGFloat width = bounds().size.width;
    const CGFloat top = bounds().origin.y;
    const CGFloat bottom = top + bounds().size.height;
    std::map<Foundation::IndexPath, std::shared_ptr<UITableViewCell>> shown;
    std::map<std::int64_t, std::shared_ptr<UITableViewHeaderFooterView>> headers;
    std::map<std::int64_t, std::shared_ptr<UITableViewHeaderFooterView>> footers;
    // One vector of row tops per section, refilled by the loop below.
    m_rowTops.resize(m_rowCounts.size());
    // Cells that scrolled out go back to the pool first, so that the rows scrolling in can take them.
    for (auto cell = m_visibleCells.begin(); cell != m_visibleCells.end();) {
        const auto frame = cell->second->frame();
        // Tested against the frames from the previous pass. A cell that still meets the bounds is
        // kept for now and is pooled at the end if its row no longer lands in view.
        if (frame.origin.y >= bottom || frame.origin.y + frame.size.height <= top) {
            recycle(cell->second);
            cell = m_visibleCells.erase(cell);
        } else {
            ++cell;
        }
    }

    // A view already held for the section is taken out of the held map and kept wherever it now
    // lies. Otherwise the delegate is asked only for a section view that is visible and has a
    // positive height, and a returned view that is not a UITableViewHeaderFooterView is dropped.
    auto sectionView = [&](std::int64_t section, bool header, CGFloat y, CGFloat height) {
        auto& known = header ? m_headerViews : m_footerViews;
        std::shared_ptr<UITableViewHeaderFooterView> view;
        if (auto found = known.find(section); found != known.end()) {
            view = found->second;
            known.erase(found);
        } else if (delegate && height > 0 && y < bottom && y + height > top) {
            auto asked = header ? delegate->viewForHeaderInSection(*this, section)
                                : delegate->viewForFooterInSection(*this, section);
            view = std::dynamic_pointer_cast<UITableViewHeaderFooterView>(asked);
        }
        if (!view)
            return;
        view->setFrame({{0, y}, {width, height}});
        addSubview(view);
        (header ? headers : footers)[section] = view;
    };
    // Whenever a delegate is set, its answer replaces the table's default height; a negative
    // height counts as zero.
    auto sectionHeight = [&](std::int64_t section, bool header) {
        CGFloat height = header ? m_sectionHeaderHeight : m_sectionFooterHeight;
        if (delegate)
            height = header ? delegate->heightForHeaderInSection(*this, section)
                            : delegate->heightForFooterInSection(*this, section);
        return std::max<CGFloat>(height, 0);
    };

    CGFloat y = 0;
    for (std::int64_t section = 0; section < static_cast<std::int64_t>(m_rowCounts.size()); ++section) {
        const CGFloat headerHeight = sectionHeight(section, true);
        sectionView(section, true, y, headerHeight);
        y += headerHeight;
        const auto rowCount = m_rowCounts[static_cast<std::size_t>(section)];
        auto& tops = m_rowTops[static_cast<std::size_t>(section)];
        // One entry per row plus the section's end. For example, a header of 20 and two rows of 44
        // give tops {20, 64, 108}.
        tops.resize(static_cast<std::size_t>(rowCount) + 1);
        for (std::int64_t row = 0; row < rowCount; ++row) {
            const auto indexPath = Foundation::IndexPath::withRow(row, section);
            CGFloat height = delegate ? delegate->heightForRowAt(*this, indexPath) : m_rowHeight;
            // A negative height from the delegate or from m_rowHeight marks a self-sizing row.
            const bool automatic = height < 0;
            if (automatic) {
                // A row measured while shown keeps that height off screen; others count as estimated.
                if (auto measured = m_measuredHeights.find(indexPath); measured != m_measuredHeights.end()) {
                    height = measured->second;
                } else {
                    const CGFloat estimate = delegate ? delegate->estimatedHeightForRowAt(*this, indexPath) : m_estimatedRowHeight;
                    height = estimate > 0 ? estimate : fallbackRowHeight;
                }
            }
            std::shared_ptr<UITableViewCell> cell;
            // The row is shown when it overlaps the bounds vertically. Without a data source no
            // cell is shown, but the heights still add up to the content size.
            if (y < bottom && y + height > top && source) {
                if (auto found = m_visibleCells.find(indexPath); found != m_visibleCells.end()) {
                    cell = found->second;
                    // Erased so that, after the loop, m_visibleCells holds exactly the cells to
                    // pool.
                    m_visibleCells.erase(found);
                } else {
                    cell = source->cellForRowAt(*this, indexPath);
                    // A null cell stops the program; each newly created cell is collected for
                    // willDisplay.
                    Foundation::precondition(cell != nullptr, "The data source gave no cell for row " + indexPath.description());
                    appearing.emplace_back(indexPath, cell);
                }
                // A self-sizing row takes the height its cell's constraints give it at the table's width.
                if (automatic) {
                    // The width is held at the table's width with required priority while the
                    // height is left free. A non-positive fitting height keeps the estimate;
                    // either way the height is cached, so the row keeps it once scrolled away.
                    const CGFloat fitting = cell->systemLayoutSizeFitting({width, 0}, UILayoutPriority::required(),
                                                                          UILayoutPriority::fittingSizeLevel())
                                                .height;
                    if (fitting > 0)
                        height = fitting;
                    m_measuredHeights[indexPath] = height;
                }
                cell->setFrame({{0, y}, {width, height}});
                // Restored on every pass, because a cell taken from the pool had its selection
                // cleared by recycle.
                cell->setIsSelected(m_selectedRows.contains(indexPath));
                cell->setIsHighlighted(m_highlightedRow == indexPath);
                addSubview(cell);
                shown[indexPath] = cell;
            }
            tops[static_cast<std::size_t>(row)] = y;
            y += height;
        }
        tops[static_cast<std::size_t>(rowCount)] = y;
        const CGFloat footerHeight = sectionHeight(section, false);
        sectionView(section, false, y, footerHeight);
        y += footerHeight;
    }
    // Only the table footer view adds space after the last section.
    if (m_tableFooterView)
        y += std::max<CGFloat>(m_tableFooterView->bounds().size.height, 0);
    // The content height sums every section, so off-screen rows count with their cached or
    // estimated heights. Setting it may pull the offset back, which layoutRows checks for.
    setContentSize({width, y});
    if (m_backgroundView)
        m_backgroundView->setFrame({bounds().origin, bounds().size});

    // What is left was held before this pass but not placed in it, so it goes back to the pools.
    for (auto& [indexPath, cell] : m_visibleCells)
        recycle(cell);
    for (auto& [section, view] : m_headerViews)
        recycle(view);
    for (auto& [section, view] : m_footerViews)
        recycle(view);
    m_visibleCells = std::move(shown);
    m_headerViews = std::move(headers);
    m_footerViews = std::move(footers);
}

std::optional<std::vector<Foundation::IndexPath>> UITableView::indexPathsForVisibleRows() const
{
    // Before the first load there is no answer at all, while a loaded empty table gives an empty
    // list. Paths come out in the map's order.
    if (!m_hasLoaded)
        return std::nullopt;
    std::vector<Foundation::IndexPath> paths;
    for (const auto& [indexPath, cell] : m_visibleCells)
        paths.push_back(indexPath);
    return paths;
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells() const
{
    std::vector<std::shared_ptr<UITableViewCell>> cells;
    for (const auto& [indexPath, cell] : m_visibleCells)
        cells.push_back(cell);
    return cells;
}

std::shared_ptr<UITableViewCell> UITableView::cellForRow(const Foundation::IndexPath& at) const
{
    auto found = m_visibleCells.find(at);
    return found == m_visibleCells.end() ? nullptr : found->second;
}

std::optional<Foundation::IndexPath> UITableView::indexPath(const UITableViewCell& for_) const
{
    // A linear search by identity over the shown cells; a pooled cell, or a cell that belongs
    // elsewhere, gives nullopt.
    for (const auto& [indexPath, cell] : m_visibleCells)
        if (cell.get() == &for_)
            return indexPath;
    return std::nullopt;
}

std::shared_ptr<UITableViewHeaderFooterView> UITableView::headerView(std::int64_t forSection) const
{
    // Finds only section views placed by the last layout.
    auto found = m_headerViews.find(forSection);
    return found == m_headerViews.end() ? nullptr : found->second;
}

std::shared_ptr<UITableViewHeaderFooterView> UITableView::footerView(std::int64_t forSection) const
{
    auto found = m_footerViews.find(forSection);
    return found == m_footerViews.end() ? nullptr : found->second;
}

void UITableView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion)
{
    beginUpdates();
    if (updates)
        updates();
    endUpdates();
    if (completion)
        UIView::animate(0.3, nullptr, std::move(completion));
}

void UITableView::beginUpdates()
{
    // Nested batches share one PendingUpdates; only the outermost begin creates it.
    if (m_batchDepth++ == 0)
        m_pending = std::make_shared<PendingUpdates>();
}

void UITableView::endUpdates()
{
    Foundation::precondition(m_batchDepth > 0, "endUpdates without beginUpdates");
    if (--m_batchDepth > 0)
        return;
    // Taken out so that a reload inside the batch, which resets m_pending, shows up as null here.
    auto pending = std::move(m_pending);
    if (!m_hasLoaded) {
        // Nothing was shown before, so there is nothing to check the changes against.
        reloadData();
        return;
    }
    if (!pending) { // reloaded inside the batch
        return;
    }
    // Put back because applyPendingUpdates reads the batch through m_pending, then reset so no
    // batch is left open once the outermost end has run.
    m_pending = std::move(pending);
    applyPendingUpdates();
    m_pending.reset();
}

// Appends to a history of applied changes that is bounded by the total number of row paths it
// holds; section changes add nothing to that total.
void UITableView::recordUpdate(Update update)
{
    m_appliedRowCount += update.rows.size();
    m_appliedUpdates.push_back(std::move(update));
    // A long-running table keeps its recent changes only: a search over a large list removes and
    // inserts that many rows each time. Taken from the front one at a time, as a batch of many moves
    // lets go of one old change per move.
    while (m_appliedUpdates.size() > 1 && m_appliedRowCount > maximumAppliedRowCount) {
        m_appliedRowCount -= m_appliedUpdates.front().rows.size();
        m_appliedUpdates.pop_front();
    }
}

// A change outside any batch is a batch of its own.
#define UITABLEVIEW_CHANGE(body)                                                                                      \
    beginUpdates();                                                                                                   \
    body;                                                                                                             \
    endUpdates()

void UITableView::insertRows(const std::vector<Foundation::IndexPath>& at, RowAnimation with)
{
    // Copies the paths and forwards them to the overload that can take them over.
    insertRows(std::vector(at), with);
}

void UITableView::deleteRows(const std::vector<Foundation::IndexPath>& at, RowAnimation with)
{
    deleteRows(std::vector(at), with);
}

void UITableView::insertRows(std::vector<Foundation::IndexPath>&& at, RowAnimation with)
{
    // recordUpdate reads `at` before `at` is moved into the batch's list, so the two steps must
    // stay in this order.
    UITABLEVIEW_CHANGE({
        recordUpdate({Update::Kind::insertRows, at, {}, with});
        append(m_pending->insertedRows, std::move(at));
    });
}

void UITableView::deleteRows(std::vector<Foundation::IndexPath>&& at, RowAnimation with)
{
    UITABLEVIEW_CHANGE({
        recordUpdate({Update::Kind::deleteRows, at, {}, with});
        append(m_pending->deletedRows, std::move(at));
    });
}

void UITableView::reloadRows(const std::vector<Foundation::IndexPath>& at, RowAnimation with)
{
    // A reload replaces the row: out at its old path, in at the same path.
    UITABLEVIEW_CHANGE({
        m_pending->deletedRows.insert(m_pending->deletedRows.end(), at.begin(), at.end());
        m_pending->insertedRows.insert(m_pending->insertedRows.end(), at.begin(), at.end());
        recordUpdate({Update::Kind::reloadRows, at, {}, with});
    });
}

// Recorded as a two-path update, source first and target second.
void UITableView::moveRow(const Foundation::IndexPath& at, const Foundation::IndexPath& to)
{
    UITABLEVIEW_CHANGE({
        m_pending->movedRows.emplace_back(at, to);
        recordUpdate({Update::Kind::moveRow, {at, to}, {}, std::nullopt});
    });
}

// A section given twice within one batch is stored once, so it counts once in the section-count
// check.
void UITableView::insertSections(const std::vector<std::int64_t>& sections, RowAnimation with)
{
    UITABLEVIEW_CHANGE({
        m_pending->insertedSections.insert(sections.begin(), sections.end());
        recordUpdate({Update::Kind::insertSections, {}, sections, with});
    });
}

void UITableView::deleteSections(const std::vector<std::int64_t>& sections, RowAnimation with)
{
    UITABLEVIEW_CHANGE({
        m_pending->deletedSections.insert(sections.begin(), sections.end());
        recordUpdate({Update::Kind::deleteSections, {}, sections, with});
    });
}

// A reloaded section counts as both deleted and inserted, so no cells are carried into it: all of
// them are pooled and requested again.
void UITableView::reloadSections(const std::vector<std::int64_t>& sections, RowAnimation with)
{
    UITABLEVIEW_CHANGE({
        m_pending->deletedSections.insert(sections.begin(), sections.end());
        m_pending->insertedSections.insert(sections.begin(), sections.end());
        recordUpdate({Update::Kind::reloadSections, {}, sections, with});
    });
}

void UITableView::moveSection(std::int64_t section, std::int64_t toSection)
{
    // Recorded with the source section first and the target second.
    UITABLEVIEW_CHANGE({
        m_pending->movedSections.emplace_back(section, toSection);
        recordUpdate({Update::Kind::moveSection, {}, {section, toSection}, std::nullopt});
    });
}

#undef UITABLEVIEW_CHANGE

// Checks the batch against the counts before and after, then maps visible cells and selected rows
// to their new paths and lays out again. Any mismatch stops the program through invalidUpdate.
void UITableView::applyPendingUpdates()
{
    // Rows move and change: each is measured again once shown.
    m_measuredHeights.clear();
    auto& pending = *m_pending;
    sortUnique(pending.deletedRows);
    sortUnique(pending.insertedRows);
    // Copied before the data source is asked again; every deletion and every old path is checked
    // against these counts.
    const auto oldCounts = m_rowCounts;
    const auto newCounts = fetchRowCounts();
    const auto oldSections = static_cast<std::int64_t>(oldCounts.size());
    const auto newSections = static_cast<std::int64_t>(newCounts.size());

    std::vector<std::int64_t> removedSections(pending.deletedSections.begin(), pending.deletedSections.end());
    std::vector<std::int64_t> claimedSections(pending.insertedSections.begin(), pending.insertedSections.end());
    // For the position map, a section move frees its source and takes its target like a delete
    // plus an insert, but it is left out of the section-count check.
    for (const auto& [from, to] : pending.movedSections) {
        if (from < 0 || from >= oldSections || to < 0 || to >= newSections)
            invalidUpdate("attempt to move section " + std::to_string(from) + " to section " + std::to_string(to)
                          + ", but there are only " + std::to_string(oldSections) + " sections before the update and "
                          + std::to_string(newSections) + " after");
        removedSections.push_back(from);
        claimedSections.push_back(to);
    }
    sortUnique(removedSections);
    sortUnique(claimedSections);
    for (auto section : pending.deletedSections)
        if (section < 0 || section >= oldSections)
            invalidUpdate("attempt to delete section " + std::to_string(section) + ", but there are only "
                          + std::to_string(oldSections) + " sections before the update");
    for (auto section : pending.insertedSections)
        if (section < 0 || section >= newSections)
            invalidUpdate("attempt to insert section " + std::to_string(section) + " but there are only "
                          + std::to_string(newSections) + " sections after the update");
    // Example: 5 sections with deletes {1} and inserts {0, 3} must give 6 afterwards. A reload
    // adds one to each set and nets zero, and moves leave the count unchanged.
    if (newSections != oldSections + static_cast<std::int64_t>(pending.insertedSections.size())
            - static_cast<std::int64_t>(pending.deletedSections.size()))
        invalidUpdate("invalid number of sections. The number of sections contained in the table view after the update ("
                      + std::to_string(newSections)
                      + ") must be equal to the number of sections contained in the table view before the update ("
                      + std::to_string(oldSections) + "), plus or minus the number of sections inserted or deleted ("
                      + count(pending.insertedSections.size()) + " inserted, " + count(pending.deletedSections.size())
                      + " deleted).");

    const auto sectionMap = mapPositions(oldSections, removedSections, claimedSections, pending.movedSections, newSections);
    // The inverse of sectionMap: for each new section, the old section whose rows it continues.
    // Explicitly deleted sections are left out even when a move names them.
    std::vector<std::optional<std::int64_t>> oldSectionOf(static_cast<std::size_t>(newSections));
    for (std::int64_t old = 0; old < oldSections; ++old)
        if (auto mapped = sectionMap[static_cast<std::size_t>(old)]; mapped && !pending.deletedSections.contains(old))
            oldSectionOf[static_cast<std::size_t>(*mapped)] = old;

    // Deletions are checked against the old counts and insertions against the new ones. The
    // ternary keeps the message from indexing a section that does not exist.
    for (const auto& path : pending.deletedRows) {
        if (path.section() < 0 || path.section() >= oldSections || path.row() < 0
            || path.row() >= oldCounts[static_cast<std::size_t>(path.section())])
            invalidUpdate("attempt to delete row " + std::to_string(path.row()) + " from section "
                          + std::to_string(path.section()) + " which only contains "
                          + (path.section() >= 0 && path.section() < oldSections
                                 ? std::to_string(oldCounts[static_cast<std::size_t>(path.section())])
                                 : std::string("0"))
                          + " rows before the update");
    }
    for (const auto& path : pending.insertedRows) {
        if (path.section() < 0 || path.section() >= newSections || path.row() < 0
            || path.row() >= newCounts[static_cast<std::size_t>(path.section())])
            invalidUpdate("attempt to insert row " + std::to_string(path.row()) + " into section "
                          + std::to_string(path.section()) + ", but there are only "
                          + (path.section() >= 0 && path.section() < newSections
                                 ? std::to_string(newCounts[static_cast<std::size_t>(path.section())])
                                 : std::string("0"))
                          + " rows in section " + std::to_string(path.section()) + " after the update");
    }

    // Row counts of every section that exists before and after.
    std::map<Foundation::IndexPath, std::shared_ptr<UITableViewCell>> moved;
    std::vector<Foundation::IndexPath> selected;
    // Assumes paths order by section and then by row, so one section's paths form a contiguous
    // span between row 0 of that section and row 0 of the next.
    auto rowsOf = [](const std::vector<Foundation::IndexPath>& paths, std::int64_t section) {
        auto first = std::lower_bound(paths.begin(), paths.end(), Foundation::IndexPath::withRow(0, section));
        auto last = std::lower_bound(first, paths.end(), Foundation::IndexPath::withRow(0, section + 1));
        return std::span<const Foundation::IndexPath>(first, last);
    };
    for (std::int64_t section = 0; section < newSections; ++section) {
        const auto old = oldSectionOf[static_cast<std::size_t>(section)];
        // New and reloaded sections take no rows from before; the cells of their old rows are
        // pooled below.
        if (!old || pending.insertedSections.contains(section))
            continue;
        std::size_t movedIn = 0, movedOut = 0;
        const auto deletedHere = rowsOf(pending.deletedRows, *old);
        const auto insertedHere = rowsOf(pending.insertedRows, section);
        const auto deleted = static_cast<std::size_t>(deletedHere.size());
        const auto inserted = static_cast<std::size_t>(insertedHere.size());
        // Every section pair is scanned, so a move within one section counts once in and once out.
        for (const auto& [from, to] : pending.movedRows) {
            movedOut += from.section() == *old;
            movedIn += to.section() == section;
        }
        const auto before = oldCounts[static_cast<std::size_t>(*old)];
        const auto after = newCounts[static_cast<std::size_t>(section)];
        // Example: 10 rows before, with 2 inserted, 3 deleted, 1 moved in and none moved out,
        // requires 10 rows after.
        if (after != before + static_cast<std::int64_t>(inserted + movedIn) - static_cast<std::int64_t>(deleted + movedOut))
            invalidUpdate("invalid number of rows in section " + std::to_string(section)
                          + ". The number of rows contained in an existing section after the update ("
                          + std::to_string(after)
                          + ") must be equal to the number of rows contained in that section before the update ("
                          + std::to_string(before) + "), plus or minus the number of rows inserted or deleted from that section ("
                          + count(inserted) + " inserted, " + count(deleted)
                          + " deleted) and plus or minus the number of rows moved into or out of that section ("
                          + count(movedIn) + " moved in, " + count(movedOut) + " moved out).");
        // Cells of rows that stay keep showing their rows at the rows' new places. Only the selected and
        // the visible rows are followed: a table can hold many more rows than either. Without moves a
        // row's new place is found among the sorted paths, with no map of every row.
        std::vector<std::optional<std::int64_t>> rowMap;
        // Only moves need the full row map. A move across sections just frees a source row here or
        // claims a target row, and its cell is carried by the loop that follows the section loop.
        if (!pending.movedRows.empty()) {
            std::vector<std::int64_t> removed, claimed;
            std::vector<std::pair<std::int64_t, std::int64_t>> moves;
            for (const auto& path : deletedHere)
                removed.push_back(path.row());
            for (const auto& path : insertedHere)
                claimed.push_back(path.row());
            for (const auto& [from, to] : pending.movedRows) {
                if (from.section() == *old)
                    removed.push_back(from.row());
                if (to.section() == section)
                    claimed.push_back(to.row());
                if (from.section() == *old && to.section() == section)
                    moves.emplace_back(from.row(), to.row());
            }
            sortUnique(removed);
            sortUnique(claimed);
            rowMap = mapPositions(before, removed, claimed, moves, after);
        }
        // Counts the paths in a section's sorted span whose row is below `row`.
        auto rowsBelow = [](const auto& paths, std::int64_t row) {
            auto below = std::lower_bound(paths.begin(), paths.end(), row, [](const auto& path, std::int64_t value) { return path.row() < value; });
            return static_cast<std::int64_t>(below - paths.begin());
        };
        auto newPlace = [&](const Foundation::IndexPath& path) -> std::optional<std::int64_t> {
            // Rows of other sections, rows out of range and deleted rows have no new place here.
            if (path.section() != *old || path.row() < 0 || path.row() >= before || sortedContains(pending.deletedRows, path))
                return std::nullopt;
            if (!pending.movedRows.empty())
                return rowMap[static_cast<std::size_t>(path.row())];
            // The row stays as the how-many-th of those that stay, and takes that place among the new
            // rows that no insertion claims.
            const auto staying = path.row() - rowsBelow(deletedHere, path.row());
            // Binary search over new positions [staying, staying + inserted] for the first one at
            // which the number of unclaimed positions up to and including it exceeds `staying`.
            // Example: old row 3 with deletions {1} is staying 2; with insertions {0, 2} the
            // unclaimed new positions are 1, 3 and 4, and the search ends at 4.
            auto low = staying;
            auto high = staying + static_cast<std::int64_t>(inserted);
            while (low < high) {
                const auto middle = low + (high - low) / 2;
                if (middle + 1 - rowsBelow(insertedHere, middle + 1) > staying)
                    high = middle;
                else
                    low = middle + 1;
            }
            // A place past the new row count gives nullopt.
            return low < after ? std::optional(low) : std::nullopt;
        };
        // Each section pass tests every selected and visible path; newPlace turns away those of
        // other sections.
        for (const auto& path : m_selectedRows)
            if (auto to = newPlace(path))
                selected.push_back(Foundation::IndexPath::withRow(*to, section));
        for (auto cell = m_visibleCells.begin(); cell != m_visibleCells.end();) {
            if (auto to = newPlace(cell->first)) {
                moved[Foundation::IndexPath::withRow(*to, section)] = cell->second;
                cell = m_visibleCells.erase(cell);
            } else {
                ++cell;
            }
        }
    }
    // Moves across sections: the cell follows its row unless another cell already fills the
    // target, while the selection follows in every case.
    for (const auto& [from, to] : pending.movedRows) {
        if (m_selectedRows.contains(from))
            selected.push_back(to);
        auto cell = m_visibleCells.find(from);
        if (cell != m_visibleCells.end() && !moved.contains(to)) {
            moved[to] = cell->second;
            m_visibleCells.erase(cell);
        }
    }
    // What is left showed deleted, reloaded or unmapped rows and goes back to the pools.
    for (auto& [indexPath, cell] : m_visibleCells)
        recycle(cell);
    m_visibleCells = std::move(moved);
    // Every section view is pooled, and the next layout asks the delegate again.
    recycleHeadersAndFooters();
    m_selectedRows = SortedIndexPaths::of(std::move(selected));
    // The highlight is not carried across an update.
    m_highlightedRow.reset();
    m_rowCounts = newCounts;
    // Carried cells are held at their new paths but keep their old frames until this layout places
    // them.
    layoutRows();
}

} // namespace UIKit
