/*
 * Drives the program through a terminal session of 100 by 30 cells over its last connected window
 * scene and checks what the drawn frames and the stores show after keys and clicks. The fixture
 * starts from an unlocked, empty container. Its helpers let the main loop settle after every key,
 * so each check sees the effects of the input before it. `addLogin` creates a saved login through
 * the editing state and the menu bar. `boxAround` finds box-drawing corners on a frame, and the
 * tests use it to locate alerts and pop-overs. Timed behaviour, such as dismissals and clipboard
 * clearing, is moved along with `TestSupport::advanceClock` rather than by waiting.
 */
#include "Tests/Corvendale/App/ProgramFixture.hpp"
#include "Tests/Corvendale/Screens/Items/UnlockedContainer.hpp"
#include "Tests/Support/MainLoop.hpp"

#include "Corvendale/App/MainCoordinator.hpp"
#include "Corvendale/App/SceneCoordinator.hpp"
#include "Corvendale/App/SceneDelegate.hpp"

#include "Corvendale/Screens/Details/EntryDetailsCoordinator.hpp"
#include "Shared/Model/Entry.Filter.hpp"
#include "Shared/Model/Entry.SystemField.hpp"
#include "Shared/Model/Settings.Clipboard.hpp"
#include "Shared/Screens/EntryDetailsVC.State.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.EditingContext.hpp"
#include "Shared/Stores/RecordStore.hpp"

#include "Platform/Terminal/MenuBar.hpp"
#include "Platform/Terminal/SceneRenderer.hpp"
#include "Platform/Terminal/TerminalSession.hpp"
#include "Platform/UIKit/UIAlertController.hpp"
#include "Platform/UIKit/UIPasteboard.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIViewInspector.hpp"
#include "Platform/UIKit/UIButton.hpp"
#include "Platform/UIKit/UIMenu.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using CorvendaleTests::Program;
using Foundation::String;

class TerminalScreens : public Program {
protected:
    void SetUp() override
    {
        // The base setup must run first, because the container and the preference store below come
        // from the dependencies it sets up.
        Program::SetUp();
        CorvendaleTests::prepareUnlockedEmptyContainer();
        // The AutoFill page that the first saved login offers is not what these screens are about.
        Corvendale::dependencies().preferenceStore->setDidOfferAutoFillForPasswords(true);
        settle();
        // The scene is taken only after settling, so that the program has connected it; the
        // session draws this scene and sends its keys to it.
        scene = std::dynamic_pointer_cast<UIKit::UIWindowScene>(UIKit::UIApplication::shared()->connectedScenes().back());
        session = std::make_unique<Terminal::TerminalSession>(scene, 100, 30);
        settle();
    }
    std::string screen()
    {
        // Two frames are drawn with a settle between them, and the second one's text is returned,
        // so that whatever the first drawing queued on the main loop has already run.
        settle();
        session->frame();
        settle();
        return session->frame().text();
    }
    void press(const char* key, UIKit::UIKeyModifierFlags modifiers = {})
    {
        // Each key is followed by a settle, so the next step sees its effects.
        session->press({String(key), modifiers});
        settle();
    }
    void type(const char* text)
    {
        // Characters go one press each, and a space is sent by its key name: "a b" becomes "a",
        // "Space", "b".
        for (const auto& character : String(text).characters())
            session->press({character.utf8() == " " ? String("Space") : String(character), {}});
        settle();
    }

