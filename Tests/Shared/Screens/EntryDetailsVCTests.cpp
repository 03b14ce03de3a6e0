/*
 * Drives the entry details screen through a real window, a simulated event driver and a record
 * store opened on a freshly unlocked vault, then checks what it draws and what it reports. Each
 * fixture test pushes a state through push, which calls stateDidChange and update, lays out the
 * window and lets the driver settle, so the cells read afterwards match that state. Owner stands
 * in as the delegate: it logs every callback as a short string built by describe, and optional
 * hooks let a test act as the coordinator does, writing typed text or moves into an editing
 * context and pushing again. Tests without the fixture check state transforms, variant positions
 * and cell layout with no window at all.
 */
#include "Tests/Shared/Stores/RecordStoreFixture.hpp"

#include "Shared/Model/TOTP.hpp"
#include "Shared/Screens/EntryDetailsTVC.Cell.hpp"
#include "Shared/Screens/EntryDetailsTVC.ReorderControl.hpp"
#include "Shared/Screens/EntryDetailsTVC.hpp"
#include "Shared/Screens/EntryDetailsVC.hpp"
#include "Shared/Screens/EntryDetailsVCDelegate.hpp"
#include "Shared/Screens/EntryDetailsVHeaderV.hpp"
#include "Shared/Screens/FileURLInput.hpp"
#include "Shared/Screens/TimeStepView.hpp"
#include "Shared/Stores/TagStore.hpp"

#include "Platform/Foundation/NSItemProvider.hpp"
#include "Platform/Foundation/Progress.hpp"
#include "Platform/UIKit/UIButton.hpp"
#include "Platform/UIKit/UIEventDriver.hpp"
#include "Platform/UIKit/UIKeyModifierFlags.hpp"
#include "Platform/UIKit/UISegmentedControl.hpp"
#include "Platform/UIKit/UIStackView.hpp"
#include "Platform/UIKit/UIStepper.hpp"
#include "Platform/UIKit/UISwitch.hpp"
#include "Platform/UIKit/UILabel.hpp"
#include "Platform/UIKit/UIMenu.hpp"
#include "Platform/UIKit/UITableView.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UIViewInspector.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"
#include "Tests/Support/Driver.hpp"
#include "Tests/Support/TemporaryHome.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

using Foundation::make;
using Foundation::String;
using Shared::EntryDetailsTVC;
using Shared::EntryDetailsVC;
using Shared::MenuSource;
using State = Shared::EntryDetailsVCState;
using SystemID = Shared::EntrySystemField::ID;

namespace {

// Gives each MenuSource a short, stable text so whole call logs can be compared as strings. System
// fields and headers print the integer value of their enum, custom fields and their titles print
// section.index, and sections print their index. Any other alternative falls back to "source" plus
// its variant position, which is how the add button in the typing test shows up as "select source
// 9".
std::string describe(const MenuSource& source)
{
    // Each branch runs only when the source holds that alternative, so at most one of these
    // returns.
    if (const auto* field = source.as<MenuSource::SystemField>())
        return "system " + std::to_string(static_cast<int>(field->id));
    if (const auto* header = source.as<MenuSource::Header>())
        return "header " + std::to_string(static_cast<int>(header->item));
    if (const auto* field = source.as<MenuSource::CustomField>())
        return "field " + std::to_string(field->id.section) + "." + std::to_string(field->id.index);
    if (const auto* title = source.as<MenuSource::CustomFieldTitle>())
        return "title " + std::to_string(title->id.section) + "." + std::to_string(title->id.index);
    if (const auto* section = source.as<MenuSource::Section>())
        return "section " + std::to_string(section->index);
    // The fallback depends on variant positions, which CasesKeepTheirPositions pins down for the
    // cases the logs rely on.
    return "source " + std::to_string(source.index());
}

// Records every requirement; as the coordinator does, typed text goes into the editing context and the
// state is pushed again.
class Owner : public Foundation::NSObject, public Shared::EntryDetailsVCDelegate {
public:
    // Kept in call order. Tests compare it whole or filter it with callsStartingWith, so every
    // format string below must match the expected logs exactly.
    std::vector<std::string> calls;
    // The hooks are empty unless a test sets them. Each one runs after its call is logged, so
    // anything a re-entrant push causes is logged after the entry that triggered it.
    std::function<void(const String&, const MenuSource&)> onText;
    std::function<void(const MenuSource&)> onBegin;
    std::function<void(const MenuSource&)> onRegenerate;
    std::function<void(Shared::EntryField::ID, Shared::EntryField::ID)> onMoveField;
    std::function<void(std::int64_t, std::int64_t)> onMoveSection;

