/*
 * Keeps a view's geometry as a centre plus bounds, maintains the subview tree with its window,
 * trait and appearance callbacks, converts points between views, hit-tests, and stands in for
 * animation and drawing on a screen where nothing moves. Adding, moving or removing a view goes
 * through place, moveHere or leaveSuperview inside changeTraits, so the callbacks run in a fixed
 * order and trait changes are reported once the tree has settled. Animations apply their block at
 * once and schedule the completion on the main queue; each start is first handed to the newest
 * AnimationRecorder, and animateUsingSpring leaves its spring in shared state that the next record
 * call takes. Drawing a hierarchy paints only background colours, scaled and faded down the tree.
 */
#include "Platform/UIKit/UIView.AnimationRecorder.hpp"
#include "Platform/UIKit/UIView.SpringAnimation.hpp"
#include "Platform/UIKit/UIView.hpp"
#include "Platform/UIKit/UIViewAppearance.hpp"

#include "Platform/Foundation/FatalError.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/NSCoder.hpp"
#include "Platform/UIKit/CALayer.hpp"
#include "Platform/UIKit/LayoutEngine.hpp"
#include "Platform/UIKit/MainThreadChecker.hpp"
#include "Platform/UIKit/UIColor.hpp"
#include "Platform/UIKit/UIGestureRecognizer.hpp"
#include "Platform/UIKit/UIInteraction.hpp"
#include "Platform/UIKit/UIGraphicsImageRendererContext.hpp"
#include "Platform/UIKit/UILayoutGuide.hpp"
#include "Platform/UIKit/UIViewController.hpp"
#include "Platform/UIKit/UIWindow.hpp"

#include <algorithm>

