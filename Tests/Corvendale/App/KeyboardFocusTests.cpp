/*
 * Drives the unlocked app with keys alone through a TestSupport::Driver bound to the last
 * connected scene, and checks where the keyboard focus lands and in what order Tab visits the
 * controls. SetUp builds the driver only after Program::SetUp has connected the scene, and
 * TearDown drops it before Program::TearDown. Each key goes through press, which settles the
 * driver and lays the window out so the next read sees the key's effects. focusedName turns the
 * focused view into readable text, tabRound collects those names over one full Tab cycle, and
 * inOrder checks that expected names occur as a subsequence of that cycle.
 */
#include "Tests/Corvendale/App/ProgramFixture.hpp"
#include "Tests/Corvendale/Screens/Items/UnlockedContainer.hpp"

#include "Corvendale/App/MainCoordinator.hpp"
#include "Corvendale/App/SceneCoordinator.hpp"

#include "Shared/Model/Entry.Category.hpp"
#include "Shared/Screens/AuthenticationVC.hpp"
#include "Shared/Screens/EntryDetailsTVC.Row.hpp"
#include "Shared/Screens/EntryDetailsTVC.hpp"
#include "Shared/Screens/EntryDetailsVC.hpp"
#include "Shared/Stores/AuthenticationStore.hpp"
#include "Corvendale/Screens/Details/EntryDetailsCoordinator.hpp"
#include "Shared/Model/Settings.ItemDetails.hpp"
#include "Shared/Stores/PreferenceStore.hpp"

#include "Tests/Shared/Stores/RecordStoreFixture.hpp"
#include "Tests/Support/Driver.hpp"
#include "Tests/Support/MainLoop.hpp"

#include "Platform/CloudKit/CKSimulation.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UIButton.hpp"
#include "Platform/UIKit/UITraitCollection.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UIViewInspector.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using CorvendaleTests::Program;
using Foundation::String;
using VState = Shared::AuthenticationVState;

// The keyboard alone, as the terminal hands it over: Tab and Shift-Tab move the focus, Return presses.
class KeyboardFocus : public Program {
protected:
    void SetUp() override
    {
        Program::SetUp();
        // The scene exists only once Program::SetUp has run, so the driver is built after it, on
        // the last scene in connectedScenes().
        m_driver = std::make_unique<TestSupport::Driver>(
            std::dynamic_pointer_cast<UIKit::UIWindowScene>(UIKit::UIApplication::shared()->connectedScenes().back()));
    }
    void TearDown() override
    {
        m_driver.reset();
        // Injected failures are set through a static call, so they are cleared here; otherwise the
        // network failure from unlockAtTerminalSize would reach the next test.
        CloudKit::CKSimulation::removeInjectedFailures();
        Program::TearDown();
    }

    // The unlocked window at the size of a terminal of 100 x 29 cells.
    void unlockAtTerminalSize()
    {
        CorvendaleTests::prepareUnlockedEmptyContainer();
        settle();
        // From here on, every simulated CloudKit operation fails as network unavailable.
        CloudKit::CKSimulation::injectFailure({CloudKit::CKError::Code::networkUnavailable, CloudKit::CKSimulation::Operation::any, std::nullopt, 0, std::nullopt});
        // 1000 x 580 points gives 10 points per column and 20 per row: 100 columns x 10 = 1000 and
        // 29 rows x 20 = 580.
        sceneDelegate()->window()->setFrame({0, 0, 1000, 580});
        sceneDelegate()->window()->layoutIfNeeded();
    }

    void press(const char* key)
    {
        // The layout pass after settling matters, because focusedName and find read the laid-out
        // views.
        m_driver->core().pressNavigating(String(key));
        m_driver->settle();
        sceneDelegate()->window()->layoutIfNeeded();
    }

    // What a person reads on the focused view: a button's title, a field's placeholder, else its identifier.
    std::string focusedName() const
    {
        auto view = m_driver->core().focusedView();
        if (!view)
            return "(nothing)";
        // A button always answers with its title, even an empty one, since value_or gives an empty
        // String and the later checks are never reached.
        if (auto button = std::dynamic_pointer_cast<UIKit::UIButton>(view))
            return button->currentTitle().value_or(String()).utf8();
        // A text field without a placeholder falls through to the text and identifier checks
        // below.
        if (auto field = std::dynamic_pointer_cast<UIKit::UITextField>(view); field && field->placeholder())
            return field->placeholder()->utf8();
        // This uses the first text found under the view, but only if that text is not empty;
        // otherwise the name is the accessibility identifier, or "(unnamed)" when there is none.
        auto texts = UIKit::UIViewInspector::texts(*view);
        if (!texts.empty() && !texts.front().isEmpty())
            return texts.front().utf8();
        return view->accessibilityIdentifier().value_or(String("(unnamed)")).utf8();
    }

