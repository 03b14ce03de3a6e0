/*
 * Tests the add-login sheet that a list request presents, from opening it to what the store and
 * the extension context receive. The fixture's open helper enters the master password, asks the
 * list's new-item menu for a new entry and returns the presented AddEntryC. Tests then drive the
 * sheet either by calling its delegate methods directly (didUpdate, didSelectDone, the generator
 * switches, begin and end of editing) or through the driver's keys, taps and row menus. They read
 * results from the sheet's editing context, the preference store, the record store and the
 * request's outcome. Every test locks the vault before building its request, so each sheet opens
 * behind a fresh unlock.
 */
#include "Tests/Sorrelgate/ExtensionFixture.hpp"

#include "Sorrelgate/AddEntryC.hpp"

#include "Shared/Stores/RecordStoreError.hpp"

#include "Shared/Crypto/PasswordGenerator.hpp"
#include "Shared/Model/Settings.ItemDetails.hpp"
#include "Shared/Screens/EntryDetailsTVC.Cell.hpp"
#include "Shared/Screens/EntryDetailsTVC.hpp"
#include "Shared/Screens/EntryDetailsVC.hpp"
#include "Shared/Screens/EntryDetailsVHeaderV.hpp"
#include "Shared/Screens/PasswordGeneratorC.hpp"

#include "Platform/UIKit/UIPasteboard.hpp"
#include "Platform/UIKit/UITableView.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UITextField.hpp"

#include <algorithm>
#include <cctype>

namespace SorrelgateTests {
namespace {

using ID = Shared::Entry::SystemField::ID;
using Shared::MenuSource;

// Helpers shared by the add-item tests: opening the sheet, reading the entry being edited, and
// finding or using a field's row on screen.
class AddEntryTest : public ExtensionTest {
protected:
    // The add-item screen over the unlocked list for the site.
    std::shared_ptr<Sorrelgate::AddEntryC> open(Request& request)
    {
        // The list controller is read only after the master password goes in, so the sheet opens
        // from the unlocked list.
        request.enter(masterPassword);
        auto entriesC = request.entriesC();
        // Opens the menu from the list's title button, then has the provider answer the new-entry
        // request as choosing that menu's item would.
        entriesC->newItemMenu(*entriesC->entriesVC()->titleButton());
        request.provider()->didRequestNewEntry(*entriesC);
        // Presentation finishes on the next turn of the clock, so presentedViewController is read
        // only after this advance.
        TestSupport::advanceClock(1);
        // The cast yields null if anything other than the add sheet is presented. EXPECT_TRUE
        // records the failure without stopping, so each caller follows with its own ASSERT_TRUE.
        auto addEntryC = std::dynamic_pointer_cast<Sorrelgate::AddEntryC>(request.provider()->presentedViewController());
        EXPECT_TRUE(addEntryC);
        return addEntryC;
    }
    // Reads from the sheet's editing context rather than the record store, so it shows unsaved
    // edits. The optional is empty when the context holds no entry with the sheet's ID.
    static std::optional<Shared::Entry> edited(const Sorrelgate::AddEntryC& addEntryC) { return addEntryC.editingContext()->entry(addEntryC.entryID()); }
    // Finds a row by the menu source its row model carries, not by its position in the table.
    static std::shared_ptr<Shared::EntryDetailsTVCCell> cell(const Sorrelgate::AddEntryC& addEntryC, const MenuSource& source)
    {
        // The screen is laid out before a person looks at it.
        if (auto window = addEntryC.entryDetailsVC()->view()->window())
            window->layoutIfNeeded();
        // Only visible cells are searched: a row scrolled off screen, or one without a row model,
        // gives null.
        for (const auto& cell : addEntryC.entryDetailsVC()->entryDetailsTVC()->tableView()->visibleCells())
            if (auto row = std::dynamic_pointer_cast<Shared::EntryDetailsTVCCell>(cell); row && row->row() && row->row()->source == source)
                return row;
        return nullptr;
    }
    // The row's menu, opened as a secondary click on the row opens it, and the entry at the title path.
    static void chooseInRowMenu(Request& request, const Sorrelgate::AddEntryC& addEntryC, ID field, const std::vector<Foundation::String>& path)
    {
        // ASSERT_TRUE in a void helper returns from the helper alone, so a test that calls it
        // carries on after a missing row.
        auto row = cell(addEntryC, MenuSource::systemField(field));
        ASSERT_TRUE(row) << "no row for the field";
        // Opened on the core as a secondary click would open it; chooseShownMenuItem then follows
        // the title path through the menu that is shown.
        request.driver().core().openContextMenu(row);
        request.driver().chooseShownMenuItem(path);
    }
};

TEST_F(AddEntryTest, ANewLoginForTheSiteIsSavedAndHandedOver)
{
    // One other login exists, so the sheet is tested with a non-empty store behind the list.
    addLogin("Forum", "alice", "forum-secret", "forum.example");
    // The default username is what a new login starts with, as the username expectation below
    // shows.
    services().preferenceStore->setDefaultUsername(Foundation::String("me@home.example"));
    lock();
    auto request = Request::list({"https://shop.example/cart"});
    auto addEntryC = open(request);
    ASSERT_TRUE(addEntryC);
    auto entry = edited(*addEntryC);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->title, Foundation::String("shop.example"));
    EXPECT_EQ(entry->website, Foundation::String("shop.example"));
    EXPECT_EQ(entry->username, Foundation::String("me@home.example"));
    // The sheet is the extension's: none of the main program's buttons.
    EXPECT_EQ(addEntryC->entryDetailsVC()->headerV()->buttonTitles(), (std::vector<Foundation::String> {"Cancel", "Done"}));
    // None of these titles may be found anywhere in the driven interface; the streamed button name
    // marks which one failed.
    for (const char* button : {"Favorite", "Duplicate", "Lock", "Pin Window"})
        EXPECT_FALSE(request.driver().core().find(Foundation::String(button))) << button;