    void didSelect(const MenuSource& s, const std::shared_ptr<UIKit::UIView>&, UIKit::CGRect, EntryDetailsTVC&) override
    {
        calls.push_back("select " + describe(s));
    }
    std::shared_ptr<UIKit::UIMenu> menu(const MenuSource& s, EntryDetailsTVC&) override
    {
        calls.push_back("menu " + describe(s));
        // An empty menu is enough for the context menu to open; tests only check that it was asked
        // for.
        return make<UIKit::UIMenu>(String("Field"), std::vector<std::shared_ptr<UIKit::UIMenuElement>> {});
    }
    void didBeginEditingText(const MenuSource& s, EntryDetailsTVC&) override
    {
        calls.push_back("begin " + describe(s));
        if (onBegin)
            onBegin(s);
    }
    void didEndEditingText(const MenuSource& s, EntryDetailsTVC&) override { calls.push_back("end " + describe(s)); }
    // The text arrives whole, as the field now holds it, not as the typed keystroke: typing "!"
    // into "Bank" logs "text system 0 Bank!".
    void didUpdate(const String& text, const MenuSource& s, EntryDetailsTVC&) override
    {
        calls.push_back("text " + describe(s) + " " + text.utf8());
        if (onText)
            onText(text, s);
    }
    void didRequestInputAdvance(const MenuSource& s, EntryDetailsTVC&) override { calls.push_back("advance " + describe(s)); }
    void didSelect(const Foundation::URL&, const MenuSource& s, EntryDetailsTVC&) override { calls.push_back("file " + describe(s)); }
    void didFailToSelectFileURL(const Foundation::ErrorPtr&, const MenuSource& s, EntryDetailsTVC&) override
    {
        calls.push_back("fileFailure " + describe(s));
    }
    void didRequestDocumentPicker(const MenuSource& s, EntryDetailsTVC&) override { calls.push_back("picker " + describe(s)); }
    void didSelectClear(const MenuSource& s, EntryDetailsTVC&) override { calls.push_back("clear " + describe(s)); }
    void didSelectQuickAction(const MenuSource& s, EntryDetailsTVC&) override { calls.push_back("quick " + describe(s)); }
    // The switch reports its new value only; nothing here stores it.
    void didUpdate(bool isSafe, EntryDetailsTVC&) override { calls.push_back(std::string("safe ") + (isSafe ? "on" : "off")); }
    void regeneratePasswordOrPIN(const MenuSource& s, EntryDetailsTVC&) override
    {
        calls.push_back("regenerate " + describe(s));
        if (onRegenerate)
            onRegenerate(s);
    }
    void didUpdateGeneratorLength(std::int64_t length, const MenuSource& s, EntryDetailsTVC&) override
    {
        calls.push_back("length " + std::to_string(length) + " " + describe(s));
    }
    void didUpdateGeneratorCount(std::int64_t count, const MenuSource& s, EntryDetailsTVC&) override
    {
        calls.push_back("count " + std::to_string(count) + " " + describe(s));
    }
    void didUpdateGeneratorIncludesNumbers(bool on, const MenuSource& s, EntryDetailsTVC&) override
    {
        calls.push_back(std::string("numbers ") + (on ? "on " : "off ") + describe(s));
    }
    void didUpdateGeneratorIncludesSymbols(bool on, const MenuSource& s, EntryDetailsTVC&) override
    {
        calls.push_back(std::string("symbols ") + (on ? "on " : "off ") + describe(s));
    }
    void didUpdateGeneratorSeparator(const String& separator, const MenuSource& s, EntryDetailsTVC&) override
    {
        calls.push_back("separator '" + separator.utf8() + "' " + describe(s));
    }
    // Only the kind is logged, as its integer value, so a kind tap shows as for example "kind 2
    // system 3".
    void didUpdate(const Shared::PasswordGenerator& settings, const MenuSource& s, EntryDetailsTVC&) override
    {
        calls.push_back("kind " + std::to_string(static_cast<int>(settings.kind)) + " " + describe(s));
    }
    // Handed out unchanged on every drag request. When a test resets it to null, the request is
    // still logged but no file reaches the target.
    std::shared_ptr<Foundation::NSItemProvider> draggedItem;
    std::shared_ptr<Foundation::NSItemProvider> itemProviderForDragging(const MenuSource& s, EntryDetailsTVC&) override
    {
        calls.push_back("drag " + describe(s));
        return draggedItem;
    }
    // Both always answer false. The tests choose rearranging by pushing FieldEditing or
    // SectionEditing states instead.
    bool isSectionEditing(EntryDetailsTVC&) override { return false; }
    bool isFieldEditing(EntryDetailsTVC&) override { return false; }
    void didMoveField(Shared::EntryField::ID from, Shared::EntryField::ID to, EntryDetailsTVC&) override
    {
        calls.push_back("moveField " + std::to_string(from.section) + "." + std::to_string(from.index) + " to " + std::to_string(to.section)
                        + "." + std::to_string(to.index));
        if (onMoveField)
            onMoveField(from, to);
    }
    void didMoveSection(std::int64_t from, std::int64_t to, EntryDetailsTVC&) override
    {
        calls.push_back("moveSection " + std::to_string(from) + " to " + std::to_string(to));
        if (onMoveSection)
            onMoveSection(from, to);
    }
    // Stays null unless a test sets it; tagStore returns whatever is held at the moment of the
    // call.
    std::shared_ptr<Shared::TagStore> tags;
    std::shared_ptr<Shared::TagStore> tagStore(EntryDetailsTVC&) override { return tags; }
    // The header callbacks log bare words with no source, since they carry only the header view.
    void didSelectPinWindow(Shared::EntryDetailsVHeaderV&) override { calls.push_back("pin"); }
    void didSelectLock(Shared::EntryDetailsVHeaderV&) override { calls.push_back("lock"); }
    void didSelectDismiss(Shared::EntryDetailsVHeaderV&) override { calls.push_back("dismiss"); }
    void didSelectCancel(Shared::EntryDetailsVHeaderV&) override { calls.push_back("cancel"); }
    void didSelectEdit(Shared::EntryDetailsVHeaderV&) override { calls.push_back("edit"); }
    void didSelectDone(Shared::EntryDetailsVHeaderV&) override { calls.push_back("done"); }
    void didSelectRestore(Shared::EntryDetailsVHeaderV&) override { calls.push_back("restore"); }

protected:
    // Owners are made through Foundation::make, which needs Construct as a friend to reach the
    // protected constructor.
    friend Foundation::Construct;
    Owner() = default;
};

// Each test gets a fresh fixture. Its members are built in declaration order: the scene first,
// then the window on that scene, the controller, the owner, and a driver bound to the same scene.
class EntryDetailsVCTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing the application group first means each test starts without the stored data of
        // the one before it.
        SharedTests::removeApplicationGroup();
        vault = std::make_unique<SharedTests::Vault>();
        // The cryptor is unlocked with a random key before the store is opened on the vault. The
        // tags test later locks it in the middle of an edit.
        vault->cryptor->unlock(Shared::Cryptor::Key::random());
        store = SharedTests::openRecordStore(*vault);
        // A fixed 1000 by 900 frame gives the table enough height that the rows tests address by
        // index have cells.
        window->setFrame({0, 0, 1000, 900});
        // The delegate is set before the controller is shown, so no callback made while it first
        // appears goes unlogged.
        vc->setDelegate(owner);
        window->setRootViewController(vc);
        window->makeKeyAndVisible();
    }

    // Every fixture test changes the screen here. The update uses the current value of the context
    // member, so a test that reassigns context changes what the next push renders. Laying out and
    // settling afterwards makes new cells exist and pending driver work finish before any
    // assertion reads them.
    void push(State state)
    {
        vc->stateDidChange();
        vc->update(std::move(state), context, vault->preferenceStore, store, false, false, nullptr);
        window->layoutIfNeeded();
        driver.settle();
    }
    // Builds a plain viewing state on the fixture's store with the given conceal state, an empty
    // history visibility and no AutoFill domains state. That last one is why the AutoFill domains
    // row stays hidden in states made here.
    State viewing(const String& id, Shared::EntryDetailsVCConcealState conceal = {})
    {
        return State::Viewing {id, store, conceal, {}, std::nullopt, Shared::EntryDetailsVCBackButtonVisibility::hidden};
    }
    // The value a row shows, by its title.
    String shown(const char* title)
    {
        // Searches the model rows, not the drawn cells. The first row with a matching title wins,
        // so a repeated title can never be reached.
        for (const auto& section : vc->entryDetailsTVC()->sections())
            for (const auto& row : section.rows)
                if (row.title == String(title))
                    return row.displayedValue();
        // ADD_FAILURE does not stop the test. The empty result makes the caller's comparison fail
        // as well.
        ADD_FAILURE() << "No row " << title;
        return String();
    }
    // Yields null both when the table has no cell at that path and when the cell there is of
    // another class.
    std::shared_ptr<Shared::EntryDetailsTVCCell> cell(std::int64_t row, std::int64_t section = 0)
    {
        return std::dynamic_pointer_cast<Shared::EntryDetailsTVCCell>(
            vc->entryDetailsTVC()->tableView()->cellForRow(Foundation::IndexPath::withRow(row, section)));
    }
    // The cell of a source's row (its first, for a field that shows the generator under it).
    std::shared_ptr<Shared::EntryDetailsTVCCell> cell(const MenuSource& source)
    {
        // Model sections and rows are indexed the same way as the table's, so the position found
        // in the model is also the table's index path.
        const auto& sections = vc->entryDetailsTVC()->sections();
        for (std::size_t section = 0; section < sections.size(); ++section)
            for (std::size_t row = 0; row < sections[section].rows.size(); ++row)
                if (sections[section].rows[row].source == source)
                    return cell(static_cast<std::int64_t>(row), static_cast<std::int64_t>(section));
        ADD_FAILURE() << "No row is " << describe(source);
        return nullptr;
    }
    // As the owner does: typed text goes into the editing context and the state is pushed again.
    void keepTyping(std::shared_ptr<Shared::RecordStore::EditingContext> context, String id, State editing)
    {
        // The context, id and state are captured by value. A later change to the test's own copy
        // of the state does not reach the hook, which keeps pushing the state captured here. Only
        // system fields, custom field titles and section titles are written; text typed into a
        // custom field's value is reported but only the state is pushed again.
        owner->onText = [this, context, id, editing](const String& text, const MenuSource& source) {
            if (const auto* field = source.as<MenuSource::SystemField>())
                context->setText(text, field->id, id);
            else if (const auto* title = source.as<MenuSource::CustomFieldTitle>())
                context->setFieldTitle(text, title->id, id);
            else if (const auto* section = source.as<MenuSource::Section>())
                context->setSectionTitle(text, section->index, id);
            // The push runs inside didUpdate, while the text field is still being typed in. The
            // typing test checks that the field keeps the keyboard through it.
            push(editing);
        };
    }
    // The lighter update the owner makes after a move.
    void pushMoved(State state)
    {
        // Unlike push, this calls no stateDidChange, does no layout and does not settle. The move
        // hooks call it from inside didMoveField and didMoveSection, in the middle of the gesture
        // or key press.
        vc->updateWithoutReloading(std::move(state), context, vault->preferenceStore, store, false);
    }
    // What a table section shows, top to bottom, as drawn.
    std::vector<std::string> drawn(std::int64_t section)
    {
        // Layout comes first so the table's cells reflect the last update. Rows whose cell is
        // missing or of another class are skipped, and a value label with no text counts as "".
        window->layoutIfNeeded();
        std::vector<std::string> texts;
        auto table = vc->entryDetailsTVC()->tableView();
        for (std::int64_t row = 0; row < table->numberOfRows(section); ++row)
            if (auto shown = cell(row, section))
                texts.push_back(shown->valueLabel()->text().value_or(String()).utf8());
        return texts;
    }
    // A finger down on the handle, moved onto the other view, and lifted there.
    void drag(const std::shared_ptr<UIKit::UIView>& handle, const std::shared_ptr<UIKit::UIView>& onto)
    {
        // Layout is forced first so bounds and conversions use current frames. Each center is
        // converted to window coordinates, since nullptr as the target view means the window.
        window->layoutIfNeeded();
        auto center = [](const std::shared_ptr<UIKit::UIView>& view) {
            auto bounds = view->bounds();
            return view->convertTo(UIKit::CGPoint {bounds.midX(), bounds.midY()}, nullptr);
        };
        // One touch goes down on the handle, makes a single move to the target's center and is
        // lifted there. Settling afterwards lets the drop's callbacks run before the test checks
        // the log.
        auto touch = UIKit::UIEventDriver::touchDown(window, center(handle));
        UIKit::UIEventDriver::touchMove(touch, center(onto));
        UIKit::UIEventDriver::touchUp(touch);
        driver.settle();
    }
    // Keeps the logged order, so a test can check only the move reports among all the calls.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const auto& call : owner->calls)
            if (call.starts_with(prefix))
                found.push_back(call);
        return found;
    }

    std::unique_ptr<SharedTests::Vault> vault;
    std::shared_ptr<Shared::RecordStore> store;
    // Where the screen shows: the main program unless a test says otherwise.
    Shared::AppExecutionContext context = Shared::AppExecutionContext::app(nullptr);
    // The scene must exist before the window made on it and before the driver that sends events to
    // it, which this declaration order ensures.
    std::shared_ptr<UIKit::UIWindowScene> scene = make<UIKit::UIWindowScene>();
    std::shared_ptr<UIKit::UIWindow> window = make<UIKit::UIWindow>(scene);
    std::shared_ptr<EntryDetailsVC> vc = make<EntryDetailsVC>();
    std::shared_ptr<Owner> owner = make<Owner>();
    TestSupport::Driver driver {scene};
};

} // namespace

