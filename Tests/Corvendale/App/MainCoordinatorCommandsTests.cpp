/*
 * Checks how MainCoordinator judges its menu and key commands against the list selection, the
 * filter, what is presented and the state of the details. canPerformAction decides whether a
 * command is enabled, and validate rewrites a command's title to say what it will do. keyCommands
 * decides which key equivalents are offered, and perform runs a command, returning false when it
 * does nothing. Each test adds items through the fixture, shows the coordinator and selects items,
 * then reads these answers and the store's items after settling. The helpers wrap these calls so a
 * selector can be named by its string.
 */
#include "Tests/Corvendale/App/MainCoordinatorFixture.hpp"

#include "Corvendale/App/InAppNotificationV.hpp"
#include "Corvendale/App/InAppNotificationVC.hpp"
#include "Corvendale/Screens/Settings/SettingsC.hpp"

#include "Shared/Model/Entry.Filter.hpp"
#include "Shared/Model/Entry.hpp"
#include "Shared/Model/Settings.Auth.hpp"
#include "Shared/Screens/EntryDetailsVC.hpp"
#include "Shared/Stores/PreferenceStore.hpp"

#include "Platform/Foundation/Selector.hpp"
#include "Platform/UIKit/UICommand.hpp"
#include "Platform/UIKit/UIKey.hpp"
#include "Platform/UIKit/UIKeyCommand.hpp"
#include "Platform/UIKit/UIKeyModifierFlags.hpp"
#include "Platform/UIKit/UIKeyboardHIDUsage.hpp"
#include "Platform/UIKit/UILabel.hpp"
#include "Platform/UIKit/UIMenuController.hpp"
#include "Platform/UIKit/UIPasteboard.hpp"
#include "Platform/UIKit/UIPress.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UIViewController.hpp"

#include <algorithm>

using namespace Corvendale;
using Foundation::Selector;
using Foundation::String;
using CorvendaleTests::MainCoordinatorFixture;

