#include "Tests/Corvendale/App/ProgramOnTerminal.hpp"
#include "Tests/Corvendale/Screens/Items/UnlockedContainer.hpp"
#include "Tests/Shared/Stores/RecordStoreFixture.hpp"
#include "Tests/Support/Files.hpp"

#include "Corvendale/App/MainCoordinator.hpp"
#include "Corvendale/App/SceneCoordinator.hpp"
#include "Corvendale/Screens/Details/EntryDetailsCoordinator.hpp"
#include "Corvendale/Screens/ImportExport/BackupRestoreC.hpp"
#include "Corvendale/Screens/ImportExport/BackupRestoreV.BackupLocationV.hpp"
#include "Corvendale/Screens/ImportExport/BackupRestoreV.hpp"
#include "Corvendale/Screens/ImportExport/ExportToFileC.hpp"
#include "Corvendale/Screens/ImportExport/ExportToFileV.FileFormatsV.hpp"
#include "Corvendale/Screens/ImportExport/ExportToFileV.hpp"
#include "Corvendale/Screens/ImportExport/ImportFromFileC.hpp"
#include "Corvendale/Screens/ImportExport/ImportFromFileV.hpp"
#include "Corvendale/Screens/Settings/SettingsC.hpp"
#include "Corvendale/Screens/Settings/SettingsTVC.hpp"
#include "Corvendale/Screens/Settings/SettingsVC.hpp"

#include "Shared/Model/Entry.Category.hpp"
#include "Shared/Model/Entry.SystemField.hpp"
#include "Shared/Screens/EntriesVC.hpp"
#include "Shared/Screens/FileURLInput.hpp"
#include "Shared/Transfer/Exporter.App.hpp"
#include "Shared/Transfer/Exporter.FileFormat.hpp"
#include "Shared/Transfer/Importer.App.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.EditingContext.hpp"
#include "Shared/Stores/RecordStore.hpp"

#include "Platform/Foundation/MethodTable.hpp"
#include "Platform/Terminal/Canvas.hpp"
#include "Platform/Terminal/SceneRenderer.hpp"
#include "Platform/Terminal/TerminalSession.hpp"
#include "Platform/UIKit/UIAccessibilityTraits.hpp"
#include "Platform/UIKit/UIFocusItem.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UIViewInspector.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Foundation::String;
using Terminal::Canvas;
using Terminal::CellStyle;

// The program on a terminal of 100 x 30 cells, unlocked, with one login.
class EveryScreen : public CorvendaleTests::ProgramOnTerminal {
protected:
    void SetUp() override
    {
        ProgramOnTerminal::SetUp();
        CorvendaleTests::prepareUnlockedEmptyContainer();
        // The AutoFill page that the first saved login offers is not what these screens are about.
        Corvendale::dependencies().preferenceStore->setDidOfferAutoFillForPasswords(true);
        SharedTests::addEntry(*Corvendale::dependencies().recordStore, "Forum", "secret", [](auto& context, const String& id) {
            context.setText("alice", Shared::EntrySystemField::ID::username, id);
            context.setText("forum.example", Shared::EntrySystemField::ID::website, id);
        });
        settle();
        terminal(100, 30);
    }

    std::shared_ptr<Corvendale::MainCoordinator> main() const { return sceneDelegate()->sceneCoordinator()->mainCoordinator(); }
    std::shared_ptr<Corvendale::SettingsC> settings() const
    {
        return std::dynamic_pointer_cast<Corvendale::SettingsC>(main()->presentedViewController());
    }
    void press(const char* key, UIKit::UIKeyModifierFlags modifiers = {})
    {
        terminal().press({String(key), modifiers});
        settle();
        terminal().frame();
        settle();
    }
    // Time passes and the display draws, laying out what changed, as it does between a person's keys.
    void after(double seconds)
    {
        TestSupport::advanceClock(seconds);
        settle();
        terminal().frame();
        settle();
    }

    // What a person reads on a stop, to name it in a failure.
    static std::string name(const UIKit::UIView& view)
    {
        std::string text = Foundation::demangledTypeName(typeid(view).name());
        if (auto identifier = view.accessibilityIdentifier())
            text += " " + identifier->utf8();
        if (auto texts = UIKit::UIViewInspector::texts(view); !texts.empty())
            text += " \"" + texts.front().utf8() + "\"";
        return text;
    }

