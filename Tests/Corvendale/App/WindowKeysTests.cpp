/*
 * Drives the main window through a terminal session the way a person would, with keys, clicks,
 * alert buttons and menus, and checks that the window's own keyboard commands still answer once
 * each listed alert, sheet, page, viewer, picker or menu has closed. The WindowKeys fixture seeds
 * one unlocked login named Bank and opens a 160 by 50 session on the last connected scene. Each
 * input helper ends with draw, so layout is settled before the next step reads the screen.
 * answerAfter walks a list of Presentation entries: reset, open, check what stands in front,
 * close, then expectWindowKeysWork, stopping at the first failure and printing the screen text.
 */
#include "Tests/Corvendale/App/ProgramFixture.hpp"
#include "Tests/Corvendale/Screens/Items/UnlockedContainer.hpp"

#include "Corvendale/App/MainCoordinator.hpp"
#include "Corvendale/App/SceneCoordinator.hpp"
#include "Corvendale/App/SceneDelegate.hpp"
#include "Corvendale/Screens/Details/EntryDetailsCoordinator.hpp"
#include "Corvendale/Screens/Settings/SettingsC.hpp"

#include "Shared/Model/Entry.Field.hpp"
#include "Shared/Model/Entry.hpp"
#include "Shared/Model/Entry.Section.hpp"
#include "Shared/Model/Entry.SystemField.hpp"
#include "Shared/Model/Settings.ItemDetails.hpp"
#include "Shared/Screens/EntriesVC.hpp"
#include "Shared/Screens/EntryDetailsVC.State.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.EditingContext.hpp"
#include "Shared/Stores/RecordStore.hpp"

#include "Tests/Shared/Stores/RecordStoreFixture.hpp"
#include "Tests/Support/MainLoop.hpp"

#include "Platform/Foundation/URL.hpp"
#include "Platform/Terminal/TerminalSession.hpp"
#include "Platform/UIKit/UIAlertController.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UIInteractionDriver.hpp"
#include "Platform/UIKit/UIMenuElement.hpp"
#include "Platform/UIKit/UIMenuSystem.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UIViewInspector.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Foundation::String;
using Flags = UIKit::UIKeyModifierFlags;
using State = Shared::EntryDetailsVCState;

// The main window on a terminal, driven by the keys and clicks a person uses.
class WindowKeys : public CorvendaleTests::Program {
protected:
    // The base setup runs first so that the dependencies exist before the preference store and
    // record store are touched here.
    void SetUp() override
    {
        Program::SetUp();
        CorvendaleTests::prepareUnlockedEmptyContainer();
        const auto& services = Corvendale::dependencies();
        // Records the AutoFill offer as made and turns the inline generator off before any screen
        // is drawn.
        services.preferenceStore->setDidOfferAutoFillForPasswords(true);
        services.preferenceStore->setInlineGenerator(Shared::Settings::ItemDetails::InlineGenerator::disabled);
        // Bank gets a username, a website and an email field in a new blank section. The field
        // {section, 0} is the first field of that section, and its value is the text fieldMenu
        // later searches for.
        SharedTests::addEntry(*services.recordStore, "Bank", "pa55word", [](auto& context, const String& id) {
            context.setText("kim", Shared::EntrySystemField::ID::username, id);
            context.setText("bank.example", Shared::EntrySystemField::ID::website, id);
            auto section = context.insertSectionBelow(-1, Shared::Entry::Section::Template::blank, id);
            context.changeFieldCategory({section, 0}, Shared::Entry::Field::Category::email, id);
            context.setText("kim@bank.example", Shared::Entry::Field::ID {section, 0}, id);
        });
        // Settling first lets the app connect its scene; back() takes the latest one, and the cast
        // gives null if it is not a window scene.
        settle();
        scene = std::dynamic_pointer_cast<UIKit::UIWindowScene>(UIKit::UIApplication::shared()->connectedScenes().back());
        // 160 columns by 50 rows is the wide layout; one entry shrinks it to 60 columns and
        // restores it before closing.
        session = std::make_unique<Terminal::TerminalSession>(scene, 160, 50);
        draw();
    }
    void TearDown() override
    {
        // The URL handler is cleared so a test that made links fail leaves nothing behind. The
        // session holds the scene and goes before the base teardown.
        UIKit::UIApplication::setExternalURLHandler({});
        session.reset();
        Program::TearDown();
    }

