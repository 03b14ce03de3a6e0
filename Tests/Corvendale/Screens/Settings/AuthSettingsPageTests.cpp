/*
 * Drives the authentication settings page through the main coordinator fixture. Each case starts
 * with a stubbed biometric authenticator and a stored unlock method and interval, opens Settings
 * and then this page, and checks what the page shows and what it writes to the in-memory
 * preference store. Rows are reached through the page's custom view. Changes are followed by
 * settle(), so store updates reach the view before the checks. TearDown clears the stubbed
 * authenticator and resets the method and auto-lock, so a later case does not inherit them.
 */
#include "Tests/Corvendale/App/MainCoordinatorFixture.hpp"

#include "Corvendale/Screens/Settings/AuthSettingsC.hpp"
#include "Corvendale/Screens/Settings/SettingsC.hpp"
#include "Corvendale/Screens/Settings/SettingsV.ActionV.hpp"
#include "Corvendale/Screens/Settings/SettingsV.OptionSettingV.hpp"
#include "Corvendale/Screens/Settings/SettingsVC.hpp"
#include "Corvendale/Screens/Settings/SettingsTVC.hpp"

#include "Shared/Stores/AuthenticationStore.hpp"
#include "Shared/Stores/PreferenceStore.hpp"

#include "Platform/LocalAuthentication/LAContext.hpp"
#include "Platform/UIKit/UIMenuSystem.hpp"
#include "Platform/UIKit/UIView.hpp"

#include <tuple>

using Foundation::String;
using Auth = Shared::Settings::Auth;

namespace {

// A Mac with Touch ID and a paired watch; none by default.
void setBiometry(std::optional<LocalAuthentication::LABiometryType> biometry)
{
    using LocalAuthentication::LAContext;
    // An empty value removes the installed authenticator rather than installing one with no type;
    // TearDown and the no-biometry part of the methods case both rely on this.
    if (!biometry) {
        LAContext::setAuthenticator(std::nullopt);
        return;
    }
    // The stub carries the given biometry type and two handlers, one per evaluation call. Each
    // returns success with a null error whatever policy is asked, so any evaluation the page makes
    // succeeds.
    LAContext::setAuthenticator(LAContext::Authenticator {
        *biometry,
        [](LocalAuthentication::LAPolicy) { return LAContext::Reply {true, nullptr}; },
        [](LocalAuthentication::LAPolicy, const Foundation::String&) { return LAContext::Reply {true, nullptr}; },
    });
}

class AuthSettingsPage : public CorvendaleTests::MainCoordinatorFixture {
protected:
    void SetUp() override
    {
        MainCoordinatorFixture::SetUp();
        // Biometry and preferences are set before show() and openPage(), so the page is built with
        // the touch stub offered and a one-week interval selected; the first case reads that
        // interval back.
        setBiometry(LocalAuthentication::LABiometryType::touchID);
        preferences()->setAuthMethod(Auth::Method::touchIDAppleWatchMasterPassword);
        preferences()->setRequireMasterPasswordInterval(Auth::RequireMasterPasswordInterval::oneWeek);
        // When the banner view sits in a window, that window is hidden before the page opens; with
        // no window nothing is done.
        if (auto banners = delegate->banners->view()->window())
            banners->setIsHidden(true);
        show();
        openPage();
    }
    void openPage()
    {
        // Settings is presented without animation and settled before its controller is read. The
        // cast yields null if anything other than SettingsC is on top, and the ASSERT stops the
        // case there.
        coordinator->presentSettings(false);
        settle();
        settings = std::dynamic_pointer_cast<Corvendale::SettingsC>(coordinator->presentedViewController());
        ASSERT_NE(settings, nullptr);
        // The authentication row is chosen by calling the delegate method directly with the
        // settings table controller, not by tapping a cell. The page is then expected as the
        // controller Settings presents.
        settings->didSelectAuthentication(*settings->settingsVC()->settingsTVC());
        settle();
        page = std::dynamic_pointer_cast<Corvendale::AuthSettingsC>(settings->presentedViewController());
        ASSERT_NE(page, nullptr) << "the row opens the page";
        // Forces layout before the first check, so the page's rows are laid out when they are
        // inspected or tapped.
        window->layoutIfNeeded();
    }
    void closeSettings()
    {
        // Dismisses what the coordinator presents, without animation, so openPage() can present
        // Settings afresh after the biometry stub changes.
        coordinator->dismiss(false);
        settle();
    }
    void TearDown() override
    {
        // Runs before the fixture's own teardown. Auto-lock goes back to fifteen minutes because
        // the menu bar case stores five.
        setBiometry(std::nullopt);
        preferences()->setAuthMethod(Auth::Method::masterPasswordOnly);
        preferences()->setAutoLock(Auth::AutoLock::fifteenMinutes);
        MainCoordinatorFixture::TearDown();
    }
    // This is the shared in-memory dependency the page writes to, so reading it here shows the
    // page's writes directly.
    static const std::shared_ptr<Shared::PreferenceStore>& preferences() { return CorvendaleTests::inMemoryDependencies().preferenceStore; }
    Corvendale::AuthSettingsV& view() const { return *page->customView(); }
    // A row counts as shown only when it is not hidden and is fully opaque; a row at alpha 0.5
    // counts as not shown.
    static bool shows(const UIKit::UIView& row) { return !row.isHidden() && row.alpha() == 1; }

