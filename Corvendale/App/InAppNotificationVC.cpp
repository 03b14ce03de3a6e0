/*
 * Shows and hides the single banner view by switching one layout constraint on and off. A
 * low-priority constraint parks the banner with its bottom at the view's top edge, and the show
 * constraint, when active, overrides it and pins the banner's top to the top margin. present
 * stamps each call with a fresh token and schedules a hide, which only the newest call's timer may
 * carry out. A pan or scroll reported by the banner hides it at once.
 */
#include "Corvendale/App/InAppNotificationVC.hpp"

#include "Corvendale/App/InAppNotificationV.hpp"

#include "Basalwork/Base/DispatchQueue.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UIKit/NSLayoutConstraint.hpp"
#include "Platform/UIKit/UILayoutGuide.hpp"
#include "Platform/UIKit/UILayoutPriority.hpp"
#include "Platform/UIKit/UIView.AnimationOptions.hpp"
#include "Platform/UIKit/UIView.SpringAnimation.hpp"
#include "Platform/UIKit/UIView.hpp"

namespace Corvendale {

namespace {

// Shared by the plain hide animation and the spring animation used to show the banner.
constexpr double animationDuration = 0.5;

// Runs the layout changes inside an animation block, or straight away when not animated.
void perform(bool animated, const std::function<void()>& changes)
{
    if (animated)
        UIKit::UIView::animate(animationDuration, 0, {}, changes, nullptr);
    else
        changes();
}

} // namespace

InAppNotificationVC::InAppNotificationVC()
    : UIViewController(std::nullopt, nullptr)
{
}

void InAppNotificationVC::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setUpViews();
}

void InAppNotificationVC::setUpViews()
{
    const auto& root = view();
    root->setAccessibilityIdentifier(Foundation::String("InAppNotificationVC"));
    m_inAppNotificationV = Foundation::make<InAppNotificationV>();
    root->addSubview(m_inAppNotificationV);
    m_inAppNotificationV->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The banner keeps its delegate as a weak pointer, so making this controller the delegate
    // creates no retain cycle.
    m_inAppNotificationV->setDelegate(sharedSelf(this));

    const auto& banner = *m_inAppNotificationV;
    const auto& margins = *root->layoutMarginsGuide();
    // At rest the banner waits just above the top edge.
    auto resting = banner.bottomAnchor().constraintEqualTo(root->topAnchor());
    // The lowest non-zero priority, so this constraint gives way whenever the show constraint
    // (created at the default required priority) is active.
    resting->setPriority(UIKit::UILayoutPriority {1});
    UIKit::NSLayoutConstraint::activate({
        banner.centerXAnchor().constraintEqualTo(root->centerXAnchor()),
        banner.leadingAnchor().constraintGreaterThanOrEqualTo(margins.leadingAnchor()),
        banner.trailingAnchor().constraintLessThanOrEqualTo(margins.trailingAnchor()),
        resting,
    });
    // Created here but left inactive; activating it is what brings the banner into view.
    m_showConstraint = banner.topAnchor().constraintEqualTo(margins.topAnchor());
    // evenIfHidden is needed because the show constraint is still inactive, so isShowing is false
    // and hide would otherwise return before setting the banner's alpha to 0.
    hide(false, true);
}

bool InAppNotificationVC::isShowing() const
{
    // False until setUpViews has created the constraint.
    return m_showConstraint && m_showConstraint->isActive();
}

void InAppNotificationVC::present(const InAppNotification& notification, bool animated, double duration)
{
    // Makes sure the banner view and the show constraint exist before show dereferences them.
    loadViewIfNeeded();
    // A fresh UUID per call. If A is presented at t=0 for 3 s and B at t=2 for 3 s, A's timer at
    // t=3 finds B's token and does nothing, and B's timer hides the banner at t=5.
    const Foundation::UUID token;
    m_mostRecentPresentationToken = token;
    show(notification, animated);
    // Captures a strong pointer, so the controller stays alive until the timer fires.
    Basalwork::asyncAfter(*Foundation::DispatchQueue::main(), duration, [self = sharedSelf(this), token] {
        // Also skips the hide when the banner was already swiped away.
        if (self->m_mostRecentPresentationToken == token && self->isShowing())
            self->hide(true, false);
    });
}

void InAppNotificationVC::show(const InAppNotification& notification, bool animated)
{
    // Writes the new texts into the one banner view, replacing whatever it showed before.
    m_inAppNotificationV->configure({notification.titleText, notification.subtitleText});
    // A hidden banner takes its new size first, so it slides in from its resting place.
    if (!isShowing())
        m_inAppNotificationV->layoutIfNeeded();
    auto changes = [this] {
        m_showConstraint->setIsActive(true);
        m_inAppNotificationV->setAlpha(1);
        // Laying out inside the block is what animates the constraint change into movement.
        view()->layoutIfNeeded();
    };
    if (animated)
        UIKit::animateUsingSpring(animationDuration, 0, 1.0, 1.0, {}, changes, nullptr);
    else
        changes();
}

void InAppNotificationVC::hide(bool animated, bool evenIfHidden)
{
    // Without evenIfHidden, hiding an already hidden banner does nothing.
    if (!isShowing() && !evenIfHidden)
        return;
    perform(animated, [this] {
        // Deactivating hands the position back to the priority-1 resting constraint, which slides
        // the banner above the top edge as it fades.
        m_showConstraint->setIsActive(false);
        m_inAppNotificationV->setAlpha(0);
        view()->layoutIfNeeded();
    });
}

void InAppNotificationVC::inAppNotificationVDidPanOrScrollUp(InAppNotificationV&)
{
    // The pending timer of the banner later finds it hidden and does nothing.
    if (isShowing())
        hide(true, false);
}

} // namespace Corvendale
