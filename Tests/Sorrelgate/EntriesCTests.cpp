#include "Tests/Sorrelgate/ExtensionFixture.hpp"

#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/UIKit/UIControl.hpp"
#include "Platform/UIKit/UIKeyModifierFlags.hpp"
#include "Platform/UIKit/UISearchBar.hpp"
#include "Platform/UIKit/UISearchTextField.hpp"
#include "Platform/UIKit/UITextField.hpp"

namespace SorrelgateTests {
namespace {

// The list open and unlocked, its item selected.
class OpenListTest : public ExtensionTest {
protected:
    void SetUp() override
    {
        ExtensionTest::SetUp();
        forum = addLogin("Forum", "alice", "forum-secret", "forum.example");
        lock();
        request = std::make_unique<Request>(AutoFillRequest {AutoFillRequest::Kind::list, SORRELGATE_BUNDLE, false,
                                                             {AutoFillRequest::serviceIdentifier("forum.example")}, {}, std::nullopt, false});
        request->enter(masterPassword);
        ASSERT_EQ(request->shownItems(), std::vector<Foundation::String> {forum});
        ASSERT_TRUE(request->entriesC()->isFirstResponder());
        request->driver().press("Down");
        ASSERT_EQ(request->entriesC()->entriesVC()->selectedEntryIDs(), std::vector<Foundation::String> {forum});
    }

    // Every way of choosing the item, none of which may hand it over now.
    void chooseInEveryWay()
    {
        auto entriesC = request->entriesC();
        request->driver().press("Return");
        entriesC->handleReturnKeyPress();
        entriesC->didActivate(forum, *entriesC->entriesVC());
        entriesC->didUpdate({forum}, true, *entriesC->entriesVC());
        request->provider()->provideCredential(Sorrelgate::CredentialRequest::password(forum, {}));
        TestSupport::advanceClock(1);
    }