namespace UIKit {
namespace {

// Componentwise point arithmetic for the offsets below; kept in the anonymous namespace so it
// stays local to these files' code.
CGPoint operator+(CGPoint lhs, CGPoint rhs)
{
    return {lhs.x + rhs.x, lhs.y + rhs.y};
}

CGPoint operator-(CGPoint lhs, CGPoint rhs)
{
    return {lhs.x - rhs.x, lhs.y - rhs.y};
}

// Where a view's bounds coordinates sit in its topmost view's bounds coordinates, and that topmost view.
struct Placement {
    const UIView* root;
    CGPoint offset;
};

// Walks up from the view, adding at each step the current view's frame origin minus its bounds
// origin, which maps a point from that view's bounds coordinates into its parent's. Example: a
// view with frame origin (10,20) and bounds origin (0,5) under a parentless view gives offset
// (10,15), so its point (1,1) is (11,16) in the parent.
Placement placement(const UIView& view)
{
    Placement result {&view, {}};
    // Keeps each parent alive while only its raw pointer is in `result.root`, since the loop's
    // `parent` ends with each pass.
    std::shared_ptr<const UIView> holder;
    while (auto parent = result.root->superview()) {
        result.offset = result.offset + result.root->frame().origin - result.root->bounds().origin;
        holder = parent;
        result.root = holder.get();
    }
    return result;
}

// Topmost views (windows) meet in screen coordinates, where their frames are.
CGPoint rootToScreen(const UIView& root)
{
    return root.frame().origin - root.bounds().origin;
}

} // namespace

UIView::UIView()
{
    MainThreadChecker::check("UIView");
}

UIView::UIView(const CGRect& frame)
{
    MainThreadChecker::check("UIView");
    setFrame(frame);
}

// Only the accessibility identifier is read from the coder; geometry starts at its defaults.
UIView::UIView(Foundation::NSCoder& coder)
{
    MainThreadChecker::check("UIView");
    m_accessibilityIdentifier = coder.decodeString("accessibilityIdentifier");
}

// The frame is derived, never stored: it is the bounds size centred on the centre, and the bounds
// origin plays no part. Example: centre (50,40) and size 100×20 give frame (0,30,100,20).
CGRect UIView::frame() const
{
    return {m_center.x - m_bounds.size.width / 2, m_center.y - m_bounds.size.height / 2, m_bounds.size.width,
            m_bounds.size.height};
}

// A negative size is standardized first: (10,10,-20,30) becomes (-10,10,20,30) with centre (0,25).
// The bounds keep their origin and take only the size; setBounds reports a size change itself, so
// layout input is reported here only for a moved centre.
void UIView::setFrame(const CGRect& frame)
{
    CGRect standard = frame.standardized();
    CGPoint center {standard.midX(), standard.midY()};
    bool moved = center.x != m_center.x || center.y != m_center.y;
    m_center = center;
    setBounds({m_bounds.origin, standard.size});
    if (moved)
        layoutInputDidChange(true);
}

void UIView::setCenter(CGPoint center)
{
    if (center.x == m_center.x && center.y == m_center.y)
        return;
    m_center = center;
    layoutInputDidChange(true);
}

// The old bounds are kept so subviews can be resized by the difference; a change of origin alone
// neither lays out nor resizes.
void UIView::setBounds(const CGRect& bounds)
{
    CGRect old = m_bounds;
    if (bounds.size != m_bounds.size)
        setNeedsLayout();
    m_bounds = bounds;
    if (m_bounds.size != old.size) {
        resizeSubviews(old.size);
        layoutInputDidChange(true);
    }
    // Scrolling moves what constraints measure from this view's own edges and guides.
    if (m_layoutUsesBoundsOrigin && (m_bounds.origin.x != old.origin.x || m_bounds.origin.y != old.origin.y))
        layoutTreeDidChange();
}

// Applies each subview's autoresizing mask to the change in this view's size, skipping subviews
// with an empty mask or that do not translate their mask into constraints.
void UIView::resizeSubviews(CGSize oldSize)
{
    // Equal shares rather than the platform's proportional ones: our views make at most one part of an
    // axis flexible, where the two agree.
    auto share = [](CGFloat delta, bool leading, bool size, bool trailing) {
        int parts = int(leading) + int(size) + int(trailing);
        return parts == 0 ? 0.0 : delta / parts;
    };
    // Example: width grows by 30 and a subview's mask has a flexible left margin and width: two
    // parts, so its x moves by 15 and its width grows by 15. A flexible right margin counts as a
    // part but moves nothing, the gap on that side taking its share.
    CGFloat dx = m_bounds.size.width - oldSize.width;
    CGFloat dy = m_bounds.size.height - oldSize.height;
    for (const auto& subview : m_subviews) {
        AutoresizingMask mask = subview->autoresizingMask();
        if (mask.rawValue == 0 || !subview->m_translatesAutoresizingMaskIntoConstraints)
            continue;
        CGRect frame = subview->frame();
        bool left = mask.contains(AutoresizingMask::flexibleLeftMargin());
        bool width = mask.contains(AutoresizingMask::flexibleWidth());
        bool right = mask.contains(AutoresizingMask::flexibleRightMargin());
        bool top = mask.contains(AutoresizingMask::flexibleTopMargin());
        bool height = mask.contains(AutoresizingMask::flexibleHeight());
        bool bottom = mask.contains(AutoresizingMask::flexibleBottomMargin());
        CGFloat xShare = share(dx, left, width, right);
        CGFloat yShare = share(dy, top, height, bottom);
        if (left)
            frame.origin.x += xShare;
        // A size never goes below zero; when the clamp bites, the shrink not taken up by the width
        // is simply lost rather than passed to the margins.
        if (width)
            frame.size.width = std::max(0.0, frame.size.width + xShare);
        if (top)
            frame.origin.y += yShare;
        if (height)
            frame.size.height = std::max(0.0, frame.size.height + yShare);
        subview->setFrame(frame);
    }
}

// Created lazily on first request, even from a const view, and given a back-pointer to its view;
// shared_from_this needs the view to be owned by a shared_ptr already.
const std::shared_ptr<CALayer>& UIView::layer() const
{
    if (!m_layer) {
        m_layer = Foundation::make<CALayer>();
        m_layer->m_view = std::static_pointer_cast<UIView>(const_cast<UIView*>(this)->shared_from_this());
    }
    return m_layer;
}

// Setting the same value does nothing, so the superview hears only of real changes.
void UIView::setIsHidden(bool isHidden)
{
    if (isHidden == m_isHidden)
        return;
    m_isHidden = isHidden;
    if (auto parent = superview())
        parent->subviewVisibilityDidChange(*this);
}

void UIView::setOverrideUserInterfaceStyle(UIUserInterfaceStyle style)
{
    if (style == m_overrideUserInterfaceStyle)
        return;
    changeTraits({sharedSelf(this)}, [&] { m_overrideUserInterfaceStyle = style; });
}

// Snapshots the trait collection of every view under the roots, parent before children, runs the
// change, then calls traitCollectionDidChange only on views whose traits now differ. Views that
// join a subtree during the change were not snapshotted and are not told.
void UIView::changeTraits(const std::vector<std::shared_ptr<UIView>>& roots, const std::function<void()>& change)
{
    std::vector<std::pair<std::shared_ptr<UIView>, UITraitCollection>> before;
    std::function<void(const std::shared_ptr<UIView>&)> collect = [&](const std::shared_ptr<UIView>& view) {
        before.emplace_back(view, view->traitCollection());
        for (const auto& subview : view->m_subviews)
            collect(subview);
    };
    for (const auto& root : roots)
        collect(root);
    change();
    for (const auto& [view, previous] : before) {
        if (view->traitCollection() != previous)
            view->traitCollectionDidChange(previous);
    }
}

// True when `view` is this view or any of its ancestors; `holder` keeps each ancestor alive while
// it is walked through a raw pointer.
bool UIView::isSelfOrAncestor(const UIView* view) const
{
    std::shared_ptr<const UIView> holder;
    for (const UIView* current = this; current;) {
        if (current == view)
            return true;
        holder = current->superview();
        current = holder.get();
    }
    return false;
}

void UIView::addSubview(const std::shared_ptr<UIView>& view)
{
    place(view, m_subviews.size());
}

void UIView::insertSubview(const std::shared_ptr<UIView>& view, std::size_t at)
{
    place(view, at);
}

// Example: subviews [A,B,C], insert A above B: B is at 1, so the target is 2; A sits at 0, below
// it, so the target drops to 1, and after A is detached, inserting at 1 gives [B,A,C]. A view
// coming from another superview is not found here and needs no adjustment.
void UIView::insertSubviewAbove(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling)
{
    Foundation::precondition(sibling && sibling->superview().get() == this,
                             "insertSubviewAbove needs a sibling that is a subview of the receiver");
    if (view == sibling)
        return;
    auto begin = m_subviews.begin();
    std::size_t target = static_cast<std::size_t>(std::find(begin, m_subviews.end(), sibling) - begin) + 1;
    auto current = std::find(begin, m_subviews.end(), view);
    if (current != m_subviews.end() && static_cast<std::size_t>(current - begin) < target)
        --target; // the view leaves its place below the sibling first
    place(view, target);
}

// Example: [A,B,C], insert A below C: C is at 2, A at 0 lowers the target to 1, and [B,C] with A
// inserted at 1 gives [B,A,C].
void UIView::insertSubviewBelow(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling)
{
    Foundation::precondition(sibling && sibling->superview().get() == this,
                             "insertSubviewBelow needs a sibling that is a subview of the receiver");
    if (view == sibling)
        return;
    auto begin = m_subviews.begin();
    std::size_t target = static_cast<std::size_t>(std::find(begin, m_subviews.end(), sibling) - begin);
    auto current = std::find(begin, m_subviews.end(), view);
    if (current != m_subviews.end() && static_cast<std::size_t>(current - begin) < target)
        --target;
    place(view, target);
}

// A null view or one that is not a subview of this view is ignored rather than adopted.
void UIView::bringSubviewToFront(const std::shared_ptr<UIView>& view)
{
    if (view && view->superview().get() == this)
        place(view, m_subviews.size());
}

void UIView::sendSubviewToBack(const std::shared_ptr<UIView>& view)
{
    if (view && view->superview().get() == this)
        place(view, 0);
}

// Every subview insertion ends here. A view already in this view is only reordered, its index
// clamped after detaching, with no move or trait callbacks since neither its superview nor its
// window changes.
void UIView::place(const std::shared_ptr<UIView>& view, std::size_t index)
{
    MainThreadChecker::check("UIView.addSubview");
    Foundation::precondition(view != nullptr, "Cannot add a null view as a subview");
    Foundation::precondition(!isSelfOrAncestor(view.get()),
                             "Cannot add a view as a subview of itself or of one of its own subviews");
    if (view->superview().get() == this) {
        detachSubview(view.get());
        m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_subviews.size())), view);
        return;
    }
    // The move runs inside changeTraits so traits inherited from the new ancestors are reported to
    // the whole moved subtree afterwards.
    changeTraits({view}, [&] { moveHere(view, index); });
}

