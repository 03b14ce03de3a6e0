/*
 * Tests that drive an EntriesVC inside a window through a test driver and check which rows it
 * shows, how its table is updated, how selection follows keys, taps and owner pushes, and how its
 * menus, swipes and header buttons are laid out. Each test starts from a fixture that gives a
 * recording owner four items, puts the list in a window and pushes a first config. The fixture's
 * push carries the list's current selection, search text and selection mode into each config, so a
 * test's config only changes what the test sets. Two owner subclasses turn the item read into
 * deferred work on the list's worker: one holds it behind a future, the other notes whether urgent
 * work is under way.
 */
#include "Tests/Shared/Screens/EntriesVCFixture.hpp"
#include "Tests/Support/Driver.hpp"
#include "Tests/Support/MainLoop.hpp"

#include "Shared/Screens/EntriesVC.hpp"

#include "Platform/Foundation/UrgentWork.hpp"
#include "Platform/UIKit/TextGrid.hpp"
#include "Platform/UIKit/UIButton.hpp"
#include "Platform/UIKit/UIContextualAction.hpp"
#include "Platform/UIKit/UIKeyCommand.hpp"
#include "Platform/UIKit/UISwipeActionsConfiguration.hpp"
#include "Platform/UIKit/UITableView.hpp"
#include "Platform/UIKit/UITableView.Update.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <mutex>
#include <string>
#include <vector>

using namespace Shared;
using Foundation::make;
using Foundation::String;
using SharedTests::RecordingEntriesDelegate;

namespace {

// The members are built in declaration order. The window and the driver both take the scene, so
// the scene must stay declared before them.
class EntriesVCTests : public ::testing::Test {
protected:
    // The titles are chosen so that "mai" matches Mail and Mailbox and "mailb" matches only
    // Mailbox. Only the first two items are given a username. The owner is set before the first
    // push so that this push is what asks it for items.
    void SetUp() override
    {
        // The owner is set before the first push below, so that push is the list's first request
        // for items.
        delegate->entries = {RecordingEntriesDelegate::entry("1", "Bank", "alice@bank"), RecordingEntriesDelegate::entry("2", "Mail", "bob@mail"),
                             RecordingEntriesDelegate::entry("3", "Mailbox"), RecordingEntriesDelegate::entry("4", "Router")};
        list->setDelegate(delegate);
        window->setFrame({0, 0, 600, 800});
        window->setRootViewController(list);
        window->makeKeyAndVisible();
        push();
    }

    // Without the three copied fields, a default config would clear the selection and the search
    // and reset multiple selection. With them, push() with no argument repeats what the list
    // already has.
    void push(EntriesVC::Config config = {})
    {
        config.selectedEntryIDs = list->selectedEntryIDs();
        config.searchState.text = list->searchText();
        config.selectionMode = list->isSelectingMultiple() ? EntriesVC::Config::SelectionMode::multiple : EntriesVC::Config::SelectionMode::single;
        list->setConfig(config, false);
        show();
    }
    // Layout comes first so that the rows exist. settle() then lets queued work, such as worker
    // results, reach the screen before the test looks at it.
    void show()
    {
        window->layoutIfNeeded();
        driver.settle();
    }
    // Returns plain strings so that results compare directly with vector literals.
    std::vector<std::string> shown() const
    {
        std::vector<std::string> ids;
        for (const auto& id : list->shownEntryIDs())
            ids.push_back(id.utf8());
        return ids;
    }

    std::shared_ptr<RecordingEntriesDelegate> delegate = make<RecordingEntriesDelegate>();
    std::shared_ptr<EntriesVC> list = make<EntriesVC>();
    std::shared_ptr<UIKit::UIWindowScene> scene = make<UIKit::UIWindowScene>();
    std::shared_ptr<UIKit::UIWindow> window = make<UIKit::UIWindow>(scene);
    // Taps, typing, key presses and finding shown text all go through this driver on the same
    // scene as the window.
    TestSupport::Driver driver {scene};
};

} // namespace

