#include "Tests/Corvendale/App/ProgramOnTerminal.hpp"
#include "Tests/Corvendale/Screens/Items/UnlockedContainer.hpp"

#include "Corvendale/App/MainCoordinator.hpp"
#include "Corvendale/App/SceneCoordinator.hpp"
#include "Corvendale/Screens/Details/EntryDetailsCoordinator.hpp"

#include "Shared/Model/Entry.Field.hpp"
#include "Shared/Model/Entry.Section.hpp"
#include "Shared/Model/Entry.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.hpp"

#include "Platform/Terminal/TerminalSession.hpp"
#include "Platform/UIKit/UIKeyModifierFlags.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UIView.hpp"
#include "Platform/UIKit/UIViewInspector.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Foundation::String;
using UIKit::UIKeyModifierFlags;

// A new item filled in from the keyboard alone, on a terminal, as a person types it.
class ItemTyping : public CorvendaleTests::ProgramOnTerminal {
protected:
    void SetUp() override
    {
        ProgramOnTerminal::SetUp();
        CorvendaleTests::prepareUnlockedEmptyContainer();
        // The AutoFill page that the first saved login offers is not what this is about.
        Corvendale::dependencies().preferenceStore->setDidOfferAutoFillForPasswords(true);
        settle();
        terminal(100, 30);
        after(0);
    }

    void press(const char* key, UIKeyModifierFlags modifiers = {})
    {
        terminal().press({String(key), modifiers});
        after(0);
    }
    void type(const char* text)
    {
        for (const auto& character : String(text).characters())
            terminal().press({character.utf8() == " " ? String("Space") : String(character), {}});
        after(0);
    }
    // Time passes and the display draws, as between a person's keys.
    void after(double seconds)
    {
        TestSupport::advanceClock(seconds);
        settle();
        terminal().frame();
        settle();
    }
    // The name of the field the keyboard is in: its placeholder (a custom field's value and its title
    // field share it, so a title field answers with " (title)").
    std::string typingIn()
    {
        auto field = std::dynamic_pointer_cast<UIKit::UITextField>(terminal().driver().focusedView());
        if (!field)
            return "(no field)";
        const auto name = field->placeholder().value_or(String()).utf8();
        return field->frame().size.width < 200 ? name + " (title)" : name;
    }
    // Tab, as a person does, until the keyboard is in the value of the field with that name: how many
    // presses it took (none when it never got there).
    int tabTo(const std::string& name)
    {
        for (int presses = 1; presses <= 20; ++presses) {
            press("Tab");
            EXPECT_EQ(terminal().driver().focusedView()->accessibilityIdentifier().value_or(String()).utf8().rfind("InlineGenerator", 0),
                      std::string::npos)
                << "Tab went into a generator";
            if (typingIn() == name)
                return presses;
        }
        return 0;
    }
    // The saved item with the title.
    std::optional<Shared::Entry> saved(const char* title)
    {
        const auto& store = *Corvendale::dependencies().recordStore;
        for (const auto& index : store.entryIndices(Shared::EntryFilter::allItems(), Shared::Settings::Items::SortMethod::unsorted))
            if (auto entry = store.entry(index.entryID); entry && entry->title == String(title))
                return entry;
        return std::nullopt;
    }
    // Its custom fields' values by their titles.
    static std::map<std::string, std::string> fields(const Shared::Entry& entry)
    {
        std::map<std::string, std::string> values;
        for (std::int64_t section = 0; section < static_cast<std::int64_t>(entry.sections.size()); ++section)
            for (const auto& field : entry.fields(section))
                values[field.title.value_or(String()).utf8()] = field.text.utf8();
        return values;
    }
    // A new item of the kind from the list's new item button, as a person opens it.
    void newItem(const std::vector<String>& kind)
    {
        ASSERT_TRUE(terminal().driver().focus(terminal().driver().find(String("EntriesVC.newItem"))));
        press("Return");
        ASSERT_TRUE(terminal().driver().chooseShownMenuItem(kind)) << terminal().frame().text();
        after(1);
        ASSERT_EQ(typingIn(), "Title") << "the new item's title takes the keyboard";
    }

    CorvendaleTests::OfflineCloud offline;
};