TEST_F(EntryDetailsVCTests, SecretsStayMaskedUntilRevealedByIdentifierModeOrOverride)
{
    // The setup callback runs on the store's editing context before the entry is added, so the
    // username is stored with the item.
    auto id = SharedTests::addEntry(*store, "Bank", "s3cret-pass", [](auto& context, const String& id) {
        context.setText(String("me@example.com"), SystemID::username, id);
    });
    push(viewing(id));
    EXPECT_EQ(vc->headerV()->titleLabel()->text(), String("Bank"));
    EXPECT_EQ(shown("Username"), String("me@example.com"));
    // The mask is eight bullets whatever the secret's length: the eleven characters of the
    // password still show as eight.
    EXPECT_EQ(shown("Password"), String("••••••••"));
    // find searches everything the driver can see, so this proves the secret is drawn nowhere, not
    // only absent from the row.
    EXPECT_FALSE(driver.core().find(String("s3cret-pass")));

    // The reveal ID comes from the field's menu source. Dereferencing it assumes the password
    // source has one, which the rest of this test depends on.
    auto revealID = *MenuSource::systemField(SystemID::password).revealConcealID();
    // revealing returns a new state. The screen changes only once that state is pushed.
    auto revealed = vc->state().revealing(revealID);
    push(revealed);
    EXPECT_EQ(shown("Password"), String("s3cret-pass"));
    // Concealing the same ID on the revealed state masks the password again.
    push(revealed.concealing(revealID));
    EXPECT_EQ(shown("Password"), String("••••••••"));
    // The override reveals every secure field without adding any ID, and removing overrides
    // restores the per-ID result, which is masked here.
    push(vc->state().revealingAllSecureEntryFieldsViaOverride());
    EXPECT_EQ(shown("Password"), String("s3cret-pass"));
    push(vc->state().removingConcealStateOverrides());
    EXPECT_EQ(shown("Password"), String("••••••••"));
    // With the mode disabled nothing is concealed, even though no ID was revealed.
    push(viewing(id, Shared::EntryDetailsVCConcealState().withMode(Shared::EntryDetailsVCConcealState::Mode::disabled)));
    EXPECT_EQ(shown("Password"), String("s3cret-pass"));
}

TEST_F(EntryDetailsVCTests, TheOneTimeCodeChangesAtThePeriodBoundaryAndNotBefore)
{
    // The secret is used only as opaque input; the expected code is computed from it with the same
    // TOTP class the screen uses.
    const char* secret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";
    auto id = SharedTests::addEntry(*store, "Mail", "", [&](auto& context, const String& id) {
        context.setText(String(secret), SystemID::totpSecretKey, id);
    });
    // Ten seconds into a period.
    double now = Foundation::Date::now().timeIntervalSince1970();
    // Moves the clock to ten seconds into a 30 second period. If now sits 7 seconds into its
    // period, the clock advances 30 - 7 + 10 = 33 seconds, reaching 10 seconds into the next one.
    TestSupport::advanceClock(30 - std::fmod(now, 30) + 10);
    push(viewing(id));
    auto code = Shared::TOTP(String(secret)).generateFormatted(Foundation::Date::now());
    // Row 1 of section 0 is where this entry's one-time code is drawn.
    auto codeRow = cell(1);
    ASSERT_TRUE(codeRow);
    EXPECT_EQ(codeRow->valueLabel()->text(), code);
    // 19.5 seconds later the clock is at 29.5 seconds into the period, still short of the
    // boundary, so the label must not change.
    TestSupport::advanceClock(19.5);
    EXPECT_EQ(codeRow->valueLabel()->text(), code);
    // The last half second reaches the boundary. No state is pushed, so the label can only change
    // because the cell refreshes itself.
    TestSupport::advanceClock(0.5);
    auto next = Shared::TOTP(String(secret)).generateFormatted(Foundation::Date::now());
    // Guards against the next code equalling the current one by chance, which would make the last
    // check prove nothing.
    ASSERT_NE(next, code);
    EXPECT_EQ(codeRow->valueLabel()->text(), next);
}

TEST_F(EntryDetailsVCTests, TypingWhileEditingReportsEachChangeAndKeepsTheKeyboard)
{
    auto id = SharedTests::addEntry(*store, "Bank", "old");
    auto context = store->makeEditingContext();
    context->prepareForEditing(id);
    // Editing shows inputs bound to this context. keepTyping writes each reported text into it and
    // pushes the same state again.
    State editing = State::Editing {{id, context}};
    keepTyping(context, id, editing);
    push(editing);
    EXPECT_EQ(vc->headerV()->buttonTitles().front(), String("Cancel"));
    // Selecting the title (system 0) gives its input the keyboard, so the typed "!" lands after
    // "Bank".
    vc->select(MenuSource::systemField(SystemID::title), false);
    driver.settle();
    driver.type(String("!"));
    EXPECT_EQ(context->entry(id)->title, String("Bank!"));
    // The input still holds the keyboard even though the state was pushed again on the keystroke.
    EXPECT_TRUE(cell(0)->textField()->isFirstResponder());
    // Return asks the owner to advance, logged as "advance system 0". The previous input is then
    // selected directly, which begins editing system field 9.
    driver.press(String("Return"));
    vc->selectPreviousInput(false);
    driver.settle();
    // A field's end is heard once the next field has the keyboard.
    EXPECT_EQ(owner->calls, (std::vector<std::string> {"begin system 0", "text system 0 Bank!", "advance system 0", "begin system 9",
                                                       "end system 0"}));
    // The safe-for-inspection switch and the add buttons report too.
    owner->calls.clear();
    // The add button has no case in describe, so it logs through the fallback as "select source
    // 9". Done and Cancel only log, since no hook acts on them here.
    driver.tap(String("Add One-Time Password"));
    driver.tap(String("Done"));
    driver.tap(String("Cancel"));
    EXPECT_EQ(owner->calls, (std::vector<std::string> {"select source 9", "done", "cancel"}));
}

TEST_F(EntryDetailsVCTests, TheHeaderAndTheRowsReportTheirSources)
{
    auto id = SharedTests::addEntry(*store, "Bank", "pw");
    // Viewing shows the header's full set of buttons, in this order.
    push(viewing(id));
    EXPECT_EQ(vc->headerV()->buttonTitles(),
              (std::vector<String> {String("Edit"), String("Favorite"), String("Duplicate"), String("Share"), String("Archive"),
                                    String("Move to Trash"), String("Lock"), String("Pin Window")}));
    driver.tap(String("Edit"));
    driver.tap(String("Favorite"));
    driver.tap(String("Lock"));
    // Tapping row 0 selects the title, system 0. The Return that follows is reported as a quick
    // action on that same field.
    driver.tap(cell(0));
    driver.press(String("Return"));
    // The context menu is requested for the password row, which is system 3.
    driver.openContextMenu(String("Password"));
    EXPECT_EQ(owner->calls, (std::vector<std::string> {"edit", "select header 0", "lock", "select system 0", "quick system 0", "menu system 3"}));
}

