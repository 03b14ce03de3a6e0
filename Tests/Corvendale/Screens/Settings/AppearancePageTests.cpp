/*
 * Opens the Appearance page from Settings on the main window. It checks that each choice on the
 * page writes its own preference and that the icon choice waits for the application's answer.
 * SetUp starts from always-light with a black dark style and two alternate icons available,
 * presents Settings and opens the page through its row. TearDown puts the scheme, dark style, icon
 * style and the application's icon state back, because they are shared with other tests. A row
 * counts as shown only when it is unhidden and fully opaque.
 */
#include "Tests/Corvendale/App/MainCoordinatorFixture.hpp"

#include "Corvendale/Screens/Settings/AppearanceC.hpp"
#include "Corvendale/Screens/Settings/SettingsC.hpp"
#include "Corvendale/Screens/Settings/SettingsTVC.hpp"
#include "Corvendale/Screens/Settings/SettingsV.OptionSettingV.hpp"
#include "Corvendale/Screens/Settings/SettingsVC.hpp"

#include "Shared/Stores/PreferenceStore.hpp"

#include "Platform/UIKit/UIAlertController.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UIMenuSystem.hpp"
#include "Platform/UIKit/UIView.hpp"

using Foundation::String;
using ColorScheme = Shared::Settings::Appearance::ColorScheme;
using DarkModeStyle = Shared::Settings::Appearance::DarkModeStyle;
using FontStyle = Shared::Settings::Appearance::FontStyle;
using AppIconStyle = Shared::Settings::AppIconStyle;

namespace {

class AppearancePage : public CorvendaleTests::MainCoordinatorFixture {
protected:
    void SetUp() override
    {
        MainCoordinatorFixture::SetUp();
        if (auto banners = delegate->banners->view()->window())
            banners->setIsHidden(true);
        application()->setAvailableAlternateIconNames({String("AppIconAlwaysLight"), String("AppIconAlwaysDark")});
        preferences()->setColorScheme(ColorScheme::alwaysLight);
        preferences()->setDarkModeStyle(DarkModeStyle::black);
        show();
        coordinator->presentSettings(false);
        settle();
        // The cast yields null, and the assertion ends SetUp, if Settings was not presented as a
        // SettingsC.
        settings = std::dynamic_pointer_cast<Corvendale::SettingsC>(coordinator->presentedViewController());
        ASSERT_NE(settings, nullptr);
        open();
    }
    void TearDown() override
    {
        preferences()->setColorScheme(ColorScheme::matchSystem);
        preferences()->setDarkModeStyle(DarkModeStyle::gray);
        preferences()->setAppIconStyle(AppIconStyle::matchSystem);
        application()->setSupportsAlternateIcons(true);
        application()->setAlternateIconName(std::nullopt, nullptr);
        application()->setAvailableAlternateIconNames({});
        MainCoordinatorFixture::TearDown();
    }
    void open()
    {
        settings->didSelectAppearance(*settings->settingsVC()->settingsTVC());
        settle();
        page = std::dynamic_pointer_cast<Corvendale::AppearanceC>(settings->presentedViewController());
        ASSERT_NE(page, nullptr) << "the row opens the page";
        // Layout is forced so the option views have frames before driver.tap aims at them.
        window->layoutIfNeeded();
    }
    static const std::shared_ptr<Shared::PreferenceStore>& preferences() { return CorvendaleTests::inMemoryDependencies().preferenceStore; }
    static const std::shared_ptr<UIKit::UIApplication>& application() { return UIKit::UIApplication::shared(); }
    Corvendale::AppearanceV& view() const { return *page->customView(); }
    // A row can be unhidden while faded, so full opacity is required as well.
    static bool shows(const UIKit::UIView& row) { return !row.isHidden() && row.alpha() == 1; }