    // Each accessor walks from the scene delegate again, so it always reaches the coordinator
    // currently in place rather than a stored copy.
    std::shared_ptr<Corvendale::MainCoordinator> main() const { return sceneDelegate()->sceneCoordinator()->mainCoordinator(); }
    UIKit::UIInteractionDriver& driver() { return session->driver(); }
    // The reference points into the coordinator's state and is only good while that coordinator
    // lives.
    const State& details() const { return main()->entryDetailsCoordinator()->state(); }
    // As the terminal does between keys: what changed is laid out and drawn.
    void draw()
    {
        // Settling before the frame lets pending work land. Settling after it runs whatever
        // drawing the frame set off.
        settle();
        session->frame();
        settle();
    }
    void press(const char* key, Flags modifiers = {})
    {
        // One key, with optional modifiers, then a full draw.
        session->press({String(key), modifiers});
        draw();
    }
    void type(const char* text)
    {
        // Each character is sent unmodified, and there is a single draw after the last one rather
        // than one per key.
        for (const auto& character : String(text).characters())
            session->press({character, {}});
        draw();
    }
    // Time passing, as it does while a person looks.
    void later(double seconds = 1)
    {
        // Advances the test clock, one second by default, so delayed work and animations finish
        // before the screen is read.
        TestSupport::advanceClock(seconds);
        draw();
    }
    void tap(const char* text)
    {
        // A missing target fails the check but still draws, so the test goes on and reports what
        // follows.
        EXPECT_TRUE(driver().tap(String(text))) << "nothing to click shows \"" << text << "\"";
        draw();
    }
    void alert(const char* button)
    {
        EXPECT_TRUE(driver().chooseAlertAction(String(button))) << "no alert button \"" << button << "\"";
        draw();
    }
    void menu(const std::vector<String>& path)
    {
        // The message names only the last title of the path.
        EXPECT_TRUE(driver().chooseMenuBarItem(path)) << "no menu item " << path.back().utf8();
        draw();
    }
    // Shift-F10 on the field showing the value: being edited, in its input; shown, on its row, reached
    // with the arrows.
    void fieldMenu(const char* value, const char* action = nullptr)
    {
        // When the value shows in a text field, the item is being edited, so that input is
        // focused. Otherwise the details table takes focus and Down is pressed until the
        // keyboard's row holds the value. An ASSERT here returns only from this helper, not from
        // the test.
        if (auto input = driver().find<UIKit::UITextField>(String(value))) {
            ASSERT_TRUE(driver().focus(input));
        } else {
            ASSERT_TRUE(driver().focus(driver().find(String("EntryDetailsTVC"))));
            // Declared as a std::function so the lambda can call itself on each subview; a view
            // holds the value if its own texts or any descendant's include it.
            std::function<bool(const UIKit::UIView&)> holds = [&](const UIKit::UIView& view) {
                return std::ranges::count(UIKit::UIViewInspector::texts(view), String(value)) > 0
                    || std::ranges::any_of(view.subviews(), [&](const auto& subview) { return holds(*subview); });
            };
            const auto shows = [&] {
                auto row = driver().keyboardRowCell();
                return row && holds(*row);
            };
            // At most 20 presses, so a value no row shows ends in a failed assertion instead of an
            // endless loop.
            for (int row = 0; row < 20 && !shows(); ++row)
                press("Down");
            ASSERT_TRUE(shows()) << "no row shows " << value;
        }
        // Shift-F10 opens the focused element's context menu. With an action given, that item is
        // chosen from the shown menu.
        press("F10", Flags::shift());
        if (action) {
            EXPECT_TRUE(driver().chooseShownMenuItem({String(action)}));
            draw();
        }
    }
    // The login shown in the details, the list holding the keyboard.
    void viewBank()
    {
        // The tap selects Bank in the list; the second passes so its details show.
        tap("Bank");
        later();
    }
    // A login of its own, shown, for what takes an item away.
    void viewSpare()
    {
        // A fresh item is added each time, so Archive and Move to Trash take it away and leave
        // Bank for later entries.
        SharedTests::addEntry(*Corvendale::dependencies().recordStore, "Spare", "spare-pass");
        later();
        tap("Spare");
        later();
    }
    // A login in the trash, shown there.
    void trashedSpare()
    {
        // The item is trashed in the store directly. Command-9 then turns the list to the trash,
        // where it can be tapped.
        auto id = SharedTests::addEntry(*Corvendale::dependencies().recordStore, "Spare", "spare-pass");
        Corvendale::dependencies().recordStore->setTrashed({id}, true);
        press("9", Flags::command());
        later();
        tap("Spare");
        later();
    }
    void newItemTyped()
    {
        // One typed character makes the new item changed, so the Escape that follows asks Discard
        // Changes? instead of closing quietly.
        press("n", Flags::command());
        later();
        type("x");
        press("Escape");
    }
    void nothingOpensLinks()
    {
        // Every URL is refused, which leads to the Unable to Send Mail and Cannot Open Link
        // notices.
        UIKit::UIApplication::setExternalURLHandler({[](const Foundation::URL&) { return false; }, nullptr});
    }