TEST_F(EntryDetailsVCTests, StatesWithoutOneItemAndItemsThatWentAwayShowSafely)
{
    // Neither Empty nor MultipleSelection needs an entry. The selection shows only how many IDs it
    // holds, and its header keeps just Lock and Pin Window.
    push(State::Empty {});
    EXPECT_TRUE(driver.core().find(String("No Item Selected")));
    push(State::MultipleSelection {{String("a"), String("b"), String("c")}, store});
    EXPECT_TRUE(driver.core().find(String("3 Items Selected")));
    EXPECT_EQ(vc->headerV()->buttonTitles(), (std::vector<String> {String("Lock"), String("Pin Window")}));

    // Deleted meanwhile, and awkward texts.
    push(viewing(String("gone")));
    EXPECT_TRUE(driver.core().find(String("This item no longer exists.")));
    // 3000 letters, a right-to-left override, a control character, a tab and non-Latin text. The
    // header must show the title unchanged.
    String awkward(std::string(3000, 'w') + "\u202e\x01\t مرحبا");
    auto id = SharedTests::addEntry(*store, awkward, awkward);
    push(viewing(id));
    EXPECT_EQ(vc->headerV()->titleLabel()->text(), awkward);
    auto empty = SharedTests::addEntry(*store, "");
    push(viewing(empty));
    // An empty title shows as "Untitled".
    EXPECT_EQ(vc->headerV()->titleLabel()->text(), String("Untitled"));
    // Nothing above is a user action, so the delegate must hear nothing.
    EXPECT_TRUE(owner->calls.empty());
}

TEST(EntryDetailsVCState, TransformsApplyToViewingAndAutoFillFollowsTheStore)
{
    using Conceal = Shared::EntryDetailsVCConcealState;
    // Revealing "a" twice stores it once, so two IDs are revealed in all.
    auto conceal = Conceal().revealing(String("a")).revealing(String("a")).revealing(String("b"));
    EXPECT_EQ(conceal.revealedIDs().size(), 2u);
    EXPECT_FALSE(conceal.isConcealed(String("a")));
    EXPECT_TRUE(conceal.isConcealed(String("c")));
    // With false as its argument, clearing leaves this state equal to the one before; with the
    // default it clears, and "a" is concealed again.
    EXPECT_EQ(conceal.clearingRevealedIDs(false), conceal);
    EXPECT_TRUE(conceal.clearingRevealedIDs().isConcealed(String("a")));
    EXPECT_FALSE(conceal.withMode(Conceal::Mode::disabled).isConcealed(String("c")));

    Shared::EntryDetailsVCHistoryVisibility history;
    EXPECT_TRUE(history.showing(String("Password")).isShowing(String("Password")));
    EXPECT_FALSE(history.showing(String("Password")).hiding(String("Password")).isShowing(String("Password")));

    // On a state with no entry, every transform returns the state unchanged.
    State empty = State::Empty {};
    EXPECT_EQ(empty.revealing(String("a")), empty);
    EXPECT_EQ(empty.showingHistory(String("a")), empty);
    EXPECT_EQ(empty.entry(), std::nullopt);

    using Availability = Shared::RecordStoreAutoFillAvailability;
    using Domains = Shared::EntryDetailsVCAutoFillDomainsState;
    // A null editing context is enough here, since only state values are compared.
    State editing = State::Editing {{String("id"), nullptr}};
    // The domains state follows the availability passed in. Disabled gives disabled. Enabled with
    // true gives shown. Enabled with nullopt keeps what was there (shown). Enabled with false
    // gives hidden.
    auto disabled = editing.with(Availability::disabled, true);
    EXPECT_EQ(disabled.editingPayload()->autoFillDomains, Domains::disabled);
    EXPECT_EQ(disabled.autoFillAvailability(), Availability::disabled);
    auto shown = disabled.with(Availability::enabled, true);
    EXPECT_EQ(shown.editingPayload()->autoFillDomains, Domains::shown);
    EXPECT_EQ(shown.with(Availability::enabled, std::nullopt).editingPayload()->autoFillDomains, Domains::shown);
    EXPECT_EQ(shown.with(Availability::enabled, false).editingPayload()->autoFillDomains, Domains::hidden);
    EXPECT_EQ(editing.entry(), std::nullopt);

    State viewing = State::Viewing {String("id"), nullptr, {}, {}, std::nullopt, Shared::EntryDetailsVCBackButtonVisibility::hidden};
    // Viewing reports an availability only once one is given, and only when it is enabled;
    // disabled reads back as nullopt.
    EXPECT_EQ(viewing.autoFillAvailability(), std::nullopt);
    EXPECT_EQ(viewing.with(Availability::enabled, true).autoFillAvailability(), Availability::enabled);
    EXPECT_EQ(viewing.with(Availability::disabled, true).autoFillAvailability(), std::nullopt);
    EXPECT_TRUE(viewing.revealingAllSecureEntryFieldsViaOverride().concealState()->isOverridingConcealment());
}

TEST_F(EntryDetailsVCTests, HistoriesAndCustomSecretsShowOnlyAsTheStateSays)
{
    Shared::EntryField::ID pinID {};
    auto id = SharedTests::addEntry(*store, "Bank", "first", [&](auto& context, const String& id) {
        // -1 as the anchor appears to put the new section first, as the later field IDs {0, n} in
        // this file assume.
        auto section = context.insertSectionBelow(-1, Shared::Entry::Section::Template::blank, id);
        pinID = context.appendField(section, Shared::Entry::Field::Category::pin, id);
        context.setText(String("4321"), pinID, id);
    });
    auto context = store->makeEditingContext();
    context->prepareForEditing(id);
    // Saving a new password makes the store keep "first" as the single entry of the password
    // history, which the next checks rely on.
    context->setText(String("second"), SystemID::password, id);
    context->save();

    push(viewing(id));
    EXPECT_EQ(shown("PIN"), String("••••••••"));
    auto previous = store->entry(id)->passwordHistory;
    ASSERT_EQ(previous.size(), 1u);
    // Counts model rows with the given title; each comparison adds 0 or 1.
    auto countRows = [&](const char* title) {
        std::int64_t count = 0;
        for (const auto& section : vc->entryDetailsTVC()->sections())
            for (const auto& row : section.rows)
                count += row.title == String(title);
        return count;
    };
    EXPECT_EQ(countRows("Previous Password"), 0);

    auto historyID = *MenuSource::systemField(SystemID::password).historyVisibilityID();
    // The history ID belongs to the password field's source. Showing it adds one row per stored
    // previous value, here one.
    push(vc->state().showingHistory(historyID));
    EXPECT_EQ(countRows("Previous Password"), 1);
    EXPECT_EQ(shown("Previous Password"), String("••••••••"));
    // Each previous value has its own reveal ID. Revealing it shows "first" while the current
    // password stays masked.
    push(vc->state().revealing(*MenuSource::previousPassword(previous[0].id).revealConcealID()));
    EXPECT_EQ(shown("Previous Password"), String("first"));
    EXPECT_EQ(shown("Password"), String("••••••••"));
    // The custom PIN is revealed through its own source's reveal ID, which it shares with no other
    // row.
    push(vc->state().revealing(*MenuSource::customField(pinID, Shared::Entry::Field::Category::pin).revealConcealID()));
    EXPECT_EQ(shown("PIN"), String("4321"));
    push(vc->state().hidingHistory(historyID));
    EXPECT_EQ(countRows("Previous Password"), 0);
}

// Rearranging shows the fields' values as text, not in inputs: the secrets an input would mask stay
// masked, whichever rearranging it is.
TEST_F(EntryDetailsVCTests, RearrangingSectionsOrFieldsShowsNoSecretInClear)
{
    using Category = Shared::Entry::Field::Category;
    // The blank section's first field becomes a password-category field, so three different
    // secrets are tested: the system password, a custom password and a PIN.
    auto id = SharedTests::addEntry(*store, "Bank", "s3cret-pass", [](auto& context, const String& id) {
        auto section = context.insertSectionBelow(-1, Shared::Entry::Section::Template::blank, id);
        context.changeFieldCategory(Shared::EntryField::ID {section, 0}, Category::password, id);
        context.setText(String("custom-s3cret"), Shared::EntryField::ID {section, 0}, id);
        context.setText(String("4321"), context.appendField(section, Category::pin, id), id);
        context.setText(String("plain note"), context.appendField(section, Category::text, id), id);
    });
    auto context = store->makeEditingContext();
    context->prepareForEditing(id);
    // The same prepared context backs both rearranging states. SCOPED_TRACE labels any failure
    // with the state's variant position.
    for (const State& state : {State(State::FieldEditing {{id, context}}), State(State::SectionEditing {{id, context}})}) {
        SCOPED_TRACE(state.index());
        push(state);
        for (const char* secret : {"s3cret-pass", "custom-s3cret", "4321"})
            EXPECT_FALSE(driver.core().find(String(secret))) << secret << " shows in clear";
        EXPECT_EQ(shown("Password"), String("••••••••"));
    }
    // The plain text field must still show, so the checks above cannot pass just because nothing
    // is drawn.
    push(State::FieldEditing {{id, context}});
    EXPECT_TRUE(driver.core().find(String("plain note"))) << "what is not secret shows";
}

