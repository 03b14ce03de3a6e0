/*
 * Keeps an entry-details view controller in step with one state value: empty, viewing, editing,
 * multiple selection, and further editing-like cases. Every change of state goes through apply,
 * which remembers viewing settings, prepares the editing context, switches modal presentation and
 * first responder, and then asks the view controller to update. Observers registered when the view
 * loads react to changes in authentication, records, auto fill availability, preferences and app
 * termination by refreshing the view or applying a new state. The destructor removes those
 * observers. Tab, shift-tab and escape key commands reach their handlers through selectors that
 * are registered once.
 */
#include "Corvendale/Screens/Details/EntryDetailsCoordinator.hpp"

#include "Corvendale/Screens/Details/EntryDetailsCoordinatorDelegate.hpp"
#include "Corvendale/Services/AppKitBridge.hpp"
#include "Corvendale/Services/SyncCoordinator.hpp"

#include "Shared/Screens/EntryDetailsVC.hpp"
#include "Shared/Screens/EntryDetailsVHeaderV.hpp"
#include "Shared/Screens/UIAlertController.hpp"
#include "Shared/Screens/UIKeyCommand.hpp"
#include "Shared/Stores/AuthenticationStore.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.EditingContext.hpp"
#include "Shared/Transfer/URL.hpp"

#include "Basalwork/Base/DispatchQueue.hpp"
#include "Basalwork/Base/String.hpp"
#include "Basalwork/Interface/AlertController.hpp"
#include "Basalwork/Interface/UISplitViewController.hpp"
#include "Basalwork/Interface/UIView.hpp"
#include "Basalwork/Interface/UIViewController.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/MethodTable.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/OperationQueue.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UIKeyCommand.hpp"
#include "Platform/UIKit/UISplitViewController.hpp"
#include "Platform/UIKit/UITraitCollection.hpp"
#include "Platform/UIKit/UIView.hpp"

#include <mutex>