    auto& details = *addEntryC->entryDetailsVC()->entryDetailsTVC();
    // Sets the password as an edit in the table would, without any keyboard input.
    addEntryC->didUpdate(Foundation::String("shop-secret"), MenuSource::systemField(ID::password), details);
    // Done saves the entry and ends the request with the username and password now on it.
    addEntryC->didSelectDone(*addEntryC->entryDetailsVC()->headerV());
    ASSERT_TRUE(request.waitForEnd());
    // The username in the outcome is the default one, because the test never edited it.
    EXPECT_EQ(*request.outcome(), Context::Outcome(Context::CompletedWithPassword {{"me@home.example", "shop-secret"}}));
    auto saved = services().recordStore->entry(addEntryC->entryID());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->password, Foundation::String("shop-secret"));
    ASSERT_EQ(saved->serviceIdentifiers.size(), 1U);
    // The saved entry has exactly one service identifier, stamped as used when the credential was
    // handed over.
    EXPECT_TRUE(saved->serviceIdentifiers.front().lastUsedAt);
}

// The vault locks (the main program's Lock) while a new login is typed: the request ends cancelled at
// once, with the failure's domain and code, and nothing of the login is kept.
TEST_F(AddEntryTest, ALockWhileTheSheetIsOpenEndsTheRequestCancelled)
{
    // Unlock and then lock, so that a vault exists and the request starts at the unlock screen.
    unlock();
    lock();
    auto request = Request::list({"https://shop.example/cart"});
    auto addEntryC = open(request);
    ASSERT_TRUE(addEntryC);
    auto& details = *addEntryC->entryDetailsVC()->entryDetailsTVC();
    // An unsaved edit, so that the lock has something in progress to throw away.
    addEntryC->didUpdate(Foundation::String("bob"), MenuSource::systemField(ID::username), details);
    // The second lock arrives while the sheet is still presented.
    lock();
    ASSERT_TRUE(request.waitForEnd());
    auto locked = Shared::RecordStoreError::vaultLocked();
    // The outcome's domain and code are taken from the vaultLocked error rather than written out
    // here.
    EXPECT_EQ(*request.outcome(), cancelledWith(locked.domain(), locked.code()));
    // The outcome is also checked in the service's JSON output, and the exit status of 1 goes with
    // a cancelled request.
    EXPECT_NE(request.service().outcomeJSON().find(R"("outcome":"cancelled")"), std::string::npos);
    EXPECT_EQ(request.service().exitStatus(), 1);
    // Whatever the sheet is asked afterwards ends nothing twice and throws nothing.
    addEntryC->tabKeyPressed();
    // After the request has ended, later edits and Done must neither save nor complete anything.
    addEntryC->didUpdate(Foundation::String("bobby"), MenuSource::systemField(ID::username), details);
    addEntryC->didSelectDone(*addEntryC->entryDetailsVC()->headerV());
    // The context's count of ignored calls stays at zero through the calls above.
    EXPECT_EQ(request.service().provider()->extensionContext()->ignoredCallCount(), 0);
    // The store is unlocked again only so that it can be read; the sheet's entry ID must find
    // nothing in it.
    unlock();
    EXPECT_FALSE(services().recordStore->entry(addEntryC->entryID()));
}