TEST_F(EntryDetailsVCTests, AFieldMovedByItsHandleOrTheKeysIsReportedOnceAndStaysWhereItWent)
{
    using Category = Shared::Entry::Field::Category;
    // Blank sections, each starting with one empty field.
    auto id = SharedTests::addEntry(*store, "Bank", "", [](auto& context, const String& id) {
        auto first = context.insertSectionBelow(-1, Shared::Entry::Section::Template::blank, id);
        context.setText(String("a"), Shared::EntryField::ID {first, 0}, id);
        for (const char* text : {"b", "c"})
            context.setText(String(text), context.appendField(first, Category::text, id), id);
        auto second = context.insertSectionBelow(first, Shared::Entry::Section::Template::blank, id);
        context.setText(String("d"), Shared::EntryField::ID {second, 0}, id);
    });
    auto context = store->makeEditingContext();
    context->prepareForEditing(id);
    State moving = State::FieldEditing {{id, context}};
    // The hook applies the reported move to the context and refreshes without a reload, as the
    // owner does. stored() then reads the moved order back from that same context.
    owner->onMoveField = [&](Shared::EntryField::ID from, Shared::EntryField::ID to) {
        context->moveField(from, to, id);
        pushMoved(moving);
    };
    auto stored = [&](std::size_t section) {
        std::vector<std::string> texts;
        auto entry = context->entry(id);
        for (const auto& field : entry->sections.at(section).fields)
            texts.push_back(field.text.utf8());
        return texts;
    };
    push(moving);
    // Each section leads with its (empty) title.
    EXPECT_EQ(drawn(1), (std::vector<std::string> {"", "a", "b", "c"}));
    EXPECT_EQ(drawn(2), (std::vector<std::string> {"", "d"}));

    // Dragged by its handle onto the last field of its section: it takes that place.
    drag(cell(1, 1)->reorderControl(), cell(3, 1));
    EXPECT_EQ(stored(0), (std::vector<std::string> {"b", "c", "a"}));
    EXPECT_EQ(drawn(1), (std::vector<std::string> {"", "b", "c", "a"}));
    // Onto another section's title: first in that section.
    drag(cell(1, 1)->reorderControl(), cell(0, 2));
    EXPECT_EQ(stored(0), (std::vector<std::string> {"c", "a"}));
    EXPECT_EQ(stored(1), (std::vector<std::string> {"b", "d"}));
    EXPECT_EQ(drawn(2), (std::vector<std::string> {"", "b", "d"}));

    // The keys move the selected field a place at a time, across the end of its section.
    driver.tap(cell(2, 1));
    auto keys = UIKit::UIKeyModifierFlags::alternate() | UIKit::UIKeyModifierFlags::command();
    // Option and Command with Down move one place. From the end of its section the field crosses
    // to the first place of the next one: "moveField 0.1 to 1.0".
    driver.press(String("Down"), keys);
    EXPECT_EQ(stored(0), (std::vector<std::string> {"c"}));
    EXPECT_EQ(stored(1), (std::vector<std::string> {"a", "b", "d"}));
    driver.press(String("Down"), keys);
    // Two of these three presses move a to 1.1 and then 1.2. The third finds it last in the last
    // section and reports nothing, which is why the log holds six moves, not seven.
    driver.press(String("Down"), keys);
    driver.press(String("Down"), keys);
    EXPECT_EQ(stored(1), (std::vector<std::string> {"b", "d", "a"}));
    driver.press(String("Up"), keys);
    EXPECT_EQ(stored(1), (std::vector<std::string> {"b", "a", "d"}));
    EXPECT_EQ(drawn(2), (std::vector<std::string> {"", "b", "a", "d"}));
    EXPECT_EQ(callsStartingWith("move"), (std::vector<std::string> {"moveField 0.0 to 0.2", "moveField 0.0 to 1.0", "moveField 0.1 to 1.0",
                                                                   "moveField 1.0 to 1.1", "moveField 1.1 to 1.2", "moveField 1.2 to 1.1"}));
    // The rows keep their places when the owner pushes the state again.
    push(moving);
    EXPECT_EQ(drawn(2), (std::vector<std::string> {"", "b", "a", "d"}));
}

TEST_F(EntryDetailsVCTests, ASectionMovedByItsHandleOrTheKeysIsReportedOnce)
{
    using Template = Shared::Entry::Section::Template;
    auto id = SharedTests::addEntry(*store, "Bank", "", [](auto& context, const String& id) {
        // Each template gives its section a title, and titleText supplies the expected texts, so
        // the checks do not hard-code them.
        auto first = context.insertSectionBelow(-1, Template::address, id);
        auto second = context.insertSectionBelow(first, Template::server, id);
        context.insertSectionBelow(second, Template::wirelessNetwork, id);
    });
    auto context = store->makeEditingContext();
    context->prepareForEditing(id);
    State moving = State::SectionEditing {{id, context}};
    owner->onMoveSection = [&](std::int64_t from, std::int64_t to) {
        context->moveSection(from, to, id);
        pushMoved(moving);
    };
    auto titles = [&] {
        std::vector<std::string> texts;
        auto entry = context->entry(id);
        for (const auto& section : entry->sections)
            texts.push_back(section.title.value_or(String()).utf8());
        return texts;
    };
    auto address = Shared::titleText(Template::address).utf8();
    auto server = Shared::titleText(Template::server).utf8();
    auto wireless = Shared::titleText(Template::wirelessNetwork).utf8();
    push(moving);
    // Sections are rearranged by their titles alone.
    EXPECT_EQ(drawn(1), (std::vector<std::string> {address}));

    // The address section, table section 1 and entry section 0, is dropped on table section 3's
    // title: "moveSection 0 to 2".
    drag(cell(0, 1)->reorderControl(), cell(0, 3));
    EXPECT_EQ(titles(), (std::vector<std::string> {server, wireless, address}));
    EXPECT_EQ(drawn(3), (std::vector<std::string> {address}));
    // No tap comes before the key. It moves the address section, now entry section 2, up one
    // place, as "moveSection 2 to 1" in the log shows.
    driver.press(String("Up"), UIKit::UIKeyModifierFlags::alternate() | UIKit::UIKeyModifierFlags::command());
    EXPECT_EQ(titles(), (std::vector<std::string> {server, address, wireless}));
    EXPECT_EQ(drawn(2), (std::vector<std::string> {address}));
    EXPECT_EQ(callsStartingWith("move"), (std::vector<std::string> {"moveSection 0 to 2", "moveSection 2 to 1"}));
}

