/*
 * Checks the settings screen that the main coordinator presents: which rows it lists, how the
 * keyboard moves and acts on the selection, how it closes, what it presents over itself, and how
 * its rows follow preference and backup changes. The fixture opens the settings through the
 * coordinator and reads titles, the selection, row configs and cells from the table view
 * controller inside them. Each key press moves the test clock on by one so that animations end
 * before the next check. Tests change the in-memory preference store, and TearDown switches Safe
 * for Inspection mode off again.
 */
#include "Tests/Corvendale/App/MainCoordinatorFixture.hpp"

#include "Corvendale/Screens/Settings/SettingCell.hpp"
#include "Corvendale/Screens/Settings/SettingsC.hpp"
#include "Corvendale/Screens/Settings/SettingsTVC.hpp"
#include "Corvendale/Screens/Settings/SettingsVC.hpp"

#include "Shared/Model/AuthenticationState.hpp"
#include "Shared/Stores/AuthenticationStore.hpp"
#include "Shared/Transfer/BackupStore.hpp"
#include "Shared/Model/Global.hpp"
#include "Shared/Screens/ProcessingAction.hpp"
#include "Shared/Screens/ProcessingActionVC.hpp"
#include "Shared/Screens/UIColor.hpp"
#include "Shared/Stores/PreferenceStore.hpp"

#include "Basalwork/Interface/AlertController.hpp"
#include "Basalwork/Interface/Array.hpp"
#include "Basalwork/Interface/UIView.hpp"

#include "Platform/Foundation/Progress.hpp"
#include "Platform/UIKit/MFMailComposeViewController.hpp"
#include "Platform/UIKit/UIAlertController.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UIKeyModifierFlags.hpp"
#include "Platform/UIKit/UILabel.hpp"
#include "Platform/UIKit/UITableView.hpp"
#include "Platform/UIKit/UIUserInterfaceStyle.hpp"

#include <algorithm>

using Corvendale::SettingsC;
using Foundation::String;
using Item = Corvendale::SettingsTVCSectionItem;
using SettingCell = Corvendale::SettingCell;

namespace {

class Settings : public CorvendaleTests::MainCoordinatorFixture {
protected:
    // Hiding the banners comes before show(), so the window is first laid out with the settings'
    // window frontmost.
    void SetUp() override
    {
        MainCoordinatorFixture::SetUp();
        // The fixture's banner window is a plain window in front: taps go to the settings beneath it.
        if (auto banners = delegate->banners->view()->window())
            banners->setIsHidden(true);
        show();
    }
    void TearDown() override
    {
        // The store comes from inMemoryDependencies(), not from the fixture, so a mode left on
        // here would shorten the list in the next test.
        preferences()->setIsSafeForInspectionModeActivated(false);
        MainCoordinatorFixture::TearDown();
    }

    // Presents without animation and lays out the window, so cells exist before a test presses
    // keys or looks cells up. EXPECT_NE is used rather than ASSERT_NE because gtest's ASSERT
    // macros can only stand in a function returning void; a failed open still returns null.
    std::shared_ptr<SettingsC> open()
    {
        coordinator->presentSettings(false);
        settle();
        window->layoutIfNeeded();
        auto settings = presentedSettings();
        EXPECT_NE(settings, nullptr);
        return settings;
    }
    // Null whenever the coordinator presents nothing or something other than SettingsC, which is
    // how tests tell that the settings have gone.
    std::shared_ptr<SettingsC> presentedSettings() const { return std::dynamic_pointer_cast<SettingsC>(coordinator->presentedViewController()); }
    // Dereferences presentedSettings() unchecked, so it may only be called while the settings are
    // presented.
    std::shared_ptr<Corvendale::SettingsTVC> list() const { return presentedSettings()->settingsVC()->settingsTVC(); }
    static const std::shared_ptr<Shared::PreferenceStore>& preferences() { return CorvendaleTests::inMemoryDependencies().preferenceStore; }

