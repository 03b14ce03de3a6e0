/*
 * Tests the entry details coordinator's handling of one item as it moves between viewing, editing,
 * new items, multiple selection and the empty column. The tests use the fixture's helpers
 * (addItem, view, edit, tap, the driver and interaction objects). They cover when edits are saved
 * or lost: switching items, Cancel, Escape, discard confirmations, header actions, a vault lock
 * and a store reset. They also cover how revealed fields are concealed again, which key commands
 * are offered, header and inline generator layout, large type, and filling a login from an otpauth
 * link. The delegate records its calls as strings such as "duplicate true " followed by the item
 * ID, and tests compare whole lists of them. Most steps end in driver.settle or driver.wait so
 * that main-queue work finishes before a check.
 */
#include "Tests/Corvendale/Screens/Details/EntryDetailsFixture.hpp"

#include "Shared/Model/Entry.Filter.hpp"
#include "Shared/Model/Settings.ItemDetails.hpp"
#include "Shared/Screens/EntryDetailsVC.EmptyLoginFieldsVisibility.hpp"
#include "Shared/Stores/RecordStore.hpp"

#include "Basalwork/Interface/AlertController.hpp"

#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/UIKit/TextGrid.hpp"
#include "Platform/UIKit/UIAction.hpp"
#include "Platform/UIKit/UIActivityViewController.hpp"
#include "Platform/UIKit/UIButton.hpp"
#include "Platform/UIKit/UIKeyCommand.hpp"
#include "Platform/UIKit/UIMenu.hpp"
#include "Platform/UIKit/UIPasteboard.hpp"
#include "Platform/UIKit/UIStepper.hpp"
#include "Platform/UIKit/UISwitch.hpp"

#include <functional>

using Foundation::String;

namespace CorvendaleTests {
namespace {

using EntryDetailsCoordinatorTests = EntryDetailsFixture;

// Names each key command by its action, adding "+shift" when shift is the whole modifier set; no
// key commands at all gives an empty list.
std::vector<std::string> keyInputs(const Corvendale::EntryDetailsCoordinator& coordinator)
{
    std::vector<std::string> inputs;
    for (const auto& command : coordinator.keyCommands().value_or(std::vector<std::shared_ptr<UIKit::UIKeyCommand>> {}))
        inputs.push_back(command->action().name() + (command->modifierFlags() == UIKit::UIKeyModifierFlags::shift() ? "+shift" : ""));
    return inputs;
}

TEST_F(EntryDetailsCoordinatorTests, EditingTheItemAlreadyEditedKeepsItsContextAndAnotherItemSavesTheEditsFirst)
{
    auto mail = addItem("Mail", "one");
    auto bank = addItem("Bank");
    edit(mail);
    // The context pointer is kept to check later, by identity, whether editing went on in the same
    // context or a new one.
    auto context = editing().editingContext;
    // Editing is modal and takes the keyboard, so a stray dismissal or key press cannot drop the
    // edits.
    EXPECT_TRUE(coordinator->isModalInPresentation());
    EXPECT_TRUE(coordinator->isFirstResponder());
    context->setText("two", SystemID::password, mail);

    // Editing the item already being edited keeps its context and stores nothing.
    coordinator->transitionToEdit(mail, true, std::nullopt, false);
    EXPECT_EQ(editing().editingContext, context);
    EXPECT_EQ(stored(mail).password, "one") << "editing the same item again saves nothing";

    // Editing another item first saves the current edits, then opens a new context, with exactly
    // one sync request.
    coordinator->transitionToEdit(bank, true, std::nullopt, false);
    EXPECT_EQ(editing().entryID, bank);
    EXPECT_NE(editing().editingContext, context);
    EXPECT_EQ(stored(mail).password, "two");
    EXPECT_EQ(coordinator->syncRequests, 1);
}

TEST_F(EntryDetailsCoordinatorTests, TheEditedContextsChangesShowOnTheScreen)
{
    auto mail = addItem("Mail");
    edit(mail);
    editing().editingContext->setText("Post", SystemID::title, mail);
    driver.settle();
    // The header shows the context's title while the stored item still has the old one.
    EXPECT_EQ(header().titleLabel()->text(), "Post");
    EXPECT_EQ(stored(mail).title, "Mail");
}

TEST_F(EntryDetailsCoordinatorTests, CancellingANewItemEmptiesTheColumnAndDismissesItWhenPresentedAlone)
{
    auto context = store->makeEditingContext();
    auto id = context->insert(Foundation::UUID().uuidString(), store->vaultIDForNewEntries(), Shared::EntryCategory::login, false);
    State::Editing editingNew;
    editingNew.entryID = id;
    editingNew.editingContext = context;
    // The new item exists only in this context, never saved.
    coordinator->transition(editingNew, false, true, false);
    // Set after the transition, so only the cancel sees the details as presented on their own.
    delegate->presentsDetails = true;

    coordinator->didSelectCancel();
    EXPECT_TRUE(coordinator->state().is<State::Empty>());
    EXPECT_FALSE(coordinator->isModalInPresentation());
    EXPECT_EQ(delegate->calls, std::vector<std::string> {"dismissPresented"});
    // Cancelling also removes the unsaved new item from the store.
    EXPECT_FALSE(store->containsEntry(id));
}

TEST_F(EntryDetailsCoordinatorTests, CancellingLeavesTheStoredItemUnchangedAndFollowsTheListsSelection)
{
    auto mail = addItem("Mail", "one");
    edit(mail);
    editing().editingContext->setText("two", SystemID::password, mail);
    editing().editingContext->insertSectionBelow(-1, Shared::EntrySectionTemplate::blank, mail);
    // With the list selecting several items, cancelling leaves the column showing that selection
    // instead of the item.
    delegate->isSelectingMultiple = true;
    coordinator->didSelectCancel();
    const auto* selection = coordinator->state().as<State::MultipleSelection>();
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->entryIDs, std::vector<String> {mail});
    EXPECT_EQ(stored(mail).password, "one");
    // Neither the password change nor the added section reaches the store, and no sync is asked
    // for.
    EXPECT_TRUE(stored(mail).sections.empty());
    EXPECT_EQ(coordinator->syncRequests, 0);

