/*
 * Tests the settings screen's widgets the way a person meets them. Each test puts a widget in a
 * 600 by 400 window through show, then drives it with taps, typing and key presses through the
 * Driver and checks what it displays and reports. The option list tests rest on the Setting<Fruit>
 * specialization, whose case order makes option rows 0, 1 and 2 apple, banana and cherry. rows()
 * flattens a list into comparable Row values and checks, for every row, that the selected
 * accessibility trait matches the highlight. Throughout, what a widget reports (onSelection,
 * onClear, onUpdate, the header delegate) is kept apart from what its owner assigns (setSelected,
 * setValueText), and each test checks that one never causes the other.
 */
#include "Corvendale/Screens/Settings/SettingsV.ActionV.hpp"
#include "Corvendale/Screens/Settings/SettingsV.HeaderV.hpp"
#include "Corvendale/Screens/Settings/SettingsV.OptionSettingV.hpp"
#include "Corvendale/Screens/Settings/SettingsV.TextSettingV.hpp"
#include "Corvendale/Screens/Settings/SettingsV_HeaderV_Delegate.hpp"
#include "Corvendale/Screens/Settings/SettingsV.hpp"

#include "Basalwork/Interface/PromotionButton.hpp"
#include "Basalwork/Interface/TextInput.hpp"
#include "Basalwork/Interface/UIView.hpp"

#include "Tests/Support/Driver.hpp"

#include "Platform/UIKit/TextGrid.hpp"
#include "Platform/UIKit/UIAccessibilityTraits.hpp"
#include "Platform/UIKit/UIButton.hpp"
#include "Platform/UIKit/UIKeyModifierFlags.hpp"
#include "Platform/UIKit/UILabel.hpp"
#include "Platform/UIKit/UIStackView.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Three values give a list a first, a middle and a last option, which the arrow-key test needs to
// reach both ends.
enum class Fruit { apple, banana, cherry };

} // namespace

// Supplies the option list's cases. Their order here is the order of optionVs(), and only apple
// has the fourth field, the subtitle that the first test reads as "red".
template <>
struct Shared::Setting<Fruit> {
    static constexpr SettingCase<Fruit> cases[] = {
        {Fruit::apple, "apple", "Apple", "red"},
        {Fruit::banana, "banana", "Banana"},
        {Fruit::cherry, "cherry", "Cherry"},
    };
};

namespace {

using Corvendale::SettingsV;
using Foundation::String;
using OptionList = SettingsV::OptionSettingV<Fruit>;

// Widgets in a window, laid out, so that taps land on them as a person's would.
class SettingsWidgets : public testing::Test {
protected:
    // Pins the view to the window's edges, makes the window key and lays it out before returning,
    // so every subview has a real frame and driver taps land inside it.
    template <class View>
    std::shared_ptr<View> show(std::shared_ptr<View> view)
    {
        window->setFrame({0, 0, 600, 400});
        Basalwork::addSubviewWithEdgeContraints(*window, view);
        window->makeKeyAndVisible();
        layout();
        return view;
    }
    // Tests call this again after a change that hides or shows rows, before tapping or tabbing, so
    // that frames and visibility have settled.
    void layout() { window->layoutIfNeeded(); }

