/*
 * Checks a pan recognizer and a tap recognizer on the same view. The fixture puts the panned view
 * at 100,100, sized 100 by 50, in a 400 by 300 window, with a 20-point inner subview, and counts
 * each recognizer's callbacks in pans and taps. A tap must reach only the tap recognizer, and a
 * drag must pan once per move. A scroll must pan only over the view, only in an allowed kind and
 * only while the recognizer is enabled.
 */
#include "Platform/UIKit/UIEventDriver.hpp"
#include "Platform/UIKit/UIPanGestureRecognizer.hpp"
#include "Platform/UIKit/UITapGestureRecognizer.hpp"
#include "Platform/UIKit/UITouch.hpp"
#include "Platform/UIKit/UIViewController.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"

#include <gtest/gtest.h>

using namespace UIKit;
using Foundation::make;

namespace {

class PanAndScroll : public testing::Test {
protected:
    void SetUp() override
    {
        window->setFrame({0, 0, 400, 300});
        window->setRootViewController(make<UIViewController>());
        window->makeKeyAndVisible();
        window->rootViewController()->view()->addSubview(panned);
        panned->setFrame({100, 100, 100, 50});
        panned->addSubview(inner);
        inner->setFrame({10, 10, 20, 20});
        // Every scroll kind is allowed at first, so the scroll test's first scroll pans.
        pan->setAllowedScrollTypesMask(UIScrollTypeMask::all());
        panned->addGestureRecognizer(pan);
        panned->addGestureRecognizer(make<UITapGestureRecognizer>([this](UIGestureRecognizer&) { ++taps; }));
    }

    std::shared_ptr<UIWindowScene> scene = make<UIWindowScene>();
    std::shared_ptr<UIWindow> window = make<UIWindow>(scene);
    std::shared_ptr<UIView> panned = make<UIView>();
    std::shared_ptr<UIView> inner = make<UIView>();
    int pans = 0;
    int taps = 0;
    std::shared_ptr<UIPanGestureRecognizer> pan = make<UIPanGestureRecognizer>([this](UIGestureRecognizer&) { ++pans; });
};

TEST_F(PanAndScroll, EveryMovementOfADragOverTheViewOrItsSubviewsIsAPanAndATapIsNot)
{
    UIEventDriver::tap(window, {150, 125});
    EXPECT_EQ(pans, 0);
    EXPECT_EQ(taps, 1);
    // In window coordinates inner covers 110 to 130 on both axes, so this drag starts on the
    // subview.
    auto touch = UIEventDriver::touchDown(window, {115, 115});
    UIEventDriver::touchMove(touch, {120, 140});
    // 300,20 lies outside the view's 100–200 by 100–150 frame, yet the move counts because the
    // drag began inside.
    UIEventDriver::touchMove(touch, {300, 20});
    EXPECT_EQ(pans, 2) << "once per movement, wherever it goes";
    UIEventDriver::touchUp(touch);
    auto elsewhere = UIEventDriver::touchDown(window, {20, 20});
    UIEventDriver::touchMove(elsewhere, {150, 125});
    UIEventDriver::touchUp(elsewhere);
    EXPECT_EQ(pans, 2) << "a drag that began elsewhere is not the view's";
}

TEST_F(PanAndScroll, AScrollOverTheViewPansWhenItsKindIsAllowed)
{
    UIEventDriver::scroll(window, {120, 120});
    EXPECT_EQ(pans, 1);
    UIEventDriver::scroll(window, {20, 20});
    UIEventDriver::scroll(window);
    EXPECT_EQ(pans, 1) << "elsewhere, or with no pointer, nothing";
    pan->setAllowedScrollTypesMask(UIScrollTypeMask::continuous());
    UIEventDriver::scroll(window, {150, 125});
    EXPECT_EQ(pans, 1) << "a wheel's steps are discrete";
    // The mask is widened again after disabling, so only the disabled state keeps this scroll from
    // panning.
    pan->setIsEnabled(false);
    pan->setAllowedScrollTypesMask(UIScrollTypeMask::all());
    UIEventDriver::scroll(window, {150, 125});
    EXPECT_EQ(pans, 1);
}

} // namespace