    // Whether the frame shows the focus on the view: the picture differs from the same scene drawn with
    // the focus nowhere, on the view's cells or the column before them, or the cursor stands there.
    bool drawnFocused(const UIKit::UIView& view)
    {
        const auto frame = terminal().frame();
        Canvas unfocused(frame.columns(), frame.rows());
        Terminal::SceneRenderer::render(*terminal().scene(), unfocused, nullptr);
        const auto cells = Terminal::SceneRenderer::cells(view).intersection(frame.bounds());
        if (cells.isEmpty())
            return false;
        if (frame.cursor() && cells.contains(frame.cursor()->first, frame.cursor()->second))
            return true;
        // Reverse video that starts a line after a line that ends in it (its last character: trailing
        // blanks are not kept) runs on unmarked where a terminal's picture is read a line at a time, as
        // tmux's capture gives it: there it would not show.
        auto endsInReverse = [&frame](std::int64_t row) {
            for (auto column = frame.columns() - 1; column >= 0; --column)
                if (frame.at(column, row).text != " ")
                    return Terminal::contains(frame.at(column, row).style, CellStyle::reverse);
            return false;
        };
        for (auto row = std::max<std::int64_t>(cells.row, 1); row < cells.bottom(); ++row)
            if (cells.column == 0 && Terminal::contains(frame.at(0, row).style, CellStyle::reverse) && endsInReverse(row - 1))
                return false;
        // What a person sees at a glance: another character, or reverse video where there was none.
        for (auto row = cells.row; row < cells.bottom(); ++row)
            for (auto column = std::max<std::int64_t>(0, cells.column - 1); column < cells.right(); ++column) {
                const auto& with = frame.at(column, row);
                const auto& without = unfocused.at(column, row);
                if (with.text != without.text
                    || Terminal::contains(with.style, CellStyle::reverse) != Terminal::contains(without.style, CellStyle::reverse))
                    return true;
            }
        return false;
    }

    // Tab once round the screen in front, from where the focus is: the stops not drawn as focused.
    std::vector<std::string> unseenStops()
    {
        auto& driver = terminal().driver();
        std::vector<std::string> unseen;
        // Tables reuse their cells' views, so a stop is known by what it reads and where.
        std::set<std::string> met;
        for (int step = 0; step < 150; ++step) {
            press("Tab");
            auto focused = driver.focusedView();
            if (!focused) {
                unseen.push_back("(the focus went nowhere)");
                break;
            }
            const auto cells = Terminal::SceneRenderer::cells(*focused);
            if (!met.insert(name(*focused) + " at " + std::to_string(cells.column) + "," + std::to_string(cells.row)).second)
                return unseen;
            if (!drawnFocused(*focused))
                unseen.push_back(name(*focused) + "\n" + terminal().frame().text());
        }
        if (unseen.empty())
            unseen.push_back("(the focus never came back round)");
        return unseen;
    }

    // Back to the list with the login shown and nothing in front, whatever a screen left open.
    void backToTheItem()
    {
        if (!store()->authenticationState().isAuthenticated())
            CorvendaleTests::unlockVault();
        settle();
        for (int i = 0; i < 4 && main()->presentedViewController(); ++i) {
            main()->dismiss(false);
            after(1);
        }
        const auto& details = main()->entryDetailsCoordinator();
        for (int i = 0; i < 4 && details->presentedViewController(); ++i) {
            details->dismiss(false);
            after(1);
        }
        if (details->state().is<Shared::EntryDetailsVCState::Editing>()) {
            details->didSelectCancel();
            after(1);
            terminal().driver().chooseAlertAction(String("Discard Changes"));
            after(1);
        }
        if (!details->state().is<Shared::EntryDetailsVCState::Viewing>()) {
            EXPECT_TRUE(terminal().driver().tap(String("Forum")));
            after(1);
        }
    }
    void openSettingsPage(void (Corvendale::SettingsC::*row)(Corvendale::SettingsTVC&))
    {
        main()->presentSettings(false);
        after(1);
        ASSERT_NE(settings(), nullptr);
        ((*settings()).*row)(*settings()->settingsVC()->settingsTVC());
        after(1);
    }
    // The import page with a browser's export chosen, up to its tags and its Start Import.
    void openImportWithAFile()
    {
        TestSupport::writeText(folder / "Passwords.csv", "name,url,username,password,note\nBank,https://bank.example,kim,pa55,\n");
        main()->openImportableFile(Foundation::URL::fileURLWithPath(String((folder / "Passwords.csv").string())));
        after(1);
        auto page = std::dynamic_pointer_cast<Corvendale::ImportFromFileC>(main()->presentedViewController());
        ASSERT_NE(page, nullptr);
        page->didSelect(std::optional(Shared::ImporterApp::brave), *page->customView());
        after(1);
    }
    // The export page with an app and a format chosen, up to its Start Export.
    void openExportWithAFormat()
    {
        EXPECT_TRUE(main()->perform(Foundation::Selector("handleExportToFileCommand")));
        after(1);
        auto page = std::dynamic_pointer_cast<Corvendale::ExportToFileC>(main()->presentedViewController());
        ASSERT_NE(page, nullptr);
        page->didSelect(std::optional(Shared::ExporterApp::textFile), *page->exportToFileVC());
        page->didSelect(std::optional(Shared::ExporterFileFormat::plainText), *page->exportToFileVC()->fileFormatsV());
        after(1);
    }
    // The backup page with a folder for the backups, up to its Perform Backup.
    void openBackupWithAFolder()
    {
        EXPECT_TRUE(main()->perform(Foundation::Selector("handlePerformBackupCommand")));
        after(1);
        auto page = std::dynamic_pointer_cast<Corvendale::BackupRestoreC>(main()->presentedViewController());
        ASSERT_NE(page, nullptr);
        page->customView()->backupLocationV()->fileURLInput()->drop({Foundation::URL::fileURLWithPath(String(folder.string()), true)});
        after(1);
    }