    // Declared before window and driver, so member initialization hands both of them this same
    // scene, and the driver's events reach the window.
    std::shared_ptr<UIKit::UIWindowScene> scene = Foundation::make<UIKit::UIWindowScene>();
    std::shared_ptr<UIKit::UIWindow> window = Foundation::make<UIKit::UIWindow>(scene);
    TestSupport::Driver driver {scene};
};

// title is nullopt when a row has no title text; listed is whether the row is visible; clearable
// is whether its clear button is visible. The defaulted == lets a test compare whole vectors of
// rows in one EXPECT_EQ.
struct Row {
    std::optional<String> title;
    bool highlighted;
    bool listed;
    bool clearable;
    friend bool operator==(const Row&, const Row&) = default;
};

std::vector<Row> rows(const OptionList& list)
{
    std::vector<Row> shown;
    for (const auto& row : list.optionVs()) {
        // The highlighted option says it is the one in force, as a selected element: that is what a
        // display that cannot show the highlight's colour marks.
        EXPECT_EQ(row->accessibilityTraits().contains(UIKit::UIAccessibilityTraits::selected()), row->isHighlighted())
            << row->titleText().value_or(String()).utf8();
        // Collects each row's state in optionVs() order, so index 0 is always apple.
        shown.push_back({row->titleText(), row->isHighlighted(), Basalwork::isVisible(*row), row->isClearButtonVisible()});
    }
    return shown;
}

// A tap only calls onSelection. The highlight follows setSelected alone: tapping cherry while
// banana is selected reports cherry and leaves banana highlighted.
TEST_F(SettingsWidgets, AnOptionListReportsTapsAndMovesItsHighlightOnlyWhenTheOwnerSelects)
{
    auto list = show(Foundation::make<OptionList>());
    std::vector<Fruit> tapped;
    list->onSelection = [&](const Fruit& fruit) { tapped.push_back(fruit); };
    EXPECT_EQ(rows(*list), (std::vector<Row> {{String("Apple"), false, true, false}, {String("Banana"), false, true, false},
                                              {String("Cherry"), false, true, false}}));
    // Only apple's case carries a subtitle, so row 0 is the one to check.
    EXPECT_EQ(list->optionVs()[0]->subtitleLabel()->text(), std::optional(String("red")));

    list->setSelected(Fruit::banana);
    // Row 2 is cherry, by the order of the cases.
    driver.tap(list->optionVs()[2]);
    EXPECT_EQ(tapped, std::vector {Fruit::cherry});
    EXPECT_EQ(list->selected(), std::optional(Fruit::banana)) << "a tap only reports";
    EXPECT_TRUE(list->optionVs()[1]->isHighlighted());
    EXPECT_FALSE(list->optionVs()[2]->isHighlighted());

    list->setSelected(Fruit::cherry);
    EXPECT_EQ(rows(*list), (std::vector<Row> {{String("Apple"), false, true, false}, {String("Banana"), false, true, false},
                                              {String("Cherry"), true, true, false}}));
}

// In the default collapsing mode, a selection hides every other row and shows a clear button on
// the selected row. Tapping that button calls onClear but does not reset the selection; only the
// owner can do that.
TEST_F(SettingsWidgets, AClearableOptionListCollapsesToTheSelectionAndStaysCollapsedUntilTheOwnerClears)
{
    auto list = show(Foundation::make<OptionList>());
    int clears = 0;
    list->onClear = [&] { ++clears; };
    EXPECT_EQ(list->selectionMode(), OptionList::SelectionMode::showOnlySelectedOption);
    list->setSelected(std::nullopt);
    EXPECT_EQ(rows(*list), (std::vector<Row> {{String("Apple"), false, true, false}, {String("Banana"), false, true, false},
                                              {String("Cherry"), false, true, false}}))
        << "nothing selected: every option is offered";

    list->setSelected(Fruit::banana);
    // Layout is needed here so that the clear button has a frame before the driver taps it.
    layout();
    EXPECT_EQ(rows(*list), (std::vector<Row> {{String("Apple"), false, false, false}, {String("Banana"), true, true, true},
                                              {String("Cherry"), false, false, false}}));
    // Row 1 is banana, the selected row, which is the only row showing a clear button.
    driver.tap(list->optionVs()[1]->clearButton());
    EXPECT_EQ(clears, 1);
    EXPECT_FALSE(Basalwork::isVisible(*list->optionVs()[0])) << "clearing is the owner's";

    // Banana is both selected and unavailable, so it stays highlighted and clearable but is not
    // listed. The other rows stay hidden because a selection exists, and the list shows no rows at
    // all. Once the selection is set to nullopt, apple and cherry come back and banana stays out.
    list->isAvailableOverride = [](const Fruit& fruit) { return fruit != Fruit::banana; };
    list->setSelected(Fruit::banana);
    EXPECT_EQ(rows(*list), (std::vector<Row> {{String("Apple"), false, false, false}, {String("Banana"), true, false, true},
                                              {String("Cherry"), false, false, false}}))
        << "an unavailable selection lists nothing";
    list->setSelected(std::nullopt);
    EXPECT_EQ(rows(*list), (std::vector<Row> {{String("Apple"), false, true, false}, {String("Banana"), false, false, false},
                                              {String("Cherry"), false, true, false}}));
}

TEST_F(SettingsWidgets, AnUnavailableSelectionIsHiddenButHighlightedUntilItIsAvailableAgain)
{
    auto list = show(Foundation::make<OptionList>());
    bool cherriesAvailable = false;
    // The closure reads cherriesAvailable by reference, but the list consults it only when a
    // selection is assigned. That is why the flag change on the next line shows nothing until
    // setSelected runs again.
    list->isAvailableOverride = [&](const Fruit& fruit) { return fruit != Fruit::cherry || cherriesAvailable; };
    list->setSelected(Fruit::cherry);
    EXPECT_EQ(rows(*list).back(), (Row {String("Cherry"), true, false, false}));
    cherriesAvailable = true;
    EXPECT_EQ(rows(*list).back(), (Row {String("Cherry"), true, false, false})) << "a closure change shows at the next assignment";
    // Assigning the same value again is enough to make the list re-ask about availability.
    list->setSelected(Fruit::cherry);
    EXPECT_EQ(rows(*list).back(), (Row {String("Cherry"), true, true, false}));

    // The closure is called once per option. It gives apple a new title and gives the others
    // nullopt, which removes their titles.
    list->updateOptionTitles([](const Fruit& fruit) { return fruit == Fruit::apple ? std::optional(String("Pomme")) : std::nullopt; });
    EXPECT_EQ(rows(*list)[0].title, std::optional(String("Pomme")));
    // value_or covers both forms an empty title can take, a nullopt or an empty string.
    EXPECT_EQ(rows(*list)[1].title.value_or(String()), String()) << "no title from the closure shows none";
}

TEST_F(SettingsWidgets, TheKeyboardEntersAnOptionListAtItsSelectionMovesWithTheArrowsAndChoosesWithReturn)
{
    auto column = Foundation::make<UIKit::UIStackView>();
    column->setAxis(UIKit::NSLayoutConstraint::Axis::vertical);
    auto before = Foundation::make<UIKit::UIButton>();
    before->setTitle(String("Before"), UIKit::UIControl::State::normal());
    auto list = Foundation::make<OptionList>();
    auto other = Foundation::make<OptionList>();
    // The column order is button, list, other. That order is what lets Tab go from "Before" to the
    // first list and then on to the second.
    for (const std::shared_ptr<UIKit::UIView>& view : std::vector<std::shared_ptr<UIKit::UIView>> {before, list, other})
        column->addArrangedSubview(view);
    show(column);
    std::vector<Fruit> chosen;
    list->onSelection = [&](const Fruit& fruit) { chosen.push_back(fruit); };
    list->setSelected(Fruit::banana);
    auto& core = driver.core();
    // Maps the focused view to a pair of (0 for list, 1 for other, its fruit). It yields nullopt
    // when focus is not on an option row of either list.
    auto focusedRow = [&]() -> std::optional<std::pair<int, Fruit>> {
        auto row = std::dynamic_pointer_cast<OptionList::OptionV>(core.focusedView());
        if (!row)
            return std::nullopt;
        for (int index : {0, 1})
            for (const auto& each : (index == 0 ? list : other)->optionVs())
                if (each == row)
                    return std::pair {index, row->option()};
        return std::nullopt;
    };

    // A list is one stop, entered at its selection (or at its first option without one).
    ASSERT_TRUE(core.focus(before));
    // Entering the first list lands on banana, its selection. The second list has no selection, so
    // it is entered at apple.
    EXPECT_TRUE(core.pressNavigating(String("Tab")));
    EXPECT_EQ(focusedRow(), std::pair(0, Fruit::banana));
    EXPECT_TRUE(core.pressNavigating(String("Tab")));
    EXPECT_EQ(focusedRow(), std::pair(1, Fruit::apple)) << "the next list, not the next option";
    EXPECT_TRUE(core.pressNavigating(String("Tab"), UIKit::UIKeyModifierFlags::shift()));
    EXPECT_EQ(focusedRow(), std::pair(0, Fruit::banana));

    // The arrows move among the options, as far as the ends; Return chooses, a space (typing) does not.
    EXPECT_TRUE(core.pressNavigating(String("Down")));
    // Two Downs from banana: the first reaches cherry, and the second stays there because cherry
    // is the last option.
    EXPECT_TRUE(core.pressNavigating(String("Down")));
    EXPECT_EQ(focusedRow(), std::pair(0, Fruit::cherry)) << "the last option is as far as it goes";
    // Return reports cherry. Two Ups then go cherry, banana, apple. Space does not report (its
    // return value is left unchecked), and the second Return reports apple.
    EXPECT_TRUE(core.pressNavigating(String("Return")));
    EXPECT_TRUE(core.pressNavigating(String("Up")));
    EXPECT_TRUE(core.pressNavigating(String("Up")));
    core.pressNavigating(String("Space"));
    EXPECT_EQ(chosen, std::vector {Fruit::cherry});
    EXPECT_TRUE(core.pressNavigating(String("Return")));
    EXPECT_EQ(chosen, (std::vector {Fruit::cherry, Fruit::apple}));
    EXPECT_EQ(list->selected(), std::optional(Fruit::banana)) << "a key only reports, as a tap does";

    // Options the list hides are passed over.
    list->isAvailableOverride = [](const Fruit& fruit) { return fruit != Fruit::banana; };
    list->setSelected(Fruit::cherry);
    layout();
    // Shift-Tab then Tab leaves the list and re-enters it, so the entry point is worked out again
    // from the new selection.
    EXPECT_TRUE(core.pressNavigating(String("Tab"), UIKit::UIKeyModifierFlags::shift()));
    EXPECT_TRUE(core.pressNavigating(String("Tab")));
    EXPECT_EQ(focusedRow(), std::pair(0, Fruit::cherry)) << "entered at the new selection";
    // Up from cherry passes over the hidden banana and lands on apple.
    EXPECT_TRUE(core.pressNavigating(String("Up")));
    EXPECT_EQ(focusedRow(), std::pair(0, Fruit::apple));
}

// A collapsed list shows only its selected row. Tab reaches that row first and then the row's
// clear button, and Return on the button calls onClear.
TEST_F(SettingsWidgets, ACollapsedOptionListIsItsSelectionAndThenItsClearButtonToTheKeyboard)
{
    auto list = show(Foundation::make<OptionList>());
    int clears = 0;
    list->onClear = [&] { ++clears; };
    list->setSelected(Fruit::cherry);
    // Layout is needed so the hidden rows drop out of the Tab order before tabbing.
    layout();
    auto& core = driver.core();
    EXPECT_TRUE(core.pressNavigating(String("Tab")));
    EXPECT_EQ(core.focusedView(), list->optionVs()[2]);
    EXPECT_TRUE(core.pressNavigating(String("Tab")));
    EXPECT_EQ(core.focusedView(), list->optionVs()[2]->clearButton());
    EXPECT_TRUE(core.pressNavigating(String("Return")));
    EXPECT_EQ(clears, 1);
}

// The container for title and subtitle shows only when at least one of them has text that is not
// just whitespace, and each label shows only when it has such text. Every tap on the action button
// calls onSelection once.
TEST_F(SettingsWidgets, AnActionRowShowsOnlyLabelsWithVisibleTextAndReportsEachPress)
{
    auto row = show(Foundation::make<SettingsV::ActionV>());
    EXPECT_FALSE(Basalwork::isVisible(*row->titleAndSubtitleContainer())) << "a row without texts shows only its button";
    // A title of only spaces and a newline counts as no text.
    row->setTitleText(String("  \n"));
    EXPECT_FALSE(Basalwork::isVisible(*row->titleAndSubtitleContainer()));
    row->setSubtitleText(String("Removes the data on this device."));
    EXPECT_TRUE(Basalwork::isVisible(*row->titleAndSubtitleContainer()));
    EXPECT_FALSE(Basalwork::isVisible(*row->titleLabel()));
    EXPECT_TRUE(Basalwork::isVisible(*row->subtitleLabel()));
    row->setTitleText(String("Clear Local Cache"));
    row->setSubtitleText(std::nullopt);
    EXPECT_TRUE(Basalwork::isVisible(*row->titleLabel()));
    EXPECT_FALSE(Basalwork::isVisible(*row->subtitleLabel()));

    row->setActionTitleText(String("Clear"));
    layout();
    // With onSelection unset, the tap must do nothing. The count below covers only the two taps
    // that follow.
    driver.tap(row->actionButton()); // nothing installed: nothing happens
    int presses = 0;
    row->onSelection = [&] { ++presses; };
    driver.tap(row->actionButton());
    driver.tap(row->actionButton());
    EXPECT_EQ(presses, 2);
}

// A value set by the owner is shown but never reported. Every edit reports the field's text
// trimmed, with nullopt when nothing is left. A space typed after "alice" is dropped from the
// field at once, and that edit still reports "alice".
TEST_F(SettingsWidgets, ATextRowReportsTheTrimmedTextOfEveryEditAndNothingItsOwnerWrites)
{
    auto row = show(Foundation::make<SettingsV::TextSettingV>());
    std::vector<std::optional<String>> reported;
    row->onUpdate = [&](const std::optional<String>& text) { reported.push_back(text); };
    row->setValueText(String("alice"));
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(row->valueText(), std::optional(String("alice")));

    auto field = row->valueTextInput()->textField();
    ASSERT_TRUE(field->becomeFirstResponder());
    driver.type(String(" "));
    EXPECT_EQ(field->text(), String("alice")) << "a space after the value goes at once";
    EXPECT_EQ(reported, (std::vector<std::optional<String>> {String("alice")}));

    field->clear();
    EXPECT_EQ(reported.back(), std::nullopt) << "the clear button reports none";
    reported.clear();
    // Each of the two spaces is its own edit. Each one reports nullopt, and the field stays empty.
    driver.type(String("  "));
    EXPECT_EQ(field->text(), String());
    EXPECT_EQ(reported, (std::vector<std::optional<String>> {std::nullopt, std::nullopt})) << "spaces alone are nothing";
    driver.type(String("bob"));
    EXPECT_EQ(reported.back(), std::optional(String("bob")));
}

// Counts each didSelectDone the header sends, so the test can tell the Done button and Escape
// apart from a single call.
class DoneCounter : public Corvendale::SettingsV_HeaderV_Delegate {
public:
    void didSelectDone(Corvendale::SettingsVHeaderV&) override { ++dones; }
    int dones = 0;
};

TEST_F(SettingsWidgets, TheHeadersDoneAndEscapeBothReachItsDelegate)
{
    auto header = show(Foundation::make<SettingsV::HeaderV>());
    header->setTitle(String("Appearance"));
    auto delegate = std::make_shared<DoneCounter>();
    header->setDelegate(delegate);
    // The Escape press below relies on this: the header has the keyboard without being tapped
    // first.
    EXPECT_TRUE(header->isFirstResponder()) << "it takes the keyboard as it arrives in its window";
    driver.tap(String("Done"));
    driver.press(String("Escape"));
    EXPECT_EQ(delegate->dones, 2);
    EXPECT_EQ(header->title(), std::optional(String("Appearance")));
}

// A title too long for the header shrinks to fit, to half its size and no further, before it is cut.
TEST_F(SettingsWidgets, ALongHeaderTitleShrinksToHalfItsSizeBeforeItIsCut)
{
    auto header = show(Foundation::make<SettingsV::HeaderV>());
    const auto& label = *header->titleLabel();
    header->setTitle(String("Appearance"));
    layout();
    // "Appearance" fits, so no shrinking happens.
    EXPECT_EQ(label.actualScaleFactor(), 1);
    const auto width = label.bounds().size.width;
    ASSERT_GT(width, 0);
    // A fifth too long: a fifth smaller.
    const auto columns = static_cast<std::int64_t>(width / UIKit::TextGrid::columnWidth);
    header->setTitle(String(std::string(static_cast<std::size_t>(columns * 5 / 4), 'x')));
    layout();
    const auto needed = static_cast<double>(columns * 5 / 4) * UIKit::TextGrid::columnWidth;
    EXPECT_DOUBLE_EQ(label.actualScaleFactor(), label.bounds().size.width / needed);
    EXPECT_GT(label.actualScaleFactor(), 0.5);
    // Three times the columns would need a scale of about a third, so the scale stops at the 0.5
    // floor and the text is cut.
    header->setTitle(String(std::string(static_cast<std::size_t>(columns * 3), 'x')));
    layout();
    EXPECT_EQ(label.actualScaleFactor(), 0.5) << "no smaller than half";
}

} // namespace
