/*
 * Builds one new item in an editing context and shows it through an item details screen. This
 * coordinator is both that screen's delegate and the password generator's delegate. The item is
 * inserted and prefilled in the constructor. Each edit goes through setText into the context. The
 * context's update notification triggers rebuild, which hands the screen a fresh State made from
 * this coordinator's fields. Done saves and passes the item's ID to the delegate. Errors and a
 * vault lock go through cancelRequest instead. initialize sets the delegate link, and viewDidLoad
 * starts the observers; both must run before edits reach the screen.
 */
#include "Sorrelgate/AddEntryC.hpp"

#include "Sorrelgate/ASCredentialServiceIdentifier.hpp"
#include "Sorrelgate/AddEntryCDelegate.hpp"
#include "Sorrelgate/CredentialProviderVC.hpp"

#include "Shared/Screens/EntryDetailsVC.hpp"
#include "Shared/Screens/Menu.Action.hpp"
#include "Shared/Screens/Menu.Builder.hpp"
#include "Shared/Screens/PasswordGeneratorC.hpp"
#include "Shared/Model/Settings.ItemDetails.hpp"
#include "Shared/Model/Site.hpp"
#include "Shared/Crypto/PasswordGenerator.hpp"
#include "Shared/Stores/AuthenticationStore.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.EditingContext.hpp"
#include "Shared/Stores/RecordStoreError.hpp"
#include "Shared/Stores/TagStore.hpp"
#include "Shared/Screens/UIKeyCommand.hpp"

#include "Basalwork/Interface/UIViewController.hpp"

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/MethodTable.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/OperationQueue.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/UIKit/UIKeyCommand.hpp"
#include "Platform/UIKit/UIKeyModifierFlags.hpp"

#include <mutex>