TEST_F(EntriesVCTests, SearchNarrowsTheListWithoutAskingForTheItemsAgain)
{
    // After SetUp the owner has been asked for items exactly once, which the request counts below
    // build on.
    EXPECT_EQ(shown(), (std::vector<std::string> {"1", "2", "3", "4"}));
    EXPECT_TRUE(driver.core().find("Mailbox"));
    driver.tap("EntriesVC.search");
    driver.type("mai");
    EXPECT_EQ(shown(), (std::vector<std::string> {"2", "3"}));
    driver.type("lb");
    EXPECT_EQ(shown(), (std::vector<std::string> {"3"}));
    driver.press("Escape");
    EXPECT_EQ(shown().size(), 4u) << "Escape clears the search";
    // The count is still the SetUp request, so search filters the items the list already holds.
    EXPECT_EQ(delegate->entryIndicesRequests, 1) << "typing never goes back to the owner";
    // After Escape the search text is empty, so the logged search has nothing after its space.
    EXPECT_EQ(delegate->log.back(), "search ");

    push();
    EXPECT_EQ(delegate->entryIndicesRequests, 1) << "a push with nothing changed keeps the items";
    EntriesVC::Config trash;
    trash.filter = Entry::Filter::trash();
    // A different filter changes the request, so the count goes to 2. The recording owner gives no
    // items for trash, so the empty state and the filter's title show.
    push(trash);
    EXPECT_EQ(delegate->entryIndicesRequests, 2);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(driver.core().find("No Items"));
    EXPECT_TRUE(driver.core().find("Trash")) << "the title button shows the filter";
}

TEST_F(EntriesVCTests, NewItemsComeInMarkedAndChangedOnesChangeInPlaceKeepingTheirRowsAndSelection)
{
    const auto& table = list->tableView();
    auto row = [](std::int64_t index) { return Foundation::IndexPath::withRow(index, 0); };
    // Mail sits at row 1 before the push, and its cell is kept so that the test can tell whether
    // it is reused.
    driver.tap("Mail");
    auto mailCell = table->cellForRow(row(1));
    // This is the baseline: exactly one table update must follow the push.
    auto updates = table->appliedUpdates().size();
    delegate->entries[1].isFavorite = true;
    auto contract = RecordingEntriesDelegate::entry("5", "Contract");
    contract.hasAttachments = true;
    // Contract goes in at the front, so every old row moves down by one. Mail moves from row 1 to
    // row 2.
    delegate->entries.insert(delegate->entries.begin(), contract);
    EntriesVC::Config config;
    config.sortMethod = Settings::Items::SortMethod::modifiedAt; // asks for the items again
    push(config);

    EXPECT_EQ(shown(), (std::vector<std::string> {"5", "1", "2", "3", "4"}));
    ASSERT_EQ(table->appliedUpdates().size(), updates + 1);
    EXPECT_EQ(table->appliedUpdates().back().kind, UIKit::UITableView::Update::Kind::insertRows);
    // Only the new row 0 is named. Mail's favourite change shows through its reused cell and not
    // through a reload of the row.
    EXPECT_EQ(table->appliedUpdates().back().rows, std::vector {row(0)});
    EXPECT_EQ(table->cellForRow(row(2)), mailCell) << "the row moved down with its cell";
    EXPECT_TRUE(driver.core().find("★ Mail")) << "and shows its change";
    EXPECT_TRUE(driver.core().find("Contract 📎")) << "an item with files is marked";
    EXPECT_EQ(table->indexPathForSelectedRow(), row(2));
    EXPECT_EQ(list->selectedEntryIDs(), std::vector<String> {"2"});
}