    // Back to the window with nothing in front, nothing edited, every item in the list.
    void reset()
    {
        // The order matters. The link handler is restored first, then a context menu is closed and
        // any presentation dismissed without animation. Only then is the edit cancelled, and
        // Command-1 brings back the full list, so each entry starts from the same window.
        UIKit::UIApplication::setExternalURLHandler({});
        if (auto window = sceneDelegate()->window(); window->shownMenu())
            window->dismissMenu();
        main()->dismissIfPresenting(false);
        draw();
        main()->entryDetailsCoordinator()->didSelectCancel();
        press("1", Flags::command());
        later();
    }

    // Whether an alert, a sheet, a page or a menu stands in front of the window.
    bool inFront() const
    {
        const auto& window = sceneDelegate()->window();
        // Three separate sources are checked, because a menu bar menu and a context menu are not
        // presented view controllers.
        return !window->presentedViewControllers().empty() || window->shownMenu() || session->menuBar().isOpen();
    }

    // The window's keys and menus answer: Settings shows enabled and its key opens them, Find reaches the
    // search field, a new item opens and closes, and an item shown can be edited.
    void expectWindowKeysWork()
    {
        // FAIL returns from this method at the first presentation left, and the open-menu check
        // stops it likewise. Each command below closes what it opened before the next one runs.
        later();
        for (const auto& presented : sceneDelegate()->window()->presentedViewControllers())
            FAIL() << "still in front: " << typeid(*presented).name();
        ASSERT_FALSE(session->menuBar().isOpen()) << "a menu is still open";
        // An item shown outside the trash can be edited.
        const auto shown = details().entryID();
        const auto entry = shown ? Corvendale::dependencies().recordStore->entry(*shown) : std::nullopt;
        // Decided before any key is pressed. A trashed or already edited item skips the edit-key
        // check, since there Ctrl-E has nothing to edit.
        const bool editable = details().is<State::Viewing>() && entry && !entry->isTrashed();
        // The Settings item must exist and be enabled. A dimmed item would show the window still
        // believing something is in front.
        auto settings = driver().menuBarItem({"Corvendale", "Settings..."});
        EXPECT_TRUE(settings && UIKit::UIMenuSystem::isEnabled(*settings)) << "Settings shows dimmed";

        press(",", Flags::command());
        EXPECT_TRUE(std::dynamic_pointer_cast<Corvendale::SettingsC>(main()->presentedViewController())) << "Alt-, opened no settings";
        press("Escape");
        later();
        EXPECT_FALSE(main()->presentedViewController());

        if (editable) {
            press("e", Flags::command());
            EXPECT_TRUE(details().is<State::Editing>()) << "Ctrl-E edited nothing";
            // Cancelled through the coordinator, so the edit ends without raising Discard
            // Changes?.
            main()->entryDetailsCoordinator()->didSelectCancel();
            draw();
        }

        press("f", Flags::command());
        EXPECT_TRUE(main()->entriesVC()->searchField()->isFirstResponder()) << "Ctrl-F found no search field";
        press("Escape");

        press("n", Flags::command());
        later();
        EXPECT_TRUE(details().is<State::Editing>()) << "Ctrl-N made no new item";
        press("Escape");
        later();
        // An untouched new item ends on Escape without an alert, leaving nothing presented.
        EXPECT_FALSE(details().isEditingCase()) << "Escape left no untouched new item";
        EXPECT_FALSE(main()->presentedViewController());
    }