// A new login for a web page whose host reads like an app's identifier keeps the page's scheme in its
// website, so that the page is offered it next time; any other keeps the host alone.
TEST_F(AddEntryTest, ANewLoginNamesTheSiteOfThePageItWasMadeFor)
{
    unlock();
    lock();
    // The host com.example.app reads like a reverse-domain identifier, so the website keeps the
    // https scheme below, unlike shop.example in the first test.
    auto request = Request::list({"https://com.example.app/signup"});
    auto addEntryC = open(request);
    ASSERT_TRUE(addEntryC);
    EXPECT_EQ(edited(*addEntryC)->title, Foundation::String("com.example.app"));
    EXPECT_EQ(edited(*addEntryC)->website, Foundation::String("https://com.example.app"));
    auto& details = *addEntryC->entryDetailsVC()->entryDetailsTVC();
    addEntryC->didUpdate(Foundation::String("page-secret"), MenuSource::systemField(ID::password), details);
    addEntryC->didSelectDone(*addEntryC->entryDetailsVC()->headerV());
    ASSERT_TRUE(request.waitForEnd());
    // A www page on that host finds the saved login, while the bare host string finds none.
    EXPECT_TRUE(services().recordStore->hasEntries(Foundation::String("https://www.com.example.app/")));
    EXPECT_FALSE(services().recordStore->hasEntries(Foundation::String("com.example.app")));
}

TEST_F(AddEntryTest, EscapeClosesWithoutSavingAndTheListTakesTheKeysAgain)
{
    addLogin("Forum", "alice", "forum-secret", "forum.example");
    lock();
    // With no service identifiers in the request, title and website both start empty.
    auto request = Request::list({});
    auto addEntryC = open(request);
    ASSERT_TRUE(addEntryC);
    EXPECT_EQ(edited(*addEntryC)->title, Foundation::String());
    EXPECT_EQ(edited(*addEntryC)->website, Foundation::String());

    // The title takes the keyboard first: Escape belongs to the field being edited.
    auto window = addEntryC->entryDetailsVC()->view()->window();
    ASSERT_TRUE(window);
    // Drawn, the page gives its title the keyboard (this test draws nothing on its own).
    window->layoutIfNeeded();
    // The title field is selected without animation; the clock advance lets the field become first
    // responder.
    addEntryC->entryDetailsVC()->select(MenuSource::systemField(ID::title), false);
    TestSupport::advanceClock(1);
    ASSERT_TRUE(std::dynamic_pointer_cast<UIKit::UITextField>(window->firstResponder()));
    // The first Escape goes to the text field being edited, and the sheet stays presented.
    request.driver().press("Escape");
    TestSupport::advanceClock(1);
    EXPECT_TRUE(request.provider()->presentedViewController());
    // Once the sheet holds the keyboard itself, the second Escape dismisses it.
    addEntryC->becomeFirstResponder();
    request.driver().press("Escape");
    TestSupport::advanceClock(1);
    EXPECT_FALSE(request.provider()->presentedViewController());
    // No outcome means the request is still open, back at the list rather than ended.
    EXPECT_FALSE(request.outcome());
    EXPECT_FALSE(services().recordStore->entry(addEntryC->entryID()));
    // Only the Forum login exists, so the cancelled sheet added nothing.
    EXPECT_EQ(services().recordStore->entryIndices(Shared::Entry::Filter::allItems(), Shared::Settings::Items::SortMethod::alphabetical).size(), 1U);
    EXPECT_TRUE(request.entriesC()->isFirstResponder());
}