    // A saved login with that title, selected in the list.
    String addLogin(const char* title)
    {
        // Cmd-N starts a new item. A tenth of a second on the test clock lets it open in the
        // details before their state is read.
        press("n", UIKit::UIKeyModifierFlags::command());
        TestSupport::advanceClock(0.1);
        settle();
        auto main = sceneDelegate()->sceneCoordinator()->mainCoordinator();
        const auto& details = main->entryDetailsCoordinator()->state();
        EXPECT_TRUE(details.is<Shared::EntryDetailsVCState::Editing>());
        // The id exists only while editing, so the expectation above guards this dereference in
        // intent; a non-editing state fails the test here.
        auto id = *details.entryID();
        // Fields are set straight through the editing context instead of typed, so only saving and
        // selecting go through the screen.
        details.editingPayload()->editingContext->setText(String(title), Shared::EntrySystemField::ID::title, id);
        details.editingPayload()->editingContext->setText(String("kim"), Shared::EntrySystemField::ID::username, id);
        details.editingPayload()->editingContext->setText(String("pa55word"), Shared::EntrySystemField::ID::password, id);
        EXPECT_TRUE(session->driver().chooseMenuBarItem({"Item", "Save"}));
        settle();
        // Tapping the title selects the saved login in the list, which the tests' item menu
        // commands act on.
        session->driver().tap(String(title));
        settle();
        return id;
    }
    // The frame drawn around the line that shows the text.
    std::optional<Terminal::CellRect> boxAround(const std::string& text)
    {
        const auto frame = session->frame();
        for (std::int64_t row = 0; row < frame.rows(); ++row) {
            // Only the first row holding the text is examined. If its box is not whole, `nullopt`
            // is returned without trying later rows.
            const auto at = frame.line(row).find(text);
            if (at == std::string::npos)
                continue;
            // Columns count characters, not bytes, because box-drawing characters take three bytes
            // in UTF-8. For the line "│ Bank", `find` returns 4, but the prefix "│ " holds 2
            // characters, so the column is 2.
            const auto column = static_cast<std::int64_t>(Foundation::String(frame.line(row).substr(0, at)).count());
            std::int64_t left = column;
            // The search walks left along the text's row to the side bar, then up and down that
            // column to the two left corners, then right along the top row to the top-right
            // corner.
            while (left > 0 && frame.at(left, row).text != "│")
                --left;
            std::int64_t top = row;
            while (top > 0 && frame.at(left, top).text != "┌")
                --top;
            std::int64_t bottom = row;
            while (bottom < frame.rows() - 1 && frame.at(left, bottom).text != "└")
                ++bottom;
            std::int64_t right = left + 1;
            while (right < frame.columns() - 1 && frame.at(right, top).text != "┐")
                ++right;
            // A walk that reached the frame's edge stops on some other character; any corner that
            // is missing means no box.
            if (frame.at(left, top).text != "┌" || frame.at(left, bottom).text != "└" || frame.at(right, top).text != "┐")
                return std::nullopt;
            // Width and height include the border: a left corner at 10 and a right one at 30 give
            // a width of 21.
            return Terminal::CellRect {left, top, right - left + 1, bottom - top + 1};
        }
        return std::nullopt;
    }
    // Saves end on other threads: the main loop turns until the condition holds (10 seconds at most).
    bool eventually(const std::function<bool()>& condition)
    {
        // The settle runs between checks of the condition, so work that finished on other threads
        // gets delivered to the main loop.
        return TestSupport::waitUntil(condition, 10, [&] { settle(); });
    }
    static bool shows(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

    std::shared_ptr<UIKit::UIWindowScene> scene;
    std::unique_ptr<Terminal::TerminalSession> session;
    CorvendaleTests::OfflineCloud offline;
};

TEST_F(TerminalScreens, EveryConfirmationIsAModalBoxThatReturnAnswersAndEscapeCancels)
{
    const auto& records = Corvendale::dependencies().recordStore;
    addLogin("Bank");
    using Filter = Shared::EntryFilter;
    // Each case has a menu path, the alert's name for the trace, and a predicate on the stores
    // that holds once the action is taken.
    struct Confirmation {
        std::vector<String> command;
        const char* name;
        std::function<bool()> done;
    };
    // The cases build on each other: Duplicate makes two items, and Move to Trash leaves one
    // trashed item, which Permanently Delete then brings back to zero. Reordering them breaks the
    // counts.
    const std::vector<Confirmation> confirmations {
        {{"Item", "Duplicate"}, "Duplicate Item?", [&] { return records->count(Filter::allItems()) == 2; }},
        {{"Item", "Share"}, "Share in Plain Text?", [&] { return session->driver().find(String("Copy")) != nullptr; }},
        {{"Item", "Archive"}, "Archive Item?", [&] { return records->count(Filter::archived()) == 1; }},
        {{"Item", "Move to Trash"}, "Move to Trash?", [&] { return records->count(Filter::trash()) == 1; }},
        {{"Item", "Permanently Delete"}, "Delete Permanently?", [&] { return records->count(Filter::trash()) == 0; }},
    };
    for (const auto& confirmation : confirmations) {
        SCOPED_TRACE(confirmation.name);
        // Into the trash for what only trashed items offer, back to the list for the rest.
        press(confirmation.command.back() == String("Permanently Delete") ? "9" : "1", UIKit::UIKeyModifierFlags::command());
        session->driver().tap(String("Bank"));
        settle();
        // Escape goes first, so the action is still undone when the predicate is checked for
        // cancelling.
        for (const char* answer : {"Escape", "Return"}) {
            ASSERT_TRUE(session->driver().chooseMenuBarItem(confirmation.command));
            auto shown = screen();
            const auto alert = session->driver().alert();
            // The alert's title is the text whose surrounding box is taken as the modal's bounds.
            ASSERT_TRUE(alert && alert->title()) << shown;
            const auto box = boxAround(alert->title()->utf8());
            ASSERT_TRUE(box) << shown;
            // Cleared: nothing of the window behind shows inside the box. One frame is looked at cell by
            // cell (drawing the scene again for each cell made this test take minutes on a busy machine).
            const auto drawn = session->frame();
            // A cell fails only when the screen shows "Bank" and that row's first "Bank" begins at
            // that inner column.
            for (auto row = box->row + 1; row < box->bottom() - 1; ++row)
                for (auto column = box->column + 1; column < box->right() - 1; ++column)
                    EXPECT_FALSE(shows(shown, "Bank") && drawn.line(row).find("Bank") == static_cast<std::size_t>(column))
                        << "row " << row << "\n" << shown;
            // The keyboard stays in the box.
            for (int tab = 0; tab < 8; ++tab) {
                // Eight presses give the focus room to cycle past every button. Each focused
                // view's top-left cell must stay inside the box.
                press("Tab");
                const auto focused = session->driver().focusedView();
                ASSERT_TRUE(focused) << screen();
                EXPECT_TRUE(box->contains(Terminal::SceneRenderer::cells(*focused).column, Terminal::SceneRenderer::cells(*focused).row))
                    << "Tab left the alert\n" << screen();
            }
            // Tab moved the focus to a button: Return must still take the preferred action, so start over.
            press("Escape");
            ASSERT_FALSE(session->driver().alert()) << screen();
            // A second on the test clock passes after the dismissal before the command is chosen
            // again or checked.
            TestSupport::advanceClock(1);
            settle();
            if (std::string(answer) == "Return") {
                ASSERT_TRUE(session->driver().chooseMenuBarItem(confirmation.command));
                settle();
            } else {
                // On the Escape pass the loop ends here, and Return is never pressed.
                EXPECT_FALSE(confirmation.done()) << "Escape cancels";
                continue;
            }
            press(answer);
            EXPECT_FALSE(session->driver().alert()) << screen();
            TestSupport::advanceClock(1);
            settle();
            // The predicate is polled, because the stores may finish the change after the key has
            // been handled.
            EXPECT_TRUE(eventually(confirmation.done)) << "Return takes the preferred action\n" << screen();
            // Share leaves a sheet open, offering Copy, which would otherwise cover the next
            // case's menu command.
            if (confirmation.command.back() == String("Share"))
                press("Escape");
        }
    }
}

TEST_F(TerminalScreens, ShareCopyLeavesTheClipboardWhenTheClearingPreferenceSays)
{
    addLogin("Bank");
    Corvendale::dependencies().preferenceStore->setAutoClear(Shared::Settings::Clipboard::AutoClear::oneMinute);
    ASSERT_TRUE(session->driver().chooseMenuBarItem({"Item", "Share"}));
    settle();
    // Return takes the alert's preferred action; the sheet it leads to is looked for a second
    // later.
    press("Return");
    TestSupport::advanceClock(1);
    settle();
    ASSERT_TRUE(session->driver().find(String("Copy"))) << screen();
    // Tab moves the focus within the sheet before Return presses the focused control.
    press("Tab");
    press("Return");
    auto pasteboard = UIKit::UIPasteboard::general();
    ASSERT_TRUE(pasteboard->hasStrings()) << screen();
    // The copied text must be marked local-only, as well as set to clear.
    EXPECT_TRUE(pasteboard->isLocalOnly());
    // Counting from the copy, at 59 seconds the text is still there, and after 2 more (61 in all)
    // the one-minute clearing has removed it.
    TestSupport::advanceClock(59);
    EXPECT_TRUE(pasteboard->hasStrings());
    TestSupport::advanceClock(2);
    EXPECT_EQ(pasteboard->numberOfItems(), 0);
}

// The banner window stands in front of the main window but takes only its banner's clicks: a click on the
// large-type viewer, anywhere, closes it.
TEST_F(TerminalScreens, AClickAnywhereOnTheLargeTypeViewerClosesIt)
{
    addLogin("Bank");
    press("L", UIKit::UIKeyModifierFlags::command() | UIKit::UIKeyModifierFlags::shift());
    // Any top-left corner on screen is taken as the viewer, so the check after the click assumes
    // no other box is drawn.
    ASSERT_NE(screen().find("┌"), std::string::npos) << "the large-type viewer";
    EXPECT_TRUE(session->click(3, 25));
    EXPECT_EQ(screen().find("┌"), std::string::npos) << screen();
}

TEST_F(TerminalScreens, AnOpenSubmenuShowsAllItsEntriesBesideItsParentsAtEverySize)
{
    struct Case {
        const char* menu;
        const char* submenu;
        std::vector<std::string> entries;
    };
    const std::vector<Case> cases {
        {"File", "Filter Items", {"All Items", "Favorite Items", "Archived Items", "Trashed Items"}},
        {"View", "Color Scheme", {"Match system", "Always light", "Always dark"}},
    };
    // The widths shrink down to 40 columns, where a submenu has the least room beside its parent.
    for (const auto& [columns, rows] : {std::pair {100, 30}, std::pair {80, 24}, std::pair {60, 24}, std::pair {40, 24}}) {
        session->resize(columns, rows);
        for (const auto& [menu, submenu, entries] : cases) {
            SCOPED_TRACE(std::string(menu) + " > " + submenu + " at " + std::to_string(columns) + " x " + std::to_string(rows));
            const auto bar = session->frame().line(0);
            // The name is found padded by spaces in the bar's first line, and +1 moves from the
            // leading space onto its first letter.
            session->click(static_cast<std::int64_t>(bar.find(std::string(" ") + menu + " ")) + 1, 0);
            settle();
            ASSERT_TRUE(session->menuBar().isOpen());
            // At most 20 presses are made. Each presses Down until the submenu's entry is drawn
            // reversed, then Right to open it, and stopping once the last entry is visible.
            for (int i = 0; i < 20 && !shows(session->frame().text(), entries.back()); ++i) {
                // Down to the submenu's entry, then into it.
                const auto frame = session->frame();
                bool highlighted = false;
                // If the submenu's name shows on more than one row, the last row holding it
                // decides whether it counts as highlighted.
                for (std::int64_t row = 1; row < frame.rows(); ++row) {
                    const auto at = frame.line(row).find(submenu);
                    if (at != std::string::npos)
                        highlighted = Terminal::contains(frame.at(static_cast<std::int64_t>(Foundation::String(frame.line(row).substr(0, at)).count()), row).style,
                                                         Terminal::CellStyle::reverse);
                }
                press(highlighted ? "Right" : "Down");
            }
            const auto shown = screen();
            for (const auto& entry : entries)
                EXPECT_TRUE(shows(shown, entry)) << shown;
            // The parent's entry that opened it stays readable beside it.
            EXPECT_TRUE(shows(shown, submenu)) << shown;
            // The first Escape closes the submenu and the second closes the menu, after which the
            // bar must report closed.
            press("Escape");
            press("Escape");
            ASSERT_FALSE(session->menuBar().isOpen());
        }
    }
}

TEST_F(TerminalScreens, TheSyncStatusPopOverClosesOnEscapeAClickOutsideAnotherClickOnItsButtonAndCtrlW)
{
    // A view that is not found fails an expectation but returns an empty rectangle, so the test
    // runs on and reports the rest.
    auto cellsOf = [&](const char* identifier) {
        auto view = session->driver().find(String(identifier));
        EXPECT_TRUE(view) << screen();
        return view ? Terminal::SceneRenderer::cells(*view) : Terminal::CellRect {};
    };
    auto open = [&] {
        const auto button = cellsOf("EntriesVC.syncStatus");
        // One column in from the button's left cell is clicked, and a second on the test clock
        // passes before the screen is read.
        session->click(button.column + 1, button.row);
        settle();
        TestSupport::advanceClock(1);
        settle();
        const auto shown = screen();
        EXPECT_TRUE(boxAround("Sync")) << shown;
        // The pop-over counts as open if its view is found or a box surrounds "Sync".
        return session->driver().find(String("SyncStatusV")) != nullptr || boxAround("Sync").has_value();
    };
    auto closed = [&] {
        TestSupport::advanceClock(1);
        settle();
        return !boxAround("Sync").has_value();
    };
    screen();
    ASSERT_TRUE(open());
    press("Escape");
    EXPECT_TRUE(closed()) << "Escape\n" << screen();

    ASSERT_TRUE(open());
    const auto box = *boxAround("Sync");
    // The click goes five columns right of the box, or at column 0 when that is off the frame, on
    // a row at the box's lower part.
    session->click(box.right() + 5 < session->frame().columns() ? box.right() + 5 : 0, box.bottom() - 1);
    settle();
    EXPECT_TRUE(closed()) << "a click outside\n" << screen();

    ASSERT_TRUE(open());
    const auto button = cellsOf("EntriesVC.syncStatus");
    session->click(button.column + 1, button.row);
    settle();
    EXPECT_TRUE(closed()) << "another click on its button\n" << screen();

    ASSERT_TRUE(open());
    press("w", UIKit::UIKeyModifierFlags::command());
    EXPECT_TRUE(closed()) << "Ctrl-W\n" << screen();
    // Ctrl-W must be taken by the pop-over: the main window is still key afterwards.
    EXPECT_TRUE(sceneDelegate()->window()->isKeyWindow()) << "Ctrl-W closed the pop-over, not the window";
}

TEST_F(TerminalScreens, EveryContextMenuOpensByShiftF10AtTheFocusedRow)
{
    addLogin("Bank");
    auto& driver = session->driver();
    auto window = sceneDelegate()->window();
    // What the keyboard opens where the focus is, as the shown menu's first entry on screen.
    auto openedByKeyboard = [&](const char* key, UIKit::UIKeyModifierFlags modifiers) -> std::string {
        press(key, modifiers);
        auto menu = window->shownMenu();
        if (!menu)
            return {};
        const auto entries = Terminal::MenuBar::entries(menu);
        const auto shown = screen();
        press("Escape");
        EXPECT_FALSE(window->shownMenu()) << "Escape closes it";
        return !entries.empty() && shows(shown, entries.front().title.utf8()) ? entries.front().title.utf8() : std::string("(not shown)");
    };

    // The list's row: the item's menu.
    ASSERT_TRUE(driver.focus(driver.find(String("EntriesVC.table"))));
    const auto listMenu = openedByKeyboard("F10", UIKit::UIKeyModifierFlags::shift());
    EXPECT_TRUE(!listMenu.empty() && listMenu != "(not shown)") << screen();

    // The details' rows, each reached with the arrows: copying, revealing.
    ASSERT_TRUE(driver.focus(driver.find(String("EntryDetailsTVC"))));
    std::vector<std::string> rowMenus;
    // Each of three rows is reached with Down. Row 1 uses the Menu key and the others use
    // Shift-F10, so both keys are covered.
    for (int row = 0; row < 3; ++row) {
        press("Down");
        // The driver's own opening at the focus shows that the row has a menu; its entries are
        // collected, and the keyboard's opening is checked separately.
        auto menu = driver.openContextMenuAtFocus();
        window->dismissMenu();
        ASSERT_TRUE(menu) << "row " << row << "\n" << screen();
        const auto opened = openedByKeyboard(row == 1 ? "Menu" : "F10", row == 1 ? UIKit::UIKeyModifierFlags() : UIKit::UIKeyModifierFlags::shift());
        EXPECT_TRUE(!opened.empty() && opened != "(not shown)") << "row " << row << "\n" << screen();
        for (const auto& entry : Terminal::MenuBar::entries(menu))
            rowMenus.push_back(entry.title.utf8());
    }
    EXPECT_NE(std::ranges::find(rowMenus, "Copy"), rowMenus.end());
    EXPECT_NE(std::ranges::find(rowMenus, "Reveal"), rowMenus.end());

    // Editing: every control that offers a menu to a secondary click offers it to Shift-F10 as well.
    press("e", UIKit::UIKeyModifierFlags::command());
    // Tall enough for the whole editor, so that no row scrolls away while the focus moves.
    session->resize(160, 60);
    screen();
    std::vector<std::string> editMenus;
    // The list changes while the focus moves (a generator shows under the password being edited).
    for (std::size_t index = 0; index < 200; ++index) {
        const auto views = driver.focusableViews();
        if (index >= views.size())
            break;
        const auto view = views[index];
        // Only views that open a menu to a secondary click are checked; the rest are skipped.
        if (!driver.openContextMenu(view))
            continue;
        window->dismissMenu();
        ASSERT_TRUE(driver.focus(view));
        settle();
        // Editing may show the row anew (a password with its generator under it): what holds the focus
        // now is what the keyboard opens the menu of.
        const auto focused = driver.focusedView();
        auto offered = focused ? driver.openContextMenu(focused) : nullptr;
        window->dismissMenu();
        if (!offered)
            continue;
        const auto opened = openedByKeyboard("F10", UIKit::UIKeyModifierFlags::shift());
        // The keyboard's menu must start with the same entry as the one offered to the view that
        // holds the focus.
        EXPECT_EQ(opened, Terminal::MenuBar::entries(offered).front().title.utf8()) << UIKit::UIViewInspector::describe(*view) << screen();
        for (const auto& entry : Terminal::MenuBar::entries(offered))
            editMenus.push_back(entry.title.utf8());
    }
    EXPECT_NE(std::ranges::find(editMenus, "Generate Password"), editMenus.end());
    // Adding a section, whichever views the editing showed on the way.
    auto addSection = driver.find<UIKit::UIButton>(String("Add Section"));
    ASSERT_TRUE(addSection);
    ASSERT_TRUE(driver.focus(addSection));
    settle();
    EXPECT_EQ(openedByKeyboard("F10", UIKit::UIKeyModifierFlags::shift()), "Blank Section") << screen();
    // Return on the button opens the same menu: the button exists to offer what it adds.
    EXPECT_EQ(openedByKeyboard("Return", {}), "Blank Section") << screen();
    // A blank section, chosen from it, ends with its own button to add a field, which opens its menu too.
    ASSERT_TRUE(driver.focus(addSection));
    // Return on the button opens its menu, and a second Return chooses the first entry, which is
    // "Blank Section" as checked above.
    press("Return");
    ASSERT_TRUE(window->shownMenu());
    press("Return");
    settle();
    auto addField = driver.find<UIKit::UIButton>(String("Add Field"));
    ASSERT_TRUE(addField) << screen();
    ASSERT_TRUE(driver.focus(addField));
    settle();
    const auto byMenuKey = openedByKeyboard("F10", UIKit::UIKeyModifierFlags::shift());
    EXPECT_FALSE(byMenuKey.empty());
    // Shift-F10 and Return on the new field button must open menus with the same first entry.
    EXPECT_EQ(openedByKeyboard("Return", {}), byMenuKey) << screen();
}

} // namespace
