/*
 * Drives the item picker in a test window and checks what reaches its delegate as a person
 * searches, moves with arrow keys, chooses, creates or cancels. Each test starts from an unlocked,
 * empty in-memory container and adds items with a website through addSite. It then builds the
 * picker with show, which attaches the recording delegate, makes the picker the window's root and
 * lets queued work settle. The delegate turns every callback into one line of text, so a test can
 * compare the whole sequence of choices, new-item requests and cancels at once. Every picker gets
 * the same link, and each select or new line ends with it, showing that the link travels with the
 * choice.
 */
#include "Corvendale/Screens/Items/EntrySelectionC.hpp"
#include "Corvendale/Screens/Items/EntrySelectionCDelegate.hpp"

#include "Tests/Corvendale/Screens/Items/ItemListFixture.hpp"
#include "Tests/Corvendale/Screens/Items/UnlockedContainer.hpp"
#include "Tests/Support/Driver.hpp"

#include "Shared/Screens/EntriesVC.hpp"
#include "Shared/Stores/AuthenticationStore.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.hpp"

#include "Platform/UIKit/UIButton.hpp"
#include "Platform/UIKit/UISearchBar.hpp"
#include "Platform/UIKit/UISearchBarDelegate.hpp"
#include "Platform/UIKit/UISearchTextField.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"

#include <gtest/gtest.h>

using Corvendale::EntrySelectionC;
using Foundation::String;
using SystemField = Shared::Entry::SystemField::ID;
using Lines = std::vector<std::string>;

namespace {

// Records each delegate callback as one text line, in the order the callbacks arrive: "cancel",
// "select <id> <link>" or "new <category title> <link>".
class RecordingPickerDelegate : public Corvendale::EntrySelectionCDelegate {
public:
    Lines calls;
    void entrySelectionCDidCancel() override { calls.push_back("cancel"); }
    void entrySelectionC(const String& entryID, const Foundation::URL& url) override { calls.push_back("select " + entryID.utf8() + " " + url.absoluteString().utf8()); }
    void entrySelectionC(Shared::EntryCategory category, const Foundation::URL& url) override
    {
        // The category is recorded by its display title, so a new Login item becomes "new Login
        // <link>".
        calls.push_back("new " + Shared::titleText(category).utf8() + " " + url.absoluteString().utf8());
    }
};

class EntrySelectionCTests : public testing::Test {
protected:
    // As a member, it is constructed before SetUp and destroyed after TearDown, so it spans the
    // whole test.
    CorvendaleTests::OfflineCloud offline;

    void SetUp() override
    {
        // The container is prepared and pending syncs settled before the store is fetched, so
        // every test begins with no items. The fixed 1000 by 700 frame gives layout a size in
        // which to place rows and the search field.
        CorvendaleTests::prepareUnlockedEmptyContainer();
        CorvendaleTests::settleSyncs();
        store = CorvendaleTests::inMemoryDependencies().recordStore;
        window->setFrame({0, 0, 1000, 700});
    }

    std::shared_ptr<EntrySelectionC> show(std::optional<String> domain)
    {
        // A domain, when given, narrows the list to that site's items. The delegate is attached
        // before the picker is shown so no early callback is missed. Settling afterwards lets the
        // list load before the test reads it.
        auto picker = Foundation::make<EntrySelectionC>(link, std::move(domain));
        picker->setDelegate(delegate);
        window->setRootViewController(picker);
        window->makeKeyAndVisible();
        driver.settle();
        return picker;
    }

    String addSite(const String& title, const String& website)
    {
        // Only the website field is filled. The returned ID is what shownEntryIDs and
        // selectedEntryIDs are compared against.
        return SharedTests::addEntry(*store, title, "", [website](auto& context, const String& id) { context.setText(website, SystemField::website, id); });
    }