namespace {

class MainCoordinatorCommands : public MainCoordinatorFixture {
protected:
    // A null sender asks as the menu bar does; the copy test also asks with the edit menu as
    // sender, for contrast.
    bool enabled(const char* selector) { return coordinator->canPerformAction(Selector(selector), nullptr); }
    // The title the menu bar shows after validation, from the title it was built with.
    String validatedTitle(const char* selector, const char* builtTitle)
    {
        // A fresh command built with the given title is validated, so the result shows only how
        // validate rewrites that title, for example "Favorite" into "Unfavorite".
        auto command = Foundation::make<UIKit::UICommand>(String(builtTitle), Selector(selector));
        coordinator->validate(command);
        return command->title();
    }
    std::vector<String> keyCommandActions()
    {
        std::vector<String> actions;
        // No key commands at all counts the same as an empty list.
        for (const auto& command : coordinator->keyCommands().value_or(std::vector<std::shared_ptr<UIKit::UIKeyCommand>> {}))
            actions.push_back(String(command->action().name()));
        return actions;
    }
    bool offers(const char* action)
    {
        auto actions = keyCommandActions();
        return std::ranges::find(actions, String(action)) != actions.end();
    }
    String addFavorite(const String& title, bool isFavorite)
    {
        // The password is derived from the title: "Alpha" gets "pw-Alpha". The new item's id is
        // returned.
        auto id = add(title, "pw-" + title.utf8());
        if (isFavorite)
            store->setFavorite({id}, true);
        return id;
    }
};

// These commands are enabled with exactly one item selected and disabled with two, while the
// selection commands below stay enabled with two.
const char* const singleItemCommands[] = {"handleCopyPasswordCommand:", "handleEditSelectedItemCommand", "handleShareSelectedItemCommandWithSender:"};
const char* const selectionCommands[] = {"handleFavoriteUnfavoriteSelectedItemsCommandWithSender:", "handleDuplicateSelectedItemsCommand",
                                         "handleItemArchiveCommand:", "handleItemMoveToTrashCommand:"};

TEST_F(MainCoordinatorCommands, EachCommandFollowsTheSelection)
{
    auto a = addFavorite("Alpha", false);
    auto b = addFavorite("Bravo", false);
    show();
    // These commands need no selection and are enabled from the start.
    for (const char* always : {"handleNewLoginItemCommand", "handleSyncCommand", "handleFindCommand", "handleFilterAllItemsCommand",
                               "handleFilterTrashedItemsCommand", "selectAll:"})
        EXPECT_TRUE(enabled(always)) << always;
    // The Favorites filter needs at least one favourite, and the Archived filter needs at least
    // one archived item.
    EXPECT_FALSE(enabled("handleFilterFavoriteCommand")) << "no favourites yet";
    EXPECT_FALSE(enabled("handleFilterArchivedItemsCommand"));
    for (const char* selector : singleItemCommands)
        EXPECT_FALSE(enabled(selector)) << "nothing selected: " << selector;
    for (const char* selector : selectionCommands)
        EXPECT_FALSE(enabled(selector)) << "nothing selected: " << selector;

    select({a});
    for (const char* selector : singleItemCommands)
        EXPECT_TRUE(enabled(selector)) << "one item: " << selector;
    // Items made by add carry only a title and a password.
    EXPECT_FALSE(enabled("handleCopyUsernameCommand:")) << "the item has no username";
    EXPECT_FALSE(enabled("handleOpenInBrowserCommand:")) << "nor a website";
    EXPECT_TRUE(offers("handleEditSelectedItemCommand"));
    EXPECT_TRUE(offers("handleCopyPasswordCommand:"));

    select({a, b});
    for (const char* selector : singleItemCommands)
        EXPECT_FALSE(enabled(selector)) << "two items: " << selector;
    for (const char* selector : selectionCommands)
        EXPECT_TRUE(enabled(selector)) << "two items: " << selector;
    EXPECT_FALSE(offers("handleEditSelectedItemCommand"));

    // Collapsing the window disables the selection commands even though both items are still
    // selected.
    coordinator->setIsCollapsed(true);
    settle();
    for (const char* selector : selectionCommands)
        EXPECT_FALSE(enabled(selector)) << "collapsed: " << selector;
}

TEST_F(MainCoordinatorCommands, FavoriteAndArchiveActOnTheWholeSelectionAndSayWhatTheyWillDo)
{
    auto a = addFavorite("Alpha", true);
    auto b = addFavorite("Bravo", false);
    show();
    const char* favorite = "handleFavoriteUnfavoriteSelectedItemsCommandWithSender:";
    select({a, b});
    // With a mixed selection the title stays "Favorite", and performing it makes every selected
    // item a favourite, leaving Alpha a favourite as before.
    EXPECT_EQ(validatedTitle(favorite, "Favorite"), String("Favorite")) << "not every item is a favourite";
    EXPECT_TRUE(coordinator->perform(Selector(favorite)));
    settle();
    EXPECT_TRUE(entry(a)->isFavorite);
    EXPECT_TRUE(entry(b)->isFavorite);
    EXPECT_EQ(validatedTitle(favorite, "Favorite"), String("Unfavorite"));
    EXPECT_TRUE(coordinator->perform(Selector(favorite)));
    settle();
    EXPECT_FALSE(entry(a)->isFavorite);
    EXPECT_FALSE(entry(b)->isFavorite);

    store->setArchived({a, b}, true);
    // Under the archived filter, the archive command is titled "Unarchive" and takes both items
    // out of the archive.
    coordinator->entriesCoordinator()->didSelectFilter(Shared::EntryFilter::archived());
    settle();
    select({a, b});
    EXPECT_EQ(validatedTitle("handleItemArchiveCommand:", "Archive"), String("Unarchive"));
    EXPECT_TRUE(coordinator->perform(Selector("handleItemArchiveCommand:")));
    settle();
    EXPECT_FALSE(entry(a)->isArchived) << "archived items only are unarchived at once";
    EXPECT_FALSE(entry(b)->isArchived);
}

// The key commands ask only whether one item is selected; the menu judges the whole selection, and sees a
// change to its items at once, before the list has heard of it.
TEST_F(MainCoordinatorCommands, TheCommandsSeeAChangeToTheSelectedItemsAtOnce)
{
    auto a = addFavorite("Alpha", false);
    auto b = addFavorite("Bravo", false);
    show();
    select({a});
    EXPECT_TRUE(offers("handleEditSelectedItemCommand"));
    select({a, b});
    EXPECT_FALSE(offers("handleEditSelectedItemCommand"));
    EXPECT_FALSE(offers("handleCopyPasswordCommand:"));
    const char* favorite = "handleFavoriteUnfavoriteSelectedItemsCommandWithSender:";
    EXPECT_EQ(validatedTitle(favorite, "Favorite"), String("Favorite"));
    // No settle follows the store change, yet validation already sees it.
    store->setFavorite({a, b}, true);
    EXPECT_EQ(validatedTitle(favorite, "Favorite"), String("Unfavorite"));
    store->setTrashed({b}, true);
    // One trashed item in the selection disables favouriting for the whole selection.
    EXPECT_FALSE(enabled(favorite)) << "a trashed item is among them";
}

TEST_F(MainCoordinatorCommands, TrashedItemsCanOnlyBeRestoredOrDeleted)
{
    auto a = addFavorite("Alpha", false);
    auto b = addFavorite("Bravo", false);
    store->setTrashed({a, b}, true);
    show();
    // The list shows the trash, where both items are selected.
    coordinator->entriesCoordinator()->didSelectFilter(Shared::EntryFilter::trash());
    settle();
    select({a, b});
    EXPECT_FALSE(enabled("handleFavoriteUnfavoriteSelectedItemsCommandWithSender:"));
    EXPECT_FALSE(enabled("handleDuplicateSelectedItemsCommand"));
    EXPECT_FALSE(enabled("handleItemMoveToTrashCommand:")) << "every selected item is in the trash";
    EXPECT_TRUE(enabled("handleItemRestoreCommand:"));
    EXPECT_TRUE(enabled("handleItemPermanentlyDeleteCommand:"));
    EXPECT_TRUE(coordinator->perform(Selector("handleItemRestoreCommand:")));
    settle();
    EXPECT_FALSE(entry(a)->isTrashed());
    EXPECT_FALSE(entry(b)->isTrashed());
    // After the restore the trash filter shows nothing, so restore has nothing to act on.
    EXPECT_FALSE(enabled("handleItemRestoreCommand:")) << "the trash is empty now";
}

TEST_F(MainCoordinatorCommands, WhilePresentingTheWindowsCommandsWaitAndDisabledOnesDoNothing)
{
    auto a = addFavorite("Alpha", false);
    show();
    select({a});
    // A plain view controller is presented over the list without animation.
    coordinator->present(Foundation::make<UIKit::UIViewController>(), false);
    settle();
    for (const char* selector : singleItemCommands)
        EXPECT_FALSE(enabled(selector)) << selector;
    for (const char* kept : {"handleNewLoginItemCommand", "handleSyncCommand", "handleLockCommand", "handleFindCommand"})
        EXPECT_TRUE(offers(kept)) << kept;
    EXPECT_FALSE(offers("handleEditSelectedItemCommand"));
    // The disabled edit command returns false and leaves the details viewing.
    EXPECT_FALSE(coordinator->perform(Selector("handleEditSelectedItemCommand"))) << "its key equivalent does nothing";
    EXPECT_TRUE(details().is<State::Viewing>());
    // Find is accepted but gives the search field no focus while something is presented.
    EXPECT_TRUE(coordinator->perform(Selector("handleFindCommand")));
    EXPECT_FALSE(coordinator->entriesVC()->searchField()->isFirstResponder()) << "Find acts only while nothing is presented";
}

// A narrow window shows an item as a sheet: the settings open over it, and closing them leaves the
// item shown as it was; over anything else in front they wait.
TEST_F(MainCoordinatorCommands, InACollapsedWindowTheSettingsOpenOverTheItemShown)
{
    auto a = addFavorite("Alpha", false);
    show();
    coordinator->setIsCollapsed(true);
    settle();
    select({a});
    // In a collapsed window, selecting an item presents the details coordinator over the main one.
    ASSERT_EQ(coordinator->presentedViewController(), coordinator->entryDetailsCoordinator());
    EXPECT_TRUE(enabled("handleSettingsCommand"));
    EXPECT_TRUE(coordinator->perform(Selector("handleSettingsCommand")));
    settle();
    // The settings are presented by the details coordinator, over the item.
    auto settings = std::dynamic_pointer_cast<SettingsC>(coordinator->entryDetailsCoordinator()->presentedViewController());
    ASSERT_TRUE(settings) << "no settings over the item";
    settings->dismiss(false);
    settle();
    EXPECT_EQ(coordinator->presentedViewController(), coordinator->entryDetailsCoordinator());
    EXPECT_EQ(coordinator->entryDetailsCoordinator()->state().entryID(), a);

    // With another controller already over the details, the settings command is accepted but no
    // settings appear.
    coordinator->entryDetailsCoordinator()->present(Foundation::make<UIKit::UIViewController>(), false);
    settle();
    EXPECT_TRUE(coordinator->perform(Selector("handleSettingsCommand")));
    settle();
    EXPECT_FALSE(std::dynamic_pointer_cast<SettingsC>(coordinator->entryDetailsCoordinator()->presentedViewController()));
}

TEST_F(MainCoordinatorCommands, EditingTakesTheEditKeyAwayAndOffersSave)
{
    auto a = addFavorite("Alpha", false);
    show();
    select({a});
    // Save is disabled while the item is only viewed.
    EXPECT_FALSE(enabled("handleSaveSelectedItemCommand"));
    EXPECT_TRUE(coordinator->perform(Selector("handleEditSelectedItemCommand")));
    settle();
    ASSERT_TRUE(details().is<State::Editing>());
    EXPECT_FALSE(offers("handleEditSelectedItemCommand"));
    EXPECT_FALSE(enabled("handleDuplicateSelectedItemsCommand")) << "not while an item is edited";
    EXPECT_TRUE(enabled("handleSaveSelectedItemCommand"));
    // The title changes only in the editing context, and saving writes it to the store and ends
    // editing.
    details().editingPayload()->editingContext->setText("Alpha Two", Shared::EntrySystemField::ID::title, a);
    EXPECT_TRUE(coordinator->perform(Selector("handleSaveSelectedItemCommand")));
    settle();
    EXPECT_EQ(entry(a)->title, String("Alpha Two"));
    EXPECT_FALSE(details().isEditingCase());
}

// Another window or a sync may move the edited item to the trash: from then on its edits cannot be
// saved, even before the details hear of it and stop editing.
TEST_F(MainCoordinatorCommands, SaveIsDisabledOnceTheEditedItemIsInTheTrash)
{
    auto a = addFavorite("Alpha", false);
    auto fresh = addFavorite("Bravo", false);
    show();
    select({a});
    EXPECT_TRUE(coordinator->perform(Selector("handleEditSelectedItemCommand")));
    settle();
    ASSERT_TRUE(details().is<State::Editing>());
    details().editingPayload()->editingContext->setText("Alpha Two", Shared::EntrySystemField::ID::title, a);
    ASSERT_TRUE(enabled("handleSaveSelectedItemCommand"));

    store->setTrashed({fresh}, true);
    // Trashing a different item leaves save enabled.
    EXPECT_TRUE(enabled("handleSaveSelectedItemCommand")) << "another item went";
    // The store has moved it; the main queue, where the details would hear of it, has not run.
    store->setTrashed({a}, true);
    ASSERT_TRUE(details().is<State::Editing>());
    // No settle has run, so the details still edit, yet the check already sees the edited item in
    // the trash.
    EXPECT_FALSE(enabled("handleSaveSelectedItemCommand"));
    EXPECT_FALSE(coordinator->perform(Selector("handleSaveSelectedItemCommand")));
    settle();
    EXPECT_TRUE(entry(a)->isTrashed()) << "whatever becomes of the edits, the item stays in the trash";
}

TEST_F(MainCoordinatorCommands, TheCopyCommandsNameTheItemsOwnLabelAndIgnoreTheEditMenu)
{
    // The item has an empty password and a blank section holding a password field titled "Wi-Fi
    // Key" whose value is "router-key".
    auto wifi = SharedTests::addEntry(*store, "Router", "", [](auto& context, const String& id) {
        auto section = context.insertSectionBelow(-1, Shared::Entry::Section::Template::blank, id);
        auto field = context.appendField(section, Shared::EntryFieldCategory::password, id);
        context.setText("router-key", field, id);
        context.setFieldTitle(String("Wi-Fi Key"), field, id);
    });
    show();
    select({wifi});
    // The copy and viewer commands take their names from that field's own title, both in
    // validation and in the key commands.
    EXPECT_EQ(validatedTitle("handleCopyPasswordCommand:", "Copy Password"), String("Copy Wi-Fi Key"));
    EXPECT_EQ(validatedTitle("handleLargePasswordCommand:", "Show Password in Large Viewer"), String("Show Wi-Fi Key in Large Viewer"));
    std::vector<String> titles;
    for (const auto& command : coordinator->keyCommands().value_or(std::vector<std::shared_ptr<UIKit::UIKeyCommand>> {}))
        titles.push_back(command->title());
    EXPECT_NE(std::ranges::find(titles, String("Copy Wi-Fi Key")), titles.end());
    EXPECT_NE(std::ranges::find(titles, String("Show Wi-Fi Key in Large Viewer")), titles.end());

    const auto& editMenu = UIKit::UIMenuController::shared();
    // The pasteboard is seeded so that a copy can be told from no copy.
    UIKit::UIPasteboard::general()->setString(String("before"));
    EXPECT_TRUE(coordinator->canPerformAction(Selector("handleCopyPasswordCommand:"), editMenu)) << "enabled as in the menu bar";
    // With the edit menu as sender the command is reported enabled, but performing it copies
    // nothing and returns false.
    EXPECT_FALSE(coordinator->perform(Selector("handleCopyPasswordCommand:"), editMenu));
    EXPECT_EQ(UIKit::UIPasteboard::general()->string(), String("before")) << "the edit menu copies no item's secret";
    // Without a sender the field's value is copied, and the banner names the field.
    EXPECT_TRUE(coordinator->perform(Selector("handleCopyPasswordCommand:")));
    EXPECT_EQ(UIKit::UIPasteboard::general()->string(), String("router-key"));
    const auto& banner = delegate->banners->inAppNotificationVC();
    EXPECT_EQ(banner->inAppNotificationV()->titleLabel()->text(), String("Copied Wi-Fi Key"));
}

std::vector<std::shared_ptr<UIKit::UIPress>> optionPress()
{
    // This builds a began press of the left Option key, with Option as its only modifier and empty
    // characters.
    auto key = Foundation::make<UIKit::UIKey>(String(), String(), UIKit::UIKeyModifierFlags::alternate(), UIKit::UIKeyboardHIDUsage::keyboardLeftAlt);
    return {Foundation::make<UIKit::UIPress>(UIKit::UIPress::Phase::began, key)};
}

TEST_F(MainCoordinatorCommands, OptionRevealsTheShownItemUntilReleasedWhileConcealingIsOn)
{
    auto a = addFavorite("Alpha", false);
    show();
    select({a});
    // Revealing needs a conceal state that is overriding concealment; without a conceal state it
    // counts as not revealing.
    auto revealing = [&] { return details().concealState() && details().concealState()->isOverridingConcealment(); };
    coordinator->pressesBegan(optionPress(), nullptr);
    EXPECT_TRUE(revealing());
    coordinator->pressesEnded(optionPress(), nullptr);
    EXPECT_FALSE(revealing());

    // The same key held with Shift as well reveals nothing.
    auto withShift = Foundation::make<UIKit::UIKey>(String(), String(), UIKit::UIKeyModifierFlags::alternate() | UIKit::UIKeyModifierFlags::shift(),
                                                    UIKit::UIKeyboardHIDUsage::keyboardLeftAlt);
    coordinator->pressesBegan({Foundation::make<UIKit::UIPress>(UIKit::UIPress::Phase::began, withShift)}, nullptr);
    EXPECT_FALSE(revealing()) << "with Shift held nothing is revealed";

    // With concealing turned off, Option reveals nothing; the setting is turned back on at the
    // end.
    CorvendaleTests::inMemoryDependencies().preferenceStore->setConcealing(Shared::Settings::Auth::Concealing::disabled);
    settle();
    coordinator->pressesBegan(optionPress(), nullptr);
    EXPECT_FALSE(revealing()) << "concealing is off";
    CorvendaleTests::inMemoryDependencies().preferenceStore->setConcealing(Shared::Settings::Auth::Concealing::enabled);
}

TEST_F(MainCoordinatorCommands, KeysReachTheListThroughTheWindow)
{
    add("Alpha");
    auto b = add("Bravo");
    add("Charlie");
    show();
    // With the list focused, typing "b" selects Bravo, the first title that matches, and shows it
    // in the details.
    coordinator->focusList();
    driver.press("b");
    settle();
    EXPECT_EQ(selected(), std::vector<String> {b}) << "typing selects the first item that matches";
    EXPECT_EQ(details().entryID(), b);
    // Command-N starts editing a new login and clears the selection.
    driver.press("n", UIKit::UIKeyModifierFlags::command());
    settle();
    EXPECT_TRUE(details().is<State::Editing>()) << "Command-N starts a new login";
    EXPECT_TRUE(selected().empty());
}

} // namespace