    std::shared_ptr<Corvendale::SettingsC> settings;
    std::shared_ptr<Corvendale::AuthSettingsC> page;
};

// With the combined touch-and-watch method, the three biometric titles name both. Choosing master
// password only hides those three rows while the other five stay. Storing a face-based method then
// brings the interval row back with its earlier one-week selection and a face title.
TEST_F(AuthSettingsPage, BiometricRowsFollowTheMethodNameItsBiometriesAndKeepTheirSelections)
{
    EXPECT_EQ(view().requireMasterPasswordIntervalV()->titleText(), String("When using Touch ID or Apple Watch to unlock Corvendale, require master password:"));
    EXPECT_EQ(view().requireMasterPasswordAfterDeviceRestartV()->optionVs()[1]->titleText(), String("Allow unlocking with Touch ID or Apple Watch"));
    EXPECT_EQ(view().autoBiometryV()->titleText(), String("While Corvendale is locked, automatically unlock using Touch ID or Apple Watch:"));
    EXPECT_EQ(view().requireMasterPasswordIntervalV()->selected(), Auth::RequireMasterPasswordInterval::oneWeek);

    // The last option is master password only, as the offered list in the methods case shows.
    driver.tap(view().methodV()->optionVs().back());
    settle();
    EXPECT_EQ(preferences()->authMethod(), Auth::Method::masterPasswordOnly);
    EXPECT_FALSE(shows(*view().requireMasterPasswordIntervalV()));
    EXPECT_FALSE(shows(*view().requireMasterPasswordAfterDeviceRestartV()));
    EXPECT_FALSE(shows(*view().autoBiometryV()));
    // The static casts give the braced list one element type, so the range-for can walk rows of
    // different view classes.
    for (const UIKit::UIView* row : {static_cast<UIKit::UIView*>(view().lockNowV().get()), static_cast<UIKit::UIView*>(view().methodV().get()),
                                     static_cast<UIKit::UIView*>(view().autoLockV().get()), static_cast<UIKit::UIView*>(view().expirationV().get()),
                                     static_cast<UIKit::UIView*>(view().autoClearV().get())})
        EXPECT_TRUE(shows(*row));

    // Written to the store, not tapped: the installed stub is touch-based, yet after settle() the
    // page follows the stored face-based method and its title.
    preferences()->setAuthMethod(Auth::Method::faceIDMasterPassword);
    settle();
    EXPECT_TRUE(shows(*view().requireMasterPasswordIntervalV()));
    EXPECT_EQ(view().requireMasterPasswordIntervalV()->selected(), Auth::RequireMasterPasswordInterval::oneWeek) << "the stored selection comes back";
    EXPECT_EQ(view().autoBiometryV()->titleText(), String("While Corvendale is locked, automatically unlock using Face ID:"));
}

// Counts main-menu builds. A change of auto-lock leaves the count unchanged, while tapping the
// touch-or-master option adds exactly one build.
TEST_F(AuthSettingsPage, ChoicesAreStoredAndTheMethodRebuildsTheMenuBar)
{
    const auto& menus = UIKit::UIMenuSystem::main();
    // The menu is read before the baseline is taken and again after each change, so the count
    // compares only builds caused by that change.
    menus->mainMenu();
    const auto builds = menus->buildCount();
    // Below the fold of the test window: chosen as the row reports a tap.
    view().autoLockV()->onSelection(Auth::AutoLock::fiveMinutes);
    settle();
    EXPECT_EQ(preferences()->autoLock(), Auth::AutoLock::fiveMinutes);
    EXPECT_EQ(view().autoLockV()->selected(), Auth::AutoLock::fiveMinutes);
    menus->mainMenu();
    EXPECT_EQ(menus->buildCount(), builds) << "only the unlock method is on the menu bar";

    // Index 1 is the touch-or-master option while the touch stub is installed, as the offered list
    // in the methods case shows.
    driver.tap(view().methodV()->optionVs()[1]);
    settle();
    EXPECT_EQ(preferences()->authMethod(), Auth::Method::touchIDMasterPassword);
    menus->mainMenu();
    EXPECT_EQ(menus->buildCount(), builds + 1);
}

// Each list writes its own preference and no other: a list wired to a neighbour's requirement would
// change how long the app stays unlocked or when the clipboard is cleared behind the person's back.
TEST_F(AuthSettingsPage, EachListStoresItsOwnPreferenceAndNoOther)
{
    using Stored = std::tuple<Auth::RequireMasterPasswordInterval, Auth::RequireMasterPasswordAfterDeviceRestart, Auth::AutoBiometry,
                              Auth::AutoLock, Auth::Expiration, Shared::Settings::Clipboard::AutoClear, Auth::Method>;
    // Snapshots seven preferences in one tuple, so each step compares all of them at once. The
    // indices below follow this order: 0 is the interval and 6 is the method.
    auto stored = [] {
        const auto& p = preferences();
        return Stored {p->requireMasterPasswordInterval(), p->requireMasterPasswordAfterDeviceRestart(), p->autoBiometry(), p->autoLock(),
                       p->expiration(), p->autoClear(), p->authMethod()};
    };
    // Index 3 (auto-lock) and index 6 (method) are never chosen here, so each comparison also
    // proves that those two stay put.
    auto expected = stored();
    // Each new value must differ from the current one, or the step would pass without writing
    // anything; the ASSERT stops the case if the interval is already never.
    ASSERT_NE(std::get<0>(expected), Auth::RequireMasterPasswordInterval::never);
    view().requireMasterPasswordIntervalV()->onSelection(Auth::RequireMasterPasswordInterval::never);
    settle();
    std::get<0>(expected) = Auth::RequireMasterPasswordInterval::never;
    EXPECT_EQ(stored(), expected) << "interval";

    // Flips whatever the restart setting holds, so this step always writes a change whatever the
    // default is.
    const auto restart = std::get<1>(expected) == Auth::RequireMasterPasswordAfterDeviceRestart::enabled
        ? Auth::RequireMasterPasswordAfterDeviceRestart::disabled
        : Auth::RequireMasterPasswordAfterDeviceRestart::enabled;
    view().requireMasterPasswordAfterDeviceRestartV()->onSelection(restart);
    settle();
    std::get<1>(expected) = restart;
    EXPECT_EQ(stored(), expected) << "after a restart";

    // On first launch becomes on did become active, and any other value becomes on first launch,
    // so the write is again a real change.
    const auto biometry = std::get<2>(expected) == Auth::AutoBiometry::onFirstLaunch ? Auth::AutoBiometry::onDidBecomeActive : Auth::AutoBiometry::onFirstLaunch;
    view().autoBiometryV()->onSelection(biometry);
    settle();
    std::get<2>(expected) = biometry;
    EXPECT_EQ(stored(), expected) << "automatic biometric unlock";

    // Same guard as for the interval: two minutes must not already be stored.
    ASSERT_NE(std::get<4>(expected), Auth::Expiration::twoMinutes);
    view().expirationV()->onSelection(Auth::Expiration::twoMinutes);
    settle();
    std::get<4>(expected) = Auth::Expiration::twoMinutes;
    EXPECT_EQ(stored(), expected) << "keep unlocked";

    ASSERT_NE(std::get<5>(expected), Shared::Settings::Clipboard::AutoClear::never);
    view().autoClearV()->onSelection(Shared::Settings::Clipboard::AutoClear::never);
    settle();
    std::get<5>(expected) = Shared::Settings::Clipboard::AutoClear::never;
    EXPECT_EQ(stored(), expected) << "clipboard";

    // The rows read back the five values written, so page and store agree after the changes.
    EXPECT_EQ(view().requireMasterPasswordIntervalV()->selected(), Auth::RequireMasterPasswordInterval::never);
    EXPECT_EQ(view().requireMasterPasswordAfterDeviceRestartV()->selected(), restart);
    EXPECT_EQ(view().autoBiometryV()->selected(), biometry);
    EXPECT_EQ(view().expirationV()->selected(), Auth::Expiration::twoMinutes);
    EXPECT_EQ(view().autoClearV()->selected(), Shared::Settings::Clipboard::AutoClear::never);
}

// The methods offered are those this machine can evaluate; without biometrics that is the master
// password alone, and the biometric questions stay hidden.
TEST_F(AuthSettingsPage, OnlyTheMethodsTheMachineCanEvaluateAreOffered)
{
    // Collects the option titles in order. An option without a title contributes an empty string,
    // so the list length still matches the option count.
    auto offered = [this] {
        std::vector<String> titles;
        for (const auto& option : view().methodV()->optionVs())
            titles.push_back(option->titleText().value_or(String()));
        return titles;
    };
    EXPECT_EQ(offered(), (std::vector<String> {"Touch ID, Apple Watch, or Master Password", "Touch ID or Master Password",
                                               "Apple Watch or Master Password", "Master Password Only"}));
    EXPECT_EQ(view().expirationV()->optionVs().size(), 6U);
    EXPECT_EQ(view().requireMasterPasswordIntervalV()->optionVs().size(), 4U);

    // Settings is closed before the stub and the method change and then opened again, so the page
    // is built anew against the new biometry. The stored method is one the new stub can evaluate.
    closeSettings();
    setBiometry(LocalAuthentication::LABiometryType::faceID);
    preferences()->setAuthMethod(Auth::Method::faceIDMasterPassword);
    openPage();
    EXPECT_EQ(offered(), (std::vector<String> {"Face ID or Master Password", "Apple Watch or Master Password", "Master Password Only"}));

    closeSettings();
    setBiometry(std::nullopt);
    preferences()->setAuthMethod(Auth::Method::masterPasswordOnly);
    openPage();
    EXPECT_EQ(offered(), (std::vector<String> {"Master Password Only"}));
    // With master password only as the single offer, that first option is also the highlighted
    // one.
    EXPECT_TRUE(view().methodV()->optionVs().front()->isHighlighted());
    EXPECT_FALSE(shows(*view().requireMasterPasswordIntervalV()));
    EXPECT_FALSE(shows(*view().requireMasterPasswordAfterDeviceRestartV()));
    EXPECT_FALSE(shows(*view().autoBiometryV()));
}

// Lock now dismisses Settings along with the page and drops authentication. The ASSERT makes sure
// the fixture starts unlocked, so the final check shows a real change.
TEST_F(AuthSettingsPage, LockNowLeavesTheSettingsAndLocksWithAnOrphanedPageToo)
{
    const auto& authentication = CorvendaleTests::inMemoryDependencies().authenticationStore;
    ASSERT_TRUE(authentication->authenticationState().isAuthenticated());
    // Called on the page directly with its own view, the way the lock row reports a selection.
    page->didSelectLockNow(view());
    settle();
    EXPECT_EQ(coordinator->presentedViewController(), nullptr) << "the settings went with the page";
    EXPECT_FALSE(authentication->authenticationState().isAuthenticated());
}

} // namespace
