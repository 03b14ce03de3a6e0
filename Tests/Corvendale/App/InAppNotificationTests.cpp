/*
 * Checks the in-app banner: the notification value's equality and description, and the banner
 * window, coordinator and view controller working together in one scene. A fixture builds a scene
 * with a key main window and a banner window of the same size, hands the banner window to an
 * InAppNotificationC and lays its view out. Each test then presents banners through the
 * coordinator, moves the test clock so hide timers fire, and reads the result through the
 * controller's isShowing, the banner view's labels and alpha, recorded animations or hit tests.
 */
#include "Corvendale/App/InAppNotification.hpp"
#include "Corvendale/App/InAppNotificationC.hpp"
#include "Corvendale/App/InAppNotificationV.hpp"
#include "Corvendale/App/InAppNotificationVC.hpp"
#include "Corvendale/App/InAppNotificationW.hpp"

#include "Shared/Model/Settings.Appearance.hpp"
#include "Shared/Screens/UIColor.hpp"

#include "Tests/Support/MainLoop.hpp"

#include "Platform/UIKit/UIEventDriver.hpp"
#include "Platform/UIKit/UILabel.hpp"
#include "Platform/UIKit/UIView.AnimationRecorder.hpp"
#include "Platform/UIKit/UIView.hpp"
#include "Platform/UIKit/UIWindow.Level.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"

#include <gtest/gtest.h>

using namespace Corvendale;
using Foundation::make;

namespace {

class Banners : public testing::Test {
protected:
    // The main window is made key and visible before the banner window is created, and the
    // coordinator's view is laid out at once, so the banner view has a frame before any test
    // presents.
    void SetUp() override
    {
        scene = make<UIKit::UIWindowScene>();
        mainWindow = make<UIKit::UIWindow>(scene);
        mainWindow->setFrame({0, 0, 800, 600});
        mainWindow->setRootViewController(make<UIKit::UIViewController>());
        mainWindow->makeKeyAndVisible();
        window = make<InAppNotificationW>(scene);
        window->setFrame({0, 0, 800, 600});
        coordinator = make<InAppNotificationC>(window);
        coordinator->view()->layoutIfNeeded();
    }

