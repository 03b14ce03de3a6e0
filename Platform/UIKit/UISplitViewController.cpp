/*
 * Keeps one child controller per column in m_columns and lays their views out side by side or one
 * over another. Most state changes end in placeColumns, which rebuilds every frame from the
 * current state and does nothing until the view is loaded. displayMode is derived from the
 * collapsed flag, a mode set by show, hide or changeDisplayMode, or else the preferred mode.
 * Collapsing shows a single controller filling the view. In the unspecified style a secondary
 * controller may be pushed onto a primary navigation controller and popped off again on expanding.
 * A change of horizontal size class collapses to compact and expands from it, inside the
 * transition's animation.
 */
#include "Platform/UIKit/UISplitViewController.hpp"

#include "Platform/UIKit/UINavigationController.hpp"
#include "Platform/UIKit/UIView.hpp"
#include "Platform/UIKit/UIViewControllerTransitionCoordinator.hpp"

#include <algorithm>

namespace UIKit {
namespace {

// These widths are used when no preferred width is set.
constexpr CGFloat automaticPrimaryWidth = 320;
constexpr CGFloat automaticSupplementaryWidth = 320;

using Mask = UIView::AutoresizingMask;

// The view is added only when it isn't already a subview of the container; its frame and mask are
// set either way.
void place(const std::shared_ptr<UIViewController>& controller, UIView& into, const CGRect& frame, Mask mask)
{
    const auto& view = controller->view();
    view->setFrame(frame);
    view->setAutoresizingMask(mask);
    if (view->superview().get() != &into)
        into.addSubview(view);
}

} // namespace

// Returns null for a column that has no controller.
std::shared_ptr<UIViewController> UISplitViewController::viewController(Column forColumn) const
{
    auto found = m_columns.find(forColumn);
    return found == m_columns.end() ? nullptr : found->second;
}

void UISplitViewController::setViewController(const std::shared_ptr<UIViewController>& viewController, Column forColumn)
{
    auto previous = this->viewController(forColumn);
    // Setting the controller a column already has does nothing, and this includes null for an
    // empty column.
    if (previous == viewController)
        return;
    if (previous) {
        // The old view is removed only if it sits in this controller's loaded view.
        // willMove(nullptr) comes before removeFromParent.
        if (auto view = previous->viewIfLoaded(); view && isViewLoaded() && view->superview() == this->view())
            view->removeFromSuperview();
        previous->willMove(nullptr);
        previous->removeFromParent();
    }
    if (!viewController)
        m_columns.erase(forColumn);
    else
        m_columns[forColumn] = viewController;
    auto self = sharedSelf(this);
    // A controller that already has this controller as its parent is not added as a child again.
    if (viewController && viewController->parent() != self) {
        addChild(viewController);
        viewController->didMove(self);
    }
    placeColumns();
}

std::vector<std::shared_ptr<UIViewController>> UISplitViewController::viewControllers() const
{
    std::vector<std::shared_ptr<UIViewController>> controllers;
    // The order is primary, supplementary, secondary. Empty columns and the compact column are
    // left out.
    for (auto column : {Column::primary, Column::supplementary, Column::secondary})
        if (auto controller = viewController(column))
            controllers.push_back(controller);
    return controllers;
}

void UISplitViewController::setViewControllers(const std::vector<std::shared_ptr<UIViewController>>& viewControllers)
{
    // The first element goes to primary and the last to secondary, but only if there are at least
    // two. Middle elements are ignored, one element clears the secondary column, and an empty list
    // clears both.
    setViewController(viewControllers.empty() ? nullptr : viewControllers.front(), Column::primary);
    setViewController(viewControllers.size() < 2 ? nullptr : viewControllers.back(), Column::secondary);
}

void UISplitViewController::loadView()
{
    UIViewController::loadView();
    // This call lays out the columns that were set before the view existed, since placeColumns
    // returned early without a view.
    placeColumns();
}

CGFloat UISplitViewController::primaryColumnWidth() const
{
    // The preferred width, or 320, is clamped to [minimum or 0, maximum or 10000], with the
    // maximum raised to the minimum so the bounds stay in order. It is then capped by the view's
    // width. Example: preferred 500, min 200, max 400 and a view 350 wide give 400, then 350.
    CGFloat width = m_preferredPrimaryColumnWidth.value_or(automaticPrimaryWidth);
    width = std::clamp(width, m_minimumPrimaryColumnWidth.value_or(0),
                       std::max(m_minimumPrimaryColumnWidth.value_or(0), m_maximumPrimaryColumnWidth.value_or(10000)));
    if (auto view = viewIfLoaded())
        width = std::min(width, view->bounds().size.width);
    return std::max(width, 0.0);
}

void UISplitViewController::setPreferredPrimaryColumnWidth(std::optional<CGFloat> width)
{
    m_preferredPrimaryColumnWidth = width;
    placeColumns();
}

void UISplitViewController::setMinimumPrimaryColumnWidth(std::optional<CGFloat> width)
{
    m_minimumPrimaryColumnWidth = width;
    placeColumns();
}

void UISplitViewController::setMaximumPrimaryColumnWidth(std::optional<CGFloat> width)
{
    m_maximumPrimaryColumnWidth = width;
    placeColumns();
}

void UISplitViewController::setPreferredSupplementaryColumnWidth(std::optional<CGFloat> width)
{
    m_preferredSupplementaryColumnWidth = width;
    placeColumns();
}

UISplitViewController::DisplayMode UISplitViewController::displayMode() const
{
    // A collapsed controller always reports secondaryOnly. A mode set by changeDisplayMode
    // overrides the preferred one. automatic becomes twoBesideSecondary in the triple-column style
    // and oneBesideSecondary otherwise.
    if (m_isCollapsed)
        return DisplayMode::secondaryOnly;
    auto mode = m_shownDisplayMode.value_or(m_preferredDisplayMode);
    if (mode == DisplayMode::automatic)
        mode = m_style == Style::tripleColumn ? DisplayMode::twoBesideSecondary : DisplayMode::oneBesideSecondary;
    return mode;
}

void UISplitViewController::changeDisplayMode(DisplayMode mode)
{
    // Asking for the current mode is a no-op. The delegate hears of a change before it happens, so
    // displayMode still returns the old mode during willChangeTo.
    if (mode == displayMode())
        return;
    if (auto delegate = this->delegate())
        delegate->willChangeTo(*this, mode);
    m_shownDisplayMode = mode;
    placeColumns();
}

void UISplitViewController::setPreferredDisplayMode(DisplayMode mode)
{
    // While collapsed the shown mode stays secondaryOnly, so the preference is only recorded and
    // the delegate is not told.
    if (m_isCollapsed) {
        m_preferredDisplayMode = mode;
        m_shownDisplayMode.reset();
        return;
    }
    auto previous = displayMode();
    m_preferredDisplayMode = mode;
    m_shownDisplayMode.reset();
    auto now = displayMode();
    // The old mode is set for a moment so that changeDisplayMode sees it as current, tells the
    // delegate and lays out. It is reset afterwards so the preference rules again. Example:
    // double-column automatic (oneBesideSecondary) moving to secondaryOnly differs, so the
    // delegate gets willChangeTo(secondaryOnly).
    if (now != previous) {
        m_shownDisplayMode = previous;
        changeDisplayMode(now);
        m_shownDisplayMode.reset();
    }
}

void UISplitViewController::show(Column column)
{
    // The delegate is told even when showing changes nothing.
    if (auto delegate = this->delegate())
        delegate->willShow(*this, column);
    // While collapsed, the column becomes the one whose controller fills the view.
    if (m_isCollapsed) {
        m_collapsedColumn = column;
        placeColumns();
        return;
    }
    auto mode = displayMode();
    // Only a hidden side column changes anything. Primary gives twoBesideSecondary in the
    // triple-column style and oneBesideSecondary otherwise. Supplementary gives
    // oneBesideSecondary, which in the triple-column style shows the supplementary column alone.
    if (column == Column::primary && mode == DisplayMode::secondaryOnly)
        changeDisplayMode(m_style == Style::tripleColumn ? DisplayMode::twoBesideSecondary : DisplayMode::oneBesideSecondary);
    else if (column == Column::supplementary && mode == DisplayMode::secondaryOnly)
        changeDisplayMode(DisplayMode::oneBesideSecondary);
}

void UISplitViewController::hide(Column column)
{
    // Hiding is ignored while collapsed and for the secondary and compact columns.
    if (m_isCollapsed || (column != Column::primary && column != Column::supplementary))
        return;
    if (auto delegate = this->delegate())
        delegate->willHide(*this, column);
    // Hiding the primary in the triple-column style keeps the supplementary beside the secondary.
    // Every other hide falls back to secondaryOnly, which hides both side columns.
    if (column == Column::primary && m_style == Style::tripleColumn && displayMode() != DisplayMode::secondaryOnly)
        changeDisplayMode(DisplayMode::oneBesideSecondary);
    else
        changeDisplayMode(DisplayMode::secondaryOnly);
}

std::shared_ptr<UIViewController> UISplitViewController::collapsedController() const
{
    // The unspecified style takes primary, else secondary. Other styles take the chosen collapsed
    // column if it has a controller, then compact, then secondary, then primary.
    if (m_style == Style::unspecified)
        return viewController(Column::primary) ? viewController(Column::primary) : viewController(Column::secondary);
    if (auto column = m_collapsedColumn; column && viewController(*column))
        return viewController(*column);
    if (auto compact = viewController(Column::compact))
        return compact;
    return viewController(Column::secondary) ? viewController(Column::secondary) : viewController(Column::primary);
}

void UISplitViewController::placeColumns()
{
    if (!isViewLoaded())
        return;
    auto& container = *view();
    const CGRect bounds = container.bounds();
    struct Placement {
        std::shared_ptr<UIViewController> controller;
        CGRect frame;
        Mask mask;
    };
    std::vector<Placement> placements;
    // fill resizes with the container. side keeps its width, stretches in height and stays on the
    // left.
    const Mask fill = Mask::flexibleWidth() | Mask::flexibleHeight();
    const Mask side = Mask::flexibleHeight() | Mask::flexibleRightMargin();
    if (m_isCollapsed) {
        if (auto controller = collapsedController())
            placements.push_back({controller, bounds, fill});
    } else {
        auto primary = viewController(Column::primary);
        // Only the triple-column style has a supplementary column.
        auto supplementary = m_style == Style::tripleColumn ? viewController(Column::supplementary) : nullptr;
        auto secondary = viewController(Column::secondary);
        const auto mode = displayMode();
        const bool oneColumn = mode == DisplayMode::oneBesideSecondary || mode == DisplayMode::oneOverSecondary;
        const bool beside = mode == DisplayMode::oneBesideSecondary || mode == DisplayMode::twoBesideSecondary
            || mode == DisplayMode::twoDisplaceSecondary;
        // In the triple-column style one column beside the secondary is the supplementary one.
        const bool showsPrimary = primary && mode != DisplayMode::secondaryOnly && !(supplementary && oneColumn);
        const bool showsSupplementary = supplementary && mode != DisplayMode::secondaryOnly;
        CGFloat x = 0;
        std::vector<Placement> sides;
        if (showsPrimary) {
            // primaryColumnWidth is computed again for x and gives the same value, since nothing
            // changes in between.
            sides.push_back({primary, {x, 0, primaryColumnWidth(), bounds.size.height}, side});
            x += primaryColumnWidth();
        }
        if (showsSupplementary) {
            // The supplementary width is capped to the space left. Example: a view 600 wide with a
            // 320 primary leaves 280, so the supplementary is 280 and a secondary placed beside
            // them gets width 0.
            CGFloat width = std::min(m_preferredSupplementaryColumnWidth.value_or(automaticSupplementaryWidth),
                                     std::max(0.0, bounds.size.width - x));
            sides.push_back({supplementary, {x, 0, width, bounds.size.height}, side});
            x += width;
        }
        // Side columns over the secondary one come after it, so they are in front.
        if (secondary) {
            // Modes that are not beside start the secondary at 0 at full width, under the side
            // columns.
            CGFloat secondaryX = beside ? x : 0;
            placements.push_back({secondary, {secondaryX, 0, std::max(0.0, bounds.size.width - secondaryX), bounds.size.height}, fill});
        }
        placements.insert(placements.end(), sides.begin(), sides.end());
    }
    // Views of column controllers that are not placed are taken out of the container, but only if
    // they are in it. A merged secondary is no longer in m_columns, so it is left alone here.
    for (const auto& [column, controller] : m_columns) {
        const auto& placed = controller;
        if (std::ranges::any_of(placements, [&](const Placement& placement) { return placement.controller == placed; }))
            continue;
        if (auto view = controller->viewIfLoaded(); view && view->superview().get() == &container)
            view->removeFromSuperview();
    }
    for (const auto& placement : placements)
        place(placement.controller, container, placement.frame, placement.mask);
}

void UISplitViewController::setIsCollapsed(bool collapsed)
{
    if (collapsed)
        collapse();
    else
        expand();
}

void UISplitViewController::collapse()
{
    // Collapsing twice does nothing, so the delegate is asked only once.
    if (m_isCollapsed)
        return;
    auto delegate = this->delegate();
    if (m_style == Style::unspecified) {
        auto primary = viewController(Column::primary);
        auto secondary = viewController(Column::secondary);
        // If the delegate returns true it has merged the controllers itself, and nothing is moved
        // here.
        const bool merged = delegate && secondary && delegate->collapseSecondary(*this, secondary, primary);
        // By default a secondary controller goes on top of a primary navigation stack.
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(primary);
        // Clearing the column first removes the secondary's view and its parent link, so the
        // navigation controller can push it. It is kept in m_mergedSecondary so that expand can
        // take it back.
        if (!merged && navigation && secondary && !std::dynamic_pointer_cast<UINavigationController>(secondary)) {
            setViewController(nullptr, Column::secondary);
            navigation->pushViewController(secondary, false);
            m_mergedSecondary = secondary;
        }
    } else {
        // The other styles let the delegate pick the column to show, with secondary proposed.
        m_collapsedColumn = delegate ? delegate->topColumnForCollapsingToProposedTopColumn(*this, Column::secondary)
                                     : Column::secondary;
    }
    // The flag is set before layout so placeColumns shows the single collapsed controller;
    // didCollapse comes after.
    m_isCollapsed = true;
    placeColumns();
    if (delegate)
        delegate->didCollapse(*this);
}

void UISplitViewController::expand()
{
    if (!m_isCollapsed)
        return;
    auto delegate = this->delegate();
    if (m_style == Style::unspecified) {
        auto primary = viewController(Column::primary);
        // The delegate may supply the controller to separate. Otherwise the merged secondary is
        // popped, but only while it is still on top of the navigation stack.
        auto separated = delegate ? delegate->separateSecondary(*this, primary) : nullptr;
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(primary);
        if (!separated && navigation && m_mergedSecondary && navigation->topViewController() == m_mergedSecondary)
            separated = navigation->popViewController(false);
        // The merged secondary is forgotten whether or not it was popped.
        m_mergedSecondary.reset();
        // The controller is taken off its current parent so that setViewController adds it as this
        // controller's child. That setViewController lays out the collapsed form, because the flag
        // is still set.
        if (separated && separated->parent())
            separated->removeFromParent();
        if (separated)
            setViewController(separated, Column::secondary);
    }
    // The collapsed column choice is cleared so the next collapse starts afresh.
    m_collapsedColumn.reset();
    m_isCollapsed = false;
    placeColumns();
    if (delegate)
        delegate->didExpand(*this);
}

void UISplitViewController::willTransition(const UITraitCollection& to,
                                           const std::shared_ptr<UIViewControllerTransitionCoordinator>& with)
{
    UIViewController::willTransition(to, with);
    const auto now = traitCollection().horizontalSizeClass;
    // Only a change of horizontal size class acts on the collapsed state.
    if (now == to.horizontalSizeClass)
        return;
    std::weak_ptr<UISplitViewController> weakSelf = sharedSelf(this);
    const bool compact = to.horizontalSizeClass == UIUserInterfaceSizeClass::compact;
    // The block holds the controller weakly, so the coordinator doesn't keep it alive. Compact
    // collapses and any other class expands.
    with->animate([weakSelf, compact](const auto&) {
        if (auto self = weakSelf.lock())
            self->setIsCollapsed(compact);
    });
}

void UISplitViewController::showDetailViewController(const std::shared_ptr<UIViewController>& viewController,
                                                     const std::shared_ptr<Foundation::NSObject>& sender)
{
    // The delegate can take over the whole action by returning true.
    if (auto delegate = this->delegate(); delegate && delegate->showDetail(*this, viewController, sender))
        return;
    // When expanded, the controller replaces the secondary column. When collapsed, it is pushed
    // with animation onto a collapsed navigation controller, or else presented.
    if (!m_isCollapsed) {
        setViewController(viewController, Column::secondary);
        return;
    }
    if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(collapsedController()))
        navigation->pushViewController(viewController, true);
    else
        present(viewController, true);
}

} // namespace UIKit