    // Every presentation the main window shows, opened and closed each way a person closes it, and the
    // other ways a screen can take the keyboard away (a save arriving for the shown item). One line each.
    struct Presentation {
        // Shown by SCOPED_TRACE, so a failure names its entry.
        const char* name;
        std::function<void()> open;
        std::function<void()> close;
        // A save arriving puts nothing in front.
        bool inFront = true;
    };
    // Each entry starts from reset, so entries do not depend on one another. After the first
    // failure the loop stops, since later entries would fail on the same broken state.
    void answerAfter(const std::vector<Presentation>& presentations)
    {
        for (const auto& presentation : presentations) {
            SCOPED_TRACE(presentation.name);
            reset();
            presentation.open();
            later();
            EXPECT_EQ(inFront(), presentation.inFront) << "on screen:\n" << session->frame().text();
            presentation.close();
            expectWindowKeysWork();
            if (HasFailure()) {
                ADD_FAILURE() << "On screen:\n" << session->frame().text();
                break;
            }
        }
    }

    std::shared_ptr<UIKit::UIWindowScene> scene;
    std::unique_ptr<Terminal::TerminalSession> session;
    // Held for the fixture's whole life.
    CorvendaleTests::OfflineCloud offline;
};

// Comma expressions inside a lambda run their steps left to right. Tab and Return moves focus to a
// button and then presses it. From Cancel, tapping Cancel on the changed new item raises the
// alert, and Return picks its default button.
TEST_F(WindowKeys, AnswerAfterEveryDiscardAndShareAlertHoweverItCloses)
{
    answerAfter({
        {"Discard Changes? by Discard Changes", [&] { newItemTyped(); }, [&] { alert("Discard Changes"); }},
        {"Discard Changes? by Keep Editing", [&] { newItemTyped(); }, [&] { alert("Keep Editing"); }},
        {"Discard Changes? by Tab and Return", [&] { newItemTyped(); }, [&] { press("Tab"), press("Return"); }},
        {"Discard Changes? by Escape", [&] { newItemTyped(); }, [&] { press("Escape"); }},
        {"Discard Changes? from Cancel", [&] { press("n", Flags::command()), later(), type("x"), tap("Cancel"); }, [&] { press("Return"); }},
        {"Share in Plain Text? by Cancel", [&] { viewBank(), tap("Share"); }, [&] { alert("Cancel"); }},
        {"Share in Plain Text? by Escape", [&] { viewBank(), tap("Share"); }, [&] { press("Escape"); }},
    });
}