namespace Sorrelgate {

namespace {

using Foundation::String;
using Shared::MenuSource;
using State = Shared::EntryDetailsVC::State;
using SystemID = Shared::Entry::SystemField::ID;
using FieldCategory = Shared::Entry::Field::Category;

// True only for a custom field of the pin category. updateGenerator uses it to choose the PIN
// generator over the password generator.
bool isPINSource(const MenuSource& source)
{
    const auto* field = source.as<MenuSource::CustomField>();
    return field && field->category == FieldCategory::pin;
}

// The password field, or a custom password or PIN field: where the inline generator can show.
bool showsInlineGenerator(const MenuSource& source)
{
    // A system field counts only when it is the password field. A custom field counts when it is a
    // password or PIN field.
    if (const auto* field = source.as<MenuSource::SystemField>())
        return field->id == SystemID::password;
    const auto* field = source.as<MenuSource::CustomField>();
    return field && (field->category == FieldCategory::password || field->category == FieldCategory::pin);
}

} // namespace

// Makes a fresh details screen and passes it to the main constructor.
AddEntryC::AddEntryC(const String& vaultID, ServiceIdentifiers serviceIdentifiers)
    : AddEntryC(Foundation::make<Shared::EntryDetailsVC>(), vaultID, std::move(serviceIdentifiers))
{
}

// The base receives its copy of the screen pointer before the member takes it by move. Bases are
// always initialized before members, so the base never gets an empty pointer.
AddEntryC::AddEntryC(std::shared_ptr<Shared::EntryDetailsVC> entryDetailsVC, const String& vaultID, ServiceIdentifiers serviceIdentifiers)
    : CoordinatingViewController(entryDetailsVC)
    , m_serviceIdentifiers(std::move(serviceIdentifiers))
    , m_entryDetailsVC(std::move(entryDetailsVC))
{
    const auto& recordStore = this->recordStore();
    m_editingContext = recordStore->makeEditingContext();
    // Inserting can throw, which ends construction. The new item's ID is a fresh UUID string. The
    // last argument is true only when the store's safe-for-inspection state is activated.
    m_entryID = m_editingContext->insert(Foundation::UUID().uuidString(), vaultID, std::nullopt,
                                         recordStore->safeForInspectionState() == Shared::RecordStore::SafeForInspectionState::activated);
    // What cannot be filled in stays empty for the user to type.
    if (!m_serviceIdentifiers.empty()) {
        // Only the first identifier fills the item. If setting the title or website fails, the
        // failure is dropped and the field stays empty; construction still succeeds.
        auto site = hostOrIdentifier(m_serviceIdentifiers.front());
        // The host alone, unless it would name another site than the page (an app's identifier).
        auto website = Shared::Site::of(site).matches(Shared::Site::of(siteText(m_serviceIdentifiers.front()))) ? site : siteText(m_serviceIdentifiers.front());
        (void)Foundation::catchError([&] { m_editingContext->setText(site, SystemID::title, m_entryID); });
        (void)Foundation::catchError([&] { m_editingContext->setText(website, SystemID::website, m_entryID); });
    }
    // Same rule for the default user name: filled in when one is set, and a failure leaves the
    // field empty.
    if (auto username = preferenceStore()->defaultUsername())
        (void)Foundation::catchError([&] { m_editingContext->setText(*username, SystemID::username, m_entryID); });
}

void AddEntryC::initialize()
{
    CoordinatingViewController::initialize();
    // The details screen reports header and row events to this coordinator through its delegate
    // base.
    m_entryDetailsVC->setDelegate(std::static_pointer_cast<Shared::EntryDetailsVCDelegate>(sharedSelf(this)));
    // The selectors used by keyCommands are registered once per process, however many coordinators
    // are made.
    static std::once_flag registered;
    std::call_once(registered, [] {
        Foundation::MethodTable::add(Foundation::Selector("handleEscapeKeyPress"), &AddEntryC::handleEscapeKeyPress);
        Foundation::MethodTable::add(Foundation::Selector("tabKeyPressed"), &AddEntryC::tabKeyPressed);
        Foundation::MethodTable::add(Foundation::Selector("shiftTabKeyPressed"), &AddEntryC::shiftTabKeyPressed);
    });
}

AddEntryC::~AddEntryC()
{
    // An observer is removed only if viewDidLoad added it; a coordinator whose view never loaded
    // has none.
    if (m_observer)
        dependencies().notificationCenter->removeObserver(m_observer);
    if (m_lockObserver)
        dependencies().authenticationStore->notificationCenter()->removeObserver(m_lockObserver);
}

void AddEntryC::viewDidLoad()
{
    CoordinatingViewController::viewDidLoad();
    startObservingEditingContext();
    std::weak_ptr<AddEntryC> weak = sharedSelf(this);
    const auto& store = dependencies().authenticationStore;
    // The block holds only a weak pointer, so the observer never keeps the coordinator alive. It
    // runs on the main queue.
    m_lockObserver = store->notificationCenter()->addObserver(Shared::AuthenticationStore::authenticationStoreDidUpdateAuthenticationState(), nullptr,
                                                              Foundation::OperationQueue::main(), [weak](const Foundation::Notification&) {
                                                                  auto self = weak.lock();
                                                                  // Only an update that leaves the store
                                                                  // unauthenticated ends the request; other state
                                                                  // updates are ignored.
                                                                  if (self && !self->dependencies().authenticationStore->authenticationState().isAuthenticated())
                                                                      self->vaultDidLock();
                                                              });
}

void AddEntryC::vaultDidLock()
{
    // Skipped when not presented or already being dismissed, so a lock after closing sends no
    // second cancellation.
    if (!presentingViewController() || isBeingDismissed())
        return;
    cancelRequest(Shared::RecordStoreError::vaultLocked());
}

void AddEntryC::startObservingEditingContext()
{
    std::weak_ptr<AddEntryC> weak = sharedSelf(this);
    // The observer is filtered to this coordinator's own editing context. Each update rebuilds
    // with animation and drops any failure.
    m_observer = dependencies().notificationCenter->addObserver(Shared::RecordStore::EditingContext::editingContextDidUpdate(), m_editingContext,
                                                                Foundation::OperationQueue::main(), [weak](const Foundation::Notification&) {
                                                                    if (auto self = weak.lock())
                                                                        self->rebuildDroppingFailure();
                                                                });
}

void AddEntryC::viewWillAppear(bool animated)
{
    CoordinatingViewController::viewWillAppear(animated);
    // The child view is sized to this view before the first rebuild lays it out.
    m_entryDetailsVC->view()->setFrame(view()->bounds());
    try {
        // The first, unanimated rebuild must succeed. Unlike later rebuilds, its failure ends the
        // request.
        rebuild(false);
    } catch (const Foundation::Error& error) {
        // Without a state the screen has nothing to edit.
        cancelRequest(error);
    }
}

void AddEntryC::viewDidAppear(bool animated)
{
    CoordinatingViewController::viewDidAppear(animated);
    // Once on screen, the title field is selected so input starts there.
    m_entryDetailsVC->select(MenuSource::systemField(SystemID::title), animated);
}

// The state is rebuilt from the coordinator's fields every time, with nothing cached. Any change
// to a flag or to the inline generator source only shows after another rebuild.
void AddEntryC::rebuild(bool animated)
{
    const auto& dependencies = this->dependencies();
    State::Editing editing;
    editing.entryID = m_entryID;
    editing.editingContext = m_editingContext;
    editing.emptyTOTPField = m_emptyTOTPFieldVisibility;
    editing.autoFillDomains = m_showAutoFillDomains ? Shared::EntryDetailsVCAutoFillDomainsState::shown : Shared::EntryDetailsVCAutoFillDomainsState::hidden;
    editing.inlineGeneratorSource = m_menuSourceToShowInlineGenerator;
    State state = State(editing).with(dependencies.recordStore->autoFillAvailability(), m_showAutoFillDomains);
    std::weak_ptr<AddEntryC> weak = sharedSelf(this);
    m_entryDetailsVC->update(std::move(state), dependencies.appExecutionContext, dependencies.preferenceStore, dependencies.recordStore, false, animated,
                             [weak, animated] {
                                 auto self = weak.lock();
                                 if (!self || !self->m_menuSourceToSelectOnNextUpdateView)
                                     return;
                                 // The pending source is cleared as it is taken, so each request
                                 // selects once. For example, useDefaultUsername sets the username
                                 // row, the text change leads to a rebuild, and this completion
                                 // selects that row once.
                                 auto source = *std::exchange(self->m_menuSourceToSelectOnNextUpdateView, std::nullopt);
                                 self->m_entryDetailsVC->select(source, animated);
                             });
}

// Used for notification-driven updates and show-hidden taps, where a failed rebuild leaves the
// screen as it was.
void AddEntryC::rebuildDroppingFailure()
{
    (void)Foundation::catchError([&] { rebuild(true); });
}

void AddEntryC::rebuildOrCancel()
{
    try {
        rebuild(true);
    } catch (const Foundation::Error& error) {
        // Failed rebuilds here come from moving the inline generator, and end the request.
        cancelRequest(error);
    }
}

void AddEntryC::cancelRequest(const Foundation::Error& error)
{
    // The error is wrapped as the credential provider's cancellation error. With no delegate,
    // nothing happens.
    if (auto delegate = this->delegate())
        delegate->cancelRequest(CredentialProviderVC::cancellationError(error));
}

// --- Keys ---------------------------------------------------------------------------------------------

std::optional<std::vector<std::shared_ptr<UIKit::UIKeyCommand>>> AddEntryC::keyCommands() const
{
    using Flags = UIKit::UIKeyModifierFlags;
    // Each command names a selector registered in initialize.
    auto command = [](const String& input, Flags flags, const char* action) {
        return Shared::UIKeyCommands::withInput(input, flags, Foundation::Selector(action), true);
    };
    std::vector<std::shared_ptr<UIKit::UIKeyCommand>> commands;
    // While a controller is presented, the list is empty so its own keys take over.
    if (isPresenting())
        return commands;
    auto firstResponder = Basalwork::findFirstResponder(*this);
    // Escape while a field is being edited belongs to the field.
    if (!firstResponder || firstResponder.get() == this)
        commands.push_back(command(UIKit::UIKeyCommand::inputEscape(), {}, "handleEscapeKeyPress"));
    // Tab and Shift-Tab are offered whenever nothing is presented, even while a field is editing.
    commands.push_back(command("\t", {}, "tabKeyPressed"));
    commands.push_back(command("\t", Flags::shift(), "shiftTabKeyPressed"));
    return commands;
}

// Repeats the checks keyCommands made. Escape closes only when nothing is presented and no other
// responder holds focus.
void AddEntryC::handleEscapeKeyPress()
{
    if (isPresenting())
        return;
    auto firstResponder = Basalwork::findFirstResponder(*this);
    if (firstResponder && firstResponder.get() != this)
        return;
    if (auto delegate = this->delegate())
        delegate->didRequestClose(*this);
}

void AddEntryC::tabKeyPressed()
{
    // Tab moves through the inputs only when nothing covers the screen.
    if (!isPresenting())
        m_entryDetailsVC->selectNextInput(true);
}

void AddEntryC::shiftTabKeyPressed()
{
    if (!isPresenting())
        m_entryDetailsVC->selectPreviousInput(true);
}

// --- The header ---------------------------------------------------------------------------------------

void AddEntryC::didSelectCancel(Shared::EntryDetailsVHeaderV&)
{
    // Closes without ending the editing context, so the new item is not saved.
    if (auto delegate = this->delegate())
        delegate->didRequestClose(*this);
}

void AddEntryC::didSelectDone(Shared::EntryDetailsVHeaderV&)
{
    try {
        // Ends editing with saving. A throw means nothing was saved, so didSave is never called.
        m_editingContext->endEditing(true);
    } catch (const Foundation::Error& error) {
        // The item was not saved: nothing can be handed over.
        cancelRequest(error);
        return;
    }
    // The delegate receives the saved item's ID.
    if (auto delegate = this->delegate())
        delegate->didSave(m_entryID, *this);
}

// --- The rows -----------------------------------------------------------------------------------------

void AddEntryC::didSelect(const MenuSource& menuSource, const std::shared_ptr<UIKit::UIView>&, UIKit::CGRect, Shared::EntryDetailsTVC&)
{
    // Show-hidden buttons turn a flag on and rebuild. Nothing here turns the flags off. Other
    // button kinds are ignored, with no rebuild and no selection.
    if (const auto* button = menuSource.as<MenuSource::ShowHidden>()) {
        if (button->kind == MenuSource::ShowHiddenKind::autoFillDomains)
            m_showAutoFillDomains = true;
        else if (button->kind == MenuSource::ShowHiddenKind::emptyTOTPField)
            m_emptyTOTPFieldVisibility = Shared::EntryDetailsVCEmptyTOTPFieldVisibility::visible;
        else
            return;
        rebuildDroppingFailure();
        return;
    }
    // Every other row is simply selected.
    m_entryDetailsVC->select(menuSource, true);
}

std::shared_ptr<UIKit::UIMenu> AddEntryC::menu(const MenuSource& menuSource, Shared::EntryDetailsTVC&)
{
    const auto* field = menuSource.as<MenuSource::SystemField>();
    // Only the category, username and password fields have a menu; every other source gets none.
    if (!field || (field->id != SystemID::category && field->id != SystemID::username && field->id != SystemID::password))
        return nullptr;
    std::weak_ptr<AddEntryC> weak = sharedSelf(this);
    // The handler keeps a weak pointer, the source and the source view taken when the menu is
    // built. It acts only on Action elements.
    Shared::MenuBuilder builder([weak, menuSource, sourceView = m_entryDetailsVC->sourceView(menuSource)](const Shared::MenuBuilder::Element& element) {
        auto self = weak.lock();
        if (const auto* chosen = element.as<Shared::MenuBuilder::Element::Action>(); self && chosen)
            self->perform(chosen->action, menuSource, sourceView);
    });
    switch (field->id) {
    case SystemID::category: {
        auto entry = m_editingContext->entry(m_entryID);
        // A missing item falls back to the login category for the menu's mark.
        builder.addEntryCategoryMenu(entry ? entry->category : Shared::Entry::Category::login);
        break;
    }
    case SystemID::username:
        builder.add(Shared::MenuAction(Shared::MenuAction::Kind::useDefaultUsername));
        break;
    // Only the password field reaches here.
    default:
        builder.add(Shared::MenuAction(Shared::MenuAction::Kind::generatePassword));
        break;
    }
    return builder.build();
}

void AddEntryC::perform(const Shared::MenuAction& action, const MenuSource& menuSource, const std::shared_ptr<UIKit::UIView>& sourceView)
{
    using Kind = Shared::MenuAction::Kind;
    try {
        // Requires both an item-category payload and the matching kind.
        if (const auto* category = action.as<Shared::MenuAction::ItemCategory>(); category && action.kind() == Kind::changeItemCategory) {
            m_editingContext->setCategory(category->category, m_entryID);
        } else if (action.kind() == Kind::useDefaultUsername) {
            // The pending selection is set before the text changes, so the rebuild that follows
            // the change can select this row again.
            m_menuSourceToSelectOnNextUpdateView = menuSource;
            // With no default user name set, the field is emptied.
            setText(preferenceStore()->defaultUsername().value_or(String()), menuSource);
        } else if (action.kind() == Kind::generatePassword) {
            openGenerator(menuSource, sourceView);
        }
    } catch (const Foundation::Error& error) {
        // A failed write to the editing context ends the request.
        cancelRequest(error);
    }
}

void AddEntryC::didBeginEditingText(const MenuSource& menuSource, Shared::EntryDetailsTVC&)
{
    // Only fields that can show the generator count. Beginning to edit the field already shown
    // costs no rebuild.
    if (!showsInlineGenerator(menuSource) || m_menuSourceToShowInlineGenerator == menuSource)
        return;
    m_menuSourceToShowInlineGenerator = menuSource;
    rebuildOrCancel();
}

void AddEntryC::didEndEditingText(const MenuSource& menuSource, Shared::EntryDetailsTVC&)
{
    // Only the end of the field that shows the generator hides it. Ending another field leaves it
    // shown.
    if (!m_menuSourceToShowInlineGenerator || !(*m_menuSourceToShowInlineGenerator == menuSource))
        return;
    m_menuSourceToShowInlineGenerator.reset();
    rebuildOrCancel();
}

void AddEntryC::setText(const String& text, const MenuSource& menuSource)
{
    // Checked in order: system field, custom field title, section title, then any custom field ID.
    // A source matching none writes nothing. Empty titles are stored as no title, while empty
    // field text stays empty. Throws reach the caller.
    if (const auto* field = menuSource.as<MenuSource::SystemField>())
        m_editingContext->setText(text, field->id, m_entryID);
    else if (const auto* title = menuSource.as<MenuSource::CustomFieldTitle>())
        m_editingContext->setFieldTitle(text.isEmpty() ? std::nullopt : std::optional(text), title->id, m_entryID);
    else if (const auto* section = menuSource.as<MenuSource::Section>())
        m_editingContext->setSectionTitle(text.isEmpty() ? std::nullopt : std::optional(text), section->index, m_entryID);
    else if (auto id = menuSource.customFieldID())
        m_editingContext->setText(text, *id, m_entryID);
}

void AddEntryC::didUpdate(const String& text, const MenuSource& menuSource, Shared::EntryDetailsTVC&)
{
    try {
        setText(text, menuSource);
    } catch (const Foundation::Error& error) {
        cancelRequest(error);
    }
}

void AddEntryC::didRequestInputAdvance(const MenuSource&, Shared::EntryDetailsTVC&)
{
    // Return moves to the next input, as Tab does.
    m_entryDetailsVC->selectNextInput(true);
}

std::shared_ptr<Shared::TagStore> AddEntryC::tagStore(Shared::EntryDetailsTVC&)
{
    return dependencies().tagStore;
}

// --- The generators -----------------------------------------------------------------------------------

void AddEntryC::updateGenerator(const MenuSource& menuSource, const std::function<bool(Shared::PasswordGenerator&, bool isPINField)>& change)
{
    const auto& preferences = preferenceStore();
    // A copy of the stored settings. The same settings value is changed for password and PIN
    // fields, with the PIN flag passed to the change.
    auto settings = preferences->passwordGenerator();
    bool isPINField = isPINSource(menuSource);
    // A change returning false stores nothing and leaves the field's value alone.
    if (!change(settings, isPINField))
        return;
    preferences->setPasswordGenerator(settings);
    try {
        // The value is made after storing, so it follows the new setting. For example,
        // changeLength(20, false) returning true stores the settings, then the password generator
        // fills the field.
        setText(isPINField ? preferences->pinGenerator().generate() : preferences->passwordGenerator().generate(), menuSource);
    } catch (const Foundation::Error& error) {
        cancelRequest(error);
    }
}

void AddEntryC::openGenerator(const MenuSource& menuSource, const std::shared_ptr<UIKit::UIView>& sourceView)
{
    const auto& preferences = preferenceStore();
    // Inline mode only selects the field. The generator then shows through didBeginEditingText.
    if (preferences->inlineGenerator() == Shared::Settings::ItemDetails::InlineGenerator::enabled) {
        m_entryDetailsVC->select(menuSource, true);
        return;
    }
    // Without an anchor view, nothing is presented.
    if (!sourceView)
        return;
    auto generator = Foundation::make<Shared::PasswordGeneratorC>(dependencies().pasteboardCoordinator, Shared::PasswordGeneratorC::Mode::password,
                                                                  menuSource, sourceView,
                                                                  std::static_pointer_cast<Shared::PasswordGeneratorCDelegate>(sharedSelf(this)));
    // It starts from the person's own settings, which Done keeps.
    generator->setGeneratorSettings(preferences->passwordGenerator());
    present(generator, true);
}

void AddEntryC::dismissGenerator()
{
    // Dismisses only when the generator is what is presented; any other presented controller
    // stays.
    if (std::dynamic_pointer_cast<Shared::PasswordGeneratorC>(presentedViewController()))
        dismiss(true);
}

void AddEntryC::didSelectCancel(Shared::PasswordGeneratorC&)
{
    dismissGenerator();
}

void AddEntryC::didSelectDone(const String& password, const MenuSource& menuSource, Shared::PasswordGeneratorC& passwordGeneratorC)
{
    // The generator's settings are stored even if writing the password fails. The sheet is
    // dismissed either way.
    preferenceStore()->setPasswordGenerator(passwordGeneratorC.generatorSettings());
    // The password shown is the one taken: the person may have copied it already.
    try {
        setText(password, menuSource);
    } catch (const Foundation::Error& error) {
        cancelRequest(error);
    }
    dismissGenerator();
}

void AddEntryC::regeneratePasswordOrPIN(const MenuSource& menuSource, Shared::EntryDetailsTVC&)
{
    // The change always succeeds, so the field gets a fresh value from unchanged settings.
    updateGenerator(menuSource, [](Shared::PasswordGenerator&, bool) { return true; });
}

void AddEntryC::didUpdateGeneratorLength(std::int64_t length, const MenuSource& menuSource, Shared::EntryDetailsTVC&)
{
    // Each setting change below reports whether it applied; only then is a new value generated.
    updateGenerator(menuSource, [length](Shared::PasswordGenerator& settings, bool isPINField) { return settings.changeLength(length, isPINField); });
}

void AddEntryC::didUpdateGeneratorCount(std::int64_t count, const MenuSource& menuSource, Shared::EntryDetailsTVC&)
{
    updateGenerator(menuSource, [count](Shared::PasswordGenerator& settings, bool isPINField) { return settings.changeCount(count, isPINField); });
}

void AddEntryC::didUpdateGeneratorIncludesNumbers(bool includesNumbers, const MenuSource& menuSource, Shared::EntryDetailsTVC&)
{
    updateGenerator(menuSource, [includesNumbers](Shared::PasswordGenerator& settings, bool isPINField) {
        return settings.changeIncludesNumbers(includesNumbers, isPINField);
    });
}

void AddEntryC::didUpdateGeneratorIncludesSymbols(bool includesSymbols, const MenuSource& menuSource, Shared::EntryDetailsTVC&)
{
    updateGenerator(menuSource, [includesSymbols](Shared::PasswordGenerator& settings, bool isPINField) {
        return settings.changeIncludesSymbols(includesSymbols, isPINField);
    });
}

void AddEntryC::didUpdateGeneratorSeparator(const String& separator, const MenuSource& menuSource, Shared::EntryDetailsTVC&)
{
    updateGenerator(menuSource, [separator](Shared::PasswordGenerator& settings, bool isPINField) { return settings.changeSeparator(separator, isPINField); });
}

void AddEntryC::didUpdate(const Shared::PasswordGenerator& generatorSettings, const MenuSource& menuSource, Shared::EntryDetailsTVC&)
{
    // Replaces the whole settings value; it always counts as a change.
    updateGenerator(menuSource, [&generatorSettings](Shared::PasswordGenerator& settings, bool) {
        settings = generatorSettings;
        return true;
    });
}

} // namespace Sorrelgate