    // Every select and new line recorded by the delegate ends with this link's absoluteString.
    Foundation::URL link = *Foundation::URL::string("otpauth://totp/Example?secret=JBFHX9CSUMMI2IFV");
    std::shared_ptr<Shared::RecordStore> store;
    std::shared_ptr<RecordingPickerDelegate> delegate = std::make_shared<RecordingPickerDelegate>();
    // Members are built in declaration order, so the scene exists before the window and the driver
    // take it. The driver is bound to the scene so taps, typing and key presses reach this window.
    std::shared_ptr<UIKit::UIWindowScene> scene = Foundation::make<UIKit::UIWindowScene>();
    std::shared_ptr<UIKit::UIWindow> window = Foundation::make<UIKit::UIWindow>(scene);
    TestSupport::Driver driver {scene};
};

TEST_F(EntrySelectionCTests, ThePickersSearchBarSearchesAsTypedAndItsReturnAndCancelKeepTheSearch)
{
    addSite("Alpha", "https://alpha.example");
    auto beta = addSite("Beta", "https://beta.example");
    auto picker = show(std::nullopt);
    const auto& list = picker->entriesVC();
    const auto& bar = list->searchBar();
    // The picker must be the bar's own delegate; otherwise calling its button methods directly
    // would not stand for the bar's buttons.
    ASSERT_EQ(bar->delegate().get(), static_cast<UIKit::UISearchBarDelegate*>(picker.get()));
    list->focusSearch();
    driver.type("be");
    driver.settle();
    // "be" matches Beta only, since "Alpha" contains no "be".
    EXPECT_EQ(list->shownEntryIDs(), std::vector<String> {beta});
    // Return only drops the keyboard. It neither chooses the one item shown nor clears the text.
    picker->searchBarSearchButtonClicked(*bar);
    EXPECT_FALSE(list->searchField()->isFirstResponder());
    list->focusSearch();
    // Focus is taken again first so that Cancel has a keyboard to drop. Cancel leaves the text and
    // the filtered list in place.
    picker->searchBarCancelButtonClicked(*bar);
    driver.settle();
    EXPECT_FALSE(list->searchField()->isFirstResponder());
    EXPECT_EQ(list->searchText(), String("be")) << "the picker keeps the search";
    EXPECT_EQ(list->shownEntryIDs(), std::vector<String> {beta});
    EXPECT_TRUE(delegate->calls.empty()) << "nothing chosen, nothing cancelled";
}

} // namespace

TEST_F(EntrySelectionCTests, TheLinksSiteNarrowsTheListAndAChoiceGoesWithTheLink)
{
    auto mail = addSite("Mail", "https://mail.example.com");
    addSite("Bank", "https://bank.example.org");
    // With domain example.com, only Mail at mail.example.com matches; Bank at example.org stays
    // out.
    auto picker = show(String("example.com"));
    EXPECT_EQ(picker->entriesVC()->shownEntryIDs(), std::vector<String> {mail});

    // A final update with one ID is a choice. The following update with an empty set adds no line,
    // so exactly one select is recorded.
    picker->didUpdate({mail}, true, *picker->entriesVC());
    picker->didUpdate({}, true, *picker->entriesVC());
    EXPECT_EQ(delegate->calls, (Lines {"select " + mail.utf8() + " " + link.absoluteString().utf8()}));

    // Choosing Login from the title button's menu asks the delegate for a new item of that
    // category with the same link.
    auto menu = picker->newItemMenu(*picker->entriesVC()->titleButton());
    EXPECT_TRUE(CorvendaleTests::choose(*menu, {"Login"}));
    picker->didSelectCancel(*picker->entriesVC());
    EXPECT_EQ(delegate->calls.back(), "cancel");
    // calls[1] is the new-item line, because the select came first and the cancel last.
    EXPECT_EQ(delegate->calls[1], "new Login " + link.absoluteString().utf8());
}

TEST_F(EntrySelectionCTests, EscapeCancelsAndThePickerOffersNoneOfTheMainListsActions)
{
    auto mail = addSite("Mail", "https://mail.example.com");
    auto picker = show(std::nullopt);
    EXPECT_EQ(picker->entriesVC()->shownEntryIDs(), std::vector<String> {mail});
    // The picker offers no context menu and no trailing swipe actions.
    EXPECT_FALSE(picker->contextMenu({mail}, picker->view(), *picker->entriesVC()));
    EXPECT_FALSE(picker->allowsTrailingSwipeActions(*picker->entriesVC()));
    // performed starts true, so the check passes only if the archive completion actually runs with
    // false.
    bool performed = true;
    picker->didSwipeToArchive(mail, picker->view(), [&](bool done) { performed = done; }, *picker->entriesVC());
    EXPECT_FALSE(performed);

    // With no search text, Escape cancels at once and nothing else is recorded before it.
    picker->handleEscapeKeyPress();
    EXPECT_EQ(delegate->calls, (Lines {"cancel"}));
}

TEST_F(EntrySelectionCTests, TypingSearchesEveryItemAndClearingTheSearchShowsTheSitesItemsAgain)
{
    auto mail = addSite("Mail", "https://mail.example.com");
    auto bank = addSite("Bank", "https://bank.example.org");
    auto picker = show(String("example.com"));
    ASSERT_EQ(picker->entriesVC()->shownEntryIDs(), std::vector<String> {mail});

    window->layoutIfNeeded(); // where the field is to be tapped
    driver.tap(picker->entriesVC()->searchField());
    // Typing drops the domain narrowing: "Ba" matches Bank even though it sits at example.org.
    driver.type("Ba");
    EXPECT_EQ(picker->entriesVC()->shownEntryIDs(), std::vector<String> {bank}) << "beyond the link's site";
    driver.type("x");
    EXPECT_TRUE(picker->entriesVC()->shownEntryIDs().empty());

    // Three deletes remove x, a and B, leaving empty text. The list then falls back to the
    // domain's items, not to every item.
    for (int i = 0; i < 3; ++i)
        driver.press("Delete");
    EXPECT_EQ(picker->entriesVC()->shownEntryIDs(), std::vector<String> {mail});
}

