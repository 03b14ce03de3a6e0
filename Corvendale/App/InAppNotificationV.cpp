/*
 * Builds the banner view: two centered labels in a vertical stack inside a shadowed view that
 * reshapes itself into a capsule on each layout. initialize makes the labels before setUpViews
 * styles and stacks them, and only then registers for appearance updates, because update writes
 * the labels' fonts. configure fills in the texts and hides the subtitle when there is none. Pans
 * and scrolls over the banner go to a weakly held delegate, which decides what to do with them.
 */
#include "Corvendale/App/InAppNotificationV.hpp"

#include "Corvendale/App/InAppNotificationVDelegate.hpp"

#include "Shared/Model/Settings.Appearance.hpp"
#include "Shared/Screens/UIColor.hpp"

#include "Basalwork/Interface/LayoutInsets.hpp"
#include "Basalwork/Interface/PreferredContentSizeCategoryFontUpdateable.hpp"
#include "Basalwork/Interface/UIFont.hpp"
#include "Basalwork/Interface/UIStackView.hpp"
#include "Basalwork/Interface/UIView.Shadow.hpp"
#include "Basalwork/Interface/UIView.hpp"

#include "Platform/UIKit/UIColor.hpp"
#include "Platform/UIKit/UIFont.TextStyle.hpp"
#include "Platform/UIKit/UILabel.hpp"
#include "Platform/UIKit/UIPanGestureRecognizer.hpp"
#include "Platform/UIKit/UIStackView.hpp"

namespace Corvendale {

// Starts with a zero frame; the owner positions and sizes the banner with constraints.
InAppNotificationV::InAppNotificationV()
    : BorderShadowableView(UIKit::CGRect::zero())
{
}

void InAppNotificationV::initialize()
{
    BorderShadowableView::initialize();
    // Both labels must exist before setUpViews, which styles them and adds them to the stack.
    m_titleLabel = Foundation::make<UIKit::UILabel>();
    m_subtitleLabel = Foundation::make<UIKit::UILabel>();
    setUpViews();
    // Registered last, since an appearance update sets fonts on the labels made above.
    registerForPreferenceStoreDidUpdateAppearanceNotifications();
}

void InAppNotificationV::setUpViews()
{
    setAccessibilityIdentifier(Foundation::String("InAppNotificationV"));
    setShadow(Shadow {0.2, 10.0, UIKit::CGSize {0, 6}, UIKit::UIColor::black(), nullptr});

    auto stackView = Basalwork::UIStackViews::withAxis(UIKit::NSLayoutConstraint::Axis::vertical, UIKit::UIStackView::Alignment::fill,
                                                       UIKit::UIStackView::Distribution::fill, 0);
    // The stack ignores touches, so they fall through to the banner itself, where the pan
    // recognizer is attached.
    stackView->setIsUserInteractionEnabled(false);
    Basalwork::addSubviewWithMarginContraints(*this, stackView, Basalwork::LayoutInsets(20, 20, 4, 4));

    for (const auto& label : {m_titleLabel, m_subtitleLabel}) {
        label->setTextAlignment(UIKit::NSTextAlignment::center);
        // Each label follows changes to the preferred content size category, so its text scales
        // without a new appearance update.
        Basalwork::registerForPreferredContentSizeCategoryChanges(label);
        stackView->addArrangedSubview(label);
    }
    m_titleLabel->setTextColor(Shared::UIColors::primaryTint());
    m_subtitleLabel->setTextColor(Shared::UIColors::secondaryTint());

    // The recognizer's closure holds only a weak pointer: the view owns the recognizer, so a
    // strong capture would keep the view alive forever.
    std::weak_ptr<InAppNotificationV> weakView = sharedSelf(this);
    auto pan = Foundation::make<UIKit::UIPanGestureRecognizer>([weakView](UIKit::UIGestureRecognizer&) {
        if (auto view = weakView.lock())
            view->didPanOrScrollUp();
    });
    // Accepts every scroll type, so a trackpad or mouse-wheel scroll over the banner triggers it
    // as a finger pan does.
    pan->setAllowedScrollTypesMask(UIKit::UIScrollTypeMask::all());
    addGestureRecognizer(pan);
}

void InAppNotificationV::update(const Shared::Settings::Appearance& appearance)
{
    // The background comes from a shared color that does not depend on the appearance passed in;
    // it is set again here with each update.
    setBackgroundColor(Shared::UIColors::primaryLightSecondaryDarkBackground());
    // The title uses the semibold body font and the subtitle the plain subheadline font, both
    // taken from the current appearance.
    m_titleLabel->setFont(Basalwork::semibold(appearance.font(UIKit::UIFont::TextStyle::body(), false)));
    m_subtitleLabel->setFont(appearance.font(UIKit::UIFont::TextStyle::subheadline(), false));
}

void InAppNotificationV::configure(const Config& config)
{
    m_titleLabel->setText(config.titleText);
    m_subtitleLabel->setText(config.subtitleText);
    // An empty subtitle still shows: it is text.
    Basalwork::setVisibilityAndAlpha(*m_subtitleLabel, config.subtitleText.has_value());
}

void InAppNotificationV::layoutSubviews()
{
    BorderShadowableView::layoutSubviews();
    // Runs after the base layout so the bounds are final; half the height gives fully round ends,
    // so a banner 50 points tall gets a radius of 25.
    setCornerRadius(bounds().size.height / 2);
}

void InAppNotificationV::didPanOrScrollUp()
{
    // If the delegate is gone, the gesture is simply dropped.
    if (auto delegate = m_delegate.lock())
        delegate->inAppNotificationVDidPanOrScrollUp(*this);
}

} // namespace Corvendale