    using C = Corvendale::SettingsC;
    using Screens = std::vector<std::pair<const char*, std::function<void()>>>;
    // Each screen opened over the item shown.
    void expectEveryStopDrawnAsFocused(const Screens& screens)
    {
        for (const auto& [screen, open] : screens) {
            SCOPED_TRACE(screen);
            backToTheItem();
            open();
            for (const auto& unseen : unseenStops())
                ADD_FAILURE() << screen << ": " << unseen;
        }
    }
    std::function<void()> page(void (C::*row)(Corvendale::SettingsTVC&))
    {
        return [this, row] { openSettingsPage(row); };
    }
    std::function<void()> command(const char* selector)
    {
        return [this, selector] {
            EXPECT_TRUE(main()->perform(Foundation::Selector(selector)));
            after(1);
        };
    }
    std::function<void()> newItem(Shared::EntryCategory category)
    {
        return [this, category] {
            main()->attemptPresentAddEntry(category, true);
            after(1);
        };
    }

    const std::filesystem::path folder = [] {
        auto path = std::filesystem::path(std::getenv("TMPDIR")) / "EveryScreen";
        std::filesystem::create_directories(path);
        return path;
    }();

    CorvendaleTests::OfflineCloud offline;
};

// Every stop Tab reaches on every screen shows that it holds the focus. A new screen is one line here.
TEST_F(EveryScreen, EveryStopTabReachesOnTheItemAndANewItemIsDrawnAsFocused)
{
    expectEveryStopDrawnAsFocused({
        {"the item shown", [] {}},
        {"a new login", newItem(Shared::EntryCategory::login)},
        {"the password generator",
         [&] {
             newItem(Shared::EntryCategory::login)();
             ASSERT_TRUE(terminal().driver().focus(terminal().driver().find<UIKit::UITextField>(String("Password"))));
             press("Down");
             after(1);
         }},
        {"a new card", newItem(Shared::EntryCategory::creditCard)},
        {"a new identity", newItem(Shared::EntryCategory::identity)},
    });
}

TEST_F(EveryScreen, EveryStopTabReachesOnTheSettingsIsDrawnAsFocused)
{
    expectEveryStopDrawnAsFocused({
        {"the settings", [this] { main()->presentSettings(false), after(1); }},
        {"Authentication & Security", page(&C::didSelectAuthentication)},
        {"Appearance", page(&C::didSelectAppearance)},
        {"Item List & Search", page(&C::didSelectItemList)},
        {"Item Details", page(&C::didSelectItemDetails)},
    });
}

TEST_F(EveryScreen, EveryStopTabReachesOnTheAutoFillSafetyAndResetPagesIsDrawnAsFocused)
{
    expectEveryStopDrawnAsFocused({
        {"AutoFill", page(&C::didSelectAutoFill)},
        {"Safe for Inspection", page(&C::didSelectSafeForInspection)},
        {"setting up Safe for Inspection",
         [&] {
             page(&C::didSelectSafeForInspection)();
             ASSERT_TRUE(terminal().driver().focus(terminal().driver().find<UIKit::UIControl>(String("ActionButton"))));
             press("Return");
             after(1);
         }},
        {"Reset", page(&C::didSelectReset)},
    });
}