    std::shared_ptr<InAppNotificationVC> controller() const { return coordinator->inAppNotificationVC(); }
    // The middle of the shown banner, in its window.
    UIKit::CGPoint onBanner() const
    {
        // Lays out first so a banner presented just before has its frame, then converts the
        // banner's bounds to window coordinates; touches and scrolls sent to this point land on
        // the banner.
        window->layoutIfNeeded();
        const auto& banner = controller()->inAppNotificationV();
        auto frame = banner->convertTo(banner->bounds(), window);
        return {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
    }
    std::optional<Foundation::String> shownTitle() const
    {
        // The title is read only while the controller reports showing, so a faded banner answers
        // nullopt even though its label may still hold the old text.
        return controller()->isShowing() ? controller()->inAppNotificationV()->titleLabel()->text() : std::nullopt;
    }

    std::shared_ptr<UIKit::UIWindowScene> scene;
    std::shared_ptr<UIKit::UIWindow> mainWindow;
    std::shared_ptr<InAppNotificationW> window;
    std::shared_ptr<InAppNotificationC> coordinator;
};

TEST(InAppNotification, EqualityAndDescriptionTellAMissingSubtitleFromAnEmptyOne)
{
    // A missing subtitle and an empty one are different values: the description writes the first
    // as "(nil)" and the second as "()".
    InAppNotification plain {"Copied Password", std::nullopt};
    InAppNotification empty {"Copied Password", Foundation::String("")};
    EXPECT_NE(plain, empty);
    EXPECT_EQ(plain, (InAppNotification {"Copied Password", std::nullopt}));
    EXPECT_EQ(plain.description(), Foundation::String("Copied Password (nil)"));
    EXPECT_EQ(empty.description(), Foundation::String("Copied Password ()"));
}

TEST_F(Banners, TheWindowSitsBetweenTheMainWindowAndTheLockScreenAndStartsHidden)
{
    EXPECT_EQ(window->windowLevel().rawValue, 490);
    EXPECT_EQ(window->accessibilityIdentifier(), Foundation::String("inAppNotificationWindow"));
    EXPECT_FALSE(window->isHidden());
    EXPECT_EQ(coordinator->view()->accessibilityIdentifier(), Foundation::String("InAppNotificationC"));
    EXPECT_FALSE(controller()->isShowing());
    // Before any present the banner is not showing and its alpha is 0.
    EXPECT_EQ(controller()->inAppNotificationV()->alpha(), 0);
}

TEST_F(Banners, ANewerBannerReplacesTheShownOneAndKeepsItsOwnTime)
{
    coordinator->present({"Copied Username", std::nullopt}, true, 3);
    EXPECT_EQ(shownTitle(), Foundation::String("Copied Username"));
    // With no subtitle the subtitle label is hidden; the next banner, which has one, shows it.
    EXPECT_TRUE(controller()->inAppNotificationV()->subtitleLabel()->isHidden());
    // Traced: the first banner shows at t=0 for 3 seconds and the second at t=1 for 3 seconds. At
    // t=3.5 the first's time is over but the second is still shown; at t=4 the second's own time
    // runs out and alpha returns to 0.
    TestSupport::advanceClock(1);
    coordinator->present({"Copied Password", Foundation::String("Automatically clears in 1 minute or on Quit")}, true, 3);
    EXPECT_FALSE(controller()->inAppNotificationV()->subtitleLabel()->isHidden());
    TestSupport::advanceClock(2.5);
    EXPECT_EQ(shownTitle(), Foundation::String("Copied Password")) << "the first banner's time does not hide the second";
    TestSupport::advanceClock(0.5);
    EXPECT_FALSE(controller()->isShowing());
    EXPECT_EQ(controller()->inAppNotificationV()->alpha(), 0);
}

TEST_F(Banners, APanOrAScrollOverTheBannerHidesItAtOnceAndItsTimerThenDoesNothing)
{
    coordinator->present({"Copied Password", std::nullopt}, false, 3);
    auto touch = UIKit::UIEventDriver::touchDown(window, onBanner());
    // A move of 3 points counts as a drag, and the banner hides during the move, before the touch
    // is lifted.
    UIKit::UIEventDriver::touchMove(touch, {onBanner().x, onBanner().y + 3});
    EXPECT_FALSE(controller()->isShowing()) << "a drag, whatever its direction";
    UIKit::UIEventDriver::touchUp(touch);

    coordinator->present({"Copied Username", std::nullopt}, false, 3);
    // (400, 500) lies outside the banner, so this scroll leaves it showing.
    UIKit::UIEventDriver::scroll(window, {400, 500});
    EXPECT_TRUE(controller()->isShowing()) << "a scroll elsewhere leaves it";
    UIKit::UIEventDriver::scroll(window, onBanner());
    EXPECT_FALSE(controller()->isShowing());

    coordinator->present({"Copied Password", std::nullopt}, false, 3);
    controller()->inAppNotificationV()->didPanOrScrollUp();
    EXPECT_FALSE(controller()->isShowing());
    // This banner is swiped away at t=2; its 3-second timer then fires at t=3 with the banner
    // already hidden, and it must stay hidden.
    coordinator->present({"Copied Username", std::nullopt}, false, 3);
    TestSupport::advanceClock(2);
    controller()->inAppNotificationV()->didPanOrScrollUp();
    TestSupport::advanceClock(1);
    EXPECT_FALSE(controller()->isShowing()) << "the timer of a banner swiped away finds it hidden";
}

TEST_F(Banners, TheBannerSpringsInAndFadesOutInHalfASecond)
{
    UIKit::UIView::AnimationRecorder recorder;
    coordinator->present({"Copied Password", std::nullopt}, true, 3);
    // An animated present records exactly one half-second spring; after the 3-second show time a
    // second half-second animation, with no spring damping, hides it.
    ASSERT_EQ(recorder.animations().size(), 1u);
    EXPECT_EQ(recorder.last().duration, 0.5);
    EXPECT_EQ(recorder.last().springDamping, 1.0);
    EXPECT_EQ(recorder.last().springVelocity, 1.0);
    TestSupport::advanceClock(3);
    ASSERT_EQ(recorder.animations().size(), 2u);
    EXPECT_EQ(recorder.last().duration, 0.5);
    EXPECT_EQ(recorder.last().springDamping, std::nullopt) << "hiding is a plain curve";
}

TEST_F(Banners, TheBannerTakesThePalettesTintsAndBackground)
{
    const auto& banner = controller()->inAppNotificationV();
    // A default Appearance is applied straight to the view, with no banner presented, and its
    // colours are compared with the shared palette.
    banner->update(Shared::Settings::Appearance {});
    EXPECT_EQ(banner->titleLabel()->textColor(), Shared::UIColors::primaryTint());
    EXPECT_EQ(banner->subtitleLabel()->textColor(), Shared::UIColors::secondaryTint());
    EXPECT_EQ(banner->backgroundColor(), Shared::UIColors::primaryLightSecondaryDarkBackground());
}

TEST_F(Banners, OnlyTheBannerTakesTouches)
{
    coordinator->present({"Copied Password", std::nullopt}, false, 3);
    window->layoutIfNeeded();
    const auto& banner = controller()->inAppNotificationV();
    auto frame = banner->convertTo(banner->bounds(), window);
    ASSERT_GT(frame.size.width, 0);
    UIKit::CGPoint onBanner {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
    // The hit lands on the banner view itself rather than its labels, and a point off the banner
    // hits nothing, leaving the touch to the windows below.
    auto hit = window->hitTest(onBanner, nullptr);
    EXPECT_EQ(hit, banner) << "the labels do not take touches themselves";
    EXPECT_EQ(window->hitTest({400, 500}, nullptr), nullptr) << "elsewhere touches reach the windows below";
}

} // namespace