    Foundation::String forum;
    std::unique_ptr<Request> request;
};

TEST_F(OpenListTest, LockingHidesTheListAndNothingLeavesUntilItIsUnlockedAgain)
{
    lock();
    TestSupport::advanceClock(1);
    EXPECT_TRUE(request->shownItems().empty());
    EXPECT_FALSE(request->entriesC()->isFirstResponder());
    EXPECT_TRUE(request->authenticationC()->view()->isUserInteractionEnabled());
    EXPECT_EQ(request->unlockScreenState(), 16);
    chooseInEveryWay();
    EXPECT_FALSE(request->hasEnded());
    EXPECT_FALSE(request->outcome());

    // Unlocked again, the list comes back and the choice goes through.
    request->enter(masterPassword);
    EXPECT_EQ(request->shownItems(), std::vector<Foundation::String> {forum});
    request->driver().press("Down");
    request->driver().press("Return");
    ASSERT_TRUE(request->waitForEnd());
    EXPECT_EQ(*request->outcome(), Context::Outcome(Context::CompletedWithPassword {{"alice", "forum-secret"}}));
}

TEST_F(OpenListTest, TheMainProgramsLockReachesTheOpenList)
{
    auto program = programAuthenticationStore();
    program->lock(Shared::AuthenticationStore::LockKind::allowBiometry, false, false, "the main program's Lock Now");
    ASSERT_TRUE(runMainLoopUntil([&] { return !services().authenticationStore->authenticationState().isAuthenticated(); }));
    TestSupport::advanceClock(1);
    EXPECT_TRUE(request->shownItems().empty());
    chooseInEveryWay();
    EXPECT_FALSE(request->outcome());
}

TEST_F(OpenListTest, EscapeLeavesOnlyWhileNothingIsPresentedAndNoSearchIsTyped)
{
    auto entriesC = request->entriesC();
    entriesC->entriesVC()->setSearchText("for");
    entriesC->handleEscapeKeyPress();
    EXPECT_FALSE(request->outcome());
    entriesC->entriesVC()->setSearchText("");

    request->provider()->presentAddEntry(entriesC->serviceIdentifiers());
    TestSupport::advanceClock(1);
    entriesC->handleEscapeKeyPress();
    EXPECT_FALSE(request->outcome());
    request->provider()->dismiss(false, nullptr);
    TestSupport::advanceClock(1);

    request->driver().press("Escape");
    ASSERT_TRUE(request->waitForEnd());
    EXPECT_EQ(*request->outcome(), cancelledWith(AuthenticationServices::ASExtensionError::Code::userCanceled));
}

TEST_F(ExtensionTest, WithNothingForTheSiteTheSearchFieldTakesTheKeyboard)
{
    addLogin("Forum", "alice", "forum-secret", "forum.example");
    lock();
    auto request = Request::list({"unknown.example"});
    request.enter(masterPassword);
    EXPECT_TRUE(request.shownItems().empty());
    EXPECT_TRUE(request.entriesC()->entriesVC()->searchField()->isFirstResponder());
    // A search covers every item.
    request.driver().type("Foru");
    EXPECT_EQ(request.shownItems().size(), 1U);

    // The search bar's Return and its Cancel give up the keyboard and leave what was found.
    const auto& searchBar = request.entriesC()->entriesVC()->searchBar();
    searchBar->searchTextField()->sendActions(UIKit::UIControl::Event::primaryActionTriggered());
    EXPECT_FALSE(request.entriesC()->entriesVC()->searchField()->isFirstResponder());
    ASSERT_TRUE(request.entriesC()->entriesVC()->searchField()->becomeFirstResponder());
    request.entriesC()->searchBarCancelButtonClicked(*searchBar);
    EXPECT_TRUE(request.entriesC()->entriesVC()->searchField()->isFirstResponder()) << "on the next turn of the main loop";
    TestSupport::runMainLoopUntilIdle();
    EXPECT_FALSE(request.entriesC()->entriesVC()->searchField()->isFirstResponder());
    EXPECT_EQ(request.shownItems().size(), 1U);
    EXPECT_FALSE(request.outcome());
}

// A web page whose host reads like an app's identifier is still a web page: the app's login is not
// offered there, nor the page's login to the app.
TEST_F(ExtensionTest, AWebPageIsNeverTakenForAnApp)
{
    auto app = addLogin("App", "alice", "app-secret", "com.example.app");
    auto site = addLogin("Site", "bob", "site-secret", "https://example.app/");
    lock();
    auto page = Request::list({"https://com.example.app/login"});
    page.enter(masterPassword);
    EXPECT_EQ(page.shownItems(), std::vector<Foundation::String> {site});
    auto forApp = Request::list({"com.example.app"});
    TestSupport::advanceClock(1);
    EXPECT_EQ(forApp.shownItems(), std::vector<Foundation::String> {app});
}

// Escape leaves a list with nothing for the site as it leaves any other: the search field holding the
// keyboard with nothing typed does not keep it, and once a typed search is cleared the next one leaves.
TEST_F(ExtensionTest, EscapeCancelsAListWithoutItems)
{
    addLogin("Forum", "alice", "forum-secret", "forum.example");
    lock();
    auto request = Request::list({"unknown.example"});
    request.enter(masterPassword);
    ASSERT_TRUE(request.entriesC()->entriesVC()->searchField()->isFirstResponder());
    request.driver().press("Escape");
    ASSERT_TRUE(request.waitForEnd());
    EXPECT_EQ(*request.outcome(), cancelledWith(AuthenticationServices::ASExtensionError::Code::userCanceled));

    lock();
    auto typed = Request::list({"unknown.example"});
    typed.enter(masterPassword);
    typed.driver().type("Zz");
    typed.driver().press("Escape");
    EXPECT_FALSE(typed.hasEnded()) << "the first Escape clears the search";
    EXPECT_TRUE(typed.entriesC()->entriesVC()->searchText().isEmpty());
    typed.driver().press("Escape");
    ASSERT_TRUE(typed.waitForEnd());
    EXPECT_EQ(*typed.outcome(), cancelledWith(AuthenticationServices::ASExtensionError::Code::userCanceled));
}

// The list gives the keyboard to the search field (no item for the site) or to itself half a second after
// it shows. A person who moved the focus with Tab before then keeps it there, for a list with items and
// without: the step must not send their next key elsewhere.
TEST_F(ExtensionTest, AFocusMovedBeforeTheListTakesTheKeyboardStaysWhereItWasPut)
{
    addLogin("Forum", "alice", "forum-secret", "forum.example");
    for (const char* site : {"unknown.example", "forum.example"}) {
        SCOPED_TRACE(site);
        lock();
        auto request = Request::list({site});
        request.enter(masterPassword, 0.2);
        auto& driver = request.driver();
        ASSERT_TRUE(driver.core().pressNavigating("Tab"));
        driver.settle();
        auto focused = driver.core().focusedView();
        ASSERT_TRUE(focused);
        TestSupport::advanceClock(1);
        EXPECT_EQ(driver.core().focusedView(), focused);
        EXPECT_FALSE(request.entriesC()->entriesVC()->searchField()->isFirstResponder());
        EXPECT_FALSE(request.entriesC()->isFirstResponder());
        driver.press("Escape");
        ASSERT_TRUE(request.waitForEnd());
    }
    // Arrows before the step only point at an item: the list still takes the keyboard, and Escape leaves.
    lock();
    auto request = Request::list({"forum.example"});
    request.enter(masterPassword, 0.2);
    auto& driver = request.driver();
    EXPECT_TRUE(driver.core().pressNavigating("Down"));
    driver.settle();
    TestSupport::advanceClock(1);
    EXPECT_TRUE(request.entriesC()->isFirstResponder());
    EXPECT_TRUE(driver.core().pressNavigating("Escape"));
    ASSERT_TRUE(request.waitForEnd());
}

// Keys typed between the unlock and the list's focus step half a second later are not lost: with items
// for the site a letter selects by name and Return hands the item over; with none, letters typed then
// are in the search when it opens.
TEST_F(ExtensionTest, KeysTypedRightAfterTheUnlockReachTheList)
{
    auto forum = addLogin("Forum", "alice", "forum-secret", "forum.example");
    addLogin("Bank", "bob", "bank-secret", "forum.example");
    lock();
    auto withItems = Request::list({"forum.example"});
    withItems.enter(masterPassword, 0.2);
    ASSERT_EQ(withItems.shownItems().size(), 2U);
    withItems.driver().type("F");
    EXPECT_EQ(withItems.entriesC()->entriesVC()->selectedEntryIDs(), std::vector<Foundation::String> {forum});
    withItems.driver().press("Return");
    ASSERT_TRUE(withItems.waitForEnd());
    EXPECT_EQ(*withItems.outcome(), Context::Outcome(Context::CompletedWithPassword {{"alice", "forum-secret"}}));

    lock();
    auto withoutItems = Request::list({"unknown.example"});
    withoutItems.enter(masterPassword, 0.2);
    withoutItems.driver().type("Ban");
    TestSupport::advanceClock(1);
    EXPECT_TRUE(withoutItems.entriesC()->entriesVC()->searchField()->isFirstResponder());
    EXPECT_EQ(withoutItems.entriesC()->entriesVC()->searchText(), Foundation::String("Ban"));
    withoutItems.driver().type("k");
    EXPECT_EQ(withoutItems.entriesC()->entriesVC()->searchText(), Foundation::String("Bank"));
    EXPECT_EQ(withoutItems.shownItems().size(), 1U);
}

// Records that arrive while an item is pointed at rebuild the list without taking the selection away
// or moving it to another row: Return hands over the item the person pointed at.
TEST_F(OpenListTest, ARebuildKeepsTheItemPointedAt)
{
    addLogin("Aardvark Forum", "bob", "aardvark-secret", "forum.example");
    request->driver().settle();
    ASSERT_EQ(request->shownItems().size(), 2U);
    EXPECT_EQ(request->shownItems().back(), forum) << "the new item comes first";
    EXPECT_EQ(request->entriesC()->entriesVC()->selectedEntryIDs(), std::vector<Foundation::String> {forum});
    request->driver().press("Return");
    ASSERT_TRUE(request->waitForEnd());
    EXPECT_EQ(*request->outcome(), Context::Outcome(Context::CompletedWithPassword {{"alice", "forum-secret"}}));
}

// With two items selected nothing is handed over, by Return or by the list's report of the selection,
// nor with one item of a selection still growing: none is surely the item the person meant.
TEST_F(ExtensionTest, TwoSelectedItemsHandNothingOver)
{
    auto forum = addLogin("Forum", "alice", "forum-secret", "forum.example");
    auto admin = addLogin("Forum Admin", "root", "admin-secret", "forum.example");
    lock();
    auto request = Request::list({"forum.example"});
    request.enter(masterPassword);
    ASSERT_EQ(request.shownItems().size(), 2U);
    ASSERT_TRUE(request.entriesC()->isFirstResponder());
    request.driver().press("Down");
    request.driver().press("Down", UIKit::UIKeyModifierFlags::shift());
    ASSERT_EQ(request.entriesC()->entriesVC()->selectedEntryIDs().size(), 2U);
    request.driver().press("Return");
    request.entriesC()->handleReturnKeyPress();
    request.entriesC()->didUpdate({forum, admin}, true, *request.entriesC()->entriesVC());
    // Nor does one item of a selection still growing.
    request.entriesC()->didUpdate({forum}, false, *request.entriesC()->entriesVC());
    TestSupport::advanceClock(1);
    EXPECT_FALSE(request.outcome());
}

// Letters typed at the list point at the item they begin, and Return hands over that one.
TEST_F(ExtensionTest, TypedLettersPointAtTheItemTheyBeginAndReturnHandsItOver)
{
    addLogin("Alpha Forum", "alice", "alpha-secret", "forum.example");
    addLogin("Bravo Forum", "bob", "bravo-secret", "forum.example");
    lock();
    auto request = Request::list({"forum.example"});
    request.enter(masterPassword);
    ASSERT_EQ(request.shownItems().size(), 2U);
    ASSERT_TRUE(request.entriesC()->isFirstResponder());
    request.driver().type("br");
    EXPECT_FALSE(request.outcome()) << "typing only points";
    request.driver().press("Return");
    ASSERT_TRUE(request.waitForEnd());
    EXPECT_EQ(*request.outcome(), Context::Outcome(Context::CompletedWithPassword {{"bob", "bravo-secret"}}));
}

// Arrows pressed before the list's focus step must only point at an item, as they do later: only Return
// or a click chooses.
TEST_F(ExtensionTest, ArrowsBeforeTheFocusStepOnlyPoint)
{
    addLogin("Forum", "alice", "forum-secret", "forum.example");
    auto admin = addLogin("Forum Admin", "root", "admin-secret", "forum.example");
    lock();
    auto request = Request::list({"forum.example"});
    request.enter(masterPassword, 0.2);
    ASSERT_EQ(request.shownItems().size(), 2U);
    // Keys as the terminal hands them over: to the screen's commands, else to the focus and the table.
    auto& driver = request.driver();
    auto press = [&](const char* key) {
        EXPECT_TRUE(driver.core().pressNavigating(Foundation::String(key))) << key;
        driver.settle();
    };
    press("Down");
    press("Down");
    EXPECT_FALSE(request.outcome());
    EXPECT_EQ(request.shownItems().at(1), admin);
    press("Return");
    ASSERT_TRUE(request.waitForEnd());
    EXPECT_EQ(*request.outcome(), Context::Outcome(Context::CompletedWithPassword {{"root", "admin-secret"}}));
}

} // namespace
} // namespace SorrelgateTests