    std::shared_ptr<Corvendale::SettingsC> settings;
    std::shared_ptr<Corvendale::AppearanceC> page;
};

TEST_F(AppearancePage, TheDarkStyleShowsOnlyOutsideAlwaysLightAndTheSchemeRebuildsTheMenuBar)
{
    // SetUp chose always-light, so the dark style row starts hidden.
    EXPECT_FALSE(shows(*view().darkModeStyleV()));
    const auto& menus = UIKit::UIMenuSystem::main();
    // The menu is built once first, so the later mainMenu call has to build exactly one more time
    // after the scheme changes.
    menus->mainMenu();
    const auto builds = menus->buildCount();

    // The third option is expected to store alwaysDark, as the next check confirms.
    driver.tap(view().colorSchemeV()->optionVs()[2]);
    settle();
    EXPECT_EQ(preferences()->colorScheme(), ColorScheme::alwaysDark);
    EXPECT_TRUE(shows(*view().darkModeStyleV()));
    // Black was stored in SetUp, so the row shows it instead of its first option.
    EXPECT_EQ(view().darkModeStyleV()->selected(), DarkModeStyle::black) << "the stored style, not the first";
    menus->mainMenu();
    EXPECT_EQ(menus->buildCount(), builds + 1);

    view().fontSizeV()->onSelection(Shared::Settings::Appearance::FontSize::larger);
    settle();
    EXPECT_EQ(preferences()->fontSize(), Shared::Settings::Appearance::FontSize::larger);
    // Set back by hand, since TearDown does not reset the font size.
    preferences()->setFontSize(Shared::Settings::Appearance::FontSize::standard);
}

TEST_F(AppearancePage, TheDarkStyleAndFontStyleAreStoredEachInItsOwnPreference)
{
    preferences()->setColorScheme(ColorScheme::alwaysDark);
    settle();
    ASSERT_TRUE(shows(*view().darkModeStyleV()));
    const auto fontStyle = preferences()->fontStyle();
    view().darkModeStyleV()->onSelection(DarkModeStyle::gray);
    settle();
    EXPECT_EQ(preferences()->darkModeStyle(), DarkModeStyle::gray);
    EXPECT_EQ(preferences()->fontStyle(), fontStyle);
    EXPECT_EQ(preferences()->colorScheme(), ColorScheme::alwaysDark);

    // Picks whichever of rounded and system is not stored now, so the change is visible from
    // either starting point.
    const auto otherStyle = fontStyle == FontStyle::rounded ? FontStyle::system : FontStyle::rounded;
    view().fontStyleV()->onSelection(otherStyle);
    settle();
    EXPECT_EQ(preferences()->fontStyle(), otherStyle);
    EXPECT_EQ(preferences()->darkModeStyle(), DarkModeStyle::gray);
    EXPECT_EQ(view().fontStyleV()->selected(), otherStyle);
    // Restored by hand, since TearDown leaves the font style alone.
    preferences()->setFontStyle(fontStyle);
}

TEST_F(AppearancePage, TheIconIsStoredOnlyAfterTheApplicationChangedIt)
{
    EXPECT_TRUE(shows(*view().appIconStyleV()));
    // Choosing the stored matchSystem changes nothing, so nothing is presented over the page.
    view().appIconStyleV()->onSelection(AppIconStyle::matchSystem);
    settle();
    EXPECT_EQ(settings->presentedViewController(), page) << "the stored style asks nothing of the application";

    view().appIconStyleV()->onSelection(AppIconStyle::alwaysDark);
    // The preference waits for the application's icon change, so it is still matchSystem until
    // settle delivers the answer.
    EXPECT_EQ(preferences()->appIconStyle(), AppIconStyle::matchSystem) << "not before the application answers";
    settle();
    EXPECT_EQ(application()->alternateIconName(), String("AppIconAlwaysDark"));
    EXPECT_EQ(preferences()->appIconStyle(), AppIconStyle::alwaysDark);
    EXPECT_EQ(view().appIconStyleV()->selected(), AppIconStyle::alwaysDark);

    // An icon the program does not ship: the change fails and nothing moves.
    application()->setAvailableAlternateIconNames({String("AppIconAlwaysDark")});
    // AppIconAlwaysLight is no longer listed, so the change fails. The icon name, preference and
    // selection all stay dark, and an alert is presented.
    view().appIconStyleV()->onSelection(AppIconStyle::alwaysLight);
    settle();
    EXPECT_EQ(application()->alternateIconName(), String("AppIconAlwaysDark"));
    EXPECT_EQ(preferences()->appIconStyle(), AppIconStyle::alwaysDark);
    EXPECT_EQ(view().appIconStyleV()->selected(), AppIconStyle::alwaysDark);
    auto alert = std::dynamic_pointer_cast<UIKit::UIAlertController>(page->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), std::optional<String>("Oops!"));
}

TEST_F(AppearancePage, WithoutAlternateIconsTheIconListIsHidden)
{
    // Settings is dismissed so the page can be opened again after alternate icons are turned off.
    settings->dismiss(false);
    settle();
    ASSERT_EQ(settings->presentedViewController(), nullptr);
    application()->setSupportsAlternateIcons(false);
    open();
    EXPECT_FALSE(shows(*view().appIconStyleV()));
    // The hidden row is not given the stored style, so its selection stays nullopt.
    EXPECT_EQ(view().appIconStyleV()->selected(), std::nullopt) << "its selection is not refreshed";
}

} // namespace
