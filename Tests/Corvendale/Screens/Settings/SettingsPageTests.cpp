/*
 * Builds a minimal settings page, a view with one colour-scheme option list and a controller that
 * writes the choice to the preference store, and tests it presented over the real settings. A
 * choice runs from the option view's onSelection through the view's weakly held delegate to the
 * controller, which sets the store. The controller gives its base class the page view through
 * makePageView and the stored value through makeConfig. The tests cover the round trip through the
 * store, Escape and Done closing only the page, and scrolling counting as activity.
 */
#include "Tests/Corvendale/App/MainCoordinatorFixture.hpp"

#include "Corvendale/Screens/Settings/SettingsC.hpp"
#include "Corvendale/Screens/Settings/SettingsPageC.hpp"
#include "Corvendale/Screens/Settings/SettingsPageV.hpp"
#include "Corvendale/Screens/Settings/SettingsV.HeaderV.hpp"
#include "Corvendale/Screens/Settings/SettingsTVC.hpp"
#include "Corvendale/Screens/Settings/SettingsV.OptionSettingV.hpp"
#include "Corvendale/Screens/Settings/SettingsVC.hpp"
#include "Corvendale/Screens/Settings/SettingsV.hpp"
#include "Corvendale/Screens/Settings/SettingsV_HeaderV_Delegate.hpp"

#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Model/Settings.Appearance.hpp"

#include "Basalwork/Interface/UserInteractionNotifyingWindow.hpp"

#include "Platform/Foundation/Date.hpp"
#include "Platform/UIKit/UIScrollView.hpp"
#include "Platform/UIKit/UIStackView.hpp"
#include "Platform/UIKit/UITableView.hpp"
#include "Platform/UIKit/UIView.AnimationRecorder.hpp"
#include "Platform/UIKit/UIView.hpp"

#include <algorithm>

using Foundation::String;
using ColorScheme = Shared::Settings::Appearance::ColorScheme;

namespace {

// A page made the way every settings page is: one option list over a preference.
class ColorSchemeVDelegate : public Corvendale::SettingsV_HeaderV_Delegate {
public:
    // The one call the page makes to its controller on a choice; Done goes through the inherited
    // header delegate.
    virtual void didSelect(ColorScheme colorScheme) = 0;
};

class ColorSchemeV : public Corvendale::SettingsPageV {
public:
    struct Config {
        ColorScheme colorScheme;
    };

    // The header gets the same delegate, so Done reaches the object that receives choices.
    void setDelegate(const std::shared_ptr<ColorSchemeVDelegate>& delegate)
    {
        m_delegate = delegate;
        headerV()->setDelegate(delegate);
    }
    // Only moves the selection; the using-declaration keeps the base class's update overloads
    // visible, which this overload would otherwise hide.
    void update(const Config& config) { colorSchemeV->setSelected(config.colorScheme); }
    using Corvendale::SettingsPageV::update;

    std::shared_ptr<Corvendale::SettingsV::OptionSettingV<ColorScheme>> colorSchemeV;

protected:
    friend Foundation::Construct;
    // Only stores the delegate; the subviews are built in initialize.
    explicit ColorSchemeV(const std::shared_ptr<ColorSchemeVDelegate>& delegate)
        : m_delegate(delegate)
    {
    }
    void initialize() override
    {
        colorSchemeV = Foundation::make<Corvendale::SettingsV::OptionSettingV<ColorScheme>>();
        SettingsPageV::initialize();
        headerV()->setTitle(String("Colors"));
        // The header delegate is set from the weak reference, and gets null if the controller is
        // already gone.
        headerV()->setDelegate(m_delegate.lock());
        colorSchemeV->setTitleText(String("Color scheme"));
        // The closure holds the view weakly, so the option view it belongs to does not keep its
        // own parent alive. A choice made after the view or its delegate has gone does nothing.
        std::weak_ptr<ColorSchemeV> weakSelf = sharedSelf(this);
        colorSchemeV->onSelection = [weakSelf](const ColorScheme& value) {
            auto self = weakSelf.lock();
            if (auto delegate = self ? self->m_delegate.lock() : nullptr)
                delegate->didSelect(value);
        };
        contentContainer()->addArrangedSubview(colorSchemeV);
    }

private:
    // Weak, since the controller creates this view and passes itself in.
    std::weak_ptr<ColorSchemeVDelegate> m_delegate;
};

class ColorSchemeC : public Corvendale::SettingsPageC<ColorSchemeV, UIKit::UIViewController>, public ColorSchemeVDelegate {
public:
    // Only the store is written here; the page's selection changes when the store's value comes
    // back.
    void didSelect(ColorScheme colorScheme) override { dependencies().preferenceStore->setColorScheme(colorScheme); }
    void didSelectDone(Corvendale::SettingsVHeaderV&) override { dismissFromDelegate(); }

protected:
    friend Foundation::Construct;
    using SettingsPageC::SettingsPageC;
    std::shared_ptr<ColorSchemeV> makePageView() override { return Foundation::make<ColorSchemeV>(sharedSelf(this)); }
    // The page opens on the stored value at the time the config is made.
    ColorSchemeV::Config makeConfig() override { return {dependencies().preferenceStore->colorScheme()}; }
};

class SettingsPages : public CorvendaleTests::MainCoordinatorFixture {
protected:
    void SetUp() override
    {
        MainCoordinatorFixture::SetUp();
        // The fixture's banner window is a plain window in front: taps go to the settings beneath it.
        if (auto banners = delegate->banners->view()->window())
            banners->setIsHidden(true);
        // Set before the page is made, so it opens on a known value.
        preferences()->setColorScheme(ColorScheme::matchSystem);
        show();
        coordinator->presentSettings(false);
        settle();
        settings = std::dynamic_pointer_cast<Corvendale::SettingsC>(coordinator->presentedViewController());
        ASSERT_NE(settings, nullptr);
        // The page is constructed with the settings and presented by them, so closing it leaves
        // the settings in place.
        page = Foundation::make<ColorSchemeC>(settings);
        settings->present(page, false);
        settle();
        window->layoutIfNeeded();
    }
    void TearDown() override
    {
        preferences()->setColorScheme(ColorScheme::matchSystem);
        MainCoordinatorFixture::TearDown();
    }
    static const std::shared_ptr<Shared::PreferenceStore>& preferences() { return CorvendaleTests::inMemoryDependencies().preferenceStore; }
    // nullopt when no option is selected.
    std::optional<ColorScheme> shown() const { return page->customView()->colorSchemeV->selected(); }