// The order is fixed: appearance begins, the will-move callbacks run while the view still sits in
// its old superview and window, the old superview lets go, the view joins here, then the did-move
// callbacks and appearance ends.
void UIView::moveHere(const std::shared_ptr<UIView>& view, std::size_t index)
{
    auto self = sharedSelf(this);
    auto newWindow = window();
    bool windowChanges = view->window() != newWindow;
    // Visibility is taken from the new window before anything moves, so appearance changes begin
    // only when the view's visibility actually flips.
    const bool visible = newWindow && !newWindow->isHidden();
    std::vector<std::shared_ptr<UIViewController>> changingAppearance;
    if (windowChanges && view->isInVisibleWindow() != visible)
        changingAppearance = UIViewController::beginAppearance(*view, visible);
    view->willMoveToSuperview(self);
    if (windowChanges)
        view->announceWillMoveToWindow(newWindow);
    // The old superview drops constraints that reach into the leaving view and relays out before
    // the view is inserted here.
    if (auto oldSuperview = view->superview()) {
        oldSuperview->willRemoveSubview(view);
        oldSuperview->removeConstraintsReachingInto(*view);
        oldSuperview->detachSubview(view.get());
        oldSuperview->layoutTreeDidChange();
    }
    m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_subviews.size())), view);
    view->m_superview = self;
    // Its own tree's engine, if it had one, is this tree's business now.
    view->m_layoutEngine.reset();
    layoutTreeDidChange();
    // A view that still has constraints to update makes its new ancestors aware of it, so the
    // pending update is not missed.
    if (view->m_needsUpdateConstraints || view->m_subviewNeedsUpdateConstraints)
        subviewNeedsUpdateConstraints();
    if (windowChanges) {
        view->setWindowOfSubtree(newWindow);
        view->announceDidMoveToWindow();
    }
    view->didMoveToSuperview();
    didAddSubview(view);
    setNeedsLayout();
    UIViewController::endAppearance(changingAppearance);
}