TEST_F(EntryDetailsVCTests, TheInlineGeneratorKeepsTheKeyboardAndItsValueReachesTheField)
{
    using Category = Shared::Entry::Field::Category;
    Shared::EntryField::ID pinID {};
    auto id = SharedTests::addEntry(*store, "Bank", "old", [&](auto& context, const String& id) {
        auto section = context.insertSectionBelow(-1, Shared::Entry::Section::Template::blank, id);
        pinID = context.appendField(section, Category::pin, id);
    });
    auto context = store->makeEditingContext();
    context->prepareForEditing(id);
    // This is kept as the payload type, not as State, so the hooks can set inlineGeneratorSource
    // on this same object before pushing it again.
    State::Editing editing {{id, context}};
    // As the owner does: the field being typed into shows the generator, and a new value goes into it.
    owner->onBegin = [&](const MenuSource& source) {
        // Set and pushed inside didBeginEditingText, so the generator appears while the field
        // still holds the keyboard.
        editing.inlineGeneratorSource = source;
        push(editing);
    };
    owner->onRegenerate = [&](const MenuSource& source) {
        // Reads the stored generator settings at each tap. A PIN field uses the settings' pin
        // generator; any other source writes a new password.
        auto settings = vault->preferenceStore->passwordGenerator();
        if (const auto* field = source.as<MenuSource::CustomField>())
            context->setText(settings.pin.generate(), field->id, id);
        else
            context->setText(settings.generate(), SystemID::password, id);
        push(editing);
    };
    auto password = MenuSource::systemField(SystemID::password);
    push(editing);
    EXPECT_FALSE(driver.core().find(String("Regenerate")));
    vc->select(password, false);
    driver.settle();
    ASSERT_TRUE(driver.core().find(String("Regenerate")));
    EXPECT_TRUE(cell(password)->textField()->isFirstResponder());

    driver.tap(String("Regenerate"));
    auto generated = context->entry(id)->password;
    // Twenty characters is the length the stored settings give in this test.
    EXPECT_EQ(generated.count(), 20);
    EXPECT_EQ(cell(password)->textField()->text(), generated);
    EXPECT_TRUE(cell(password)->textField()->isFirstResponder());

    // Each option reports its requirement with the field; the owner stores it and pushes again.
    auto generator = driver.core().find<Shared::EntryDetailsTVCInlineGeneratorV>(String("InlineGenerator"));
    ASSERT_TRUE(generator);
    auto stepper = generator->stepper();
    // A tap near the stepper's right edge raises the length by one, logged as 21. Nothing stores
    // that new length.
    driver.core().tap(stepper, {stepper->bounds().size.width - 5, 5});
    driver.tap(String("InlineGenerator.numbers"));
    auto kinds = generator->kindControl();
    // A tap at five sixths of the width picks a segment near the right end, logged as kind 2.
    driver.core().tap(kinds, {kinds->bounds().size.width * 5 / 6, 5});
    auto settings = vault->preferenceStore->passwordGenerator();
    // The owner here only logs the kind, so the test stores the words kind itself and pushes to
    // get the words layout.
    settings.kind = Shared::PasswordGenerator::Kind::words;
    vault->preferenceStore->setPasswordGenerator(settings);
    push(editing);
    // Near the left edge the stepper steps down, giving "count 4". The separator segment at nine
    // tenths of the width logs a single space.
    driver.core().tap(stepper, {5, 5});
    auto separators = driver.core().find<UIKit::UISegmentedControl>(String("InlineGenerator.separator"));
    ASSERT_TRUE(separators);
    driver.core().tap(separators, {separators->bounds().size.width * 9 / 10, 5});
    EXPECT_EQ(owner->calls, (std::vector<std::string> {"begin system 3", "regenerate system 3", "length 21 system 3", "numbers off system 3",
                                                       "kind 2 system 3", "count 4 system 3", "separator ' ' system 3"}));

    // A PIN field offers only its digits.
    owner->calls.clear();
    auto pin = MenuSource::customField(pinID, Category::pin);
    // Selecting the PIN moves the keyboard to it. The password's end is then logged after the
    // PIN's begin.
    vc->select(pin, false);
    driver.settle();
    EXPECT_TRUE(cell(pin)->textField()->isFirstResponder());
    generator = driver.core().find<Shared::EntryDetailsTVCInlineGeneratorV>(String("InlineGenerator"));
    ASSERT_TRUE(generator);
    EXPECT_TRUE(generator->kindControl()->isHidden());
    // Stepping to 7 is only logged. The stored settings still say 6 digits, so the regenerated PIN
    // has six.
    EXPECT_EQ(generator->countLabel()->text(), String("Digits: 6"));
    driver.core().tap(generator->stepper(), {generator->stepper()->bounds().size.width - 5, 5});
    driver.tap(String("Regenerate"));
    EXPECT_EQ(context->entry(id)->field(pinID).text.count(), 6);
    EXPECT_EQ(owner->calls, (std::vector<std::string> {"begin field 0.1", "end system 3", "count 7 field 0.1", "regenerate field 0.1"}));
}

TEST(EntryDetailsVCState, CasesKeepTheirPositions)
{
    // A default-built State sits at position 5, and each case has a fixed position. describe's
    // fallback and SCOPED_TRACE print these positions, so reordering the cases would change them.
    EXPECT_EQ(State().index(), 5);
    EXPECT_EQ(State(State::Viewing {}).index(), 0);
    EXPECT_EQ(State(State::MultipleSelection {}).index(), 1);
    EXPECT_EQ(State(State::Editing {}).index(), 2);
    EXPECT_EQ(State(State::FieldEditing {}).index(), 4);
    // The field that shows the inline generator is named by position too.
    EXPECT_EQ(MenuSource::customField({0, 0}, Shared::Entry::Field::Category::pin).index(), 6);
    EXPECT_EQ(MenuSource::systemField(SystemID::password).index(), 0);
}

TEST_F(EntryDetailsVCTests, TitlesOfSectionsAndFieldsAndTagsAreTypedIntoWhileEditing)
{
    using Category = Shared::Entry::Field::Category;
    auto id = SharedTests::addEntry(*store, "Bank", "", [](auto& context, const String& id) {
        context.insertSectionBelow(-1, Shared::Entry::Section::Template::blank, id);
        context.setText(String("x"), Shared::EntryField::ID {0, 0}, id);
    });
    // This entry exists only so the tag store has tags in use to offer. The cast to void keeps its
    // unused ID from warning.
    auto other = SharedTests::addEntry(*store, "Other", "", [](auto& context, const String& id) {
        context.setText(String("work, Home, travel"), SystemID::tags, id);
    });
    (void)other;
    auto tags = make<Shared::TagStore>(store);
    owner->tags = tags;
    auto context = store->makeEditingContext();
    context->prepareForEditing(id);
    State editing = State::Editing {{id, context}};
    keepTyping(context, id, editing);
    push(editing);

    // A section's title, then a field's: the selection Tab follows goes title, then value.
    EXPECT_TRUE(vc->entryDetailsTVC()->select(MenuSource::section(0), false));
    driver.type(String("Card"));
    // After the section title, Tab and then the next input move on to the field's title; that
    // title is selected directly before "PIN" is typed.
    driver.press(String("Tab"));
    vc->selectNextInput(false);
    vc->select(MenuSource::customFieldTitle({0, 0}, Category::text), false);
    driver.settle();
    driver.type(String("PIN"));
    // From a field's title the next input is that field's value, which holds the keyboard
    // afterwards.
    vc->selectNextInput(false);
    driver.settle();
    auto entry = context->entry(id);
    EXPECT_EQ(entry->sections[0].title, String("Card"));
    EXPECT_EQ(entry->sections[0].fields[0].title, String("PIN"));
    EXPECT_TRUE(cell(MenuSource::customField({0, 0}, Category::text))->textField()->isFirstResponder());

    // Tags: the store offers those in use, a comma typed stays, a chosen tag completes what was typed.
    auto tagsSource = MenuSource::systemField(SystemID::tags);
    vc->select(tagsSource, false);
    driver.settle();
    auto tagsCell = cell(tagsSource);
    // The suggestions are sorted ignoring case, so "Home" comes between nothing and "travel", and
    // "work" comes last.
    EXPECT_EQ(tagsCell->shownTagSuggestions(), (std::vector<String> {String("Home"), String("travel"), String("work")}));
    // The comma stays in the text, and the part before it is stored as the tag "wo". Since "wo" is
    // not "work", "work" is still offered later.
    driver.type(String("wo,"));
    EXPECT_EQ(tagsCell->textField()->text(), String("wo,"));
    EXPECT_EQ(context->entry(id)->tags, (std::vector<String> {String("wo")}));
    driver.type(String(" t"));
    EXPECT_EQ(tagsCell->shownTagSuggestions(), (std::vector<String> {String("travel")}));
    // Layout gives the suggestion buttons frames, so the tap on "travel" can land.
    window->layoutIfNeeded();
    driver.tap(String("travel"));
    // Choosing a suggestion replaces the partly typed "t" and adds ", ", so the text becomes "wo,
    // travel, ".
    EXPECT_EQ(tagsCell->textField()->text(), String("wo, travel, "));
    EXPECT_EQ(context->entry(id)->tags, (std::vector<String> {String("wo"), String("travel")}));
    EXPECT_TRUE(tagsCell->textField()->isFirstResponder());
    // Tags already in the field drop out of the offer, leaving "Home" and "work".
    EXPECT_EQ(tagsCell->shownTagSuggestions(), (std::vector<String> {String("Home"), String("work")}));
}