// Archive by Archive and Move to Trash by its button take the item away, so they use Spare.
// Entries that cancel can use Bank. After cancelling the trash alert, Escape leaves the still-open
// edit.
TEST_F(WindowKeys, AnswerAfterEveryDuplicateArchiveAndTrashAlertHoweverItCloses)
{
    answerAfter({
        {"Duplicate Item? by Duplicate", [&] { viewBank(), tap("Duplicate"); }, [&] { alert("Duplicate"); }},
        {"Duplicate Item? by Cancel", [&] { viewBank(), tap("Duplicate"); }, [&] { alert("Cancel"); }},
        {"Archive? by Archive", [&] { viewSpare(), tap("Archive"); }, [&] { alert("Archive"); }},
        {"Archive? by Cancel", [&] { viewBank(), tap("Archive"); }, [&] { alert("Cancel"); }},
        // Shown, an item goes to the trash at once; edited, it is asked about first.
        {"Move to Trash? by Move to Trash", [&] { viewSpare(), press("e", Flags::command()), tap("Move to Trash"); },
         [&] { alert("Move to Trash"); }},
        {"Move to Trash? by Return", [&] { viewSpare(), press("e", Flags::command()), tap("Move to Trash"); }, [&] { press("Return"); }},
        {"Move to Trash? by Cancel", [&] { viewBank(), press("e", Flags::command()), tap("Move to Trash"); },
         [&] { alert("Cancel"), press("Escape"); }},
    });
}

// Permanently Delete acts on a trashed item, hence trashedSpare. Unable to Send Mail appears once
// Analytics ID Only tries to open a mail link that the refusing handler turns down.
TEST_F(WindowKeys, AnswerAfterEveryAlertOfAMenuCommandHoweverItCloses)
{
    answerAfter({
        {"Delete Permanently? by Delete Permanently", [&] { trashedSpare(), menu({"Item", "Permanently Delete"}); }, [&] { alert("Delete Permanently"); }},
        {"Delete Permanently? by Cancel", [&] { trashedSpare(), menu({"Item", "Permanently Delete"}); }, [&] { alert("Cancel"); }},
        {"Remove Tags from All Items by Remove", [&] { menu({"Edit", "Tags", "Remove from All Items"}); }, [&] { alert("Remove from All Items"); }},
        {"Remove Tags from All Items by Cancel", [&] { menu({"Edit", "Tags", "Remove from All Items"}); }, [&] { alert("Cancel"); }},
        {"Send Debug Information by Cancel", [&] { menu({"Help", "Advanced", "Send Debug Information"}); }, [&] { alert("Cancel"); }},
        {"Send Debug Information by Analytics ID Only", [&] { menu({"Help", "Advanced", "Send Debug Information"}); },
         [&] { alert("Analytics ID Only"); }},
        {"Unable to Send Mail by OK", [&] { nothingOpensLinks(), menu({"Help", "Advanced", "Send Debug Information"}), alert("Analytics ID Only"); },
         [&] { alert("OK"); }},
        {"Cannot Open Link by OK", [&] { nothingOpensLinks(), menu({"Help", "Corvendale Help"}); }, [&] { alert("OK"); }},
    });
}

// In the narrow window the item takes the screen. The first Escape closes the settings, the second
// the item, and the resize back restores the wide layout for the next entry. Closed by code, the
// animated dismissal needs later() to finish.
TEST_F(WindowKeys, AnswerAfterTheShareSheetAndTheSettingsHoweverTheyClose)
{
    answerAfter({
        {"the share sheet by Copy", [&] { viewBank(), tap("Share"), alert("Share in Plain Text"); }, [&] { tap("Copy"); }},
        {"the share sheet by Escape", [&] { viewBank(), tap("Share"), alert("Share in Plain Text"); }, [&] { press("Escape"); }},
        {"the settings by Escape", [&] { press(",", Flags::command()); }, [&] { press("Escape"); }},
        {"the settings by Done", [&] { press(",", Flags::command()); }, [&] { tap("Done"); }},
        {"a settings page, then the settings", [&] { press(",", Flags::command()), tap("Appearance"); }, [&] { press("Escape"), press("Escape"); }},
        {"the settings over a narrow window's item by Escape, then the item by Escape",
         [&] { session->resize(60, 50), draw(), tap("Bank"), later(), press(",", Flags::command()); },
         [&] { press("Escape"), later(), press("Escape"), later(), session->resize(160, 50), draw(); }},
        {"the settings closed by code", [&] { press(",", Flags::command()); }, [&] { main()->dismissIfPresenting(true), later(); }},
    });
}