void UIView::removeFromSuperview()
{
    MainThreadChecker::check("UIView.removeFromSuperview");
    if (!superview())
        return;
    auto self = sharedSelf(this); // the superview held the last reference, perhaps
    changeTraits({self}, [&] { leaveSuperview(); });
}

// Mirrors moveHere in reverse: appearance begins for a visible view, the will-move callbacks run
// while the view is still attached, then it is detached, its window cleared down the subtree and
// the did-move callbacks run.
void UIView::leaveSuperview()
{
    // Held locally so the old superview stays alive after the view's weak link to it is reset.
    auto parent = superview();
    auto self = sharedSelf(this);
    bool leavesWindow = window() != nullptr;
    std::vector<std::shared_ptr<UIViewController>> changingAppearance;
    if (isInVisibleWindow())
        changingAppearance = UIViewController::beginAppearance(*this, false);
    willMoveToSuperview(nullptr);
    if (leavesWindow)
        announceWillMoveToWindow(nullptr);
    parent->willRemoveSubview(self);
    parent->removeConstraintsReachingInto(*this);
    parent->detachSubview(this);
    parent->layoutTreeDidChange();
    m_superview.reset();
    if (leavesWindow) {
        setWindowOfSubtree(nullptr);
        announceDidMoveToWindow();
    }
    didMoveToSuperview();
    parent->setNeedsLayout();
    UIViewController::endAppearance(changingAppearance);
}