    // Walks every item in section order. An item without a setting config is reported as
    // "(version)", and a config without a title as an empty string.
    std::vector<String> rowTitles() const
    {
        std::vector<String> titles;
        for (const auto& item : Basalwork::allItems(list()->sections()))
            titles.push_back(item.settingConfig() ? item.settingConfig()->titleText.value_or(String()) : String("(version)"));
        return titles;
    }
    // nullopt both when nothing is selected and when the selected item has no setting config.
    std::optional<String> selectedTitle() const
    {
        auto indexPath = list()->tableView()->indexPathForSelectedRow();
        if (!indexPath)
            return std::nullopt;
        auto item = Basalwork::item(list()->sections(), *indexPath);
        return item && item->settingConfig() ? item->settingConfig()->titleText : std::nullopt;
    }
    // Returns the config of the first item with that id. It returns nullptr when no item has the
    // id, and also when the item has no setting config.
    const SettingCell::Config* row(const char* id) const
    {
        for (const auto& section : list()->sections())
            for (const auto& item : section.items())
                if (item.id() == String(id))
                    return item.settingConfig();
        return nullptr;
    }
    // Null when the id is not in the list, when its row has no cell on screen, or when the cell is
    // not a SettingCell.
    std::shared_ptr<Corvendale::SettingCell> cell(const char* id) const
    {
        auto indexPath = Basalwork::indexPathOfItem(list()->sections(), String(id));
        return indexPath ? std::dynamic_pointer_cast<Corvendale::SettingCell>(list()->tableView()->cellForRow(*indexPath)) : nullptr;
    }
    // Dismissals are animated: the clock moves on until they end.
    void press(const char* key, UIKit::UIKeyModifierFlags modifiers = {})
    {
        driver.press(String(key), modifiers);
        TestSupport::advanceClock(1);
        // Layout after the clock moves on makes the selection and cells reflect the key before the
        // test reads them.
        window->layoutIfNeeded();
    }
};

// The full list in display order: twelve setting rows, then the version item, which rowTitles
// names "(version)".
const std::vector<String> allRows {"Authentication & Security", Shared::Global::AutoFill::name(), "Appearance", "Item List & Search",
                                   "Item Details", Shared::Global::ImportItems::name(), Shared::Global::ExportItems::name(), "Backup & Restore",
                                   Shared::Global::SafeForInspection::mode(), "Change Master Password", "Reset " + Shared::Global::corvendale(),
                                   "Questions?", "(version)"};

// In Safe for Inspection mode, five setting rows remain before the version row. Down with no
// selection starts at the first of them (AutoFill), not at the first row of the full list.
TEST_F(Settings, TheListShowsEveryRowAndOnlyFiveWhileSafeForInspection)
{
    open();
    EXPECT_EQ(rowTitles(), allRows);
    const auto* importItems = row("importItems");
    ASSERT_NE(importItems, nullptr);
    // A substring search, so the subtitle may carry more text around the list of sources; the full
    // subtitle is printed on failure.
    EXPECT_NE(importItems->subtitleText->utf8().find("Vivaldi, Safari, KeePass, Password Safe, or SplashID."), std::string::npos)
        << importItems->subtitleText->utf8();

    preferences()->setIsSafeForInspectionModeActivated(true);
    // settle() lets the list rebuild its sections after the preference changes.
    settle();
    EXPECT_EQ(rowTitles(), (std::vector<String> {Shared::Global::AutoFill::name(), "Appearance", "Item List & Search", "Item Details",
                                                 "Questions?", "(version)"}));
    press("Down");
    EXPECT_EQ(selectedTitle(), Shared::Global::AutoFill::name()) << "the first row of the mode";
    preferences()->setIsSafeForInspectionModeActivated(false);
    settle();
    EXPECT_EQ(rowTitles(), allRows);
}

// Return and Up do nothing without a selection, and Down from no selection picks the first row. Up
// at the top stays put. Tab steps like Down and Shift-Tab like Up. Twenty Downs run past all
// thirteen rows and stop on "Questions?".
TEST_F(Settings, TheKeyboardMovesTheSelectionWithinTheSettingsRows)
{
    open();
    press("Return");
    EXPECT_EQ(selectedTitle(), std::nullopt) << "Return without a selection does nothing";
    press("Up");
    EXPECT_EQ(selectedTitle(), std::nullopt);
    press("Down");
    EXPECT_EQ(selectedTitle(), String("Authentication & Security"));
    press("Up");
    EXPECT_EQ(selectedTitle(), String("Authentication & Security")) << "nothing above the first row";
    press("Tab");
    EXPECT_EQ(selectedTitle(), Shared::Global::AutoFill::name());
    press("Down");
    EXPECT_EQ(selectedTitle(), String("Appearance"));
    press("Tab", UIKit::UIKeyModifierFlags::shift());
    EXPECT_EQ(selectedTitle(), Shared::Global::AutoFill::name());
    press("Up");
    EXPECT_EQ(selectedTitle(), String("Authentication & Security"));
    for (int i = 0; i < 20; ++i)
        press("Down");
    EXPECT_EQ(selectedTitle(), String("Questions?")) << "the version row is never selected from the keyboard";
    // No key in this sequence, Return included, dismisses the settings.
    EXPECT_EQ(presentedSettings(), coordinator->presentedViewController());
}

TEST_F(Settings, ReturnActsOnTheSelectedRow)
{
    open();
    auto application = UIKit::UIApplication::shared();
    // The shared application keeps URLs opened by earlier tests, so the count is taken relative to
    // this point.
    const auto opened = application->openedURLs().size();
    for (int i = 0; i < 20; ++i)
        press("Down");
    press("Return");
    // ASSERT, because back() would read an older URL, or an empty vector, if nothing was opened.
    ASSERT_EQ(application->openedURLs().size(), opened + 1);
    EXPECT_EQ(application->openedURLs().back(), Shared::Global::Help::url());

    // From "Questions?", two Ups pass "Reset" and land on "Change Master Password".
    press("Up");
    press("Up");
    ASSERT_EQ(selectedTitle(), String("Change Master Password"));
    press("Return");
    EXPECT_TRUE(CorvendaleTests::inMemoryDependencies().authenticationStore->authenticationState().is<Shared::AuthenticationState::ChangeMasterPasswordEntry>());
}

TEST_F(Settings, DoneAndEscapeCloseTheSettingsAndNothingStaysPresented)
{
    // The weak pointer holds no reference, so its expiry after Done shows that nothing else keeps
    // the closed settings alive.
    std::weak_ptr<SettingsC> first = open();
    driver.tap(String("Done"));
    TestSupport::advanceClock(1);
    EXPECT_EQ(coordinator->presentedViewController(), nullptr);
    EXPECT_TRUE(first.expired()) << "the settings live only while presented";

    open();
    // Escape closes the settings even while a row is selected.
    press("Down");
    press("Escape");
    EXPECT_EQ(coordinator->presentedViewController(), nullptr);
}

TEST_F(Settings, DismissalTakesOnlyTheSettingsAndWhatIsOnTopOfThem)
{
    // The test keeps `settings` alive in a strong pointer, so later in the test it can call
    // dismissSettings on settings that are no longer presented.
    auto settings = open();
    // A page on top goes with the settings.
    auto page = Foundation::make<UIKit::UIViewController>(std::nullopt, nullptr);
    settings->present(page, false);
    settle();
    press("Down");
    press("Tab");
    EXPECT_EQ(selectedTitle(), std::nullopt) << "the list's keys stay with the page on top";
    // One call removes both the page and the settings beneath it.
    settings->dismissSettings();
    TestSupport::advanceClock(1);
    EXPECT_EQ(coordinator->presentedViewController(), nullptr);
    EXPECT_EQ(page->presentingViewController(), nullptr);

    // Settings that are no longer what the presenter shows leave its other screens alone.
    auto alert = Foundation::make<Basalwork::AlertController>(String("Something else"), std::nullopt, UIKit::UIAlertController::Style::alert);
    coordinator->present(alert, false);
    settle();
    // The alert now sits where the settings were; dismissing the old settings must not take it
    // down.
    settings->dismissSettings();
    settle();
    EXPECT_EQ(coordinator->presentedViewController(), alert);
}

// A job's progress shows over the settings and goes when the job ends, through the settings' presenter,
// leaving the settings open; a mail composer closes when it finishes, and only one the settings present.
TEST_F(Settings, ProgressAndAMailComposerOverTheSettingsCloseThemselvesOnly)
{
    auto settings = open();
    auto progress = Foundation::make<Foundation::Progress>(2);
    bool started = false;
    // The callback passed to didStartProcessing runs once the progress screen is presented, which
    // settle() lets happen.
    settings->didStartProcessing({Shared::ProcessingAction::Kind::decryptAttachment, progress}, [&] { started = true; });
    settle();
    EXPECT_TRUE(started);
    ASSERT_TRUE(std::dynamic_pointer_cast<Shared::ProcessingActionVC>(settings->presentedViewController()));
    bool dismissed = false;
    settings->didFinishProcessing([&] { dismissed = true; });
    // The dismissal is animated, so the completion flag is only checked after the clock moves on.
    TestSupport::advanceClock(1);
    EXPECT_TRUE(dismissed);
    EXPECT_FALSE(settings->presentedViewController());
    EXPECT_EQ(presentedSettings(), settings) << "the settings stay";

    auto composer = Foundation::make<UIKit::MFMailComposeViewController>();
    auto elsewhere = Foundation::make<UIKit::MFMailComposeViewController>();
    settings->present(composer, false);
    settle();
    // `elsewhere` was never presented, so its "sent" result is ignored.
    settings->mailComposeController(*elsewhere, UIKit::MFMailComposeViewControllerDelegate::Result::sent, nullptr);
    settle();
    EXPECT_EQ(settings->presentedViewController(), composer) << "a composer the settings do not show changes nothing";
    // A cancel from the composer the settings do show still closes it.
    settings->mailComposeController(*composer, UIKit::MFMailComposeViewControllerDelegate::Result::cancelled, nullptr);
    TestSupport::advanceClock(1);
    EXPECT_FALSE(settings->presentedViewController());
    EXPECT_EQ(presentedSettings(), settings);
}

// The list takes the chosen colour scheme itself, as every screen that shows text does.
TEST_F(Settings, TheListFollowsTheChosenColourScheme)
{
    open();
    // A forced dark scheme becomes a dark override on the list itself.
    preferences()->setColorScheme(Shared::Settings::Appearance::ColorScheme::alwaysDark);
    settle();
    EXPECT_EQ(list()->overrideUserInterfaceStyle(), UIKit::UIUserInterfaceStyle::dark);
    // matchSystem clears the override to unspecified, so the list takes the system's style again.
    preferences()->setColorScheme(Shared::Settings::Appearance::ColorScheme::matchSystem);
    settle();
    EXPECT_EQ(list()->overrideUserInterfaceStyle(), UIKit::UIUserInterfaceStyle::unspecified);
}

TEST_F(Settings, TheBackupRowFollowsTheBackupStatusInPlace)
{
    open();
    // Taken before the backup fails, so the subtitle can be compared once the status is restored.
    const auto normal = row("backupRestore")->subtitleText;
    // Scrolling the row to the middle makes sure it has a cell on screen to follow.
    list()->scrollToItem(String("backupRestore"), UIKit::UITableView::ScrollPosition::middle, false);
    window->layoutIfNeeded();
    auto shownCell = cell("backupRestore");
    ASSERT_NE(shownCell, nullptr);

    const auto& backups = CorvendaleTests::inMemoryDependencies().backupStore;
    backups->performOrCancelBackup(); // no folder is chosen: the backup fails
    settle();
    window->layoutIfNeeded();
    const auto* failed = row("backupRestore");
    EXPECT_TRUE(failed->isAttentionRequired);
    EXPECT_EQ(failed->subtitleText, std::optional(Shared::Global::corvendale() + " was unable to perform the last backup. No backups found."));
    // The same cell object still stands for the row, so the update changed the cell in place and
    // did not replace it.
    EXPECT_EQ(cell("backupRestore"), shownCell) << "the row changes where it stands";
    EXPECT_EQ(shownCell->subtitleLabel()->text(), failed->subtitleText);
    EXPECT_EQ(shownCell->titleLabel()->textColor(), Shared::UIColors::deleteRed());
    // The row's config asks for attention, yet the separate attention label stays hidden; red
    // title text carries the failure.
    EXPECT_FALSE(Basalwork::isVisible(*shownCell->requiresAttentionLabel()));

    // Refreshing the status with nothing failing brings back the normal subtitle and the primary
    // tint.
    backups->updateStatus();
    settle();
    EXPECT_EQ(row("backupRestore")->subtitleText, normal);
    EXPECT_EQ(shownCell->titleLabel()->textColor(), Shared::UIColors::primaryTint());
}

} // namespace