    delegate->isSelectingMultiple = false;
    edit(mail);
    coordinator->didSelectCancel();
    // With a single selection, cancelling returns to viewing the same item.
    ASSERT_TRUE(coordinator->state().is<State::Viewing>());
    EXPECT_EQ(stored(mail).password, "one");
}

TEST_F(EntryDetailsCoordinatorTests, CancellingKeepsTheRevealedFieldsOnlyWhileConcealingIsOn)
{
    auto mail = addItem("Mail", "secret");
    view(mail);
    coordinator->perform(Shared::MenuAction::Kind::reveal, MenuSource::systemField(SystemID::password), nullptr);
    edit(mail);
    coordinator->didSelectCancel();
    auto conceal = coordinator->state().concealState();
    ASSERT_TRUE(conceal);
    EXPECT_EQ(conceal->mode(), Shared::EntryDetailsVCConcealState::Mode::enabled);
    // The field revealed before editing stays revealed after Cancel while concealing is enabled.
    EXPECT_EQ(conceal->revealedIDs().size(), 1u);

    preferences->setConcealing(Shared::Settings::Auth::Concealing::disabled);
    driver.settle();
    edit(mail);
    coordinator->didSelectCancel();
    // With concealing turned off in the preferences, the state after Cancel carries that mode.
    EXPECT_EQ(coordinator->state().concealState()->mode(), Shared::EntryDetailsVCConcealState::Mode::disabled);
}

TEST_F(EntryDetailsCoordinatorTests, AChangeOfPreferencesConcealsEveryRevealedFieldAgain)
{
    auto mail = addItem("Mail", "secret");
    view(mail);
    coordinator->perform(Shared::MenuAction::Kind::reveal, MenuSource::systemField(SystemID::password), nullptr);
    ASSERT_FALSE(coordinator->state().concealState()->isConcealed("Password"));
    // Any preference change, here the default username, hides every revealed field again.
    preferences->setDefaultUsername(String("someone"));
    driver.settle();
    EXPECT_TRUE(coordinator->state().concealState()->isConcealed("Password"));
    EXPECT_TRUE(coordinator->state().concealState()->revealedIDs().empty());
}

TEST_F(EntryDetailsCoordinatorTests, TheOptionKeyRevealsOnlyWhileViewing)
{
    auto mail = addItem("Mail", "secret");
    view(mail);
    // The override reveals secure fields only while viewing; removing it hides them again.
    coordinator->revealAllSecureFieldsViaOverride();
    EXPECT_FALSE(coordinator->state().concealState()->isConcealed("Password"));
    coordinator->removeConcealOverrides();
    EXPECT_TRUE(coordinator->state().concealState()->isConcealed("Password"));

    edit(mail);
    auto before = coordinator->state();
    coordinator->revealAllSecureFieldsViaOverride();
    // While editing, the override leaves the whole state unchanged.
    EXPECT_EQ(coordinator->state(), before);
}

TEST_F(EntryDetailsCoordinatorTests, KeyCommandsFollowTheStateAndWhatIsPresented)
{
    auto mail = addItem("Mail");
    // With no item shown there are no key commands.
    EXPECT_TRUE(keyInputs(*coordinator).empty());
    view(mail);
    EXPECT_EQ(keyInputs(*coordinator), std::vector<std::string> {"escapeKeyPressed"}) << "outside a split view";

    edit(mail);
    // Editing adds Tab and Shift-Tab for moving between fields.
    EXPECT_EQ(keyInputs(*coordinator), (std::vector<std::string> {"tabKeyPressed", "shiftTabKeyPressed+shift", "escapeKeyPressed"}));
    tapInput(MenuSource::systemField(SystemID::title));
    EXPECT_EQ(keyInputs(*coordinator), (std::vector<std::string> {"tabKeyPressed", "shiftTabKeyPressed+shift"}))
        << "Escape belongs to the text being typed";
    // With a text field holding the keyboard, Escape is handled there and editing goes on.
    driver.press(String("Escape"));
    EXPECT_TRUE(coordinator->state().is<State::Editing>());

    coordinator->becomeFirstResponder();
    driver.press(String("Escape"));
    // Back on the coordinator, Escape leaves editing; nothing was changed, so no confirmation is
    // asked.
    EXPECT_TRUE(coordinator->state().is<State::Viewing>());
}

TEST_F(EntryDetailsCoordinatorTests, EscapeAndCancelLoseEditsOnlyOnceTheUserConfirms)
{
    auto mail = addItem("Mail", "one");
    auto askedToDiscard = [&] {
        auto alert = std::dynamic_pointer_cast<Basalwork::AlertController>(coordinator->presentedViewController());
        return alert && alert->title() == String("Discard Changes?");
    };

    // Nothing changed: nothing to ask.
    edit(mail);
    coordinator->becomeFirstResponder();
    driver.press(String("Escape"));
    EXPECT_TRUE(coordinator->state().is<State::Viewing>());

    edit(mail);
    editing().editingContext->setText("Post", SystemID::title, mail);
    coordinator->becomeFirstResponder();
    driver.press(String("Escape"));
    ASSERT_TRUE(askedToDiscard());
    // Keep Editing leaves the state and the typed title as they were.
    driver.chooseAlertAction(String("Keep Editing"));
    ASSERT_TRUE(coordinator->state().is<State::Editing>());
    EXPECT_EQ(edited().title, "Post");

    // The header's Cancel asks the same, and only the confirmed choice throws the edits away.
    tap("Cancel");
    ASSERT_TRUE(askedToDiscard());
    driver.chooseAlertAction(String("Discard Changes"));
    EXPECT_TRUE(coordinator->state().is<State::Viewing>());
    // The discarded title never reached the store.
    EXPECT_EQ(stored(mail).title, "Mail");
}

// A new item nobody typed into leaves by every way out without a question and without being saved; one
// letter typed makes every way out ask.
TEST_F(EntryDetailsCoordinatorTests, ANewItemNobodyTouchedLeavesEveryWayWithoutAQuestion)
{
    auto startNewItem = [&] {
        auto context = store->makeEditingContext();
        auto id = context->insert(Foundation::UUID().uuidString(), store->vaultIDForNewEntries(), Shared::Entry::Category::login, false);
        State::Editing editing;
        editing.entryID = id;
        editing.editingContext = context;
        editing.emptyLoginFields = Shared::EntryDetailsVCEmptyLoginFieldsVisibility::visible;
        // The new item is only in its context; the check after each way out counts the store's
        // items to confirm it was never saved.
        coordinator->transition(State(std::move(editing)), false, true, false);
        driver.settle();
        // As the new-item command does, the title takes the keyboard.
        tapInput(MenuSource::systemField(SystemID::title));
    };
    auto askedToDiscard = [&] {
        auto alert = std::dynamic_pointer_cast<Basalwork::AlertController>(coordinator->presentedViewController());
        return alert && alert->title() == String("Discard Changes?");
    };
    auto pressCancelByKeyboard = [&] {
        // Layout runs first so that the Cancel button can be found and focused.
        window->layoutIfNeeded();
        auto cancel = interaction.find<UIKit::UIButton>(String("Cancel"));
        ASSERT_TRUE(cancel && interaction.focus(cancel));
        interaction.pressNavigating(String("Return"));
    };
    const std::vector<std::pair<const char*, std::function<void()>>> waysOut {
        {"Escape in the title", [&] { interaction.pressNavigating(String("Escape")); }},
        {"Escape with the title left", [&] {
             coordinator->becomeFirstResponder();
             interaction.pressNavigating(String("Escape"));
         }},
        {"a click on Cancel", [&] { tap("Cancel"); }},
        {"Return on Cancel", pressCancelByKeyboard},
    };
    const auto itemsBefore = store->count(Shared::EntryFilter::allItems());
    for (const auto& [way, leave] : waysOut) {
        // The trace names the way out in any failure inside this loop.
        SCOPED_TRACE(way);
        startNewItem();
        leave();
        driver.settle();
        EXPECT_FALSE(coordinator->presentedViewController()) << "asked about an item nobody touched";
        EXPECT_TRUE(coordinator->state().is<State::Empty>());
        EXPECT_EQ(store->count(Shared::EntryFilter::allItems()), itemsBefore) << "saved an empty item";

        startNewItem();
        // One letter typed into the title is enough to make the item count as touched.
        driver.type(String("x"));
        window->layoutIfNeeded();
        leave();
        driver.settle();
        EXPECT_TRUE(askedToDiscard()) << "typed text left without a question";
        driver.chooseAlertAction(String("Discard Changes"));
        EXPECT_TRUE(coordinator->state().is<State::Empty>());
    }
    // Neither the untouched items nor the discarded typed ones added anything to the store.
    EXPECT_EQ(store->count(Shared::EntryFilter::allItems()), itemsBefore);
}

TEST_F(EntryDetailsCoordinatorTests, ATrashedItemIsOnlyReadWhicheverWayEditingIsAsked)
{
    auto mail = addItem("Mail");
    store->setTrashed({mail}, true);
    view(mail);
    window->layoutIfNeeded();
    // A trashed item's header has no Edit button, and both other ways to edit leave it being
    // viewed.
    EXPECT_FALSE(interaction.find(String("Edit"))) << "the header offers no edit";
    coordinator->didSelectEdit(header());
    driver.settle();
    EXPECT_TRUE(coordinator->state().is<State::Viewing>());
    coordinator->transitionToEdit(mail, true, std::nullopt, false);
    driver.settle();
    EXPECT_TRUE(coordinator->state().is<State::Viewing>());

    store->setTrashed({mail}, false);
    view(mail);
    // Once restored from the trash, the item can be edited again.
    tap("Edit");
    EXPECT_TRUE(coordinator->state().is<State::Editing>());
}

TEST_F(EntryDetailsCoordinatorTests, TheHeadersDuplicateShareAndArchiveConfirmAndThenAct)
{
    auto mail = addItem("Mail", "one");
    auto presentedTitle = [&]() -> std::string {
        auto alert = std::dynamic_pointer_cast<Basalwork::AlertController>(coordinator->presentedViewController());
        return alert && alert->title() ? alert->title()->utf8() : std::string();
    };
    view(mail);
    tap("Duplicate");
    EXPECT_EQ(presentedTitle(), "Duplicate Item?");
    driver.chooseAlertAction(String("Duplicate"));
    tap("Archive");
    EXPECT_EQ(presentedTitle(), "Archive?");
    driver.chooseAlertAction(String("Archive"));
    // Each confirmed action reaches the delegate with its flag and the item's ID, in the order
    // taken.
    EXPECT_EQ(delegate->calls, (std::vector<std::string> {"duplicate true " + mail.utf8(), "archived true " + mail.utf8()}));

    tap("Share");
    // Sharing writes the item in plain text, so a confirmation comes first.
    EXPECT_EQ(presentedTitle(), "Share in Plain Text?");
    driver.chooseAlertAction(String("Share in Plain Text"));
    auto sheet = std::dynamic_pointer_cast<UIKit::UIActivityViewController>(coordinator->presentedViewController());
    ASSERT_TRUE(sheet);
    // Its Copy is a secret like the program's own copies: concealed, kept here, and cleared in time.
    sheet->perform(UIKit::UIActivityViewController::copyToPasteboard());
    driver.settle();
    const auto& pasteboard = UIKit::UIPasteboard::general();
    EXPECT_TRUE(pasteboard->isLocalOnly());
    // The pasteboard item carries an expiration date, so the copied secret is cleared after a
    // while.
    EXPECT_TRUE(pasteboard->expirationDate().has_value());
    // The pasteboard is emptied so that the secret does not carry into later tests.
    pasteboard->setItems({});

    // While editing, the confirmation comes once the keyboard has gone, and the edits are saved first.
    delegate->calls.clear();
    edit(mail);
    editing().editingContext->setText("Post", SystemID::title, mail);
    tap("Duplicate");
    driver.wait(0.25);
    EXPECT_EQ(presentedTitle(), "Duplicate Item?");
    driver.chooseAlertAction(String("Duplicate"));
    // The title typed while editing is stored before the duplicate is made.
    EXPECT_EQ(stored(mail).title, "Post");
    EXPECT_EQ(delegate->calls, std::vector<std::string> {"duplicate true " + mail.utf8()});
}

// Whatever the header does to the whole item while it is edited, the edits are stored first; a save
// that fails shows "Oops!" and the item is left as it was.
TEST_F(EntryDetailsCoordinatorTests, TheHeadersItemActionsWhileEditingStoreTheEditsFirstOrDoNothing)
{
    struct Action {
        const char* button;
        const char* confirm;
        std::string call;
    };
    for (const auto& [button, confirm, call] : {Action {"Duplicate", "Duplicate", "duplicate true "}, Action {"Archive", "Archive", "archived true "},
                                                Action {"Move to Trash", "Move to Trash", "trashed true "}, Action {"Unarchive", nullptr, "archived false "}}) {
        SCOPED_TRACE(button);
        auto mail = addItem("Mail", "one");
        if (!confirm)
            store->setArchived({mail}, true);
        edit(mail);
        editing().editingContext->setText("Post", SystemID::title, mail);
        // Cleared after editing starts, so only the tapped action's call is compared.
        delegate->calls.clear();
        tap(button);
        driver.wait(0.25);
        if (confirm)
            driver.chooseAlertAction(String(confirm));
        driver.settle();
        EXPECT_EQ(stored(mail).title, "Post");
        EXPECT_EQ(delegate->calls, std::vector<std::string> {call + mail.utf8()});
        // Any alert or sheet left open is closed so the next pass starts with nothing presented.
        while (coordinator->presentedViewController()) {
            coordinator->dismiss(false);
            driver.settle();
        }
    }
}

// Unarchiving asks no confirmation, so the vault may lock between the click and the save: nothing is
// then stored and the item stays archived. (A lock takes the other actions' confirmations away.)
TEST_F(EntryDetailsCoordinatorTests, AnUnarchiveWhoseSaveFailsLeavesTheItemAsItWas)
{
    auto mail = addItem("Mail", "one");
    store->setArchived({mail}, true);
    edit(mail);
    editing().editingContext->setText("Post", SystemID::title, mail);
    delegate->calls.clear();
    tap("Unarchive");
    // The vault locks between the tap and the save, so the save fails.
    inMemoryDependencies().authenticationStore->lock(Shared::AuthenticationStore::LockKind::requireMasterPassword, false, std::nullopt, "test");
    driver.wait(0.25);
    driver.settle();
    EXPECT_TRUE(std::ranges::none_of(delegate->calls, [](const std::string& call) { return call.starts_with("archived"); }))
        << testing::PrintToString(delegate->calls);
    unlockVault();
    EXPECT_EQ(stored(mail).title, "Mail");
    // After unlocking, the stored item has neither the typed title nor the unarchive.
    EXPECT_TRUE(stored(mail).isArchived);
}

TEST_F(EntryDetailsCoordinatorTests, AsPopOverOnlyNoGeneratorShowsUnderThePasswordField)
{
    auto mail = addItem("Mail", "one");
    edit(mail);
    tapInput(MenuSource::systemField(SystemID::password));
    window->layoutIfNeeded();
    // Focusing the password field while editing opens the inline generator with its Regenerate
    // button.
    EXPECT_TRUE(interaction.find(String("Regenerate")));

    preferences->setInlineGenerator(Shared::Settings::ItemDetails::InlineGenerator::disabled);
    driver.settle();
    tapInput(MenuSource::systemField(SystemID::username));
    // Focus moves away and back, so the password field is entered again under the new setting.
    tapInput(MenuSource::systemField(SystemID::password));
    window->layoutIfNeeded();
    EXPECT_FALSE(interaction.find(String("Regenerate")));
}

TEST_F(EntryDetailsCoordinatorTests, TheHeadersButtonsShowWholeAtEveryWidthOnAsManyRowsAsTheyNeed)
{
    auto mail = addItem("Mail", "one");
    view(mail);
    for (double width : {1600.0, 680.0, 400.0}) {
        // Three widths from wide to narrow: at each, every header button must show whole and lie
        // within the window.
        window->setFrame({0, 0, width, 700});
        window->layoutIfNeeded();
        for (const auto& title : header().buttonTitles()) {
            auto button = interaction.find<UIKit::UIButton>(title);
            ASSERT_TRUE(button) << title.utf8();
            // The button's right edge is converted to window coordinates to compare with the
            // window's width.
            const auto right = button->convertTo(UIKit::CGPoint {button->bounds().maxX(), 0}, nullptr).x;
            EXPECT_GE(button->bounds().size.width, button->intrinsicContentSize().width) << title.utf8() << " at " << width;
            EXPECT_LE(right, width) << title.utf8() << " at " << width;
        }
        // However many rows the header needs, the table starts below it.
        EXPECT_GE(table().tableView()->frame().origin.y, header().frame().maxY()) << "the rows start under the header at " << width;
    }
}

TEST_F(EntryDetailsCoordinatorTests, TheInlineGeneratorTakesClicksWhereTheyAreDrawnAndStaysOpen)
{
    auto mail = addItem("Mail", "one");
    edit(mail);
    const auto password = MenuSource::systemField(SystemID::password);
    tapInput(password);
    window->layoutIfNeeded();
    auto stepper = interaction.find<UIKit::UIStepper>(String("InlineGenerator.length"));
    ASSERT_TRUE(stepper);
    // "[-|+]": the "+" is the fourth of its five cells.
    const auto length = stepper->value();
    // Each cell spans one column width, so the fourth covers columns 3 to 4 and 3.5 times the
    // column width is its middle.
    interaction.tap(stepper, UIKit::CGPoint {3.5 * UIKit::TextGrid::columnWidth, stepper->bounds().midY()});
    driver.settle();
    window->layoutIfNeeded();
    // The stepper is looked up again after layout, since the generator may have redrawn it.
    stepper = interaction.find<UIKit::UIStepper>(String("InlineGenerator.length"));
    ASSERT_TRUE(stepper);
    EXPECT_EQ(stepper->value(), length + 1);

    auto symbols = interaction.find<UIKit::UISwitch>(String("InlineGenerator.symbols"));
    ASSERT_TRUE(symbols);
    const bool wasOn = symbols->isOn();
    tap("Symbols");
    symbols = interaction.find<UIKit::UISwitch>(String("InlineGenerator.symbols"));
    ASSERT_TRUE(symbols) << "the generator stays";
    EXPECT_NE(symbols->isOn(), wasOn);
    // The generator stays attached to the password field after both changes.
    EXPECT_EQ(editing().inlineGeneratorSource, password);
}

TEST_F(EntryDetailsCoordinatorTests, AClickUnderTheOpenGeneratorLandsOnTheFieldDrawnThere)
{
    auto mail = addItem("Mail", "one");
    edit(mail);
    tapInput(MenuSource::systemField(SystemID::password));
    window->layoutIfNeeded();
    ASSERT_TRUE(interaction.find(String("Regenerate")));
    // The website's field where the open generator has pushed it; the generator goes as it takes the click.
    auto website = cell(MenuSource::systemField(SystemID::website));
    ASSERT_TRUE(website);
    driver.tap(website->textField());
    driver.type(String("mail.example"));
    // The typed text lands in the website field.
    EXPECT_EQ(edited().website, "mail.example");
    EXPECT_FALSE(interaction.find(String("Regenerate")));
}

// Every row whose menu offers the large type shows its value there.
TEST_F(EntryDetailsCoordinatorTests, EveryLargeTypeEntryOfTheFieldMenusShowsTheValue)
{
    auto mail = addItem("Mail", "one", [](auto& context, const String& id) {
        context.setText("kim", SystemID::username, id);
        context.setText("mail.example", SystemID::website, id);
        auto section = context.insertSectionBelow(-1, Shared::Entry::Section::Template::blank, id);
        context.setSectionTitle(String("Recovery"), section, id);
        context.setText("a note", Shared::Entry::Field::ID {section, 0}, id);
    });
    view(mail);
    const std::vector<MenuSource> rows {MenuSource::systemField(SystemID::title), MenuSource::systemField(SystemID::username),
                                        MenuSource::systemField(SystemID::password), MenuSource::systemField(SystemID::website),
                                        MenuSource::section(0), MenuSource::customField({0, 0}, Category::text)};
    for (const auto& row : rows) {
        // The trace names each row by the first line of its menu.
        SCOPED_TRACE(describe(*coordinator->menu(row)).front());
        const auto before = delegate->largeViewerContents.size();
        // choose fails if the entry is missing or dimmed; each choice adds one shown value to the
        // delegate's list.
        EXPECT_TRUE(choose(row, {"Show in Large Type"})) << "missing or dimmed";
        EXPECT_EQ(delegate->largeViewerContents.size(), before + 1);
    }
}

TEST_F(EntryDetailsCoordinatorTests, ReturnInTheNotesStartsANewLine)
{
    auto mail = addItem("Mail", "one");
    edit(mail);
    const auto notes = MenuSource::systemField(SystemID::notes);
    tapInput(notes);
    driver.type(String("first line"));
    driver.press(String("Return"));
    driver.type(String("second line"));
    // Return adds a newline to the notes instead of moving on or ending the edit.
    EXPECT_EQ(edited().notes, "first line\nsecond line");
    auto row = cell(notes);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->textField()->isFirstResponder()) << "the notes keep the keyboard";
}