bool UIView::isInVisibleWindow() const
{
    auto window = this->window();
    return window && !window->isHidden();
}

// An owning view controller comes before the superview in the responder chain.
std::shared_ptr<UIResponder> UIView::next() const
{
    if (auto controller = m_viewController.lock())
        return controller;
    return superview();
}

// Removes by identity without callbacks; callers send the notifications around it.
void UIView::detachSubview(const UIView* view)
{
    std::erase_if(m_subviews, [view](const std::shared_ptr<UIView>& subview) { return subview.get() == view; });
}

void UIView::announceWillMoveToWindow(const std::shared_ptr<UIWindow>& newWindow)
{
    // A first responder that leaves its window stops being one, even if it would rather not: a window
    // must not send keys to a view it no longer holds.
    if (auto oldWindow = window()) {
        // Both the view and the controller that owns it are checked, since either can be the
        // window's first responder.
        std::shared_ptr<UIResponder> owner = m_viewController.lock();
        for (const std::shared_ptr<UIResponder>& responder : {std::static_pointer_cast<UIResponder>(sharedSelf(this)), owner}) {
            if (!responder || oldWindow->firstResponder() != responder)
                continue;
            responder->resignFirstResponder();
            // A responder that declines to resign is cleared by force.
            if (oldWindow->firstResponder() == responder)
                oldWindow->setFirstResponder(nullptr);
        }
    }
    willMoveToWindow(newWindow);
    // Iterates a copy, since window callbacks may add or remove subviews; each subview repeats the
    // first-responder check for its own window.
    for (auto subviews = m_subviews; const auto& subview : subviews)
        subview->announceWillMoveToWindow(newWindow);
}

void UIView::setWindowOfSubtree(const std::shared_ptr<UIWindow>& window)
{
    m_window = window;
    for (const auto& subview : m_subviews)
        subview->setWindowOfSubtree(window);
}

void UIView::announceDidMoveToWindow()
{
    didMoveToWindow();
    for (auto subviews = m_subviews; const auto& subview : subviews)
        subview->announceDidMoveToWindow();
}

// A null `from` means the point is in the root coordinates of `to`'s tree, a null `to` gives root
// coordinates of `from`'s tree. Example: source offset (10,15) in a root at screen (100,0), target
// offset (5,5) in a root at (0,0): point (1,1) becomes (6,11), then (106,11) after the screen
// step.
CGPoint UIView::convertBetween(CGPoint point, const UIView* from, const UIView* to)
{
    if (!from)
        return point - placement(*to).offset;
    Placement source = placement(*from);
    if (!to)
        return point + source.offset;
    Placement target = placement(*to);
    CGPoint result = point + source.offset - target.offset;
    if (source.root != target.root)
        result = result + rootToScreen(*source.root) - rootToScreen(*target.root);
    return result;
}

CGPoint UIView::convertTo(CGPoint point, const std::shared_ptr<UIView>& view) const
{
    return convertBetween(point, this, view.get());
}

CGPoint UIView::convertFrom(CGPoint point, const std::shared_ptr<UIView>& view) const
{
    return convertBetween(point, view.get(), this);
}