TEST_F(EntrySelectionCTests, TheSearchFieldTakesTheKeyboardOnEveryUnlockWithItemsAndThePreferenceOn)
{
    const auto& services = CorvendaleTests::inMemoryDependencies();
    // Each relock runs a lock and an unlock through the driver; the focus checks below are made
    // after each one.
    auto relock = [&] { CorvendaleTests::lockAndUnlock(driver); };
    services.preferenceStore->setSearchFocus(Shared::Settings::Items::SearchFocus::enabled);
    addSite("Mail", "https://mail.example.com");
    auto picker = show(std::nullopt);
    const auto& field = picker->entriesVC()->searchField();
    relock();
    EXPECT_TRUE(field->isFirstResponder());
    // Focus is given up between unlocks, so the second check proves the field took focus again
    // rather than keeping it.
    field->resignFirstResponder();
    relock();
    EXPECT_TRUE(field->isFirstResponder()) << "no once-per-unlock rule";

    field->resignFirstResponder();
    services.preferenceStore->setSearchFocus(Shared::Settings::Items::SearchFocus::disabled);
    relock();
    EXPECT_FALSE(field->isFirstResponder());
    // The preference lives in shared in-memory dependencies, so it is turned back on for later
    // tests.
    services.preferenceStore->setSearchFocus(Shared::Settings::Items::SearchFocus::enabled);
}

TEST_F(EntrySelectionCTests, ArrowsPointAtItemsReturnChoosesExactlyOneAndTypedLettersSearch)
{
    auto alpha = addSite("Alpha", "https://alpha.example");
    auto beta = addSite("Beta", "https://beta.example");
    auto gamma = addSite("Gamma", "https://gamma.example");
    auto picker = show(std::nullopt);
    window->layoutIfNeeded();
    // The picker itself becomes first responder, so arrow keys, Return and letters reach its key
    // handling instead of the search field.
    picker->becomeFirstResponder();
    const auto& list = picker->entriesVC();

    driver.press("Return");
    EXPECT_TRUE(delegate->calls.empty()) << "nothing selected, nothing chosen";
    // Two Down presses end on Beta, the second of the three items.
    driver.press("Down");
    driver.press("Down");
    EXPECT_EQ(list->selectedEntryIDs(), std::vector<String> {beta});
    EXPECT_TRUE(delegate->calls.empty()) << "moving is not choosing";
    // Shift-Down extends the selection to Beta and Gamma. Return then chooses nothing, since two
    // items are selected.
    driver.press("Down", UIKit::UIKeyModifierFlags::shift());
    EXPECT_EQ(list->selectedEntryIDs(), (std::vector<String> {beta, gamma}));
    driver.press("Return");
    EXPECT_TRUE(delegate->calls.empty()) << "several selected, nothing chosen";
    // Option-Shift-Up extends the selection to the top, so Alpha joins. Option-Down then collapses
    // it to one item; the test reads that item from the list instead of assuming which one it is.
    driver.press("Up", UIKit::UIKeyModifierFlags::alternate() | UIKit::UIKeyModifierFlags::shift());
    EXPECT_EQ(list->selectedEntryIDs().front(), alpha) << "extended to the top";
    driver.press("Down", UIKit::UIKeyModifierFlags::alternate());
    ASSERT_EQ(list->selectedEntryIDs().size(), 1u);
    driver.press("Return");
    EXPECT_EQ(delegate->calls, (Lines {"select " + list->selectedEntryIDs().front().utf8() + " " + link.absoluteString().utf8()}));

    delegate->calls.clear();
    // The boolean marks whether the selection is final. False records nothing, while true with one
    // ID records one select.
    picker->didUpdate({alpha}, false, *list);
    EXPECT_TRUE(delegate->calls.empty()) << "a selection still growing is no choice";
    picker->didUpdate({alpha}, true, *list);
    EXPECT_EQ(delegate->calls.size(), 1u);

    // Command-g is a shortcut, not a letter for the search. A plain g starts a search that matches
    // only Gamma.
    driver.press("g", UIKit::UIKeyModifierFlags::command());
    EXPECT_EQ(list->searchText(), String()) << "Command-letters are not collected";
    driver.press("g");
    EXPECT_EQ(list->searchText(), String("g"));
    EXPECT_EQ(list->shownEntryIDs(), std::vector<String> {gamma});
    delegate->calls.clear();
    // Escape does not cancel while typed search text is present.
    driver.press("Escape");
    EXPECT_TRUE(delegate->calls.empty()) << "a typed search keeps the picker open";

    // Command-f moves focus into the search field. What is typed afterwards is appended to the
    // existing "g".
    driver.press("f", UIKit::UIKeyModifierFlags::command());
    EXPECT_TRUE(list->searchField()->isFirstResponder());
    driver.type("a");
    EXPECT_EQ(list->searchText(), String("ga")) << "the search field takes what is typed into it";
}