    std::shared_ptr<Corvendale::SettingsC> settings;
    std::shared_ptr<ColorSchemeC> page;
};

TEST_F(SettingsPages, AChoiceGoesToTheStoreAndComesBackAsDoesAChangeMadeElsewhere)
{
    EXPECT_EQ(shown(), ColorScheme::matchSystem) << "the page opens on the stored value";
    // Records animations from this point on, so only those from the tap and the outside change are
    // seen.
    UIKit::UIView::AnimationRecorder animations;
    // The tap goes through onSelection and the controller, so the store changes before shown() is
    // read.
    driver.tap(page->customView()->colorSchemeV->optionVs()[2]);
    EXPECT_EQ(preferences()->colorScheme(), ColorScheme::alwaysDark);
    EXPECT_EQ(shown(), ColorScheme::alwaysDark);

    // Another window, or the extension, changes the preference while the page shows.
    preferences()->setColorScheme(ColorScheme::alwaysLight);
    settle();
    EXPECT_EQ(shown(), ColorScheme::alwaysLight);
    EXPECT_TRUE(std::ranges::any_of(animations.animations(), [](const auto& animation) { return animation.duration == 0.25; }))
        << "a change made elsewhere animates in";
}

TEST_F(SettingsPages, EscapeOnAPageClosesThePageAndLeavesTheSettingsOpen)
{
    // The header holds the keyboard when the page opens, so Escape goes to the page and not to the
    // settings list.
    ASSERT_TRUE(page->customView()->headerV()->isFirstResponder());
    driver.press(String("Escape"));
    TestSupport::advanceClock(1);
    EXPECT_EQ(settings->presentedViewController(), nullptr);
    EXPECT_EQ(coordinator->presentedViewController(), settings);

    // The same page object is presented again, so Done is checked on a page that was already
    // closed once.
    settings->present(page, false);
    settle();
    window->layoutIfNeeded();
    driver.tap(page->customView()->headerV()->doneButton());
    TestSupport::advanceClock(1);
    EXPECT_EQ(settings->presentedViewController(), nullptr);
    EXPECT_EQ(coordinator->presentedViewController(), settings);
}

// Scrolling a page or the settings list (by the wheel, or following the keyboard's focus) counts as the
// person's activity against the auto-lock; a scroll that moves nothing does not.
TEST_F(SettingsPages, ScrollingAPageOrTheListCountsAsActivity)
{
    using Basalwork::UserInteractionNotifyingWindow;
    // True only when an interaction was posted strictly after the date; each quiet point comes
    // right after the clock moves on by 5, so any new post is later.
    auto activitySince = [](const Foundation::Date& date) { return UserInteractionNotifyingWindow::lastInteractionPostedAt().timeIntervalSince(date) > 0; };
    TestSupport::advanceClock(5);
    auto quiet = UserInteractionNotifyingWindow::lastInteractionPostedAt();
    const auto& scrollView = page->customView()->scrollView();
    scrollView->setContentOffset({0, 2});
    EXPECT_TRUE(activitySince(quiet)) << "the page scrolled";

    TestSupport::advanceClock(5);
    quiet = UserInteractionNotifyingWindow::lastInteractionPostedAt();
    // The offset is already {0, 2}, so nothing moves and nothing is posted.
    scrollView->setContentOffset({0, 2});
    EXPECT_FALSE(activitySince(quiet)) << "nothing moved";

    // The list beneath the page scrolls and still counts as activity while the page covers it.
    settings->settingsVC()->settingsTVC()->tableView()->setContentOffset({0, 3});
    EXPECT_TRUE(activitySince(quiet)) << "the list scrolled";
}

} // namespace
