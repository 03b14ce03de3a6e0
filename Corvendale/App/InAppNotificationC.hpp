/*
 * Declares the coordinator for a scene's in-app banners. It holds a shared window and a shared
 * InAppNotificationVC, and exposes both through read-only accessors. It adds a present that takes
 * a notification, an animation flag and a duration, while the using-declaration keeps the base
 * class's own present overloads visible. Instances are built through Foundation::Construct, either
 * from the window alone or from the window together with a banner controller.
 */
#pragma once

#include "Corvendale/App/InAppNotification.hpp"

#include "Shared/Stores/PreferenceStoreAppearanceUpdateHandling.hpp"

#include "Basalwork/Interface/CoordinatingViewController.hpp"

#include <memory>

namespace UIKit {
class UIWindow;
}

namespace Corvendale {

class InAppNotificationVC;

// The banners of a scene, in a window of their own above the main window (level 490) and below the lock
// screen.
class InAppNotificationC : public Basalwork::CoordinatingViewController, public Shared::PreferenceStoreAppearanceUpdateHandling {
public:
    static constexpr double windowLevel = 490;

    const std::shared_ptr<UIKit::UIWindow>& inAppNotificationWindow() const { return m_inAppNotificationWindow; }
    const std::shared_ptr<InAppNotificationVC>& inAppNotificationVC() const { return m_inAppNotificationVC; }

    // Takes how long the banner should stay up as well as whether to animate, which sets it apart
    // from the inherited present overloads of the same name.
    virtual void present(const InAppNotification& notification, bool animated, double duration);
    using Basalwork::CoordinatingViewController::present;

    void viewDidLoad() override;
    // Appearance changes are accepted here and ignored: the banner view registers for them itself
    // and refreshes its own colors and fonts.
    void update(const Shared::Settings::Appearance&) override {}

protected:
    friend Foundation::Construct;
    // init(window:)
    explicit InAppNotificationC(std::shared_ptr<UIKit::UIWindow> window);
    // Lets the caller hand in the banner controller to use instead of only the window.
    InAppNotificationC(std::shared_ptr<UIKit::UIWindow> window, std::shared_ptr<InAppNotificationVC> controller);
    void initialize() override;

private:
    std::shared_ptr<UIKit::UIWindow> m_inAppNotificationWindow;
    std::shared_ptr<InAppNotificationVC> m_inAppNotificationVC;
};

} // namespace Corvendale