// A search that leaves out most of a large list reloads the table rather than naming every row, and what it
// shows and selects is what the rows' changes would have given.
TEST_F(EntriesVCTests, ASearchLeavingOutMostOfALargeListReloadsItAndKeepsTheSelection)
{
    const auto& table = list->tableView();
    auto row = [](std::int64_t index) { return Foundation::IndexPath::withRow(index, 0); };
    // 12,000 notes plus the four fixture items make 12,004 rows.
    for (int i = 0; i < 12'000; ++i)
        delegate->entries.push_back(RecordingEntriesDelegate::entry("n" + std::to_string(i), "Note " + std::to_string(i)));
    EntriesVC::Config config;
    config.sortMethod = Settings::Items::SortMethod::modifiedAt; // asks for the items again
    push(config);
    ASSERT_EQ(shown().size(), 12'004u);
    // With the notes appended after the fixture items, Mail is at row 1.
    driver.tap("Mail");
    auto updates = table->appliedUpdates().size();

    driver.tap("EntriesVC.search");
    driver.type("mai");
    EXPECT_EQ(shown(), (std::vector<std::string> {"2", "3"}));
    EXPECT_EQ(table->appliedUpdates().size(), updates) << "no update names the 12,002 rows left out";
    // Of the two rows left, Mail comes first, so the selection shows at row 0.
    EXPECT_EQ(table->indexPathForSelectedRow(), row(0));
    EXPECT_TRUE(driver.core().find("Mailbox"));
    EXPECT_FALSE(driver.core().find("Router"));

    // Typing on leaves out one more row: told as that row.
    driver.type("lb");
    EXPECT_EQ(shown(), (std::vector<std::string> {"3"}));
    // One row leaves, going from two to one, so a single deleteRows update is small enough to be
    // given in place of a reload.
    ASSERT_EQ(table->appliedUpdates().size(), updates + 1);
    EXPECT_EQ(table->appliedUpdates().back().kind, UIKit::UITableView::Update::Kind::deleteRows);
    EXPECT_EQ(list->selectedEntryIDs(), std::vector<String> {"2"}) << "the selection is kept while its row is left out";

    driver.press("Escape");
    EXPECT_EQ(shown().size(), 12'004u);
    // Once Escape clears the search, Mail is back at row 1 and its selection shows again.
    EXPECT_EQ(table->indexPathForSelectedRow(), row(1));
    EXPECT_TRUE(driver.core().find("Router"));
}

// Another sort order moves nearly every row of a large list: the table is reloaded once, not told of each
// move, and the selected item stays selected at its new row.
TEST_F(EntriesVCTests, AnotherOrderOfALargeListReloadsItAndKeepsTheSelection)
{
    const auto& table = list->tableView();
    for (int i = 0; i < 12'000; ++i)
        delegate->entries.push_back(RecordingEntriesDelegate::entry("n" + std::to_string(i), "Note " + std::to_string(i)));
    EntriesVC::Config config;
    config.sortMethod = Settings::Items::SortMethod::modifiedAt; // asks for the items again
    push(config);
    driver.tap("Mail");
    auto updates = table->appliedUpdates().size();

    // Reversing gives n11999 to n0 at rows 0 to 11999, then 4, 3 and 2 at rows 12000, 12001 and
    // 12002. This is where the assertions below look for Mail.
    std::ranges::reverse(delegate->entries);
    config.sortMethod = Settings::Items::SortMethod::modifiedAtDesc;
    push(config);
    ASSERT_EQ(shown().size(), 12'004u);
    EXPECT_EQ(shown().front(), "n11999");
    // The reversed order moves nearly every row, so the table gets one reload with no update
    // recorded.
    EXPECT_EQ(table->appliedUpdates().size(), updates) << "no update names the 12,004 rows moved";
    EXPECT_EQ(list->selectedEntryIDs(), std::vector<String> {"2"});
    EXPECT_EQ(table->indexPathForSelectedRow(), Foundation::IndexPath::withRow(12'002, 0));
    EXPECT_TRUE(driver.core().find("Note 11999"));
}

namespace {

// An owner whose items are read on the list's worker, held there until the test lets the read go on.
class HeldEntriesDelegate : public RecordingEntriesDelegate {
public:
    // An invalid (default) future means reads go on at once. Each read captures the gate it saw
    // when the items were asked for.
    std::shared_future<void> gate;

    Shared::EntriesVCItems entryIndices(const Entry::Filter& filter, Settings::Items::SortMethod sortMethod, EntriesVC& list) override
    {
        // The items are taken on the calling side when they are asked for, so each request sees
        // the entries as they were then. Only the handing over of the items waits.
        auto items = RecordingEntriesDelegate::entryIndices(filter, sortMethod, list).read();
        // The gate is captured by value, so resetting held->gate later does not free reads already
        // taken. Only release.set_value() does that.
        return Shared::EntriesVCItems::deferred([items, gate = gate] {
            if (gate.valid())
                gate.wait();
            return items;
        });
    }
};

} // namespace

// Keys typed while the worker is still busy with the step before, and items changed meanwhile: the list
// ends with the newest items searched for the newest text, never with an answer to an older one.
TEST_F(EntriesVCTests, TypingWhileTheListIsBusyShowsTheAnswerToTheLatestText)
{
    // The held owner starts with the fixture's four items. The list still shows what the first
    // push gave.
    auto held = make<HeldEntriesDelegate>();
    held->entries = delegate->entries;
    std::promise<void> release;
    held->gate = release.get_future().share();
    list->setDelegate(held);
    driver.tap("EntriesVC.search");
    EntriesVC::Config config;
    config.sortMethod = Settings::Items::SortMethod::modifiedAt; // asks for the items again, now held
    // The sort change makes a request whose read now waits on the gate.
    list->setConfig(config, false);
    auto& field = *list->searchField();
    // Straight into the field: the driver would wait for the held worker.
    for (const char* text : {"m", "a", "i", "l"})
        field.insertText(text);
    // After the two deletes the text is "ma", which is what the later config carries.
    field.deleteBackward();
    field.deleteBackward();
    held->entries.push_back(RecordingEntriesDelegate::entry("5", "Mailroom"));
    // Mailroom is added and the gate cleared before the next request, so that request reads five
    // items and does not wait.
    held->gate = {};
    config.sortMethod = Settings::Items::SortMethod::alphabetical;
    config.searchState.text = list->searchText();
    // The config carries "ma" itself because push() is not used here. The second request is queued
    // while the first is still held.
    list->setConfig(config, false);
    EXPECT_EQ(shown(), (std::vector<std::string> {"1", "2", "3", "4"})) << "nothing changed while the worker was held";
    release.set_value();
    show();
    EXPECT_EQ(list->searchText().utf8(), "ma");
    // Mail, Mailbox and Mailroom all match "ma". This proves that the newer, five-item request won
    // and was searched with the latest text.
    EXPECT_EQ(shown(), (std::vector<std::string> {"2", "3", "5"}));
    field.insertText("i");
    field.insertText("l");
    field.insertText("r");
    show();
    // Typing on from "ma" to "mailr" narrows to Mailroom through the list's own search, with no
    // further request.
    EXPECT_EQ(shown(), (std::vector<std::string> {"5"}));
    EXPECT_TRUE(driver.core().find("Mailroom"));
    EXPECT_FALSE(driver.core().find("Mailbox"));
}

namespace {

// An owner whose items are read on the list's worker, noting whether urgent work was under way then.
class UrgencyNotingDelegate : public RecordingEntriesDelegate {
public:
    // The worker writes and the test reads, so both go through the mutex. The shared_ptr keeps the
    // notes alive for closures still on the worker.
    struct Noted {
        std::mutex mutex;
        std::vector<bool> urgent;
    };
    std::shared_ptr<Noted> noted = std::make_shared<Noted>();

    Shared::EntriesVCItems entryIndices(const Entry::Filter& filter, Settings::Items::SortMethod sortMethod, EntriesVC& list) override
    {
        auto items = RecordingEntriesDelegate::entryIndices(filter, sortMethod, list).read();
        return Shared::EntriesVCItems::deferred([items, noted = noted] {
            std::lock_guard lock(noted->mutex);
            // This records whether urgent work is under way at the moment the worker hands over
            // the items.
            noted->urgent.push_back(Foundation::UrgentWork::isUnderWay());
            return items;
        });
    }
};

} // namespace

// The first items after none (an unlock's list) are urgent work until they show with their search texts:
// reading that can wait gives way meanwhile. Items that replace others are not.
TEST_F(EntriesVCTests, TheFirstItemsAfterNoneAreUrgentWorkUntilTheyShow)
{
    auto noting = make<UrgencyNotingDelegate>();
    noting->entries = delegate->entries;
    list->setDelegate(noting);
    EntriesVC::Config config;
    config.sortMethod = Settings::Items::SortMethod::modifiedAt;
    // The first request replaces the four fixture items with four items, so it is not urgent.
    push(config);
    EntriesVC::Config trash;
    trash.filter = Entry::Filter::trash();
    // The trash push replaces items with none, which is the second non-urgent read.
    push(trash);
    ASSERT_TRUE(shown().empty());
    // This read is the first to follow an empty list, so it is the only one expected to run as
    // urgent work.
    push(config);
    EXPECT_EQ(shown().size(), 4u);
    {
        std::lock_guard lock(noting->noted->mutex);
        EXPECT_EQ(noting->noted->urgent, (std::vector<bool> {false, false, true}));
    }
    // Urgent work ends once those items show. The test waits for that, and the list must not hold
    // it open.
    EXPECT_TRUE(TestSupport::waitUntil([] { return !Foundation::UrgentWork::isUnderWay(); }));
}

TEST_F(EntriesVCTests, KeysMoveExtendAndActivateTheSelection)
{
    list->becomeFirstResponder();
    // With nothing selected, Down selects the first item.
    driver.press("Down");
    EXPECT_EQ(delegate->log.back(), "selected 1");
    driver.press("Down");
    // Two Downs reach item 2, and Shift+Down then extends the range to item 3.
    driver.press("Down", UIKit::UIKeyModifierFlags::shift());
    EXPECT_EQ(delegate->log.back(), "selected 2 3");
    // Command with Up or Down jumps to the last or first item, dropping the range.
    driver.press("Down", UIKit::UIKeyModifierFlags::command());
    EXPECT_EQ(delegate->log.back(), "selected 4");
    driver.press("Up", UIKit::UIKeyModifierFlags::command());
    EXPECT_EQ(delegate->log.back(), "selected 1");
    driver.press("Up");
    EXPECT_EQ(delegate->log.back(), "selected 1") << "the first item stays selected at the top";
    driver.press("Return");
    EXPECT_EQ(delegate->log.back(), "activate 1");
    driver.press("r");
    // "r" matches only Router's title, item 4.
    EXPECT_EQ(delegate->log.back(), "selected 4") << "typing a letter jumps to the title";
    driver.press("f", UIKit::UIKeyModifierFlags::command());
    EXPECT_EQ(delegate->log.back(), "search focus");

    // A selection the keys did not make (the owner's, Select All's) moves on from its lowest row.
    list->becomeFirstResponder();
    // Items 3 and 1 are at rows 2 and 0. Down moves on from row 2 to row 3, which is item 4.
    list->select({"3", "1"}, false);
    driver.press("Down");
    EXPECT_EQ(delegate->log.back(), "selected 4");
    list->select({"2", "1"}, false);
    // Items 2 and 1 are at rows 1 and 0. Up moves from row 1 to row 0, which is item 1.
    driver.press("Up");
    EXPECT_EQ(delegate->log.back(), "selected 1");
}

TEST_F(EntriesVCTests, MultipleSelectionDrivesTheBulkControls)
{
    driver.tap("Select");
    show();
    EXPECT_TRUE(list->isSelectingMultiple());
    driver.tap("Bank");
    driver.tap("Router");
    // In multiple mode, taps add items, so Bank and Router together give {1, 4}.
    EXPECT_EQ(delegate->lastSelection, (std::vector<String> {"1", "4"}));
    driver.tap("Archive");
    // The bulk action logs how many items it covers: 2 here, and 4 after Select All.
    EXPECT_EQ(delegate->log.back(), "bulk archive 2");
    driver.tap("Select All");
    driver.tap("Move to Trash");
    EXPECT_EQ(delegate->log.back(), "bulk trash 4");
    driver.tap("Done");
    EXPECT_FALSE(list->isSelectingMultiple());
    // Leaving multiple selection keeps at most one item selected.
    EXPECT_LE(list->selectedEntryIDs().size(), 1u);
}

// The table is given only the difference from what it shows: its rows and cells must still follow the
// list's selection from one row to all, through a search, back to one, and in single selection show the
// last of an extended range.
TEST_F(EntriesVCTests, TheTableShowsTheListsSelectionThroughEveryChange)
{
    const auto& table = list->tableView();
    auto row = [](std::int64_t index) { return Foundation::IndexPath::withRow(index, 0); };
    // A table with no selected rows gives no value, which counts here as an empty list.
    auto rows = [&] { return table->indexPathsForSelectedRows().value_or(std::vector<Foundation::IndexPath> {}); };
    auto selectedCells = [&] {
        std::vector<std::int64_t> selected;
        // Only the four fixture rows are checked, which is enough because no other items exist in
        // this test.
        for (std::int64_t i = 0; i < 4; ++i)
            if (auto cell = table->cellForRow(row(i)); cell && cell->isSelected())
                selected.push_back(i);
        return selected;
    };
    list->becomeFirstResponder();
    driver.press("Down");
    driver.press("Down", UIKit::UIKeyModifierFlags::shift());
    EXPECT_EQ(list->selectedEntryIDs(), (std::vector<String> {"1", "2"}));
    // The list holds both items, but single selection shows only row 1, item 2, as the range's
    // last.
    EXPECT_EQ(rows(), std::vector {row(1)}) << "one row at a time: the last of the range";

    driver.tap("Select");
    show();
    driver.tap("Select All");
    EXPECT_EQ(rows(), (std::vector {row(0), row(1), row(2), row(3)}));
    EXPECT_EQ(selectedCells(), (std::vector<std::int64_t> {0, 1, 2, 3}));

    driver.tap("EntriesVC.search");
    driver.type("mai");
    // "mai" leaves Mail and Mailbox, which become rows 0 and 1 and stay selected.
    EXPECT_EQ(rows(), (std::vector {row(0), row(1)})) << "Mail and Mailbox, still selected";
    driver.press("Escape");
    EXPECT_EQ(rows(), (std::vector {row(0), row(1), row(2), row(3)}));

    list->select({"3"}, false);
    driver.settle();
    // Going from all four rows to one must deselect rows 0, 1 and 3 as well as keep row 2.
    EXPECT_EQ(rows(), std::vector {row(2)});
    EXPECT_EQ(selectedCells(), std::vector<std::int64_t> {2});
    list->select({"4", "1"}, false);
    driver.settle();
    EXPECT_EQ(rows(), (std::vector {row(0), row(3)}));
    EXPECT_EQ(selectedCells(), (std::vector<std::int64_t> {0, 3}));
}

// The owner's pushes leave the selection alone unless they name one; the selection's revision moves with
// every change of it and only then, so what is judged of a large selection is judged again exactly when
// it changed.
TEST_F(EntriesVCTests, APushThatNamesNoSelectionKeepsTheListsOwnAndItsRevision)
{
    list->select({"2", "3"}, false);
    driver.settle();
    // This revision is the baseline. It must not move when a later push leaves the selection
    // alone.
    const auto revision = list->selectionRevision();
    EntriesVC::Config config;
    config.searchState.text = list->searchText();
    // This config names no selection and keeps the search text, so nothing else differs.
    list->setConfig(config, false);
    driver.settle();
    EXPECT_EQ(list->selectedEntryIDs(), (std::vector<String> {"2", "3"}));
    EXPECT_EQ(list->selectionRevision(), revision);
    push();
    // push() names {2, 3}, the same items the list already has, so the revision does not move.
    EXPECT_EQ(list->selectionRevision(), revision) << "the same selection named again";

    config.selectedEntryIDs = std::vector<String> {"4"};
    list->setConfig(config, false);
    driver.settle();
    EXPECT_EQ(list->selectedEntryIDs(), std::vector<String> {"4"});
    const auto named = list->selectionRevision();
    // Naming a different selection is a change, so the revision moves.
    EXPECT_NE(named, revision);
    list->select({"2", "3"}, false);
    driver.settle();
    EXPECT_NE(list->selectionRevision(), named);
    // select() counts as a change even with items selected before, so the revision differs from
    // both earlier values.
    EXPECT_NE(list->selectionRevision(), revision) << "the same items selected again are a new selection";
}

TEST_F(EntriesVCTests, RowsOfferTheirMenusAndSwipes)
{
    driver.openContextMenu("Mail");
    driver.chooseShownMenuItem({"Duplicate"});
    EXPECT_EQ(delegate->log.back(), "menu choice");

    auto trailing = list->tableView()->swipeActionsConfiguration(Foundation::IndexPath::withRow(1, 0), false);
    ASSERT_TRUE(trailing);
    std::vector<std::string> titles;
    for (const auto& action : trailing->actions())
        titles.push_back(action->title()->utf8());
    EXPECT_EQ(titles, (std::vector<std::string> {"Move to Trash", "Archive", "Share", "Duplicate", "Favorite"}));
    auto leading = list->tableView()->swipeActionsConfiguration(Foundation::IndexPath::withRow(1, 0), true);
    ASSERT_TRUE(leading);
    // Mail has a username, so its leading swipe holds one copy action.
    ASSERT_EQ(leading->actions().size(), 1u) << "only the texts the item has";
    bool performed = false;
    // The handler is called straight away with a completion that records whether the action
    // reports it was done.
    leading->actions()[0]->handler()(leading->actions()[0], list->view(), [&](bool done) { performed = done; });
    EXPECT_TRUE(performed);
    EXPECT_EQ(delegate->log.back(), "copy username 2");

    driver.tap("Settings");
    EXPECT_EQ(delegate->log.back(), "settings");
}

TEST_F(EntriesVCTests, AwkwardTitlesShowSafely)
{
    // The items have an empty title, control characters in a title, a non-Latin title and a
    // 5000-character title.
    delegate->entries = {RecordingEntriesDelegate::entry("a", ""), RecordingEntriesDelegate::entry("b", "Line\nbreak\u0007bell"),
                         RecordingEntriesDelegate::entry("c", "\u05e9\u05dc\u05d5\u05dd"), RecordingEntriesDelegate::entry("d", std::string(5000, 'x'))};
    EntriesVC::Config favorites;
    favorites.filter = Entry::Filter::favorites();
    push(favorites);
    // Pushing favourites and then the default filter makes the list ask for these new items twice.
    // The final push is a fresh read of all four.
    push();
    EXPECT_EQ(shown().size(), 4u);
    // The empty title shows as "Untitled".
    EXPECT_TRUE(driver.core().find("Untitled"));
    // The newline and bell both show as single spaces.
    EXPECT_TRUE(driver.core().find("Line break bell"));
    driver.tap("EntriesVC.search");
    driver.type("\u05e9");
    // Searching for the first character of item c's title finds only c.
    EXPECT_EQ(shown(), (std::vector<std::string> {"c"}));

    // The selected item went away between two pushes: the selection drops it without a fuss.
    list->selectFirstRow(false, true);
    delegate->entries.clear();
    // push() carries the selection of c and the search text. The owner now has no items, so c
    // disappears from both the list and the selection.
    push(favorites);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(list->selectedEntryIDs().empty());
    // The selection message is logged with no IDs after it.
    EXPECT_EQ(delegate->log.back(), "selected") << "the owner hears that the selected item is gone";
}

// A list as narrow as a phone (32 columns of the text grid) shows every header button whole, inside the
// list and a column apart from its neighbours on the same row; only a title too long for its row gives
// way, and only it.
TEST_F(EntriesVCTests, TheHeaderShowsEveryButtonWholeInANarrowList)
{
    window->setFrame({0, 0, 320, 600});
    const char* const buttons[] = {"EntriesVC.title", "EntriesVC.syncStatus", "EntriesVC.settings", "EntriesVC.select", "EntriesVC.newItem",
                                   "EntriesVC.cancel"};
    // check pushes a config, then measures every button that is found and not hidden. It returns
    // how many it measured.
    auto check = [&](const EntriesVC::Config& config, bool titleFits) {
        push(config);
        std::vector<std::pair<std::string, UIKit::CGRect>> shownButtons;
        for (const char* identifier : buttons) {
            auto button = driver.core().find<UIKit::UIButton>(String(identifier));
            if (!button || button->isHidden())
                continue;
            // Frames are compared in the list view's coordinates, so that 0 and 320 are the list's
            // edges.
            auto frame = button->convertTo(button->bounds(), list->view());
            auto title = button->currentTitle().value_or(String());
            SCOPED_TRACE(title.utf8());
            EXPECT_GE(frame.minX(), 0);
            EXPECT_LE(frame.maxX(), 320);
            if (titleFits || std::string(identifier) != "EntriesVC.title")
                EXPECT_GE(frame.size.width, UIKit::TextGrid::columns(title) * UIKit::TextGrid::columnWidth);
            else
                EXPECT_GE(frame.size.width, 4 * UIKit::TextGrid::columnWidth) << "some of the title still shows";
            for (const auto& [other, otherFrame] : shownButtons) {
                // Only buttons with the same top edge are treated as on one row. They must be at
                // least one column apart, in either order.
                if (otherFrame.minY() == frame.minY()) {
                    EXPECT_TRUE(otherFrame.maxX() + UIKit::TextGrid::columnWidth <= frame.minX()
                                || frame.maxX() + UIKit::TextGrid::columnWidth <= otherFrame.minX())
                        << "next to " << other;
                }
            }
            // A button is added only after it has been compared, so it is never checked against
            // itself.
            shownButtons.emplace_back(title.utf8(), frame);
        }
        return shownButtons.size();
    };

    EntriesVC::Config config;
    config.filter = Entry::Filter::safeForInspection();
    // A failed sync and a settings issue give the status and settings buttons something to show.
    config.syncStatus = Syncwright::SyncStatus::Failed {Syncwright::SyncStatus::Failure::error(Foundation::ErrorPtr()), std::nullopt};
    config.settingsIssueDetected = true;
    // Five of the six identifiers are expected to show in every case, including multiple
    // selection.
    EXPECT_EQ(check(config, true), 5u);
    config.selectionMode = EntriesVC::Config::SelectionMode::multiple;
    EXPECT_EQ(check(config, true), 5u);
    config.selectionMode = EntriesVC::Config::SelectionMode::single;
    // This tag title is too long for a 32-column row, so only the title is checked with the
    // shorter four-column minimum.
    config.filter = Entry::Filter::tag(String("Everything I share with the whole family"));
    EXPECT_EQ(check(config, false), 5u);

    EntriesVC::Config picker;
    // In picker mode the settings button is hidden and the cancel button shown, and five buttons
    // are still expected.
    picker.mode = EntriesVC::Config::Mode::picker(String("example.com"));
    picker.isSettingsButtonShown = false;
    picker.isCancelButtonHidden = false;
    picker.syncStatus = Syncwright::SyncStatus::Disabled {};
    EXPECT_EQ(check(picker, true), 5u);
}