// Custom fields after editing: read, a section with nothing in it shows no heading; edited, a field's
// label stands once, in the input it is typed into.
TEST_F(EntryDetailsVCTests, ASectionWithNothingInItShowsNoHeadingAndALabelStandsOnce)
{
    using Category = Shared::Entry::Field::Category;
    auto id = SharedTests::addEntry(*store, "Bank", "", [](auto& context, const String& id) {
        // The first section gets a title but no field with a value, so when read it must show no
        // heading. "Recovery" keeps its "Code" field.
        auto empty = context.insertSectionBelow(-1, Shared::Entry::Section::Template::blank, id);
        context.setSectionTitle(String("Emptied"), empty, id);
        auto kept = context.insertSectionBelow(empty, Shared::Entry::Section::Template::blank, id);
        context.setSectionTitle(String("Recovery"), kept, id);
        context.setFieldTitle(String("Code"), {kept, 0}, id);
        context.setText(String("1234"), Shared::EntryField::ID {kept, 0}, id);
    });
    push(viewing(id));
    std::vector<std::string> headings;
    // Only section-header rows are collected, by the value they display.
    for (const auto& section : vc->entryDetailsTVC()->sections())
        for (const auto& row : section.rows)
            if (row.kind == Shared::EntryDetailsTVCRow::Kind::sectionHeader)
                headings.push_back(row.displayedValue().utf8());
    EXPECT_EQ(headings, std::vector<std::string> {"Recovery"});

    auto context = store->makeEditingContext();
    context->prepareForEditing(id);
    push(State::Editing {{id, context}});
    auto row = cell(MenuSource::customField({1, 0}, Category::text));
    ASSERT_TRUE(row);
    // What a person reads: the texts of the row's visible labels and inputs.
    int labels = 0;
    // Only views visible in the scene count. Each one whose text is "Code" is counted if the row's
    // cell is among its ancestors, so another row's "Code" is not counted.
    for (const auto& view : UIKit::UIViewInspector::visibleViews(*scene)) {
        auto label = std::dynamic_pointer_cast<UIKit::UILabel>(view);
        auto input = std::dynamic_pointer_cast<UIKit::UITextField>(view);
        if ((label && label->text() == String("Code")) || (input && input->text() == String("Code")))
            for (auto up = view->superview(); up; up = up->superview())
                if (up == row) {
                    ++labels;
                    break;
                }
    }
    EXPECT_EQ(labels, 1);
}

TEST_F(EntryDetailsVCTests, AnAttachmentDraggedOntoAnotherFieldHandsItsFileOver)
{
    using Category = Shared::Entry::Field::Category;
    TestSupport::TemporaryHome home;
    auto file = home.path() / "letter.txt";
    std::ofstream(file) << "Dear";
    auto id = SharedTests::addEntry(*store, "Bank", "", [&](auto& context, const String& id) {
        auto section = context.insertSectionBelow(-1, Shared::Entry::Section::Template::blank, id);
        // Field 1 holds an attachment's text and field 2 is an empty attachment; field 0 is the
        // blank section's own first field.
        context.setText(String("attachment"), context.appendField(section, Category::attachment, id), id);
        context.appendField(section, Category::attachment, id);
    });
    auto context = store->makeEditingContext();
    context->prepareForEditing(id);
    push(State::Editing {{id, context}});
    // The item makes its file only when an input asks for it, and takes it away when it goes.
    int loads = 0;
    // loads is captured by reference and the path by value. Each request hands back a file URL for
    // the path with no error, together with a finished progress of one unit.
    auto itemOf = [&](const std::filesystem::path& path) {
        auto item = Foundation::make<Foundation::NSItemProvider>();
        item->registerFileRepresentation(String("public.data"), [&loads, path](Foundation::NSItemProvider::FileCompletion completion) {
            ++loads;
            completion(Foundation::URL::fileURLWithPath(String(path.string())), nullptr);
            return Foundation::make<Foundation::Progress>(1);
        });
        return item;
    };
    owner->draggedItem = itemOf(file);
    auto full = cell(MenuSource::customField({0, 1}, Category::attachment));
    auto empty = cell(MenuSource::customField({0, 2}, Category::attachment));
    ASSERT_TRUE(full && empty);
    ASSERT_TRUE(full->reorderControl());
    EXPECT_FALSE(full->reorderControl()->isHidden());
    // An empty attachment offers no handle, either by having none or by hiding it.
    EXPECT_TRUE(!empty->reorderControl() || empty->reorderControl()->isHidden()) << "nothing to drag";

    // Onto itself, or where no file input is: the item is not even asked for.
    drag(full->reorderControl(), full);
    drag(full->reorderControl(), cell(0, 0));
    EXPECT_TRUE(owner->calls.empty());
    drag(full->reorderControl(), empty->fileURLInput());
    EXPECT_EQ(owner->calls, (std::vector<std::string> {"drag field 0.1", "file field 0.2"}));
    // The file representation is loaded once, on the single drop that reached an input.
    EXPECT_EQ(loads, 1);
    // The input keeps the item, and with it its file, until the next drop.
    owner->draggedItem.reset();
    // The owner no longer holds the first item, yet its file still exists, so the input is what
    // keeps it.
    EXPECT_TRUE(std::filesystem::exists(file));
    auto second = home.path() / "second.txt";
    std::ofstream(second) << "Sir";
    owner->draggedItem = itemOf(second);
    drag(full->reorderControl(), empty->fileURLInput());
    // The second drop replaces the input's item, and the first file is removed with it.
    EXPECT_FALSE(std::filesystem::exists(file)) << "the first item's file went with it";
    EXPECT_TRUE(std::filesystem::exists(second));
    // An item that cannot be handed out goes nowhere.
    owner->calls.clear();
    owner->draggedItem.reset();
    // With a null item the drag is still requested, but no file is selected.
    drag(full->reorderControl(), empty->fileURLInput());
    EXPECT_EQ(owner->calls, (std::vector<std::string> {"drag field 0.1"}));
}

TEST(EntryDetailsTVCCell, AReusedCellShowsOnlyItsRowsPartsAndKeepsThemInOrder)
{
    using Kind = Shared::EntryDetailsTVCRow::Kind;
    auto cell = make<Shared::EntryDetailsTVCCell>();
    // The cell's parts are the arranged subviews of the stack at index 0 of its content view.
    auto stack = std::dynamic_pointer_cast<UIKit::UIStackView>(cell->contentView()->subviews().at(0));
    ASSERT_TRUE(stack);
    // The value label is itself a UILabel, so it is checked before the generic label case; the
    // handle is checked before it too. Whatever matches no case is named "other".
    auto name = [&](const std::shared_ptr<UIKit::UIView>& view) -> std::string {
        if (view == cell->valueLabel())
            return "value";
        if (std::dynamic_pointer_cast<Shared::EntryDetailsTVCReorderControl>(view))
            return "handle";
        if (std::dynamic_pointer_cast<UIKit::UILabel>(view))
            return "title";
        if (view == cell->customTitleField())
            return "title input";
        if (view == cell->textField())
            return "input";
        if (std::dynamic_pointer_cast<UIKit::UISwitch>(view))
            return "switch";
        if (std::dynamic_pointer_cast<Shared::TimeStepView>(view))
            return "countdown";
        return "other";
    };
    auto parts = [&](bool hiddenToo) {
        std::vector<std::string> names;
        for (const auto& view : stack->arrangedSubviews())
            if (hiddenToo || !view->isHidden())
                names.push_back(name(view));
        return names;
    };
    using Names = std::vector<std::string>;

    // A toggle shows only its title and its switch; the same cell is then reconfigured, as reuse
    // would do.
    cell->configure({.source = MenuSource::systemField(SystemID::title), .kind = Kind::toggle, .title = String("Safe")}, {});
    EXPECT_EQ(parts(false), (Names {"title", "switch"}));
    // An editable, movable custom field with a title source shows the handle, the title input and
    // the value input.
    cell->configure({.source = MenuSource::customField({0, 0}, Shared::EntryFieldCategory::text), .title = String("PIN"), .isEditable = true,
                     .isMovable = true, .titleSource = MenuSource::customFieldTitle({0, 0}, Shared::EntryFieldCategory::text)},
                    {});
    // The title input names the field: its title does not show beside it.
    EXPECT_EQ(parts(false), (Names {"handle", "title input", "input"}));
    EXPECT_TRUE(cell->hasInput() && cell->hasTitleInput());
    // A one-time password row shows a title, its value and a countdown, and has no input, so
    // nothing typed can reach it.
    cell->configure({.source = MenuSource::systemField(SystemID::totpSecretKey), .kind = Kind::oneTimePassword, .title = String("Code")}, {});
    EXPECT_EQ(parts(false), (Names {"title", "value", "countdown"}));
    EXPECT_FALSE(cell->hasInput() || cell->hasTitleInput());
    // Parts made later than others still stand where they belong along the row.
    EXPECT_EQ(parts(true), (Names {"handle", "title", "title input", "value", "input", "countdown", "switch"}));
}