// A null rectangle passes through unchanged; otherwise only the origin is converted and the size
// kept, as views here neither scale nor rotate.
CGRect UIView::convertTo(const CGRect& rect, const std::shared_ptr<UIView>& view) const
{
    if (rect.isNull())
        return rect;
    CGRect standard = rect.standardized();
    return {convertTo(standard.origin, view), standard.size};
}

CGRect UIView::convertFrom(const CGRect& rect, const std::shared_ptr<UIView>& view) const
{
    if (rect.isNull())
        return rect;
    CGRect standard = rect.standardized();
    return {convertFrom(standard.origin, view), standard.size};
}

// Rejects hidden, nearly transparent (alpha under 0.01) or non-interactive views and points
// outside; then tries subviews frontmost first, so a subview reaching outside this view's bounds
// cannot be hit there.
std::shared_ptr<UIView> UIView::hitTest(CGPoint point, const std::shared_ptr<UIEvent>& with)
{
    if (m_isHidden || m_alpha < 0.01 || !m_isUserInteractionEnabled || !this->point(point, with))
        return nullptr;
    auto subviews = m_subviews; // a hit test may rearrange the tree
    for (auto subview = subviews.rbegin(); subview != subviews.rend(); ++subview) {
        // Converts into the subview's bounds coordinates the way placement does, in reverse.
        CGPoint inSubview = point - (*subview)->frame().origin + (*subview)->bounds().origin;
        if (auto hit = (*subview)->hitTest(inSubview, with))
            return hit;
    }
    return sharedSelf(this);
}

bool UIView::point(CGPoint inside, const std::shared_ptr<UIEvent>&)
{
    return m_bounds.contains(inside);
}

// Starts from the window's traits, else the superview's, else the defaults; then the nearest user
// interface style override on this view or an ancestor replaces the style.
UITraitCollection UIView::traitCollection() const
{
    UITraitCollection traits;
    if (auto window = this->window())
        traits = window->traitCollection();
    else if (auto parent = superview())
        traits = parent->traitCollection();
    std::shared_ptr<const UIView> holder;
    for (const UIView* view = this; view; view = holder.get()) {
        if (view->m_overrideUserInterfaceStyle != UIUserInterfaceStyle::unspecified) {
            traits.userInterfaceStyle = view->m_overrideUserInterfaceStyle;
            break;
        }
        holder = view->superview();
    }
    return traits;
}

namespace {

// One flag for the whole process, read when an animation starts.
bool animationsEnabled = true;

} // namespace

// A nested call restores the value it found, so an outer call keeps animations off until it ends
// too.
void UIView::performWithoutAnimation(const std::function<void()>& actions)
{
    // Restored also when the block throws, so one failure does not turn animations off for good.
    struct Restore {
        bool previous;
        ~Restore() { animationsEnabled = previous; }
    } restore {animationsEnabled};
    animationsEnabled = false;
    actions();
}

bool UIView::areAnimationsEnabled()
{
    return animationsEnabled;
}

void UIView::setAnimationsEnabled(bool enabled)
{
    animationsEnabled = enabled;
}

// Recorded with no delay and default options; a negative duration is recorded as given but waits
// as zero.
void UIView::animate(double withDuration, const std::function<void()>& animations,
                     std::function<void(bool)> completion)
{
    AnimationRecorder::record({withDuration, 0, {}, {}, std::nullopt, std::nullopt});
    runAnimation(std::max(withDuration, 0.0), animations, std::move(completion));
}

// The block runs at once and synchronously, so its changes are final on return. The completion
// always receives true and is always scheduled on the main queue, even when animations are off and
// the wait is zero, so it never runs inside this call.
void UIView::runAnimation(double seconds, const std::function<void()>& animations, std::function<void(bool)> completion)
{
    const double wait = animationsEnabled ? seconds : 0;
    if (animations)
        animations();
    if (!completion)
        return;
    Foundation::DispatchQueue::main()->asyncAfter(Foundation::DispatchTime::now() + wait,
                                                  [completion = std::move(completion)] { completion(true); });
}