// Each switch under the password stores its own setting of the kind in use, and the new password
// follows at once; a PIN field's digits have no such switches.
TEST_F(AddEntryTest, TheGeneratorsSwitchesStoreTheirOwnSettingAndThePasswordFollows)
{
    unlock();
    lock();
    auto request = Request::list({"shop.example"});
    auto addEntryC = open(request);
    ASSERT_TRUE(addEntryC);
    auto& details = *addEntryC->entryDetailsVC()->entryDetailsTVC();
    const auto& preferences = services().preferenceStore;
    // The starting point is the stored generator, switched to the random kind at length 40 with
    // numbers and symbols both on.
    auto settings = preferences->passwordGenerator();
    settings.kind = Shared::PasswordGenerator::Kind::random;
    settings.random = {40, true, true};
    preferences->setPasswordGenerator(settings);
    auto password = MenuSource::systemField(ID::password);
    // Checks each UTF-8 byte of the text; the cast to unsigned char keeps negative char values
    // away from the <cctype> tests, which accept only unsigned char values or EOF.
    auto hasAny = [](const Foundation::String& text, int (*test)(int)) {
        const auto bytes = text.utf8();
        return std::ranges::any_of(bytes, [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
    };
    // Captureless lambdas that wrap the <cctype> functions; a unary plus at each call turns them
    // into the plain function pointers that hasAny takes.
    auto isSymbol = [](int c) { return std::ispunct(c); };
    auto isDigit = [](int c) { return std::isdigit(c); };

    // The stored triple reads {length, numbers, symbols}: from {40, true, true}, numbers off gives
    // {40, false, true}.
    addEntryC->didUpdateGeneratorIncludesNumbers(false, password, details);
    EXPECT_EQ(preferences->passwordGenerator().random, (Shared::PasswordGenerator::Characters {40, false, true}));
    // The password on the entry is regenerated at once, still 40 characters long, with symbols but
    // no digits.
    auto generated = edited(*addEntryC)->password;
    EXPECT_EQ(generated.count(), 40);
    EXPECT_FALSE(hasAny(generated, +isDigit)) << generated.utf8();
    EXPECT_TRUE(hasAny(generated, +isSymbol)) << generated.utf8();

    addEntryC->didUpdateGeneratorIncludesSymbols(false, password, details);
    EXPECT_EQ(preferences->passwordGenerator().random, (Shared::PasswordGenerator::Characters {40, false, false}));
    generated = edited(*addEntryC)->password;
    EXPECT_FALSE(hasAny(generated, +isDigit)) << generated.utf8();
    EXPECT_FALSE(hasAny(generated, +isSymbol)) << generated.utf8();

    addEntryC->didUpdateGeneratorIncludesNumbers(true, password, details);
    EXPECT_EQ(preferences->passwordGenerator().random, (Shared::PasswordGenerator::Characters {40, true, false}));
    // Only the random kind's settings change; the pronounceable settings stay as they were read.
    EXPECT_EQ(preferences->passwordGenerator().pronounceable, settings.pronounceable) << "only the kind in use";

    // A blank section is inserted at index 0 and a PIN field appended to it, giving a field whose
    // generator has no symbols switch.
    auto section = addEntryC->editingContext()->insertSectionAbove(0, Shared::Entry::Section::Template::blank, addEntryC->entryID());
    auto pin = addEntryC->editingContext()->appendField(section, Shared::Entry::Field::Category::pin, addEntryC->entryID());
    auto pinSource = MenuSource::customField(pin, Shared::Entry::Field::Category::pin);
    const auto before = preferences->passwordGenerator();
    const auto pinText = edited(*addEntryC)->field(pin).text;
    addEntryC->didUpdateGeneratorIncludesSymbols(true, pinSource, details);
    // The whole stored generator setting compares equal to the copy taken before, and the PIN's
    // text is unchanged too.
    EXPECT_EQ(preferences->passwordGenerator(), before) << "a PIN has no symbols to switch";
    EXPECT_EQ(edited(*addEntryC)->field(pin).text, pinText);
}

TEST_F(AddEntryTest, GeneratedValuesFollowTheirFieldsGenerator)
{
    unlock();
    lock();
    auto request = Request::list({"shop.example"});
    auto addEntryC = open(request);
    ASSERT_TRUE(addEntryC);
    auto& details = *addEntryC->entryDetailsVC()->entryDetailsTVC();
    // A PIN field in a new blank section, as in the switches test, so the two generators can be
    // compared.
    auto section = addEntryC->editingContext()->insertSectionAbove(0, Shared::Entry::Section::Template::blank, addEntryC->entryID());
    auto pin = addEntryC->editingContext()->appendField(section, Shared::Entry::Field::Category::pin, addEntryC->entryID());
    auto pinSource = MenuSource::customField(pin, Shared::Entry::Field::Category::pin);

    // A count of 8 gives an 8-character PIN and is stored as the PIN generator's length.
    addEntryC->didUpdateGeneratorCount(8, pinSource, details);
    auto value = edited(*addEntryC)->field(pin).text;
    EXPECT_EQ(value.count(), 8);
    EXPECT_EQ(services().preferenceStore->pinGenerator().length, 8);

    auto password = MenuSource::systemField(ID::password);
    // The password generator takes a length instead; 30 gives a 30-character password.
    addEntryC->didUpdateGeneratorLength(30, password, details);
    EXPECT_EQ(edited(*addEntryC)->password.count(), 30);
    // A setting the PIN generator does not have changes nothing.
    addEntryC->didUpdateGeneratorLength(12, pinSource, details);
    EXPECT_EQ(edited(*addEntryC)->field(pin).text, value);

    // The inline generator shows under the field being edited, and only that field hides it.
    addEntryC->didBeginEditingText(password, details);
    EXPECT_EQ(addEntryC->menuSourceToShowInlineGenerator(), password);
    // Ending the PIN's editing leaves the password's generator shown; only the password's own end
    // of editing clears it.
    addEntryC->didEndEditingText(pinSource, details);
    EXPECT_EQ(addEntryC->menuSourceToShowInlineGenerator(), password);
    addEntryC->didEndEditingText(password, details);
    EXPECT_FALSE(addEntryC->menuSourceToShowInlineGenerator());
}

TEST_F(AddEntryTest, OnlyTheCategoryTheUsernameAndThePasswordHaveMenus)
{
    unlock();
    // A default username is stored, so the username menu has a value to fill in.
    services().preferenceStore->setDefaultUsername(Foundation::String("me@home.example"));
    lock();
    auto request = Request::list({"shop.example"});
    auto addEntryC = open(request);
    ASSERT_TRUE(addEntryC);
    auto& details = *addEntryC->entryDetailsVC()->entryDetailsTVC();
    // A null menu for title and website means their rows offer no menu at all.
    EXPECT_FALSE(addEntryC->menu(MenuSource::systemField(ID::title), details));
    EXPECT_FALSE(addEntryC->menu(MenuSource::systemField(ID::website), details));

    // Typing a different name first lets the menu's replacement with the default be seen.
    addEntryC->didUpdate(Foundation::String("bob"), MenuSource::systemField(ID::username), details);
    chooseInRowMenu(request, *addEntryC, ID::username, {"Use Default Username"});
    EXPECT_EQ(edited(*addEntryC)->username, Foundation::String("me@home.example"));
    auto username = cell(*addEntryC, MenuSource::systemField(ID::username));
    ASSERT_TRUE(username);
    // The filled-in field still holds the keyboard after the menu closes.
    EXPECT_TRUE(username->textField()->isFirstResponder()) << "the filled-in field keeps the keyboard";
}

TEST_F(AddEntryTest, TheGeneratorShowsUnderThePasswordOrOverTheScreenAndDoneTakesThePasswordShown)
{
    unlock();
    const auto& preferences = services().preferenceStore;
    auto settings = preferences->passwordGenerator();
    settings.kind = Shared::PasswordGenerator::Kind::random;
    // Stored length 30, which the generator shown over the screen starts from.
    settings.random.length = 30;
    preferences->setPasswordGenerator(settings);
    lock();
    auto request = Request::list({"shop.example"});
    auto addEntryC = open(request);
    ASSERT_TRUE(addEntryC);
    auto password = MenuSource::systemField(ID::password);

    // Under the field: the password field takes the keyboard and the generator shows beneath it.
    preferences->setInlineGenerator(Shared::Settings::ItemDetails::InlineGenerator::enabled);
    chooseInRowMenu(request, *addEntryC, ID::password, {"Generate Password"});
    EXPECT_FALSE(addEntryC->presentedViewController());
    EXPECT_EQ(addEntryC->menuSourceToShowInlineGenerator(), password);
    EXPECT_TRUE(cell(*addEntryC, password)->textField()->isFirstResponder());
    // Editing ends here so the inline generator is gone before the next case.
    addEntryC->didEndEditingText(password, *addEntryC->entryDetailsVC()->entryDetailsTVC());

    // Over the screen: it starts from the stored settings, and the screen's own keys wait while it shows.
    preferences->setInlineGenerator(Shared::Settings::ItemDetails::InlineGenerator::disabled);
    chooseInRowMenu(request, *addEntryC, ID::password, {"Generate Password"});
    auto generator = std::dynamic_pointer_cast<Shared::PasswordGeneratorC>(addEntryC->presentedViewController());
    ASSERT_TRUE(generator);
    EXPECT_EQ(generator->password().count(), 30);
    // The sheet offers no key commands while the generator is presented.
    EXPECT_TRUE(addEntryC->keyCommands()->empty());
    // Layout gives the driver's taps on-screen controls to find.
    generator->view()->window()->layoutIfNeeded();
    // After this tap on the symbols switch, the stored random setting has symbols off, as checked
    // after Done.
    request.driver().tap(Foundation::String("PasswordGeneratorC.symbols"));
    request.driver().tap(Foundation::String("Copy"));
    auto copied = UIKit::UIPasteboard::general()->string();
    ASSERT_TRUE(copied);
    // The pasteboard holds the same password the generator is showing.
    EXPECT_EQ(*copied, generator->password());
    generator->handleDoneCommand();
    TestSupport::advanceClock(1);
    EXPECT_FALSE(addEntryC->presentedViewController());
    // What was copied (and perhaps already given to the site) is what the item keeps.
    EXPECT_EQ(edited(*addEntryC)->password, *copied);
    EXPECT_FALSE(preferences->passwordGenerator().random.includesSymbols);
    EXPECT_EQ(preferences->passwordGenerator().random.length, 30);

    // Cancel leaves the field as it was.
    chooseInRowMenu(request, *addEntryC, ID::password, {"Generate Password"});
    generator = std::dynamic_pointer_cast<Shared::PasswordGeneratorC>(addEntryC->presentedViewController());
    ASSERT_TRUE(generator);
    // Escape reaches the presented generator, which closes without changing the password field.
    request.driver().press(Foundation::String("Escape"));
    TestSupport::advanceClock(1);
    EXPECT_FALSE(addEntryC->presentedViewController());
    EXPECT_EQ(edited(*addEntryC)->password, *copied);
    EXPECT_FALSE(request.outcome()) << "Escape closed the generator, not the screen";

    // Done on the sheet saves the password that was copied earlier.
    addEntryC->didSelectDone(*addEntryC->entryDetailsVC()->headerV());
    ASSERT_TRUE(request.waitForEnd());
    EXPECT_EQ(services().recordStore->entry(addEntryC->entryID())->password, *copied);
}

} // namespace
} // namespace SorrelgateTests