// The sites AutoFill offers an item to besides its website show in its details, and editing them is how
// one is added or removed: each kept one keeps its last use.
TEST_F(EntryDetailsVCTests, TheAutoFillDomainsShowAndAreEditedWhereAPersonSeesThem)
{
    auto usedAt = Foundation::Date::now();
    auto id = SharedTests::addEntry(*store, "Forum", "", [&](auto& context, const String& id) {
        context.setText(String("forum.example"), SystemID::website, id);
        // The first site gets the usedAt date and the second none, so the test can check that an
        // edit keeps a site's last use.
        context.addServiceIdentifiers({{String("forum.example"), usedAt}, {String("evil.example.net"), std::nullopt}}, id);
    });
    auto domains = MenuSource::systemField(SystemID::serviceIdentifiers);
    // Built by hand, since viewing() passes no domains state; with shown the domains row lists
    // both sites.
    push(State::Viewing {id, store, {}, {}, Shared::EntryDetailsVCAutoFillDomainsState::shown, Shared::EntryDetailsVCBackButtonVisibility::hidden});
    EXPECT_EQ(shown("AutoFill Domains"), String("forum.example, evil.example.net"));
    // AutoFill off: the details say nothing of it.
    push(viewing(id));
    EXPECT_FALSE(driver.core().find(String("forum.example, evil.example.net")));

    auto context = store->makeEditingContext();
    context->prepareForEditing(id);
    State::Editing payload {{id, context}};
    push(payload);
    EXPECT_FALSE(driver.core().find(String("forum.example, evil.example.net"))) << "shown only once asked for";
    // The domains row appears in editing only once the payload's domains state is set to shown.
    payload.autoFillDomains = Shared::EntryDetailsVCAutoFillDomainsState::shown;
    State editing = payload;
    keepTyping(context, id, editing);
    push(editing);
    ASSERT_TRUE(vc->entryDetailsTVC()->select(domains, false));
    driver.settle();
    auto domainsCell = cell(domains);
    ASSERT_TRUE(domainsCell && domainsCell->textField());
    EXPECT_EQ(domainsCell->textField()->text(), String("forum.example, evil.example.net"));
    // The 18 Deletes remove exactly the second site with its ", " separator: 2 characters plus the
    // 16 of the domain.
    for (int i = 0; i < 18; ++i)
        driver.press(String("Delete"));
    driver.type(String(", shop.example"));
    EXPECT_EQ(domainsCell->textField()->text(), String("forum.example, shop.example"));
    // The kept site still has usedAt, and the typed one has no date.
    EXPECT_EQ(context->entry(id)->serviceIdentifiers,
              (std::vector<Shared::Entry::ServiceIdentifier> {{String("forum.example"), usedAt}, {String("shop.example"), std::nullopt}}));
    context->endEditing(true);
    // Ending the edit with true writes the identifiers to the store, which joins them with ", ".
    EXPECT_EQ(store->entry(id)->text(SystemID::serviceIdentifiers).utf8(), "forum.example, shop.example");
}

// Tags offered under the tags field come from the store: a vault that locked while an item was edited
// offers none, and the field still takes the keyboard.
TEST_F(EntryDetailsVCTests, TheTagsFieldOfAnItemEditedWhileTheVaultLockedOffersNoTags)
{
    auto id = SharedTests::addEntry(*store, "Forum", "", [](auto& context, const String& id) { context.setText(String("work"), SystemID::tags, id); });
    owner->tags = make<Shared::TagStore>(store);
    auto context = store->makeEditingContext();
    context->prepareForEditing(id);
    push(State::Editing {{id, context}});
    // Locked after the editing state was pushed, so the input is already on screen when the tag
    // store can no longer read tags.
    vault->cryptor->lock();
    auto tags = MenuSource::systemField(SystemID::tags);
    EXPECT_TRUE(vc->entryDetailsTVC()->select(tags, false));
    driver.settle();
    driver.type(String("w"));
    ASSERT_TRUE(cell(tags));
    EXPECT_TRUE(cell(tags)->textField()->isFirstResponder());
    EXPECT_TRUE(cell(tags)->shownTagSuggestions().empty());
}

// The AutoFill extension's sheet is no window of the main program: its header holds only Cancel and
// Done, and a blank screen none.
TEST_F(EntryDetailsVCTests, InTheExtensionTheHeaderHoldsOnlyTheSheetsOwnButtons)
{
    auto id = SharedTests::addEntry(*store, "Forum", "");
    auto editingContext = store->makeEditingContext();
    editingContext->prepareForEditing(id);
    push(State::Editing {{id, editingContext}});
    EXPECT_EQ(vc->headerV()->buttonTitles(), (std::vector<String> {String("Cancel"), String("Done"), String("Favorite"), String("Duplicate"),
                                                                     String("Archive"), String("Move to Trash"), String("Lock"), String("Pin Window")}));
    // Reassigning the fixture's context changes the header drawn by the next push, since push
    // passes this member on every update.
    context = Shared::AppExecutionContext::extension();
    push(State::Editing {{id, editingContext}});
    EXPECT_EQ(vc->headerV()->buttonTitles(), (std::vector<String> {String("Cancel"), String("Done")}));
    for (const char* button : {"Favorite", "Duplicate", "Archive", "Move to Trash", "Lock", "Pin Window"})
        EXPECT_FALSE(driver.core().find(String(button))) << button;
    // Empty holds no entry, and in the extension it shows no buttons at all.
    push(State(State::Empty {}));
    EXPECT_TRUE(vc->headerV()->buttonTitles().empty());
}

// What merges took out of fields without a history of their own shows as those fields' histories, the
// field showing even when it was left empty; texts of custom fields that no field shows any more show
// on their own. Editing shows none of them.
TEST_F(EntryDetailsVCTests, TextsAMergeReplacedShowUnderTheirFieldsAndTheRestOnTheirOwn)
{
    // Built as a value rather than through addEntry, so mergedAwayValues can be filled directly
    // under the keys "title", "notes" and "sections".
    auto entry = Shared::Entry::make(Shared::Entry::Category::login, Foundation::Date::now());
    entry.title = "Bank, there";
    entry.mergedAwayValues["title"] = {Shared::Entry::PreviousValue::make("Bank, here", Foundation::Date::now())};
    entry.mergedAwayValues["notes"] = {Shared::Entry::PreviousValue::make("notes typed here", Foundation::Date::now())};
    entry.mergedAwayValues["sections"] = {Shared::Entry::PreviousValue::make("a field added here", Foundation::Date::now())};
    store->insertEntries({entry}, {});
    // Collects "Title: value" for every row with a title, so has() can check a row and its shown
    // text together.
    auto rows = [&] {
        std::vector<std::string> titled;
        for (const auto& section : vc->entryDetailsTVC()->sections())
            for (const auto& row : section.rows)
                if (!row.title.isEmpty())
                    titled.push_back(row.title.utf8() + ": " + row.displayedValue().utf8());
        return titled;
    };
    auto has = [&](const std::string& row) {
        auto shown = rows();
        return std::ranges::find(shown, row) != shown.end();
    };

    push(viewing(entry.id));
    EXPECT_TRUE(has("Notes: ")) << "the emptied notes show, to show their history";
    EXPECT_FALSE(has("Previous Title: Bank, here"));
    // Values merged away from sections show on their own without any history toggle; those of the
    // title and notes wait for their field's history.
    EXPECT_TRUE(has("Earlier Field Value: a field added here"));
    push(vc->state().showingHistory(*MenuSource::systemField(SystemID::title).historyVisibilityID()));
    EXPECT_TRUE(has("Previous Title: Bank, here"));
    EXPECT_FALSE(has("Previous Notes: notes typed here"));
    push(vc->state().showingHistory(*MenuSource::systemField(SystemID::notes).historyVisibilityID()));
    EXPECT_TRUE(has("Previous Notes: notes typed here"));
    // A merged-away value of the title shares the title field's history visibility ID, so one
    // toggle shows both kinds of history.
    auto previous = MenuSource::mergedAwayValue("title", entry.mergedAwayValues["title"][0].id);
    EXPECT_EQ(previous.historyVisibilityID(), MenuSource::systemField(SystemID::title).historyVisibilityID());
    EXPECT_TRUE(cell(previous));

    auto editingContext = store->makeEditingContext();
    editingContext->prepareForEditing(entry.id);
    // Editing shows no previous or earlier rows, whatever history was shown while viewing.
    push(State::Editing {{entry.id, editingContext}});
    for (const auto& row : rows())
        EXPECT_FALSE(row.starts_with("Previous") || row.starts_with("Earlier")) << row;
}