std::shared_ptr<UIColor> UIView::tintColor() const
{
    // Walks the stored colours, not the getters: a view that answers for an inner view's tint would
    // otherwise ask that view back.
    std::shared_ptr<const UIView> holder;
    for (const UIView* view = this; view; view = holder.get()) {
        if (view->m_tintColor)
            return view->m_tintColor;
        holder = view->superview();
    }
    return UIViewAppearance::tintColor();
}

namespace {

// A function-local static, created on first use, so the appearance tint starts empty; tintColor
// then returns no colour.
std::shared_ptr<UIColor>& appearanceTint()
{
    static std::shared_ptr<UIColor> color;
    return color;
}

} // namespace

std::shared_ptr<UIColor> UIViewAppearance::tintColor()
{
    return appearanceTint();
}

void UIViewAppearance::setTintColor(std::shared_ptr<UIColor> color)
{
    MainThreadChecker::check("UIView.appearance().tintColor");
    appearanceTint() = std::move(color);
}

// The view serves as its own baseline view.
std::shared_ptr<UIView> UIView::forFirstBaselineLayout()
{
    return sharedSelf(this);
}

std::shared_ptr<UIView> UIView::forLastBaselineLayout()
{
    return sharedSelf(this);
}

// A blank view of the same size at the origin; none of this view's content or subviews are copied,
// and the argument is ignored.
std::shared_ptr<UIView> UIView::snapshotView(bool)
{
    return Foundation::make<UIView>(CGRect {CGPoint {}, m_bounds.size});
}

// draw(bounds()) runs while `drawing` exists, its operations are then taken from it, and the view
// no longer needs display.
std::vector<ViewDrawing::Operation> UIView::drawing()
{
    ViewDrawing drawing;
    draw(bounds());
    m_needsDisplay = false;
    return drawing.takeOperations();
}

// Fails without a current renderer context or when either rectangle is empty; the second argument
// is ignored.
bool UIView::drawHierarchy(const CGRect& in, bool)
{
    auto* context = UIGraphicsImageRendererContext::current();
    if (!context || m_bounds.isEmpty() || in.isEmpty())
        return false;
    drawSubtree(*context, in.standardized(), 1);
    return true;
}

void UIView::drawSubtree(UIGraphicsImageRendererContext& context, const CGRect& rect, CGFloat alpha) const
{
    if (m_isHidden)
        return;
    alpha *= m_alpha;
    if (m_backgroundColor) {
        auto color = m_backgroundColor->resolvedColor(traitCollection());
        context.setFillColor(*Foundation::make<UIColor>(color->red(), color->green(), color->blue(), color->alpha() * alpha));
        context.fill(rect);
    }
    // Empty bounds stop the descent after the background, which also keeps the scales below from
    // dividing by zero.
    if (m_bounds.isEmpty())
        return;
    // Example: bounds 100×50 drawn into a 200×100 rectangle scale by 2, so a subview frame
    // (10,5,20,10) is drawn at the rectangle's origin plus (20,10), sized 40×20.
    CGFloat scaleX = rect.size.width / m_bounds.size.width;
    CGFloat scaleY = rect.size.height / m_bounds.size.height;
    for (const auto& subview : m_subviews) {
        CGRect frame = subview->frame();
        subview->drawSubtree(context,
                             {rect.origin.x + (frame.origin.x - m_bounds.origin.x) * scaleX,
                              rect.origin.y + (frame.origin.y - m_bounds.origin.y) * scaleY,
                              frame.size.width * scaleX, frame.size.height * scaleY},
                             alpha);
    }
}

} // namespace UIKit

