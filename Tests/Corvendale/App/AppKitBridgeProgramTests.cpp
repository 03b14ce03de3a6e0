/*
 * Runs the program on a terminal, with its plug-in bundle laid out beside it, and checks the
 * desktop bridge. The tests cover pinning the main window above other apps from the Window menu,
 * pinning again at launch from preferences, quitting when the window closes, and keeping the
 * system completion pop-up transparent. ProgramWithPlugIn builds the bundle folder and makes it
 * the main bundle, calls the prepare hook, starts through the base SetUp, then unlocks the vault
 * and settles. A subclass therefore sets preferences in prepare, before the window first appears.
 */
#include "Tests/Corvendale/App/ProgramOnTerminal.hpp"

#include "Corvendale/Services/AppKitBridge.hpp"

#include "Shared/Stores/PreferenceStore.hpp"

#include "Tests/Support/Driver.hpp"

#include "Platform/AppKit/NSApplication.hpp"
#include "Platform/AppKit/SPRoundedWindow.hpp"
#include "Platform/AppKit/UINSWindow.hpp"
#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/UIKit/UIButton.hpp"
#include "Platform/UIKit/UICommand.hpp"
#include "Platform/UIKit/UIMenuSystem.hpp"
#include "Platform/UIKit/UIWindow.hpp"

#include <filesystem>
#include <gtest/gtest.h>

using Foundation::String;
using UIKit::UIMenuElement;

namespace {

// The program as the build lays it out: its information, and the plug-in in its "PlugIns" folder.
class ProgramWithPlugIn : public CorvendaleTests::ProgramOnTerminal {
protected:
    void SetUp() override
    {
        // A fixed folder under the temporary directory, shared by the tests: Info.json is
        // overwritten, and the plug-in copy skips files already there.
        auto folder = std::filesystem::path(Foundation::FileManager::defaultManager()->temporaryDirectory().path().utf8()) / "Corvendale";
        std::filesystem::create_directories(folder / "PlugIns");
        std::filesystem::copy_file(std::filesystem::path(CORVENDALE_SOURCE_DIR) / "Corvendale" / "Info.json", folder / "Info.json",
                                   std::filesystem::copy_options::overwrite_existing);
        // A copy: a bundle folder that is a link loads nothing.
        std::filesystem::copy(OSTRAVANE_BUNDLE, folder / "PlugIns" / "Ostravane.bundle", std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
        // The services load the plug-in from the main bundle once, as the program starts.
        Foundation::Bundle::setMain(Foundation::Bundle::atPath(folder.string()));
        // Runs after the main bundle is set and before the base SetUp, which is where the
        // pinned-at-launch subclass stores its preference.
        prepare();
        ProgramOnTerminal::SetUp();
        CorvendaleTests::unlockVault();
        settle();
        // Asks for the menus to be rebuilt, so that the menu lookups in the tests see menus built
        // after unlocking.
        UIKit::UIMenuSystem::main()->setNeedsRebuild();
    }
    virtual void prepare() {}

    TestSupport::Driver driver() { return TestSupport::Driver(sceneDelegate()->window()->windowScene()); }
    std::shared_ptr<AppKit::NSWindow> hostWindow() const { return sceneDelegate()->window()->windowScene()->hostWindow(); }
    UIMenuElement::State pinState()
    {
        auto command = std::dynamic_pointer_cast<UIKit::UICommand>(driver().menuItem({"Window", "Keep Window Pinned Above Other Apps"}));
        // A missing item, or one that is not a UICommand, reads as mixed, which no test expects,
        // so that case fails the check.
        return command ? command->state() : UIMenuElement::State::mixed;
    }
    // Reads the stored preference that choosing the menu item is expected to change.
    static bool keepsPinned() { return Corvendale::dependencies().preferenceStore->keepMainWindowPinned(); }
};

TEST_F(ProgramWithPlugIn, PinsAndUnpinsItsWindowAboveOtherAppsAndTheCheckMarkAndTheTerminalFollow)
{
    ASSERT_NE(Corvendale::dependencies().appKitBridge, nullptr);
    ASSERT_NE(hostWindow(), nullptr);
    EXPECT_EQ(pinState(), UIMenuElement::State::off);
    EXPECT_TRUE(UIKit::UIMenuSystem::isEnabled(*driver().menuItem({"File", "Close"})));
    // The status row holding "F10: menus" should show "Pinned" only while the window is pinned.
    EXPECT_EQ(rowShowing(screen(100, 30), "F10: menus").find("Pinned"), std::string::npos);

    // The item toggles. The first choice makes the window float, checks the item, stores the
    // preference and shows "Pinned", and the second choice undoes all four.
    driver().chooseMenuItem({"Window", "Keep Window Pinned Above Other Apps"});
    EXPECT_EQ(hostWindow()->level(), AppKit::NSWindow::Level::floating());
    EXPECT_EQ(pinState(), UIMenuElement::State::on);
    EXPECT_TRUE(keepsPinned());
    EXPECT_NE(rowShowing(screen(100, 30), "F10: menus").find("Pinned"), std::string::npos);

    driver().chooseMenuItem({"Window", "Keep Window Pinned Above Other Apps"});
    EXPECT_EQ(hostWindow()->level(), AppKit::NSWindow::Level::normal());
    EXPECT_EQ(pinState(), UIMenuElement::State::off);
    EXPECT_FALSE(keepsPinned());
    EXPECT_EQ(rowShowing(screen(100, 30), "F10: menus").find("Pinned"), std::string::npos);
}

class ProgramWithPlugInKeepingItsWindowPinned : public ProgramWithPlugIn {
protected:
    // Stored in prepare, before the program starts, so the window should already float when it
    // first appears.
    void prepare() override { CorvendaleTests::inMemoryDependencies().preferenceStore->setKeepMainWindowPinned(true); }
};

TEST_F(ProgramWithPlugInKeepingItsWindowPinned, PinsItsWindowAgainWhenItFirstAppears)
{
    EXPECT_EQ(hostWindow()->level(), AppKit::NSWindow::Level::floating());
    EXPECT_EQ(pinState(), UIMenuElement::State::on);
}

TEST_F(ProgramWithPlugIn, QuitsThroughTheDesktopWhenItsWindowCloses)
{
    driver().chooseMenuItem({"File", "Close"});
    EXPECT_TRUE(AppKit::NSApp()->isTerminating());
    EXPECT_TRUE(UIKit::UIApplication::shared()->isTerminating()) << "the program heard that it ends";
}

TEST_F(ProgramWithPlugIn, KeepsTheSystemsCompletionPopUpHiddenWheneverItAppears)
{
    // The pop-up should be transparent as soon as it shows, and again after it is hidden, made
    // opaque and brought to the front.
    auto completions = AppKit::SPRoundedWindow::showCompletionList();
    EXPECT_EQ(completions->alphaValue(), 0.0);
    completions->orderOut(nullptr);
    completions->setAlphaValue(1);
    completions->orderFront(nullptr);
    EXPECT_EQ(completions->alphaValue(), 0.0);
    EXPECT_EQ(hostWindow()->alphaValue(), 1.0) << "the program's own window shows";
}

} // namespace
