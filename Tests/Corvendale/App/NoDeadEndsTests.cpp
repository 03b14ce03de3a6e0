/*
 * Tests that anything a person can press in the running program either acts, explains itself in an
 * alert, or shows dimmed. The fixture launches the program unlocked over an empty container, gives
 * both windows a 1200 by 800 frame, and builds a driver on the last connected scene. The link
 * tests replace the application's external URL handler with one that refuses or fails, follow each
 * link by a menu, a settings row or a field's context menu, then check the alert's title and close
 * it. The last test locks the vault and walks Forgot Password into the restore steps and back out
 * with Escape.
 */
#include "Tests/Corvendale/App/ProgramFixture.hpp"
#include "Tests/Corvendale/Screens/Items/UnlockedContainer.hpp"

#include "Corvendale/App/MainCoordinator.hpp"
#include "Corvendale/App/SceneCoordinator.hpp"
#include "Corvendale/Screens/Settings/SettingsC.hpp"
#include "Corvendale/Screens/Settings/SettingsTVC.hpp"
#include "Corvendale/Screens/Settings/SettingsVC.hpp"

#include "Shared/Model/AuthenticationState.hpp"
#include "Shared/Model/Entry.Field.hpp"
#include "Shared/Model/Entry.Section.hpp"
#include "Shared/Model/Entry.SystemField.hpp"
#include "Shared/Screens/AuthenticationV.hpp"
#include "Shared/Screens/AuthenticationVC.hpp"
#include "Shared/Stores/AuthenticationStore.hpp"
#include "Shared/Stores/RecordStore.EditingContext.hpp"
#include "Shared/Stores/RecordStore.hpp"

#include "Tests/Shared/Stores/RecordStoreFixture.hpp"
#include "Tests/Support/Driver.hpp"
#include "Tests/Support/MainLoop.hpp"

#include "Basalwork/Interface/AlertController.hpp"

#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UIButton.hpp"
#include "Platform/UIKit/UIMenuSystem.hpp"
#include "Platform/UIKit/UITableView.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"

#include <memory>

#include <gtest/gtest.h>

namespace {

using CorvendaleTests::Program;
using Foundation::String;
using VState = Shared::AuthenticationVState;

// Everything a person can press either does something, says why it cannot, or shows dimmed.
class NoDeadEnds : public Program {
protected:
    // The order matters: the program must be launched and unlocked over its empty container before
    // the windows are sized. The driver is built last, on the same last connected scene that
    // sceneDelegate() reads.
    void SetUp() override
    {
        // Launches the program and settles its first sync, so everything below runs on a launched
        // program.
        Program::SetUp();
        CorvendaleTests::prepareUnlockedEmptyContainer();
        settle();
        // A desktop-sized window, so the list and the details show side by side and the rows the
        // tests tap by title are laid out.
        sceneDelegate()->window()->setFrame({0, 0, 1200, 800});
        sceneDelegate()->window()->layoutIfNeeded();
        // The lock screen's window gets the same size, for the test that taps the lock screen's
        // buttons.
        lockScreen()->authenticationWindow()->setFrame({0, 0, 1200, 800});
        m_driver = std::make_unique<TestSupport::Driver>(
            std::dynamic_pointer_cast<UIKit::UIWindowScene>(UIKit::UIApplication::shared()->connectedScenes().back()));
    }
    // The order of teardown: first the stub URL handler is cleared so no test's stub reaches the
    // next, then the driver is released, and only then does Program::TearDown disconnect the
    // scenes.
    void TearDown() override
    {
        UIKit::UIApplication::setExternalURLHandler({});
        m_driver.reset();
        Program::TearDown();
    }

    // Gives false both when no menu item is found at the path and when the item is disabled, so a
    // check that expects false also passes for a command the menu does not have.
    bool enabled(const std::vector<String>& path)
    {
        auto item = m_driver->menuItem(path);
        return item && UIKit::UIMenuSystem::isEnabled(*item);
    }
    // The title of the alert in front; empty when none is.
    std::string alertTitle() const
    {
        // Anything in front that is not an AlertController, or an alert with no title, also gives
        // an empty string.
        auto alert = std::dynamic_pointer_cast<Basalwork::AlertController>(m_driver->core().alert());
        return alert && alert->title() ? alert->title()->utf8() : std::string();
    }