namespace UIKit {
namespace {

// The newest recorder, heading a stack linked through each recorder's m_outer.
UIView::AnimationRecorder* installedRecorder = nullptr;
// The spring of the animation being started, for the recorder; main thread only.
std::optional<std::pair<double, double>> startingSpring;

} // namespace

// Installing pushes onto the stack; the previous newest stops recording until this one is
// destroyed.
UIView::AnimationRecorder::AnimationRecorder()
    : m_outer(installedRecorder)
{
    installedRecorder = this;
}

UIView::AnimationRecorder::~AnimationRecorder()
{
    Foundation::precondition(installedRecorder == this, "Animation recorders must be removed newest first");
    installedRecorder = m_outer;
}

const UIView::AnimationRecorder::Animation& UIView::AnimationRecorder::last() const
{
    Foundation::precondition(!m_animations.empty(), "No animation was recorded");
    return m_animations.back();
}

// The pending spring is consumed even when no recorder is installed, so it can never attach to a
// later plain animation; only the newest recorder receives the entry.
void UIView::AnimationRecorder::record(Animation animation)
{
    if (startingSpring) {
        animation.springDamping = startingSpring->first;
        animation.springVelocity = startingSpring->second;
        startingSpring.reset();
    }
    if (installedRecorder)
        installedRecorder->m_animations.push_back(std::move(animation));
}

// The completion waits for the delay plus the duration, each clamped at zero: delay 0.5 and
// duration 1 fire it about 1.5 seconds later, or at once when animations are off.
void UIView::animate(double withDuration, double delay, AnimationOptions options, const std::function<void()>& animations,
                     std::function<void(bool)> completion)
{
    AnimationRecorder::record({withDuration, delay, options, {}, std::nullopt, std::nullopt});
    runAnimation(std::max(delay, 0.0) + std::max(withDuration, 0.0), animations, std::move(completion));
}

// The transition's view is kept weakly in the record; a transition has no delay.
void UIView::transition(const std::shared_ptr<UIView>& with, double duration, AnimationOptions options,
                        const std::function<void()>& animations, std::function<void(bool)> completion)
{
    AnimationRecorder::record({duration, 0, options, with, std::nullopt, std::nullopt});
    runAnimation(std::max(duration, 0.0), animations, std::move(completion));
}

// A recognizer attached to another view is moved here, a repeat on this view keeps its place, and
// a null one is ignored.
void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer)
{
    if (!recognizer)
        return;
    if (auto previous = recognizer->view(); previous && previous.get() != this)
        previous->removeGestureRecognizer(recognizer);
    if (std::find(m_gestureRecognizers.begin(), m_gestureRecognizers.end(), recognizer) == m_gestureRecognizers.end())
        m_gestureRecognizers.push_back(recognizer);
    recognizer->m_view = weakSelf(this);
}

// Interactions follow the same rules as gesture recognizers: moved from another view, never listed
// twice, null ignored.
void UIView::addInteraction(const std::shared_ptr<UIInteraction>& interaction)
{
    if (!interaction)
        return;
    if (auto previous = interaction->view(); previous && previous.get() != this)
        previous->removeInteraction(interaction);
    if (std::ranges::find(m_interactions, interaction) == m_interactions.end())
        m_interactions.push_back(interaction);
    interaction->m_view = weakSelf(this);
}

// The back-pointer is cleared only when the interaction was attached here, so removing it from the
// wrong view leaves it alone.
void UIView::removeInteraction(const std::shared_ptr<UIInteraction>& interaction)
{
    if (std::erase(m_interactions, interaction) > 0)
        interaction->m_view.reset();
}

void UIView::removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer)
{
    if (std::erase(m_gestureRecognizers, recognizer) > 0)
        recognizer->m_view.reset();
}

} // namespace UIKit

namespace UIKit {

// The spring is stored just before the animation starts, because animate's first step is the
// record call that takes it; timing and completion are otherwise those of the plain animation.
void animateUsingSpring(double withDuration, double delay, double usingSpringWithDamping, double initialSpringVelocity,
                        UIView::AnimationOptions options, const std::function<void()>& animations, std::function<void(bool)> completion)
{
    startingSpring = {usingSpringWithDamping, initialSpringVelocity};
    UIView::animate(withDuration, delay, options, animations, std::move(completion));
}

} // namespace UIKit
