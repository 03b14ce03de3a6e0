/*
 * Drives the item details screen through the fixture's simulated menus, taps, typing and key
 * presses, then checks the entry being edited (edited()), what the store holds (stored()) and the
 * coordinator's state. Each test adds an item with addItem, opens it with view or edit, and moves
 * the coordinator between Viewing, Editing and the FieldEditing or SectionEditing modes. Changes
 * stay in the editing context until Done, so most tests compare edited() with stored(). After a
 * menu choice or a preferences change, the tests wait or settle the driver before reading rows,
 * cells or the first responder.
 */
#include "Tests/Corvendale/Screens/Details/EntryDetailsFixture.hpp"

#include "Shared/Screens/PasswordGeneratorC.hpp"
#include "Shared/Screens/PasteboardCoordinator.hpp"

#include "Basalwork/Interface/AlertController.hpp"

#include "Platform/UIKit/UIKeyModifierFlags.hpp"
#include "Platform/UIKit/UIMenu.hpp"
#include "Platform/UIKit/UIPasteboard.hpp"

#include <algorithm>

using Foundation::String;

namespace CorvendaleTests {
namespace {

using EntryDetailsEditingTests = EntryDetailsFixture;

// Lists the categories of one section's fields in order. The section index is cast to size_t and
// looked up with at, so a negative or out-of-range section throws std::out_of_range instead of
// reading past the end.
std::vector<Shared::Entry::Field::Category> categories(const Shared::Entry& entry, std::int64_t section)
{
    std::vector<Shared::Entry::Field::Category> result;
    for (const auto& field : entry.sections.at(static_cast<std::size_t>(section)).fields)
        result.push_back(field.category);
    return result;
}

TEST_F(EntryDetailsEditingTests, AnItemEditedThroughTheScreenIsStoredExactlyAsEdited)
{
    // The inline generator stays off for the typing below and is turned on only before the PIN
    // step.
    preferences->setInlineGenerator(Shared::Settings::ItemDetails::InlineGenerator::disabled);
    auto mail = addItem("Mail", "old-password", [](auto& context, const String& id) { context.setText("alice", SystemID::username, id); });
    view(mail);
    tap("Edit");
    ASSERT_TRUE(coordinator->state().is<State::Editing>());

    // A section, from the add-section button's menu.
    chooseInRowMenu(MenuSource::addSection(-1), {"Blank Section"});
    driver.wait(0.5);
    ASSERT_EQ(edited().sections.size(), 1u);
    tapInput(MenuSource::section(0));
    driver.type("Travel");
    EXPECT_EQ(edited().sections[0].title, std::optional<String>("Travel"));
    // The count of fields the new blank section already holds. Every added field's index is offset
    // by it, so field(i) is the i-th added field.
    const auto firstFields = edited().sections[0].fields.size();

    // A field of each category, from the add-field button's menu, each typed into.
    std::vector<Category> added;
    for (auto category : Shared::allEntryFieldCategories()) {
        chooseInRowMenu(MenuSource::addField(0), {Shared::titleText(category)});
        driver.wait(0.5);
        added.push_back(category);
        // The new field is the last in section 0. For example, with firstFields 1, the first
        // category gives added.size() 1 and the id {0, 1}.
        Shared::Entry::Field::ID id {0, static_cast<std::int64_t>(firstFields + added.size() - 1)};
        // Attachment fields are added but not typed into.
        if (category == Category::attachment)
            continue;
        tapInput(MenuSource::customField(id, category));
        // The one-time password field gets a fixed secret key. Every other field gets its category
        // title followed by " value", such as "Email value".
        driver.type(category == Category::oneTimePassword ? String("JBFHX9CSUMMI2IFV") : Shared::titleText(category) + " value");
    }
    ASSERT_EQ(categories(edited(), 0).size(), firstFields + added.size());
    auto field = [&](std::size_t index) { return Shared::Entry::Field::ID {0, static_cast<std::int64_t>(firstFields + index)}; };
    // field(0) and field(8) are the text and email fields, which depends on the order
    // allEntryFieldCategories returns.
    EXPECT_EQ(edited().field(field(0)).text, "Text value");
    EXPECT_EQ(edited().field(field(8)).text, "Email value");

    // Move the text field to the end of the section, as a drag in the field-editing mode reports it.
    chooseInRowMenu(MenuSource::customField(field(0), Category::text), {"Edit Fields"});
    // Edit Fields leaves Editing for FieldEditing.
    ASSERT_TRUE(coordinator->state().is<State::FieldEditing>());
    window->layoutIfNeeded();
    driver.tap(cell(MenuSource::customField(field(0), Category::text)));
    // Each Option-Command-Down press moves the selected text field one place down. added.size() -
    // 1 presses take it from first to last among the added fields.
    for (std::size_t step = 1; step < added.size(); ++step)
        driver.press(String("Down"), UIKit::UIKeyModifierFlags::alternate() | UIKit::UIKeyModifierFlags::command());
    tap("Done");
    // Done in FieldEditing returns to Editing and saves nothing.
    ASSERT_TRUE(coordinator->state().is<State::Editing>()) << "Done leaves the rearranging, not the editing";
    // Mirrors the move in the expected order by rotating the first category to the back.
    added.push_back(added.front());
    added.erase(added.begin());

    // Delete the phone field (now one place up) and make the address field an e-mail field.
    chooseInRowMenu(MenuSource::customField(field(5), Category::phone), {"Delete Field"});
    // The same removal in the expected order. After the rotation, index 5 is the phone field, and
    // after its deletion index 5 is the address field.
    added.erase(added.begin() + 5);
    chooseInRowMenu(MenuSource::customField(field(5), Category::address), {"Change Field Type", "Email"});
    added[5] = Category::email;
    EXPECT_EQ(categories(edited(), 0).size(), firstFields + added.size());

    // A password from the generator, and a PIN from the inline generator.
    chooseInRowMenu(MenuSource::systemField(SystemID::password), {"Generate Password"});
    // Generate Password presents a PasswordGeneratorC. Its password is read before Done dismisses
    // it, so that it can be compared with the edited entry.
    auto generator = std::dynamic_pointer_cast<Shared::PasswordGeneratorC>(coordinator->presentedViewController());
    ASSERT_TRUE(generator);
    auto generated = generator->password();
    tap("Done");
    EXPECT_FALSE(coordinator->presentedViewController());
    EXPECT_EQ(edited().password, generated);

    preferences->setInlineGenerator(Shared::Settings::ItemDetails::InlineGenerator::enabled);
    // Settling lets the screen take up the enabled setting before the PIN field is tapped.
    driver.settle();
    auto pin = MenuSource::customField(field(3), Category::pin);
    tapInput(pin);
    EXPECT_EQ(editing().inlineGeneratorSource, pin);
    // The PIN text before Regenerate. The regenerated text must differ from it and have the PIN
    // generator's configured length.
    auto typedPIN = edited().field(field(3)).text;
    tap("Regenerate");
    EXPECT_NE(edited().field(field(3)).text, typedPIN);
    auto pinText = edited().field(field(3)).text;
    EXPECT_EQ(pinText.count(), preferences->pinGenerator().length);
    EXPECT_EQ(stored(mail).password, "old-password") << "nothing is stored before Done";

    // Snapshot of the edited entry taken before Done, so the saved sections can be compared with
    // exactly what was edited.
    auto expected = edited();
    tap("Done");
    ASSERT_TRUE(coordinator->state().is<State::Viewing>());
    auto saved = stored(mail);
    EXPECT_EQ(saved.sections, expected.sections);
    EXPECT_EQ(categories(saved, 0).size(), firstFields + added.size());
    for (std::size_t index = 0; index < added.size(); ++index)
        EXPECT_EQ(saved.sections[0].fields[firstFields + index].category, added[index]) << "field " << index;
    // After the rotation, field(0) is the multiline field that was added second. The e-mail field
    // at field(5) keeps the text typed when it was an address field, and the moved text field is
    // last.
    EXPECT_EQ(saved.field(field(0)).text, "Multiline Text value");
    EXPECT_EQ(saved.field(field(5)).text, "Address value");
    EXPECT_EQ(saved.field(field(added.size() - 1)).text, "Text value");
    EXPECT_EQ(saved.field(field(3)).text, pinText);
    EXPECT_EQ(saved.password, generated);
    EXPECT_EQ(saved.username, "alice");
    EXPECT_EQ(saved.sections[0].title, std::optional<String>("Travel"));
    // Replacing the password puts the old one at the front of passwordHistory.
    ASSERT_FALSE(saved.passwordHistory.empty());
    EXPECT_EQ(saved.passwordHistory.front().text, "old-password");
    // The whole session, from Edit to Done, asks for exactly one sync.
    EXPECT_EQ(coordinator->syncRequests, 1);
}

TEST_F(EntryDetailsEditingTests, ACustomFieldsMenuAddsFieldsByGroupAndKeepsChangingTheTypeBesideRearranging)
{
    // A blank section holds one text field.
    auto mail = addItem("Mail", "", [](auto& context, const String& id) { context.insertSectionBelow(-1, Shared::Entry::Section::Template::blank, id); });
    view(mail);
    tap("Edit");
    ASSERT_TRUE(coordinator->state().is<State::Editing>());
    const Shared::Entry::Field::ID first {0, 0};
    ASSERT_EQ(categories(edited(), 0), std::vector<Category> {Category::text});

    // The menu is built straight from the coordinator, without presenting it.
    auto menu = coordinator->menu(MenuSource::customField(first, Category::text));
    ASSERT_TRUE(menu);
    // Each group of the menu, by the titles of what it holds.
    std::vector<std::vector<std::string>> groups;
    // Only UIMenu children count as groups. Loose actions at the top level are skipped.
    for (const auto& section : menu->children())
        if (auto group = std::dynamic_pointer_cast<UIKit::UIMenu>(section)) {
            groups.emplace_back();
            for (const auto& child : group->children())
                groups.back().push_back(child->title().utf8());
        }
    const std::vector<std::string> fieldGroups {"Add Field Above", "Add Field Below"};
    const std::vector<std::string> typeGroup {"Change Field Type", "Edit Fields"};
    EXPECT_NE(std::find(groups.begin(), groups.end(), fieldGroups), groups.end());
    EXPECT_NE(std::find(groups.begin(), groups.end(), typeGroup), groups.end()) << "rearranging sits beside the type";
    // Delete Field stands alone in the last group.
    EXPECT_EQ(groups.back(), std::vector<std::string> {"Delete Field"});

    // Adding above pushes the original text field to index 1, which is why the next menu is asked
    // for at {0, 1}.
    chooseInRowMenu(MenuSource::customField(first, Category::text), {"Add Field Above", "Secrets", "Password"});
    driver.wait(0.5);
    chooseInRowMenu(MenuSource::customField({0, 1}, Category::text), {"Add Field Below", "Contact", "Email"});
    driver.wait(0.5);
    // Expected order: the password added above, then the original text field, then the e-mail
    // field added below it.
    EXPECT_EQ(categories(edited(), 0), (std::vector<Category> {Category::password, Category::text, Category::email}));
}

TEST_F(EntryDetailsEditingTests, CopyingASecretMarksItSensitiveAndItClearsAfterTheChosenTime)
{
    preferences->setAutoClear(Shared::Settings::Clipboard::AutoClear::oneMinute);
    auto mail = addItem("Mail", "s3cret", [](auto& context, const String& id) { context.setText("alice", SystemID::username, id); });
    view(mail);
    auto pasteboard = UIKit::UIPasteboard::general();

    chooseInRowMenu(MenuSource::systemField(SystemID::username), {"Copy"});
    EXPECT_EQ(pasteboard->string(), "alice");
    // The username copy carries no concealed pasteboard type. The password copy below carries it
    // exactly once.
    EXPECT_EQ(std::ranges::count(pasteboard->types(), String(Shared::PasteboardCoordinator::concealedType)), 0);

    chooseInRowMenu(MenuSource::systemField(SystemID::password), {"Copy"});
    EXPECT_EQ(pasteboard->string(), "s3cret");
    EXPECT_EQ(std::ranges::count(pasteboard->types(), String(Shared::PasteboardCoordinator::concealedType)), 1);
    // The banner names the copied field.
    EXPECT_EQ(delegate->banners.back(), "Password");
    // With the oneMinute setting the password is still there after 59 seconds and gone after 61.
    driver.wait(59);
    EXPECT_EQ(pasteboard->string(), "s3cret");
    driver.wait(2);
    EXPECT_FALSE(pasteboard->string());
}

TEST_F(EntryDetailsEditingTests, ARevealedPasswordIsConcealedAgainWhenAskedAndAfterAnEditWithPreferencesChanged)
{
    auto mail = addItem("Mail", "s3cret");
    view(mail);
    auto password = MenuSource::systemField(SystemID::password);
    EXPECT_NE(cell(password)->valueLabel()->text(), "s3cret");
    chooseInRowMenu(password, {"Reveal"});
    EXPECT_EQ(cell(password)->valueLabel()->text(), "s3cret");
    chooseInRowMenu(password, {"Conceal"});
    EXPECT_NE(cell(password)->valueLabel()->text(), "s3cret");

    chooseInRowMenu(password, {"Reveal"});
    // The revealed password is concealed again after a preferences change, here the auto-clear
    // setting, once the driver settles.
    preferences->setAutoClear(Shared::Settings::Clipboard::AutoClear::never);
    driver.settle();
    EXPECT_NE(cell(password)->valueLabel()->text(), "s3cret");
}

TEST_F(EntryDetailsEditingTests, TheLimitsShowTheirAlertAndChangeNothing)
{
    auto mail = addItem("Mail", "", [](auto& context, const String& id) {
        // Inserting below index - 1 puts each new section after the one before, starting at the
        // top with -1, until maximumSectionCount is reached.
        for (std::int64_t index = 0; index < Shared::Entry::maximumSectionCount; ++index)
            context.insertSectionBelow(index - 1, Shared::EntrySectionTemplate::blank, id);
        // Section 0 is filled with text fields until the entry holds maximumFieldCount fields, so
        // both limits are reached.
        while (context.entry(id)->fieldCount() < Shared::Entry::maximumFieldCount)
            context.appendField(0, Category::text, id);
    });
    edit(mail);
    auto before = edited();

    chooseInRowMenu(MenuSource::addField(0), {"Text"});
    auto alert = std::dynamic_pointer_cast<Basalwork::AlertController>(coordinator->presentedViewController());
    ASSERT_TRUE(alert);
    // The alert at a limit has its own title rather than the generic "Oops!".
    EXPECT_NE(alert->title(), "Oops!");
    driver.chooseAlertAction(String("OK"));
    // Dismissing the alert leaves the edited entry exactly as it was before the attempt.
    EXPECT_EQ(edited(), before);

    ASSERT_TRUE(choose(MenuSource::section(0), {"Add Section Below", "Blank Section"}));
    alert = std::dynamic_pointer_cast<Basalwork::AlertController>(coordinator->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_NE(alert->title(), "Oops!");
    driver.chooseAlertAction(String("OK"));
    EXPECT_EQ(edited(), before);
    // Neither refused attempt left a change in the editing context.
    EXPECT_FALSE(editing().editingContext->hasChanges(mail));
}

} // namespace
// Escape leaves either rearranging for the editing it came from, keeping what was edited and saving
// nothing, as Done does there.
TEST_F(EntryDetailsEditingTests, EscapeLeavesRearrangingForTheEditing)
{
    auto mail = addItem("Mail", "old", [](auto& context, const String& id) {
        context.insertSectionBelow(-1, Shared::Entry::Section::Template::blank, id);
        context.setText(String("field"), Shared::Entry::Field::ID {0, 0}, id);
    });
    edit(mail);
    // The password is changed through the editing context directly, so that each pass can check
    // Escape keeps it and the store still holds "old".
    editing().editingContext->setText("new", SystemID::password, mail);
    const std::vector<std::pair<MenuSource, std::vector<Foundation::String>>> ways {
        {MenuSource::customField({0, 0}, Category::text), {"Edit Fields"}},
        {MenuSource::section(0), {"Edit Sections"}},
    };
    // One pass for each rearranging mode. SCOPED_TRACE names the menu path in any failure.
    for (const auto& [source, path] : ways) {
        SCOPED_TRACE(path.front().utf8());
        chooseInRowMenu(source, path);
        ASSERT_FALSE(coordinator->state().is<State::Editing>());
        // Rearranging is neither plain Editing nor outside the editing cases.
        ASSERT_TRUE(coordinator->state().isEditingCase());
        driver.press(String("Escape"));
        EXPECT_TRUE(coordinator->state().is<State::Editing>());
        EXPECT_EQ(edited().password, "new");
        EXPECT_EQ(stored(mail).password, "old");
    }
}

// A field just added, of whatever category, has the keyboard: the next Tab goes on from it.
TEST_F(EntryDetailsEditingTests, AFieldJustAddedHasTheKeyboardWhateverItsCategory)
{
    auto mail = addItem("Mail", "one", [](auto& context, const String& id) {
        context.insertSectionBelow(-1, Shared::Entry::Section::Template::blank, id);
    });
    edit(mail);
    for (auto category : Shared::allEntryFieldCategories()) {
        SCOPED_TRACE(Shared::titleText(category).utf8());
        chooseInRowMenu(MenuSource::addField(0), {Shared::titleText(category)});
        driver.wait(0.5);
        window->layoutIfNeeded();
        // The field just added is the last one in section 0.
        const auto added = Shared::Entry::Field::ID {0, static_cast<std::int64_t>(edited().sections[0].fields.size()) - 1};
        auto row = cell(MenuSource::customField(added, category));
        ASSERT_TRUE(row);
        // Typed into, or (a file) chosen through its button.
        auto holder = std::dynamic_pointer_cast<UIKit::UIView>(window->firstResponder());
        if (!holder)
            holder = window->focusedView();
        bool inRow = false;
        // Walks up the superview chain from the holder and stops at the first view that is the new
        // row.
        for (auto view = holder; view && !inRow; view = view->superview())
            inRow = view == row;
        EXPECT_TRUE(inRow) << "the keyboard is not in the new field";
    }
}

} // namespace CorvendaleTests