TEST_F(EveryScreen, EveryStopTabReachesOnTheImportExportAndBackupPagesIsDrawnAsFocused)
{
    expectEveryStopDrawnAsFocused({
        {"the import page", command("handleImportFromFileCommand")},
        {"the import page with a file", [this] { openImportWithAFile(); }},
        {"the export page", command("handleExportToFileCommand")},
        {"the export page with a format", [this] { openExportWithAFormat(); }},
        {"the backup page", command("handlePerformBackupCommand")},
        {"the backup page with a folder", [this] { openBackupWithAFolder(); }},
    });
}

TEST_F(EveryScreen, EveryStopTabReachesOnAConfirmationTheLockScreenAndAnEmptyListIsDrawnAsFocused)
{
    expectEveryStopDrawnAsFocused({
        {"an item's confirmation",
         [this] {
             EXPECT_TRUE(terminal().driver().tap(String("Archive")));
             after(1);
         }},
        {"the lock screen",
         [this] {
             store()->lock(Shared::AuthenticationStore::LockKind::requireMasterPassword, true, false, "test");
             after(1);
         }},
    });
    // An empty list: a search that finds nothing, typed into the search field, then no items at all.
    backToTheItem();
    press("F", UIKit::UIKeyModifierFlags::command());
    for (const char* letter : {"q", "x", "z"})
        press(letter);
    after(1);
    EXPECT_TRUE(main()->entriesVC()->searchText() == String("qxz"));
    for (const auto& unseen : unseenStops())
        ADD_FAILURE() << "an empty item list: " << unseen;
    main()->entriesVC()->setSearchText(String());
    backToTheItem();
    EXPECT_TRUE(terminal().driver().tap(String("Move to Trash")));
    after(1);
    terminal().driver().chooseAlertAction(String("Move to Trash"));
    after(1);
    for (const auto& unseen : unseenStops())
        ADD_FAILURE() << "an empty item list with nothing shown: " << unseen;
}

// Whatever is chosen in an option list shows as chosen with the focus elsewhere, on every page that has
// lists: the settings pages and the import, export and backup pages.
TEST_F(EveryScreen, TheOptionInForceOfEveryListIsMarkedWithTheFocusElsewhere)
{
    using C = Corvendale::SettingsC;
    const std::vector<std::pair<const char*, void (C::*)(Corvendale::SettingsTVC&)>> pages {
        {"Authentication & Security", &C::didSelectAuthentication}, {"Appearance", &C::didSelectAppearance},
        {"Item List & Search", &C::didSelectItemList},              {"Item Details", &C::didSelectItemDetails},
        {"AutoFill", &C::didSelectAutoFill},                       {"Import", &C::didSelectImportItems},
        {"Export", &C::didSelectExportItems},                      {"Backup", &C::didSelectBackupRestore},
    };
    std::size_t lists = 0;
    for (const auto& [name, row] : pages) {
        SCOPED_TRACE(name);
        backToTheItem();
        openSettingsPage(row);
        // A choice in the first list, so that the import and export pages (which start with none) have one.
        auto& driver = terminal().driver();
        auto choices = [&driver] {
            std::vector<std::shared_ptr<UIKit::UIView>> found;
            for (const auto& view : driver.focusableViews())
                if (dynamic_cast<const UIKit::UIFocusItem*>(view.get()))
                    found.push_back(view);
            return found;
        };
        if (auto shown = choices(); !shown.empty() && !shown.front()->accessibilityTraits().contains(UIKit::UIAccessibilityTraits::selected())) {
            ASSERT_TRUE(driver.focus(shown.front()));
            press("Down");
            press("Return");
            after(1);
        }
        // The focus on the page's Done: every list left behind.
        ASSERT_TRUE(driver.focus(driver.find(String("Done"))));
        settle();
        const auto frame = terminal().frame();
        for (const auto& choice : choices()) {
            const auto cells = Terminal::SceneRenderer::cells(*choice).intersection(frame.bounds());
            if (cells.isEmpty())
                continue;
            const bool chosen = choice->accessibilityTraits().contains(UIKit::UIAccessibilityTraits::selected());
            lists += chosen ? 1 : 0;
            bool reversed = false;
            for (auto column = cells.column; column < cells.right(); ++column)
                reversed = reversed || Terminal::contains(frame.at(column, cells.row + cells.rows / 2).style, CellStyle::reverse);
            EXPECT_EQ(reversed, chosen) << name << ": " << UIKit::UIViewInspector::texts(*choice).front().utf8() << "\n" << frame.text();
        }
    }
    EXPECT_GE(lists, 10U) << "the chosen options seen";
    backToTheItem();
}

} // namespace