TEST_F(EntryDetailsCoordinatorTests, ARecordsResetLeavesEditingWithoutSaving)
{
    auto mail = addItem("Mail");
    edit(mail);
    editing().editingContext->setText("Post", SystemID::title, mail);
    // The notification is posted with the store as its sender, as the store would post it after a
    // permanent reset.
    inMemoryDependencies().notificationCenter->post(Shared::RecordStore::recordStoreDidPermanentlyResetLocalAndRemoteRecords(), store);
    driver.settle();
    EXPECT_TRUE(coordinator->state().is<State::Empty>());
    EXPECT_FALSE(coordinator->isModalInPresentation());
    // The reset drops the edit: the column empties, stops being modal, and the typed title is not
    // stored.
    EXPECT_EQ(stored(mail).title, "Mail");
}

TEST_F(EntryDetailsCoordinatorTests, AnOTPAuthLinkFillsOnlyWhatIsEmptyAndOnlyWhileEditing)
{
    auto url = *Foundation::URL::string("otpauth://totp/Example:alice@example.com?secret=JBFHX9CSUMMI2IFV&issuer=Example");
    auto mail = addItem("Mail");
    view(mail);
    // While viewing, the link changes nothing.
    coordinator->attemptToUpdate(url, false);
    EXPECT_TRUE(stored(mail).totpSecretKey.isEmpty());

    edit(mail);
    coordinator->attemptToUpdate(url, true);
    driver.wait(1);
    auto entry = edited();
    EXPECT_EQ(entry.title, "Mail");
    EXPECT_EQ(entry.username, "alice@example.com");
    EXPECT_EQ(entry.website, "Example");
    // Editing fills the empty username and website from the link, leaves the title, and stores the
    // whole link as the one-time password key.
    EXPECT_EQ(entry.totpSecretKey, url.absoluteString());

    // The website is now filled, so a second update adds exactly one service identifier instead of
    // replacing it.
    coordinator->attemptToUpdate(url, false);
    ASSERT_EQ(edited().serviceIdentifiers.size(), 1u);
    EXPECT_EQ(edited().serviceIdentifiers[0].host, "Example")
        << "a website already there: the issuer's host becomes a service identifier";
}

} // namespace
} // namespace CorvendaleTests