    std::unique_ptr<TestSupport::Driver> m_driver;
};

// With the handler below, the system reports that it can open the URL, and opening it then
// completes with false: this is the failure case for both Help and the item's website.
TEST_F(NoDeadEnds, WhatTheProgramCannotDoHereShowsDimmedAndALinkNothingOpensSaysSo)
{
    // Window pinning and closing need what this program does not have: the menu shows them dimmed, and
    // the details offer no button for them.
    EXPECT_FALSE(enabled({"File", "Close"}) || enabled({"Window", "Keep Window Pinned Above Other Apps"}));
    // Buttons are found by their title, so these checks pass only when no button with that title
    // exists anywhere in the driver's view.
    EXPECT_FALSE(m_driver->core().find<UIKit::UIButton>(String("Pin Window")));
    EXPECT_FALSE(m_driver->core().find<UIKit::UIButton>(String("Unpin Window")));

    // No browser: help and an item's website say that nothing opened them.
    UIKit::UIApplication::setExternalURLHandler(
        {[](const Foundation::URL&) { return true; }, [](const Foundation::URL&, std::function<void(bool)> completion) { completion(false); }});
    // Help is followed through the menu bar, so the failure must show up as an alert, not as a
    // silent nothing.
    m_driver->chooseMenuItem({"Help", "Corvendale Help"});
    EXPECT_EQ(alertTitle(), "Cannot Open Link");
    m_driver->chooseAlertAction(String("OK"));
    // After OK, nothing else stands in front: the failure raises one alert only.
    EXPECT_EQ(alertTitle(), "");

    // The callback fills the new entry's website field through its editing context, and the
    // entry's id is kept for the check at the end.
    auto id = SharedTests::addEntry(*Corvendale::dependencies().recordStore, "Forum", "secret", [](auto& context, const String& entryID) {
        context.setText("forum.example", Shared::EntrySystemField::ID::website, entryID);
    });
    // Settled first, so that the list shows the new entry before it is tapped by its title.
    settle();
    m_driver->tap(String("Forum"));
    m_driver->chooseMenuItem({"Item", "Open in Browser"});
    EXPECT_EQ(alertTitle(), "Cannot Open Link");
    m_driver->chooseAlertAction(String("OK"));
    // The failed open leaves the item in the store.
    EXPECT_TRUE(Corvendale::dependencies().recordStore->entry(id).has_value());
}

// Every link the program hands to the desktop, when nothing there takes it or what takes it fails: the
// alert for it says so, and closes to where the person was.
TEST_F(NoDeadEnds, EveryLinkNothingOpensSaysSo)
{
    // Ten links are checked against two kinds of failure, twenty cases in all. Each case starts
    // from the main window and must end with no alert in front.
    const auto& records = Corvendale::dependencies().recordStore;
    SharedTests::addEntry(*records, "Contacts", "secret", [](auto& context, const String& entryID) {
        context.setText("forum.example", Shared::EntrySystemField::ID::website, entryID);
        // The new section's first field becomes the e-mail field; phone and address fields are
        // then appended, each to be reached through its own context menu.
        auto section = context.insertSectionBelow(-1, Shared::Entry::Section::Template::blank, entryID);
        using Category = Shared::Entry::Field::Category;
        context.changeFieldCategory({section, 0}, Category::email, entryID);
        context.setText("kim@example.com", Shared::Entry::Field::ID {section, 0}, entryID);
        context.setText("555 0100", context.appendField(section, Category::phone, entryID), entryID);
        context.setText("1 Main Street", context.appendField(section, Category::address, entryID), entryID);
    });
    settle();
    // Also used after each case to close whatever the link presented.
    auto main = sceneDelegate()->sceneCoordinator()->mainCoordinator();
    // At the foot of the settings, scrolled into sight as a person scrolls there.
    auto inSettings = [&](const char* text) {
        return [this, main, text] {
            main->presentSettings(false);
            settle();
            auto settings = std::dynamic_pointer_cast<Corvendale::SettingsC>(main->presentedViewController());
            ASSERT_TRUE(settings);
            sceneDelegate()->window()->layoutIfNeeded();
            const auto& table = settings->settingsVC()->settingsTVC()->tableView();
            // The bottom offset is content height minus visible height, never below zero: a
            // 1500-point table in a 700-point view scrolls to 800, and a table shorter than its
            // view stays at 0.
            table->setContentOffset({0, std::max<UIKit::CGFloat>(0, table->contentSize().height - table->bounds().size.height)}, false);
            sceneDelegate()->window()->layoutIfNeeded();
            m_driver->tap(String(text));
        };
    };
    // Selects the item, opens the context menu on the field's shown value and chooses the action
    // by its title.
    auto inFieldMenu = [this](const char* value, const char* action) {
        return [this, value, action] {
            m_driver->tap(String("Contacts"));
            sceneDelegate()->window()->layoutIfNeeded();
            m_driver->openContextMenu(String(value));
            m_driver->chooseShownMenuItem({String(action)});
        };
    };
    // One link to check: its name for the trace, how to reach it, and the alert title it must
    // raise.
    struct Link {
        const char* name;
        std::function<void()> follow;
        const char* alert;
        // A menu command whose link nothing takes shows dimmed instead.
        std::vector<String> dimmedCommand = {};
    };
    const std::vector<Link> links {
        {"Help", [&] { m_driver->chooseMenuItem({"Help", "Corvendale Help"}); }, "Cannot Open Link"},
        {"Leave a Review", [&] { m_driver->chooseMenuItem({"Help", "Leave a Review"}); }, "Cannot Open Link"},
        {"Send Debug Information",
         [&] {
             m_driver->chooseMenuItem({"Help", "Advanced", "Send Debug Information"});
             // Its first alert is answered before it can go on, so the case ends on the mail
             // failure, not on the question.
             m_driver->chooseAlertAction(String("Analytics ID Only"));
         },
         "Unable to Send Mail"},
        {"Questions?", inSettings("Questions?"), "Cannot Open Link"},
        {"Terms of Use", inSettings("Terms of Use"), "Cannot Open Link"},
        {"Privacy Policy", inSettings("Privacy Policy"), "Cannot Open Link"},
        {"an item's website",
         [&] {
             m_driver->tap(String("Contacts"));
             m_driver->chooseMenuItem({"Item", "Open in Browser"});
         },
         "Cannot Open Link", {"Item", "Open in Browser"}},
        {"an e-mail field", inFieldMenu("kim@example.com", "Compose Email"), "Unable to Send Mail"},
        {"a phone field", inFieldMenu("555 0100", "Call"), "Cannot Open Link"},
        {"an address field", inFieldMenu("1 Main Street", "Show in Maps"), "Cannot Open Link"},
    };
    using Handler = UIKit::UIApplication::ExternalURLHandler;
    // The first handler says no app can take the URL and has no open callback; the second takes
    // the URL but completes with false.
    const std::vector<std::pair<const char*, Handler>> failures {
        {"nothing takes the link", {[](const Foundation::URL&) { return false; }, nullptr}},
        {"what takes it fails", {[](const Foundation::URL&) { return true; }, [](const Foundation::URL&, std::function<void(bool)> done) { done(false); }}},
    };
    // Each pair gets a trace that names the link and the failure, so a failed expectation shows
    // which of the twenty cases it came from.
    for (const auto& [failure, handler] : failures) {
        for (const auto& link : links) {
            SCOPED_TRACE(std::string(link.name) + ", " + failure);
            UIKit::UIApplication::setExternalURLHandler(handler);
            // Only for a link with a menu command, and only when no app can take its URL: the
            // command must then show dimmed, and it is not followed.
            if (!link.dimmedCommand.empty() && !handler.open) {
                m_driver->tap(String("Contacts"));
                EXPECT_FALSE(enabled(link.dimmedCommand));
                continue;
            }
            // Counted before following, so the check below can tell that one follow opened at most
            // one URL.
            const auto opened = UIKit::UIApplication::shared()->openedURLs().size();
            link.follow();
            settle();
            EXPECT_EQ(alertTitle(), link.alert);
            m_driver->chooseAlertAction(String("OK"));
            EXPECT_EQ(alertTitle(), "");
            EXPECT_LE(UIKit::UIApplication::shared()->openedURLs().size(), opened + 1);
            // Closes the settings sheet and anything else presented, so the next link starts from
            // the main window.
            main->dismissIfPresenting(false);
            settle();
        }
    }
}

TEST_F(NoDeadEnds, AForgottenPasswordLeadsToARestoreThatCanBeLeftAtEveryStep)
{
    // Locked so that only the master password opens it, which is the state that offers Forgot
    // Password.
    store()->lock(Shared::AuthenticationStore::LockKind::requireMasterPassword, true, false, "test");
    settle();
    // Laid out so that the lock screen's buttons have frames before the driver taps them.
    lockScreen()->authenticationWindow()->layoutIfNeeded();
    auto& screen = *lockScreen()->authenticationVC()->authenticationV();
    // Checks that the link button is Forgot Password before the tap.
    ASSERT_EQ(screen.linkButton()->currentTitle(), String("Forgot Password?"));
    m_driver->tap(screen.linkButton());
    ASSERT_EQ(alertTitle(), "Forgot Password?");
    // Of the alert's choices, the restore is taken.
    m_driver->chooseAlertAction(String("Restore from Backup…"));
    settle();
    EXPECT_EQ(screenState(), VState::indexOf<VState::RestoreFromBackupIntroduction>) << "what restoring does";

    // Its next step asks for the current master password, and can be left too.
    lockScreen()->authenticationWindow()->layoutIfNeeded();
    // The introduction's primary button moves on to the step that asks for the current master
    // password.
    m_driver->tap(screen.primaryButton());
    settle();
    ASSERT_EQ(screenState(), VState::indexOf<VState::RestoreFromBackupMasterPasswordEntry>);
    // A shown secondary button is that step's visible way out.
    EXPECT_FALSE(screen.secondaryButton()->isHidden());
    // Escape leaves the restore altogether: the screen goes back to Locked, not to the
    // introduction.
    m_driver->press(String("Escape"));
    settle();
    EXPECT_EQ(screenState(), VState::indexOf<VState::Locked>) << "locked again";
}

} // namespace