namespace Corvendale {

namespace {

using Foundation::String;
using State = EntryDetailsCoordinator::State;
using Shared::EntryDetailsVCAutoFillDomainsState;
using Shared::RecordStoreAutoFillAvailability;

// A row to select waits until the rows of the update stand.
constexpr double selectMenuSourceDelay = 0.1;

// Resigns whichever first responder sits inside the view, so an open field editor or keyboard
// closes. If nothing inside is first responder, nothing happens.
void endEditing(const UIKit::UIView& view)
{
    if (auto responder = Basalwork::findFirstResponder(view))
        responder->resignFirstResponder();
}

// Whitespace-only service identifier text counts as no domains. For example, "  " gives false and
// "a.b" gives true.
bool hasAutoFillDomains(const Shared::Entry& entry)
{
    return Basalwork::hasAtLeastOneNonWhitespaceCharacter(entry.text(Shared::Entry::SystemField::ID::serviceIdentifiers));
}

} // namespace

// Creates its own view controller and hands it to the constructor that takes one.
EntryDetailsCoordinator::EntryDetailsCoordinator()
    : EntryDetailsCoordinator(Foundation::make<Shared::EntryDetailsVC>())
{
}

// The base class gets the controller as its content, and m_entryDetailsVC keeps a typed pointer to
// the same object for the calls made below.
EntryDetailsCoordinator::EntryDetailsCoordinator(std::shared_ptr<Shared::EntryDetailsVC> entryDetailsVC)
    : CoordinatingViewController(entryDetailsVC)
    , m_entryDetailsVC(std::move(entryDetailsVC))
{
}

void EntryDetailsCoordinator::initialize()
{
    CoordinatingViewController::initialize();
    // The delegate is set here rather than in the constructor because it is taken from sharedSelf
    // of this object.
    m_entryDetailsVC->setDelegate(std::static_pointer_cast<Shared::EntryDetailsVCDelegate>(sharedSelf(this)));
    // call_once registers the three selectors once per process, however many coordinators are
    // initialized. The names must match the selectors used in keyCommands.
    static std::once_flag registered;
    std::call_once(registered, [] {
        Foundation::MethodTable::add(Foundation::Selector("tabKeyPressed"), &EntryDetailsCoordinator::tabKeyPressed);
        Foundation::MethodTable::add(Foundation::Selector("shiftTabKeyPressed"), &EntryDetailsCoordinator::shiftTabKeyPressed);
        Foundation::MethodTable::add(Foundation::Selector("escapeKeyPressed"), &EntryDetailsCoordinator::escapeKeyPressed);
    });
}

EntryDetailsCoordinator::~EntryDetailsCoordinator()
{
    // Returning early avoids looking up the notification center when nothing was ever registered,
    // for example when the view never loaded.
    if (m_observers.empty() && !m_editingContextObserver)
        return;
    const auto& center = dependencies().notificationCenter;
    for (const auto& observer : m_observers)
        center->removeObserver(observer);
    if (m_editingContextObserver)
        center->removeObserver(m_editingContextObserver);
}

void EntryDetailsCoordinator::viewDidLoad()
{
    CoordinatingViewController::viewDidLoad();
    // Observers exist only after the view has loaded, so a coordinator whose view never loads gets
    // no notifications.
    registerForNotifications();
}

void EntryDetailsCoordinator::viewWillAppear(bool animated)
{
    CoordinatingViewController::viewWillAppear(animated);
    // The content is sized to the coordinator's bounds before it is updated, so the update lays
    // out at the right size.
    m_entryDetailsVC->view()->setFrame(view()->bounds());
    try {
        updateView(false);
    } catch (const Foundation::Error&) {
        // The screen keeps what it showed; the next change of state shows it again.
    }
}

void EntryDetailsCoordinator::presentViewController(const std::shared_ptr<UIKit::UIViewController>& viewController, bool animated,
                                                    std::function<void()> completion)
{
    present(viewController, animated, std::move(completion));
}

// --- Applying a state -------------------------------------------------------------------------------

void EntryDetailsCoordinator::transition(State state, bool saveCurrentEdits, bool becomeFirstResponder, bool animated)
{
    // Saving happens before apply, while m_state still holds the outgoing editing context.
    // Applying first would replace it and lose those edits.
    if (saveCurrentEdits)
        this->saveCurrentEdits();
    apply(std::move(state), becomeFirstResponder, animated);
}

void EntryDetailsCoordinator::apply(State state, bool becomeFirstResponder, bool animated)
{
    m_state = std::move(state);
    // Conceal and history settings from each viewing state are kept, so a later viewing state
    // reached from editing or another state starts from them.
    if (const auto* viewing = m_state.as<State::Viewing>()) {
        m_lastConcealState = viewing->concealState;
        m_lastHistoryVisibility = viewing->historyVisibility;
    }
    // editingPayload covers every editing-like case, not only State::Editing.
    if (const auto* editing = m_state.editingPayload()) {
        if (editing->editingContext) {
            try {
                editing->editingContext->prepareForEditing(editing->entryID);
            } catch (const Foundation::Error&) {
                // A new item the context made itself needs no preparing.
            }
        }
        // While editing, the screen is modal in presentation, so an interactive dismissal cannot
        // throw edits away.
        setIsModalInPresentation(true);
        if (becomeFirstResponder)
            this->becomeFirstResponder();
    } else {
        // The isViewLoaded check avoids loading the view only to end editing in it.
        if (isViewLoaded())
            endEditing(*view());
        setIsModalInPresentation(false);
    }
    // The view controller learns of the new state before updateView passes that state in.
    m_entryDetailsVC->stateDidChange();
    updateView(animated);
    // Each editing state re-subscribes to its own context. Leaving editing does not remove the
    // observer, which stays until the next editing state or destruction.
    if (const auto* editing = m_state.editingPayload())
        observeEditingContext(editing->editingContext);
}

// Any earlier context observer is removed first, so at most one is held. Only notifications posted
// by this context object are delivered, and they arrive on the main queue.
void EntryDetailsCoordinator::observeEditingContext(const std::shared_ptr<Shared::RecordStore::EditingContext>& editingContext)
{
    const auto& center = dependencies().notificationCenter;
    if (m_editingContextObserver)
        center->removeObserver(m_editingContextObserver);
    std::weak_ptr<EntryDetailsCoordinator> weak = sharedSelf(this);
    m_editingContextObserver = center->addObserver(Shared::RecordStore::EditingContext::editingContextDidUpdate(), editingContext,
                                                   Foundation::OperationQueue::main(), [weak](const Foundation::Notification&) {
                                                       // The weak pointer keeps the observer block from
                                                       // holding the coordinator alive. After destruction
                                                       // the block does nothing.
                                                       auto self = weak.lock();
                                                       if (!self)
                                                           return;
                                                       try {
                                                           self->updateView(true);
                                                       } catch (const Foundation::Error&) {
                                                       }
                                                   });
}

bool EntryDetailsCoordinator::isMainWindowPinned() const
{
    return AppKitBridge::isMainWindowPinned(dependencies().appKitBridge);
}

// Updates the view controller from m_state. When that update completes, the view either scrolls to
// the top (if m_scrollToTopOnNextUpdate was set) or goes straight to selectPending. selectPending
// selects any pending menu source after selectMenuSourceDelay.
void EntryDetailsCoordinator::updateView(bool animated)
{
    const auto& services = dependencies();
    std::weak_ptr<EntryDetailsCoordinator> weak = sharedSelf(this);
    auto selectPending = [weak, animated] {
        auto self = weak.lock();
        if (!self || !self->m_menuSourceToSelectOnNextUpdateView)
            return;
        // The exchange clears the pending source, so each source is selected at most once even if
        // several updates complete.
        auto source = *std::exchange(self->m_menuSourceToSelectOnNextUpdateView, std::nullopt);
        Basalwork::asyncAfter(*Foundation::DispatchQueue::main(), selectMenuSourceDelay, [weak, source, animated] {
            if (auto self = weak.lock())
                self->m_entryDetailsVC->select(source, animated);
        });
    };
    // The header offers pinning the main window only when an AppKit bridge is present.
    m_entryDetailsVC->headerV()->setCanPinMainWindow(services.appKitBridge != nullptr);
    m_entryDetailsVC->update(m_state, services.appExecutionContext, services.preferenceStore, services.recordStore, isMainWindowPinned(), animated,
                             [weak, animated, selectPending] {
                                 auto self = weak.lock();
                                 if (!self)
                                     return;
                                 // The exchange resets the flag, so only the first completed
                                 // update after it was set scrolls to the top.
                                 if (std::exchange(self->m_scrollToTopOnNextUpdate, false))
                                     self->m_entryDetailsVC->scrollToTop(animated, selectPending);
                                 else
                                     selectPending();
                             });
}

// --- Editing ------------------------------------------------------------------------------------------

void EntryDetailsCoordinator::transitionToEdit(const String& entryID, bool saveCurrentEdits, const std::optional<Foundation::URL>&,
                                               bool animated)
{
    // Asking to edit the entry already being edited changes nothing. The existing context and its
    // edits stay as they are.
    if (const auto* editing = m_state.editingPayload(); editing && editing->entryID == entryID)
        return;
    try {
        // Every way into editing (the header, the menus, the keys) meets the same rule.
        if (auto stored = dependencies().recordStore->entry(entryID); stored && stored->isTrashed())
            return;
        // Edits of the current state are saved before the entry's stored data is read for the new
        // editing state.
        if (saveCurrentEdits)
            this->saveCurrentEdits();
        const auto& recordStore = dependencies().recordStore;
        // The entry can be absent. In that case every optional field is hidden and auto fill
        // domains are hidden when auto fill is enabled.
        auto entry = recordStore->entry(entryID);
        State::Editing editing;
        editing.entryID = entryID;
        editing.backButton = Shared::EntryDetailsVCBackButtonVisibility::hidden;
        // Empty login fields show for login-category entries or for entries flagged to show them.
        // For example, a non-login entry with the flag unset gets hidden.
        bool showsEmptyLoginFields = entry && (Shared::isLoginCategory(entry->category) || entry->showsEmptyLoginFields);
        editing.emptyLoginFields =
            showsEmptyLoginFields ? Shared::EntryDetailsVCEmptyLoginFieldsVisibility::visible : Shared::EntryDetailsVCEmptyLoginFieldsVisibility::hidden;
        // A TOTP key of only whitespace counts as empty, so the empty TOTP field stays hidden.
        editing.emptyTOTPField = entry && Basalwork::hasAtLeastOneNonWhitespaceCharacter(entry->totpSecretKey)
            ? Shared::EntryDetailsVCEmptyTOTPFieldVisibility::visible
            : Shared::EntryDetailsVCEmptyTOTPFieldVisibility::hidden;
        switch (recordStore->autoFillAvailability()) {
        case RecordStoreAutoFillAvailability::unsupportedSystem:
            editing.autoFillDomains = EntryDetailsVCAutoFillDomainsState::unsupportedSystem;
            break;
        case RecordStoreAutoFillAvailability::disabled:
            editing.autoFillDomains = EntryDetailsVCAutoFillDomainsState::disabled;
            break;
        case RecordStoreAutoFillAvailability::enabled:
            // Only when auto fill is enabled does the entry's own data decide between shown and
            // hidden.
            editing.autoFillDomains = entry && hasAutoFillDomains(*entry) ? EntryDetailsVCAutoFillDomainsState::shown
                                                                                  : EntryDetailsVCAutoFillDomainsState::hidden;
            break;
        }
        // Each transition into editing gets a fresh editing context from the record store.
        editing.editingContext = recordStore->makeEditingContext();
        // becomeFirstResponder is true, so the coordinator takes first responder as editing
        // starts.
        apply(std::move(editing), true, animated);
    } catch (const Foundation::Error& error) {
        // The string names the operation that failed in the unexpected-error report.
        handleUnexpectedError(error, "transitionToEdit(entryID:saveCurrentEdits:otpAuthURLToAdd:animated:)", animated);
    }
}

// Only State::Editing takes an OTP URL; other editing-like cases return at once. Empty title and
// username are filled from the URL. An issuer fills an empty website; otherwise its host becomes a
// service identifier. The TOTP field always receives the whole URL.
void EntryDetailsCoordinator::attemptToUpdate(const Foundation::URL& otpAuthURL, bool shouldSelectTOTPSecretKeyInput)
{
    const auto* editing = m_state.as<State::Editing>();
    if (!editing)
        return;
    // The context and entry ID are copied out of m_state before any changes are written through
    // the context.
    auto context = editing->editingContext;
    auto entryID = editing->entryID;
    try {
        if (auto entry = m_state.entry()) {
            if (auto name = Shared::otpAuthServiceName(otpAuthURL); name && entry->title.isEmpty())
                context->setText(*name, Shared::Entry::SystemField::ID::title, entryID);
            if (auto username = Shared::otpAuthUsername(otpAuthURL); username && entry->username.isEmpty())
                context->setText(*username, Shared::Entry::SystemField::ID::username, entryID);
            if (auto issuer = Shared::otpAuthIssuer(otpAuthURL)) {
                if (entry->website.isEmpty()) {
                    context->setText(*issuer, Shared::Entry::SystemField::ID::website, entryID);
                } else if (auto url = Foundation::URL::string(Basalwork::prependedWithHTTPSIfNoOtherProtocolDetected(*issuer))) {
                    if (auto host = url->host(); host && !host->isEmpty())
                        context->addServiceIdentifiers({Shared::Entry::ServiceIdentifier {*host, Foundation::Date::now()}}, entryID);
                }
            }
        }
        // This runs even when m_state.entry() is absent, so the TOTP key is set in every
        // successful case.
        context->setText(otpAuthURL.absoluteString(), Shared::Entry::SystemField::ID::totpSecretKey, entryID);
    } catch (const Foundation::Error& error) {
        handleUnexpectedError(error, "attemptToUpdate(otpAuthURL:shouldSelectTOTPSecretKeyInput:)", true);
        return;
    }
    // A failure above has already returned, so the input is selected only after the key was set.
    if (!shouldSelectTOTPSecretKeyInput)
        return;
    // The selection waits much less in an expanded split view than otherwise.
    double delay = Basalwork::isBeingDisplayedInExpandedSplitView(*this) ? 0.001 : 0.5;
    std::weak_ptr<EntryDetailsCoordinator> weak = sharedSelf(this);
    Basalwork::asyncAfter(*Foundation::DispatchQueue::main(), delay, [weak] {
        if (auto self = weak.lock())
            self->m_entryDetailsVC->selectTOTPSecretKeyInput(true);
    });
}

// When the state carries no availability, or the stored one matches it, only the view is
// refreshed. Otherwise a copy of the state with the stored availability is applied. Errors are
// swallowed, leaving the current view.
void EntryDetailsCoordinator::updateAutoFillAvailability(bool animated)
{
    try {
        auto current = m_state.autoFillAvailability();
        auto stored = dependencies().recordStore->autoFillAvailability();
        if (!current || *current == stored) {
            updateView(animated);
            return;
        }
        apply(m_state.with(stored, std::nullopt), false, animated);
    } catch (const Foundation::Error&) {
    }
}

void EntryDetailsCoordinator::saveCurrentEdits()
{
    const auto* editing = m_state.editingPayload();
    // The first check skips when the context has no changes at all. The second skips when the
    // entry is unknown to the state or none of the changes touch this entry.
    if (!editing || !editing->editingContext || !editing->editingContext->hasChanges())
        return;
    if (!m_state.entry() || !editing->editingContext->hasChanges(editing->entryID))
        return;
    editing->editingContext->save();
    // A sync starts only after a save that actually ran.
    startSync();
}

void EntryDetailsCoordinator::startSync()
{
    // Without a sync coordinator, saving stays local.
    if (const auto& syncCoordinator = dependencies().syncCoordinator)
        syncCoordinator->sync();
}

Shared::EntryDetailsVCConcealState EntryDetailsCoordinator::makeConcealState() const
{
    // Falls back to the last viewing conceal state when the current state has none. The mode
    // follows the preference, and revealed IDs are cleared.
    auto concealState = m_state.concealState().value_or(m_lastConcealState);
    bool enabled = dependencies().preferenceStore->concealing() == Shared::Settings::Auth::Concealing::enabled;
    return concealState.withMode(enabled ? Shared::EntryDetailsVCConcealState::Mode::enabled : Shared::EntryDetailsVCConcealState::Mode::disabled)
        .clearingRevealedIDs();
}

// Builds the viewing state that follows editing or cancelling. A disabled concealing preference
// forces disabled mode, while an enabled one keeps whatever mode was carried over. Auto fill
// domains are set to shown only when auto fill is enabled and the entry has domains.
State EntryDetailsCoordinator::viewingState(const String& entryID) const
{
    const auto& services = dependencies();
    State::Viewing viewing;
    viewing.entryID = entryID;
    viewing.recordStore = services.recordStore;
    auto concealState = m_state.concealState().value_or(m_lastConcealState);
    if (services.preferenceStore->concealing() == Shared::Settings::Auth::Concealing::disabled)
        concealState = concealState.withMode(Shared::EntryDetailsVCConcealState::Mode::disabled);
    viewing.concealState = concealState.clearingRevealedIDs(false);
    viewing.historyVisibility = m_state.historyVisibility().value_or(m_lastHistoryVisibility);
    if (services.recordStore->autoFillAvailability() == RecordStoreAutoFillAvailability::enabled) {
        auto entry = services.recordStore->entry(entryID);
        if (entry && hasAutoFillDomains(*entry))
            viewing.autoFillDomains = EntryDetailsVCAutoFillDomainsState::shown;
    }
    // In regular width the list sits beside the details, so no back button is shown. In compact
    // width it is visible.
    viewing.backButton = traitCollection().horizontalSizeClass == UIKit::UIUserInterfaceSizeClass::regular
        ? Shared::EntryDetailsVCBackButtonVisibility::hidden
        : Shared::EntryDetailsVCBackButtonVisibility::visible;
    return viewing;
}

void EntryDetailsCoordinator::dismissIfPresentedByDelegate()
{
    // Dismisses only when the delegate reports it is presenting this coordinator.
    if (auto delegate = this->delegate(); delegate && delegate->isPresenting(*this))
        delegate->dismissPresented(*this);
}

// Cancelling never saves. The editing context is dropped with the old state. The next state
// depends on whether the entry is stored and whether the delegate is selecting several entries.
void EntryDetailsCoordinator::didSelectCancel()
{
    const auto* editing = m_state.as<State::Editing>();
    if (!editing)
        return;
    auto entryID = editing->entryID;
    try {
        const auto& recordStore = dependencies().recordStore;
        // An entry that is not in the store, such as a new one never saved, leaves an empty screen
        // and the presentation is dismissed.
        if (!recordStore->containsEntry(entryID)) {
            apply(State::Empty {}, false, true);
            dismissIfPresentedByDelegate();
            return;
        }
        auto delegate = this->delegate();
        if (delegate && delegate->isSelectingMultipleEntries()) {
            // During multiple selection, cancelling returns to a selection holding only this
            // entry.
            apply(State::MultipleSelection {{entryID}, recordStore}, false, true);
            return;
        }
        apply(viewingState(entryID), false, true);
    } catch (const Foundation::Error& error) {
        handleUnexpectedError(error, "didSelectCancel()", true);
    }
}

void EntryDetailsCoordinator::cancelAfterAsking()
{
    const auto* editing = m_state.as<State::Editing>();
    if (!editing)
        return;
    // Nothing is asked while something is already presented, so a second confirmation never stacks
    // on the first.
    if (presentedViewController())
        return;
    // Only what a person changed is asked about: a new item nobody touched goes without a question.
    if (!editing->editingContext || !editing->editingContext->hasEdits(editing->entryID))
        return didSelectCancel();
    std::weak_ptr<EntryDetailsCoordinator> weak = sharedSelf(this);
    auto entryID = editing->entryID;
    // The confirmation holds the coordinator weakly, so it can outlive a dismissed screen without
    // keeping it alive.
    present(Shared::UIAlertControllers::makeDiscardChangesConfirmation([weak, entryID] {
                auto self = weak.lock();
                // Only the edit that was asked about is thrown away.
                if (const auto* still = self ? self->m_state.as<State::Editing>() : nullptr; still && still->entryID == entryID)
                    self->didSelectCancel();
            }),
            true);
}

// --- The Option key and key commands -----------------------------------------------------------------

void EntryDetailsCoordinator::revealAllSecureFieldsViaOverride()
{
    // Overrides of concealing apply only while viewing. Errors leave the state unchanged.
    if (!m_state.is<State::Viewing>())
        return;
    try {
        apply(m_state.revealingAllSecureEntryFieldsViaOverride(), false, true);
    } catch (const Foundation::Error&) {
    }
}

void EntryDetailsCoordinator::removeConcealOverrides()
{
    if (!m_state.is<State::Viewing>())
        return;
    try {
        apply(m_state.removingConcealStateOverrides(), false, true);
    } catch (const Foundation::Error&) {
    }
}

// While viewing, escape is offered only outside a split view controller. In editing-like cases it
// is offered only when the coordinator itself is first responder or nothing inside it is.
bool EntryDetailsCoordinator::isEscapeOffered() const
{
    if (m_state.is<State::Viewing>())
        return splitViewController() == nullptr;
    if (m_state.isEditingCase())
        return isFirstResponder() || !Basalwork::findFirstResponder(*this);
    return false;
}

std::optional<std::vector<std::shared_ptr<UIKit::UIKeyCommand>>> EntryDetailsCoordinator::keyCommands() const
{
    std::vector<std::shared_ptr<UIKit::UIKeyCommand>> commands;
    // An empty list rather than nullopt is returned while something is presented, so no command of
    // this screen reaches the keyboard then.
    if (presentedViewController())
        return commands;
    if (m_state.is<State::Editing>()) {
        // These selector names must match the ones registered once in initialize.
        commands.push_back(Shared::UIKeyCommands::withInput(String("\t"), UIKit::UIKeyModifierFlags(), Foundation::Selector("tabKeyPressed"), true));
        commands.push_back(
            Shared::UIKeyCommands::withInput(String("\t"), UIKit::UIKeyModifierFlags::shift(), Foundation::Selector("shiftTabKeyPressed"), true));
    }
    if (isEscapeOffered())
        commands.push_back(
            Shared::UIKeyCommands::withInput(UIKit::UIKeyCommand::inputEscape(), UIKit::UIKeyModifierFlags(), Foundation::Selector("escapeKeyPressed"), true));
    return commands;
}

void EntryDetailsCoordinator::tabKeyPressed()
{
    // The presented-controller and state checks are repeated here in case the key arrives after
    // the commands were collected.
    if (!presentedViewController() && m_state.is<State::Editing>())
        m_entryDetailsVC->selectNextInput(true);
}

void EntryDetailsCoordinator::shiftTabKeyPressed()
{
    if (!presentedViewController() && m_state.is<State::Editing>())
        m_entryDetailsVC->selectPreviousInput(true);
}

// Escape asks before cancelling an edit, leaves rearranging in the other editing-like case, and
// dismisses a presented viewing screen.
void EntryDetailsCoordinator::escapeKeyPressed()
{
    if (!isEscapeOffered())
        return;
    if (m_state.is<State::Editing>())
        cancelAfterAsking();
    else if (m_state.isEditingCase())
        leaveRearranging();
    else if (m_state.is<State::Viewing>())
        dismissIfPresentedByDelegate();
}

// --- Notifications ------------------------------------------------------------------------------------

bool EntryDetailsCoordinator::isAuthenticated() const
{
    const auto& store = dependencies().authenticationStore;
    // With no authentication store, the coordinator counts as not authenticated.
    return store && store->authenticationState().isAuthenticated();
}

// Each observer runs on the main queue and holds the coordinator weakly, so an effect runs only
// while the coordinator exists. The tokens go to m_observers for the destructor.
void EntryDetailsCoordinator::registerForNotifications()
{
    const auto& services = dependencies();
    const auto& center = services.notificationCenter;
    auto queue = Foundation::OperationQueue::main();
    std::weak_ptr<EntryDetailsCoordinator> weak = sharedSelf(this);
    // The lambda captures by reference, which holds only because it runs during this call and
    // never after.
    auto observe = [&](const Foundation::Notification::Name& name, const std::shared_ptr<Foundation::NSObject>& object,
                       std::function<void(EntryDetailsCoordinator&)> effect) {
        m_observers.push_back(center->addObserver(name, object, queue, [weak, effect = std::move(effect)](const Foundation::Notification&) {
            if (auto self = weak.lock())
                effect(*self);
        }));
    };
    // On unlock, the availability is brought up to date. On lock, anything presented over this
    // screen is dismissed.
    observe(Shared::AuthenticationStore::authenticationStoreDidUpdateAuthenticationState(), services.authenticationStore,
            [](EntryDetailsCoordinator& self) {
                if (self.isAuthenticated())
                    return self.updateAutoFillAvailability(true);
                // What the column shows in front of itself (a preview, a picker, a share sheet) shows
                // secrets or holds a decrypted copy: it goes with the lock, as the window's own do.
                if (self.presentedViewController())
                    self.dismiss(true);
            });
    // Record changes refresh the view only while authenticated.
    observe(Shared::RecordStore::recordStoreDidUpdateRecords(), services.recordStore, [](EntryDetailsCoordinator& self) {
        if (!self.isAuthenticated())
            return;
        try {
            self.updateView(true);
        } catch (const Foundation::Error&) {
        }
    });
    observe(Shared::RecordStore::recordStoreDidUpdateAutoFillAvailability(), services.recordStore, [](EntryDetailsCoordinator& self) {
        if (self.isAuthenticated())
            self.updateAutoFillAvailability(true);
    });
    // A permanent reset empties the screen whether or not the user is authenticated.
    observe(Shared::RecordStore::recordStoreDidPermanentlyResetLocalAndRemoteRecords(), services.recordStore, [](EntryDetailsCoordinator& self) {
        try {
            self.apply(State::Empty {}, false, true);
        } catch (const Foundation::Error&) {
        }
    });
    // While viewing, the conceal state is rebuilt from the new preference. Other states are
    // reapplied unchanged, so the view is redrawn with the new preferences.
    observe(Shared::PreferenceStore::preferenceStoreDidUpdate(), services.preferenceStore, [](EntryDetailsCoordinator& self) {
        if (!self.isAuthenticated())
            return;
        try {
            if (self.m_state.is<State::Viewing>())
                self.apply(self.m_state.withConcealState(self.makeConcealState()), false, true);
            else
                self.apply(self.m_state, false, true);
        } catch (const Foundation::Error&) {
        }
    });
    // A nullptr object means the notification is observed whichever object posts it. Pending edits
    // are saved before termination.
    observe(UIKit::UIApplication::willTerminateNotification(), nullptr, [](EntryDetailsCoordinator& self) {
        try {
            self.saveCurrentEdits();
        } catch (const Foundation::Error&) {
        }
    });
}

} // namespace Corvendale