// The large viewer also closes on a click on its own view. The item picker opens from a
// one-time-password link handed to openImportableFile, and the sync status is reached through its
// view identifier.
TEST_F(WindowKeys, AnswerAfterEveryPageViewerAndPickerHoweverItCloses)
{
    answerAfter({
        {"the import page by Escape", [&] { menu({"File", "Import..."}); }, [&] { press("Escape"); }},
        {"the import page by Done", [&] { menu({"File", "Import..."}); }, [&] { tap("Done"); }},
        {"the export page by Escape", [&] { menu({"File", "Export..."}); }, [&] { press("Escape"); }},
        {"the backup page by Escape", [&] { menu({"File", "Backup..."}); }, [&] { press("Escape"); }},
        {"the large viewer by Escape", [&] { viewBank(), press("l", Flags::command() | Flags::shift()); }, [&] { press("Escape"); }},
        {"the large viewer by a click", [&] { viewBank(), press("l", Flags::command() | Flags::shift()); },
         [&] { driver().tap(main()->presentedViewController()->view()), draw(); }},
        {"the password generator by Cancel", [&] { viewBank(), press("e", Flags::command()), fieldMenu("Password", "Generate Password"); },
         [&] { tap("Cancel"); }},
        {"the password generator by Done", [&] { viewBank(), press("e", Flags::command()), fieldMenu("Password", "Generate Password"); },
         [&] { tap("Done"); }},
        {"the item picker of a one-time-password link",
         [&] { main()->openImportableFile(*Foundation::URL::string(String("otpauth://totp/Bank:kim?secret=JBFHX9CSUMMI2IFV"))), later(); },
         [&] { press("Escape"); }},
        {"the sync status", [&] { driver().tap(driver().find(String("EntriesVC.syncStatus"))), draw(); }, [&] { press("Escape"); }},
    });
}

// An item's menu needs the list table focused before Shift-F10.
TEST_F(WindowKeys, AnswerAfterEveryMenuAndASaveArrivingForTheShownItem)
{
    answerAfter({
        {"the menu bar by Escape", [&] { press("F10"); }, [&] { press("Escape"); }},
        {"an item's menu by Escape", [&] { viewBank(), driver().focus(driver().find(String("EntriesVC.table"))), press("F10", Flags::shift()); },
         [&] { press("Escape"); }},
        {"a field's menu by Escape", [&] { viewBank(), fieldMenu("kim@bank.example"); }, [&] { press("Escape"); }},
        {"the new item menu by Escape", [&] { tap("+"); }, [&] { press("Escape"); }},
        // A save of the shown item arriving, as another installation's does.
        {"a save arriving for the shown item",
         [&] { viewBank(), fieldMenu("kim@bank.example"), press("Escape"); },
         [&] {
             const auto& records = Corvendale::dependencies().recordStore;
             // Dereferenced without a check because viewBank has just shown Bank.
             auto id = *details().entryID();
             auto context = records->makeEditingContext();
             context->setText("changed elsewhere", Shared::EntrySystemField::ID::notes, id);
             // A separate editing context writes the notes and saves, so the shown item changes
             // underneath the details while the window's keys must keep working.
             context->save();
             draw();
         },
         false},
    });
}

} // namespace