    // Tab from the focused view until the focus is back on it: the names met, the first included.
    std::vector<std::string> tabRound()
    {
        // Tables reuse their cells' views for other rows: the start is known by what it reads.
        std::vector<std::string> names {focusedName()};
        // The round is capped at 120 presses; if the focus never comes back, a failure is recorded
        // and the names met so far are returned, so inOrder still reports what was reached.
        for (int step = 0; step < 120; ++step) {
            press("Tab");
            // The round ends on the first name equal to the start's, so another view that reads
            // the same ends it too.
            if (focusedName() == names.front())
                return names;
            names.push_back(focusedName());
        }
        ADD_FAILURE() << "the focus never came back round";
        return names;
    }

    // Whether `expected` appear in `names` in this order (others may come between).
    static ::testing::AssertionResult inOrder(const std::vector<std::string>& names, const std::vector<std::string>& expected)
    {
        // Each search starts just past the previous match, so a name listed twice in expected must
        // occur twice: {A, B, A} holds {A, A} but not {B, B}.
        auto at = names.begin();
        for (const auto& name : expected) {
            at = std::find(at, names.end(), name);
            if (at == names.end()) {
                std::string all;
                for (const auto& each : names)
                    all += " | " + each;
                // The failure message lists the whole round, to show where the order broke.
                return ::testing::AssertionFailure() << "\"" << name << "\" not reached in order; the round:" << all;
            }
            ++at;
        }
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<TestSupport::Driver> m_driver;
};

TEST_F(KeyboardFocus, TheSetUpStepsWithoutAFieldTakeReturn)
{
    // This test needs a fresh container that is still on the Create Master Password step.
    if (store()->authenticationState().isAuthenticated() || screenState() != VState::indexOf<VState::CreateMasterPassword>)
        GTEST_SKIP() << "the container has a master password already";
    type(CorvendaleTests::masterPassword, String(CorvendaleTests::masterPassword));
    // Typing the password into both fields moves the flow to the AutoFill onboarding step.
    ASSERT_EQ(screenState(), VState::indexOf<VState::AutoFillOnboarding>) << "the AutoFill step";
    press("Return");
    EXPECT_EQ(screenState(), VState::indexOf<VState::AutomaticBackupsOnboarding>) << "Return continues without a Tab first";
}

TEST_F(KeyboardFocus, TabGoesRoundTheLockScreensControlsInReadingOrder)
{
    // The lock screen has its own window, so it gets the terminal size separately from the scene's
    // window.
    lockScreen()->authenticationWindow()->setFrame({0, 0, 1000, 580});
    if (!store()->authenticationState().isAuthenticated() && screenState() == VState::indexOf<VState::CreateMasterPassword>) {
        // Create Master Password: both fields, then the buttons under them.
        lockScreen()->authenticationWindow()->layoutIfNeeded();
        // Both passwords are typed first, Tab taking the focus to the repeat field in between; the
        // focus is then put back on the first field so the round starts there.
        ASSERT_TRUE(m_driver->core().focus(m_driver->find("AuthenticationV.entryField")));
        m_driver->type(String(CorvendaleTests::masterPassword));
        press("Tab");
        m_driver->type(String(CorvendaleTests::masterPassword));
        ASSERT_TRUE(m_driver->core().focus(m_driver->find("AuthenticationV.entryField")));
        EXPECT_TRUE(inOrder(tabRound(), {"Master Password", "Repeat Master Password", "Continue", "Master Password Tips", "Show Password"}));
    }
    CorvendaleTests::prepareUnlockedEmptyContainer();
    settle();
    // This locks the unlocked empty container so the master-password lock screen shows.
    store()->lock(Shared::AuthenticationStore::LockKind::requireMasterPassword, true, false, "test");
    settle();
    lockScreen()->authenticationWindow()->layoutIfNeeded();
    ASSERT_EQ(focusedName(), "Master Password") << "the locked screen's field takes the keyboard";
    // The round is taken with text in the field.
    m_driver->type(String("typed"));
    EXPECT_TRUE(inOrder(tabRound(), {"Master Password", "Unlock", "Forgot Password?"}));
}

TEST_F(KeyboardFocus, ANewItemStartsAtItsTitleAndTabReachesEveryPartOfTheEditorInReadingOrder)
{
    unlockAtTerminalSize();
    // Return on the new-item button opens a menu of kinds, and Login is then picked from it.
    ASSERT_TRUE(m_driver->core().focus(m_driver->find("EntriesVC.newItem")));
    press("Return");
    m_driver->chooseShownMenuItem({"Login"});
    // The half-second wait lets the editor be presented before the focus is read.
    m_driver->wait(0.5);
    EXPECT_EQ(focusedName(), "Title") << "the new login's title takes the keyboard";

    auto round = tabRound();
    EXPECT_TRUE(inOrder(round, {"Title", "Username", "Password", "Website", "Notes", "Tags", "Add Section"}));
    // The round is a vector of std::string, and find compares each entry with the literal.
    EXPECT_TRUE(std::ranges::find(round, "Regenerate") == round.end()) << "the generator lies off the path from field to field";
    EXPECT_TRUE(inOrder(round, {"Cancel", "Done"})) << "the header's buttons";
    EXPECT_TRUE(std::ranges::find(round, "+") != round.end()) << "the list's controls";

}

TEST_F(KeyboardFocus, EveryKindOfItemsEditorIsReachedWholeByTab)
{
    unlockAtTerminalSize();
    auto main = sceneDelegate()->sceneCoordinator()->mainCoordinator();
    const auto& details = main->entryDetailsCoordinator();
    // The loop relies on the categories being numbered from 0 up to other with no gaps.
    for (int index = 0; index <= static_cast<int>(Shared::EntryCategory::other); ++index) {
        const auto category = static_cast<Shared::EntryCategory>(index);
        main->attemptPresentAddEntry(category, true);
        m_driver->wait(0.5);
        ASSERT_EQ(focusedName(), "Title") << "kind " << index;
        // What the editor holds, in its order: each input and each button. A section's heading and a
        // custom field's title that hold text are off the path from value to value (Left reaches them);
        // an empty title comes before its value.
        std::vector<std::string> expected;
        // The expected names come from the editor's own table. For example, an editable custom
        // field with a titleSource and an empty customTitle adds its title twice: once for the
        // title input and once for the value. An editable section heading with an empty value adds
        // its title once, and disabled buttons and fields that are not editable add nothing.
        for (const auto& section : details->entryDetailsVC()->entryDetailsTVC()->sections())
            for (const auto& row : section.rows) {
                using Kind = Shared::EntryDetailsTVCRow::Kind;
                if (row.isEditable && row.kind == Kind::sectionHeader) {
                    if (row.value.isEmpty())
                        expected.push_back(row.title.utf8());
                } else if (row.isEditable && row.kind == Kind::field) {
                    if (row.titleSource && row.customTitle.isEmpty())
                        expected.push_back(row.title.utf8());
                    expected.push_back(row.title.utf8());
                } else if (row.kind == Kind::button && row.isEnabled) {
                    expected.push_back(row.title.utf8());
                }
            }
        EXPECT_TRUE(inOrder(tabRound(), expected)) << "kind " << index;
        // Cancelling closes the editor so the next kind opens from the list.
        details->didSelectCancel();
        m_driver->settle();
    }
}

TEST_F(KeyboardFocus, OnANarrowWindowTheDetailsStandAloneAndEscapeGoesBackToTheList)
{
    unlockAtTerminalSize();
    SharedTests::addEntry(*Corvendale::dependencies().recordStore, "Forum", "secret");
    settle();
    // A terminal of 60 columns: the window is narrow and compact.
    auto scene = std::dynamic_pointer_cast<UIKit::UIWindowScene>(UIKit::UIApplication::shared()->connectedScenes().back());
    // 600 points at 10 per column is 60 columns. The compact size class is set on the scene by
    // hand, in addition to the narrower frame.
    sceneDelegate()->window()->setFrame({0, 0, 600, 580});
    auto traits = scene->traitCollection();
    traits.horizontalSizeClass = UIKit::UIUserInterfaceSizeClass::compact;
    scene->setTraitCollection(traits);
    m_driver->settle();
    sceneDelegate()->window()->layoutIfNeeded();
    auto main = sceneDelegate()->sceneCoordinator()->mainCoordinator();

    // In a compact window, tapping the item presents the details coordinator over the main one.
    m_driver->tap(String("Forum"));
    sceneDelegate()->window()->layoutIfNeeded();
    ASSERT_EQ(main->presentedViewController(), main->entryDetailsCoordinator()) << "the details cover the list";
    EXPECT_TRUE(m_driver->core().find(String("Back")));
    press("Escape");
    // The wait lets the dismissal finish before presentedViewController is read.
    m_driver->wait(0.5);
    EXPECT_FALSE(main->presentedViewController()) << "Escape goes back";
}

} // namespace