// The five values typed field after field with one Tab between each end up where they were typed: the
// generator under the password field lies off the way from one field to the next.
TEST_F(ItemTyping, ALoginTypedFieldAfterFieldKeepsEveryValueTyped)
{
    press("n", UIKeyModifierFlags::command());
    after(1);
    ASSERT_EQ(typingIn(), "Title");
    type("My Bank");
    press("Tab");
    type("alice@example.com");
    press("Tab");
    type("S3cret-pass!");
    press("Tab");
    type("https://bank.example.com");
    press("Tab");
    type("note line");
    press("s", UIKeyModifierFlags::command());
    after(1);

    auto entry = saved("My Bank");
    ASSERT_TRUE(entry) << terminal().frame().text();
    EXPECT_EQ(entry->username, String("alice@example.com"));
    EXPECT_EQ(entry->password, String("S3cret-pass!"));
    EXPECT_EQ(entry->website, String("https://bank.example.com"));
    EXPECT_EQ(entry->notes, String("note line"));
}

// The generator is reached on purpose: Down from the password field. A space or a letter typed on its
// controls changes nothing, Return regenerates, and Up goes back into the field.
TEST_F(ItemTyping, TheGeneratorIsReachedByDownAndTypingThereChangesNothing)
{
    press("n", UIKeyModifierFlags::command());
    after(1);
    type("My Bank");
    press("Tab");
    press("Tab");
    ASSERT_EQ(typingIn(), "Password");
    type("S3cret-pass!");
    press("Down");
    const auto& focused = terminal().driver().focusedView();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->accessibilityIdentifier(), std::optional(String("InlineGenerator.kind"))) << terminal().frame().text();
    type("x y");
    press("Tab");
    EXPECT_EQ(UIKit::UIViewInspector::texts(*terminal().driver().focusedView()).front(), String("Regenerate"));
    type(" z");
    press("Up");
    EXPECT_EQ(typingIn(), "Password") << "back up into the field";
    press("s", UIKeyModifierFlags::command());
    after(1);
    auto entry = saved("My Bank");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->password, String("S3cret-pass!")) << "nothing typed on the generator regenerated it";
}

// A card and an identity take the values the same way, one Tab from each to the next: the section's
// heading and the fields' titles lie off that way, so that nothing typed lands in a label, and every
// field keeps its title. Left reaches a field's title from its value, and Right goes back.
TEST_F(ItemTyping, ACardAndAnIdentityTypedFieldAfterFieldKeepEveryValueAndTitle)
{
    newItem({String("Credit Card")});
    type("My Card");
    const std::vector<std::pair<std::string, std::string>> card {{"Cardholder Name", "Alice Example"},
                                                                 {"Card Number", "4111 1111 1111 1111"},
                                                                 {"Expiry Date", "12/30"},
                                                                 {"Security Code", "123"},
                                                                 {"PIN", "4321"}};
    for (const auto& [field, value] : card) {
        const auto presses = tabTo(field);
        ASSERT_GT(presses, 0) << field << "\n" << terminal().frame().text();
        if (field != "Cardholder Name") {
            EXPECT_EQ(presses, 1) << field;
        }
        type(value.c_str());
    }
    press("Tab", UIKeyModifierFlags::shift());
    EXPECT_EQ(typingIn(), "Security Code") << "Shift-Tab goes back value by value";
    press("Left");
    EXPECT_EQ(typingIn(), "Security Code (title)");
    type(" 2");
    press("Right");
    EXPECT_EQ(typingIn(), "Security Code 2") << "its value, named by the new title";
    press("s", UIKeyModifierFlags::command());
    after(1);
    auto entry = saved("My Card");
    ASSERT_TRUE(entry) << terminal().frame().text();
    auto values = fields(*entry);
    values["Security Code"] = values["Security Code 2"];
    for (const auto& [field, value] : card)
        EXPECT_EQ(values[field], value) << field;

    newItem({String("Identification"), String("Identity")});
    type("My Identity");
    const std::vector<std::pair<std::string, std::string>> identity {
        {"Notes", "note line"}, {"Address", "1 Main Street"}, {"Phone", "+1 555 0100"}, {"Email", "alice@example.com"}};
    for (const auto& [field, value] : identity) {
        const auto presses = tabTo(field);
        ASSERT_GT(presses, 0) << field << "\n" << terminal().frame().text();
        // Sections end in their Add Field button, a stop of its own.
        if (field == "Email") {
            EXPECT_EQ(presses, 1) << field;
        }
        type(value.c_str());
    }
    press("s", UIKeyModifierFlags::command());
    after(1);
    entry = saved("My Identity");
    ASSERT_TRUE(entry) << terminal().frame().text();
    values = fields(*entry);
    values["Notes"] = entry->notes.utf8();
    for (const auto& [field, value] : identity)
        EXPECT_EQ(values[field], value) << field;
}

} // namespace
