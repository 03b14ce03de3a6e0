/*
 * Runs the item picker: it wraps a shared list screen, gives it a configuration narrowed to the
 * request's site, and reports a single chosen item, a request for a new login, or a cancel to its
 * delegate. viewDidLoad builds the first configuration and subscribes to authentication-state and
 * record notifications, and each of these later rebuilds the list. After an unlock the controller
 * holds the keyboard, and half a second later a focus step hands it to the list or to the search.
 * Keyboard shortcuts are registered as selectors once per process and route to the list only while
 * it is unlocked and nothing is presented over it.
 */
#include "Sorrelgate/EntriesC.hpp"

#include "Sorrelgate/ASCredentialServiceIdentifier.hpp"
#include "Sorrelgate/EntriesCDelegate.hpp"

#include "Shared/Stores/AuthenticationStore.hpp"
#include "Shared/Screens/EntriesVC.hpp"
#include "Shared/Screens/LetterPressCollector.hpp"
#include "Shared/Screens/Menu.Action.hpp"
#include "Shared/Screens/Menu.Builder.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.hpp"
#include "Shared/Screens/UIKeyCommand.hpp"

#include "Basalwork/Base/DispatchQueue.hpp"
#include "Basalwork/Interface/UIPress.hpp"
#include "Basalwork/Interface/UIViewController.hpp"

#include "Platform/AuthenticationServices/ASExtensionError.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/MethodTable.hpp"
#include "Platform/Foundation/NSError.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/OperationQueue.hpp"
#include "Platform/UIKit/UIKeyCommand.hpp"
#include "Platform/UIKit/UIKeyModifierFlags.hpp"
#include "Platform/UIKit/UISearchBar.hpp"
#include "Platform/UIKit/UISearchTextField.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UIWindow.hpp"

#include <mutex>

namespace Sorrelgate {

namespace {

// Built on first use and shared by every EntriesC.
const Foundation::Logger& logger()
{
    static const Foundation::Logger logger("Sorrelgate", "EntriesC");
    return logger;
}

// The site or app the list is narrowed to: the first service identifier's host, or its text. A web page's
// host keeps its scheme, so that it never reads as an app's identifier ("https://com.example.app").
std::optional<Foundation::String> associatedDomainText(const EntriesC::ServiceIdentifiers& serviceIdentifiers)
{
    // The first identifier with non-empty text wins, and later ones are read only while earlier
    // ones are empty. For example, a first identifier whose text is empty and a second whose text
    // is "Example.com" give "example.com". No text at all gives nullopt, and the list then shows
    // every item.
    for (const auto& identifier : serviceIdentifiers) {
        auto text = siteText(identifier).lowercased();
        if (!text.isEmpty())
            return text;
    }
    return std::nullopt;
}

} // namespace

// Builds its own list screen.
EntriesC::EntriesC(ServiceIdentifiers serviceIdentifiers, const std::shared_ptr<EntriesCDelegate>& delegate)
    : EntriesC(Foundation::make<Shared::EntriesVC>(), std::move(serviceIdentifiers), delegate)
{
}

// The domain text is computed from the member m_serviceIdentifiers, because the parameter has
// already been moved from; this relies on that member being initialized before
// m_associatedDomainText.
EntriesC::EntriesC(std::shared_ptr<Shared::EntriesVC> entriesVC, ServiceIdentifiers serviceIdentifiers, const std::shared_ptr<EntriesCDelegate>& delegate)
    : CoordinatingViewController(entriesVC)
    , m_delegate(delegate)
    , m_serviceIdentifiers(std::move(serviceIdentifiers))
    , m_associatedDomainText(Sorrelgate::associatedDomainText(m_serviceIdentifiers))
    , m_entriesVC(std::move(entriesVC))
    , m_letterPressCollector(Foundation::make<Shared::LetterPressCollector>())
{
}

// The list's delegate is set here rather than in the constructor because it needs sharedSelf. The
// method table is shared by every instance, so the selectors that keyCommands names are added only
// once per process.
void EntriesC::initialize()
{
    CoordinatingViewController::initialize();
    m_entriesVC->setDelegate(std::static_pointer_cast<Shared::EntriesVCDelegate>(sharedSelf(this)));
    static std::once_flag registered;
    std::call_once(registered, [] {
        using Foundation::Selector;
        Foundation::MethodTable::add(Selector("handleEscapeKeyPress"), &EntriesC::handleEscapeKeyPress);
        Foundation::MethodTable::add(Selector("handleFindCommand"), &EntriesC::handleFindCommand);
        Foundation::MethodTable::add(Selector("handleUpArrowKeyPress"), &EntriesC::handleUpArrowKeyPress);
        Foundation::MethodTable::add(Selector("handleDownArrowKeyPress"), &EntriesC::handleDownArrowKeyPress);
        Foundation::MethodTable::add(Selector("handleShiftUpArrowKeyPress"), &EntriesC::handleShiftUpArrowKeyPress);
        Foundation::MethodTable::add(Selector("handleShiftDownArrowKeyPress"), &EntriesC::handleShiftDownArrowKeyPress);
        Foundation::MethodTable::add(Selector("handleOptionUpArrowKeyPress"), &EntriesC::handleOptionUpArrowKeyPress);
        Foundation::MethodTable::add(Selector("handleOptionDownArrowKeyPress"), &EntriesC::handleOptionDownArrowKeyPress);
        Foundation::MethodTable::add(Selector("handleOptionShiftUpArrowKeyPress"), &EntriesC::handleOptionShiftUpArrowKeyPress);
        Foundation::MethodTable::add(Selector("handleOptionShiftDownArrowKeyPress"), &EntriesC::handleOptionShiftDownArrowKeyPress);
        Foundation::MethodTable::add(Selector("handleReturnKeyPress"), &EntriesC::handleReturnKeyPress);
    });
}

// Removes each token that startObserving stored, so that no notification reaches a destroyed
// controller.
EntriesC::~EntriesC()
{
    if (!m_observers.empty())
        for (const auto& observer : m_observers)
            dependencies().notificationCenter->removeObserver(observer);
}

bool EntriesC::isAuthenticated() const
{
    // Reads the live state on each call; nothing is cached.
    return dependencies().authenticationStore->authenticationState().isAuthenticated();
}

// Walks up the parent chain, so a screen presented by any ancestor also counts.
bool EntriesC::isPresenting() const
{
    // The add-item screen is presented by the credential provider, over this screen.
    for (const UIKit::UIViewController* controller = this; controller; controller = controller->parent().get())
        if (controller->presentedViewController())
            return true;
    return false;
}

void EntriesC::viewDidLoad()
{
    CoordinatingViewController::viewDidLoad();
    // The view is loaded first so that the search bar exists before its delegate is set and before
    // the first rebuild.
    m_entriesVC->loadViewIfNeeded();
    m_entriesVC->searchBar()->setDelegate(std::static_pointer_cast<UIKit::UISearchBarDelegate>(sharedSelf(this)));
    rebuild(false);
    startObserving();
}

void EntriesC::viewDidAppear(bool animated)
{
    CoordinatingViewController::viewDidAppear(animated);
    // While locked there is no keyboard to take; authenticationStateDidChange does the same steps
    // once the vault unlocks.
    if (!isAuthenticated())
        return;
    takeKeyboardUntilTheFocusStep();
    // The half-second delay lets the unlock screen finish hiding. The weak capture keeps the
    // delayed step from holding on to a controller that has closed.
    std::weak_ptr<EntriesC> weak = sharedSelf(this);
    Basalwork::asyncAfter(*Foundation::DispatchQueue::main(), 0.5, [weak] {
        if (auto self = weak.lock())
            self->focusStep();
    });
}

void EntriesC::startObserving()
{
    const auto& dependencies = this->dependencies();
    std::weak_ptr<EntriesC> weak = sharedSelf(this);
    // Both observers run on the main queue and capture the controller weakly.
    m_observers.push_back(dependencies.notificationCenter->addObserver(
        Shared::AuthenticationStore::authenticationStoreDidUpdateAuthenticationState(), dependencies.authenticationStore,
        Foundation::OperationQueue::main(), [weak](const Foundation::Notification&) {
            if (auto self = weak.lock())
                self->authenticationStateDidChange();
        }));
    m_observers.push_back(dependencies.notificationCenter->addObserver(Shared::RecordStore::recordStoreDidUpdateRecords(), dependencies.recordStore,
                                                                       Foundation::OperationQueue::main(), [weak](const Foundation::Notification&) {
                                                                           // Record changes while locked are ignored, so a
                                                                           // locked list stays empty until the unlock rebuilds
                                                                           // it.
                                                                           auto self = weak.lock();
                                                                           if (self && self->isAuthenticated())
                                                                               self->rebuild(true);
                                                                       }));
}

void EntriesC::authenticationStateDidChange()
{
    // Unlocked: show the items at once, take the keyboard on the next turn, and run the focus step
    // half a second later, the same sequence as viewDidAppear.
    if (isAuthenticated()) {
        rebuild(true);
        std::weak_ptr<EntriesC> weak = sharedSelf(this);
        // After the unlock screen, told on this turn too, has let go of the keyboard.
        Foundation::DispatchQueue::main()->async([weak] {
            if (auto self = weak.lock(); self && self->isAuthenticated())
                self->takeKeyboardUntilTheFocusStep();
        });
        Basalwork::asyncAfter(*Foundation::DispatchQueue::main(), 0.5, [weak] {
            if (auto self = weak.lock())
                self->focusStep();
        });
        return;
    }
    // Locked (here or by the main program): the items go, and so does the keyboard.
    if (auto responder = Basalwork::findFirstResponder(*this))
        responder->resignFirstResponder();
    // The controller itself may hold the keyboard from takeKeyboardUntilTheFocusStep, so it is
    // resigned as well as any first responder inside it.
    resignFirstResponder();
    rebuild(false);
}

// Builds the whole configuration anew on each call. The search text and the selection mode are
// read back from the list, so a rebuild keeps the current query and mode.
void EntriesC::rebuild(bool animated)
{
    const auto& dependencies = this->dependencies();
    Shared::EntriesVC::Config config;
    config.recordStore = dependencies.recordStore;
    config.preferenceStore = dependencies.preferenceStore;
    config.authenticationState = dependencies.authenticationStore->authenticationState();
    config.filter = Shared::Entry::Filter::allItems();
    config.sortMethod = m_selectedSortMethod;
    config.syncStatus = Syncwright::SyncStatus::disabled();
    config.searchState = {m_entriesVC->searchText()};
    config.isCancelButtonHidden = false;
    config.isNewItemButtonHidden = false;
    // No selection passed: the list keeps what the user selected across a rebuild (records synced meanwhile).
    config.selectedEntryIDs = std::nullopt;
    config.selectionMode = m_entriesVC->isSelectingMultiple() ? Shared::EntriesVC::Config::SelectionMode::multiple
                                                              : Shared::EntriesVC::Config::SelectionMode::single;
    config.settingsIssueDetected = false;
    config.isSettingsButtonShown = false;
    // Without a site, picker mode gets an empty string.
    config.mode = Shared::EntriesVC::Config::Mode::picker(m_associatedDomainText.value_or(Foundation::String()));
    m_entriesVC->setConfig(config, animated);
}

void EntriesC::focusStep()
{
    // Skipped while locked, while a screen is presented, or when the user already placed the
    // keyboard in the list.
    if (!isAuthenticated() || isPresenting() || keyboardWasMovedIntoTheList())
        return;
    const auto& recordStore = dependencies().recordStore;
    bool hasItems = false;
    (void)Foundation::catchError([&] { hasItems = m_associatedDomainText ? recordStore->hasEntries(*m_associatedDomainText) : recordStore->hasEntries(); });
    // With items to pick from, the controller keeps the keyboard for arrows, Return and letters.
    // With none, the search opens instead.
    if (hasItems) {
        becomeFirstResponder();
        return;
    }
    // Letters typed since the unlock were meant for the search.
    const auto typed = m_letterPressCollector->text();
    m_entriesVC->focusSearch();
    // Collected letters go into the search only when the user has not already typed there.
    if (!typed.isEmpty() && m_entriesVC->searchText().isEmpty())
        m_entriesVC->setSearchText(typed);
}

// The unlock screen hides with the keyboard. The list holds it from then until the focus step, so that a
// key typed meanwhile is not lost: arrows and Return work at once, and letters select by name, or, with
// nothing for the site, go into the search when it opens.
void EntriesC::takeKeyboardUntilTheFocusStep()
{
    if (isPresenting() || keyboardWasMovedIntoTheList())
        return;
    // Letters typed before this point are forgotten, so the collector only holds what came after
    // the unlock.
    m_letterPressCollector->reset();
    becomeFirstResponder();
}

// A person who reached the list's controls by Tab or a click before this step keeps the keyboard where
// they put it: moving it now would send their next key somewhere else.
bool EntriesC::keyboardWasMovedIntoTheList()
{
    // With no loaded view or no window, nothing can be in the list, so the answer is false.
    if (!isViewLoaded())
        return false;
    auto window = view()->window();
    if (!window)
        return false;
    auto isInList = [this](std::shared_ptr<UIKit::UIView> candidate) {
        for (; candidate; candidate = candidate->superview())
            if (candidate == view())
                return true;
        return false;
    };
    // A first responder that is not a view casts to null and counts as outside the list; in that
    // case the focused view is not consulted. The focused view is used only when nothing is first
    // responder.
    auto firstResponder = window->firstResponder();
    if (firstResponder)
        return isInList(std::dynamic_pointer_cast<UIKit::UIView>(firstResponder));
    return isInList(window->focusedView());
}

// --- Keys ---------------------------------------------------------------------------------------------

std::optional<std::vector<std::shared_ptr<UIKit::UIKeyCommand>>> EntriesC::keyCommands() const
{
    using UIKit::UIKeyCommand;
    using Flags = UIKit::UIKeyModifierFlags;
    // Each shortcut names one of the selectors registered in initialize.
    auto command = [](const Foundation::String& input, Flags flags, const char* action) {
        return Shared::UIKeyCommands::withInput(input, flags, Foundation::Selector(action), true);
    };
    std::vector<std::shared_ptr<UIKeyCommand>> commands;
    // A typed search takes Escape first: the list clears it.
    if (!isPresenting() && m_entriesVC->searchText().isEmpty())
        commands.push_back(command(UIKeyCommand::inputEscape(), {}, "handleEscapeKeyPress"));
    commands.push_back(command("f", Flags::command(), "handleFindCommand"));
    // While the add screen is presented, only Find remains, and its handler does nothing then.
    if (isPresenting())
        return commands;
    for (auto& each : {
             command(UIKeyCommand::inputUpArrow(), {}, "handleUpArrowKeyPress"),
             command(UIKeyCommand::inputDownArrow(), {}, "handleDownArrowKeyPress"),
             command(UIKeyCommand::inputUpArrow(), Flags::shift(), "handleShiftUpArrowKeyPress"),
             command(UIKeyCommand::inputDownArrow(), Flags::shift(), "handleShiftDownArrowKeyPress"),
             command(UIKeyCommand::inputUpArrow(), Flags::alternate(), "handleOptionUpArrowKeyPress"),
             command(UIKeyCommand::inputDownArrow(), Flags::alternate(), "handleOptionDownArrowKeyPress"),
             command(UIKeyCommand::inputUpArrow(), Flags::alternate() | Flags::shift(), "handleOptionShiftUpArrowKeyPress"),
             command(UIKeyCommand::inputDownArrow(), Flags::alternate() | Flags::shift(), "handleOptionShiftDownArrowKeyPress"),
         })
        commands.push_back(each);
    // Return is offered only for exactly one selected item that has not yet been reported. After
    // that, a second Return does not reach the list.
    if (!m_hasSelectionBeenReportedToDelegate && m_entriesVC->selectedEntryIDs().size() == 1)
        commands.push_back(command("\r", {}, "handleReturnKeyPress"));
    return commands;
}

void EntriesC::handleEscapeKeyPress()
{
    // Checked again at press time, because the state can change after the shortcuts were built.
    if (isPresenting() || !m_entriesVC->searchText().isEmpty())
        return;
    if (auto delegate = this->delegate())
        delegate->cancelRequest(Foundation::NSError(AuthenticationServices::ASExtensionErrorDomain,
                                                    static_cast<std::int64_t>(AuthenticationServices::ASExtensionError::Code::userCanceled)));
}

// Forwards a list action through a member-function pointer, but only while unlocked and with
// nothing presented over the list.
void EntriesC::whenIdle(void (Shared::EntriesVC::*request)())
{
    if (!isPresenting() && isAuthenticated())
        ((*m_entriesVC).*request)();
}

void EntriesC::handleFindCommand() { whenIdle(&Shared::EntriesVC::focusSearch); }
void EntriesC::handleUpArrowKeyPress() { whenIdle(&Shared::EntriesVC::handleMoveUp); }
void EntriesC::handleDownArrowKeyPress() { whenIdle(&Shared::EntriesVC::handleMoveDown); }
void EntriesC::handleShiftUpArrowKeyPress() { whenIdle(&Shared::EntriesVC::handleExtendUp); }
void EntriesC::handleShiftDownArrowKeyPress() { whenIdle(&Shared::EntriesVC::handleExtendDown); }
void EntriesC::handleOptionUpArrowKeyPress() { whenIdle(&Shared::EntriesVC::handlePageUp); }
void EntriesC::handleOptionDownArrowKeyPress() { whenIdle(&Shared::EntriesVC::handlePageDown); }
void EntriesC::handleOptionShiftUpArrowKeyPress() { whenIdle(&Shared::EntriesVC::handleExtendToFirst); }
void EntriesC::handleOptionShiftDownArrowKeyPress() { whenIdle(&Shared::EntriesVC::handleExtendToLast); }

void EntriesC::handleReturnKeyPress()
{
    if (m_hasSelectionBeenReportedToDelegate || isPresenting() || !isAuthenticated())
        return;
    if (m_entriesVC->selectedEntryIDs().size() != 1)
        return;
    // The flag is set before the delay, so a second Return during it is turned away. After 0.1
    // seconds the list's activation leads through didActivate to choose.
    m_hasSelectionBeenReportedToDelegate = true;
    std::weak_ptr<EntriesC> weak = sharedSelf(this);
    Basalwork::asyncAfter(*Foundation::DispatchQueue::main(), 0.1, [weak] {
        if (auto self = weak.lock())
            self->m_entriesVC->handleActivate();
    });
}

void EntriesC::pressesBegan(const std::vector<std::shared_ptr<UIKit::UIPress>>& presses, const std::shared_ptr<UIKit::UIEvent>& event)
{
    const auto& field = m_entriesVC->searchField();
    bool listTakesKeys = field && field->isFirstResponder();
    // A single letter or digit without Command selects the first item matching what the collector
    // has gathered so far, unless the search field has the keyboard. Every other press goes to the
    // superclass.
    if (!isPresenting() && !listTakesKeys && isAuthenticated() && presses.size() == 1 && Basalwork::isSingleLetterOrNumberKeyPress(presses)
        && Basalwork::doesNotContainModifierFlags(presses, UIKit::UIKeyModifierFlags::command())) {
        if (auto character = Basalwork::firstCharacter(presses)) {
            m_entriesVC->selectFirstItem(m_letterPressCollector->collect(*character));
            return;
        }
    }
    CoordinatingViewController::pressesBegan(presses, event);
}

// --- The list -----------------------------------------------------------------------------------------

bool EntriesC::canShowEntries(Shared::EntriesVC&)
{
    return isAuthenticated();
}

// The filter passed in is ignored. Domain stays nullopt while a search is typed, so the search
// covers the whole vault; a store error shows an empty list.
Shared::EntriesVCItems EntriesC::entryIndices(const Shared::Entry::Filter&, Shared::Settings::Items::SortMethod sortMethod, Shared::EntriesVC&)
{
    // A typed search covers every item; without one the list shows the site's.
    std::optional<Foundation::String> domain;
    if (m_entriesVC->searchText().isEmpty())
        domain = m_associatedDomainText;
    try {
        return dependencies().recordStore->entryIndices(Shared::Entry::Filter::allItems(), sortMethod, std::nullopt, domain);
    } catch (const Foundation::Error&) {
        return {};
    }
}

void EntriesC::choose(const Foundation::String& entryID)
{
    // A choice made behind the add screen is dropped without a log; a choice while locked is
    // logged.
    if (isPresenting())
        return;
    if (!isAuthenticated()) {
        logger().error("An item was chosen while the vault is locked: ignored");
        return;
    }
    if (auto delegate = this->delegate())
        delegate->didChoose(entryID, *this);
}

// Only a finished single selection counts as a choice; growing or multiple selections are left to
// the list.
void EntriesC::didUpdate(const std::vector<Foundation::String>& selectedEntryIDs, bool shouldUpdateDetails, Shared::EntriesVC&)
{
    // The list has done its own part before it reports. A selection still growing is no choice yet: its
    // one item may not be the one meant.
    if (shouldUpdateDetails && selectedEntryIDs.size() == 1)
        choose(selectedEntryIDs.front());
}

void EntriesC::searchBarTextDidChange(UIKit::UISearchBar&, const Foundation::String&)
{
    rebuild(false);
}

void EntriesC::searchBarSearchButtonClicked(UIKit::UISearchBar& searchBar)
{
    // Search hides the keyboard and leaves the results as they are.
    searchBar.searchTextField()->resignFirstResponder();
}

void EntriesC::searchBarCancelButtonClicked(UIKit::UISearchBar&)
{
    std::weak_ptr<EntriesC> weak = sharedSelf(this);
    // The keyboard is resigned on a later turn of the main queue, and only if the controller still
    // exists.
    Foundation::DispatchQueue::main()->async([weak] {
        if (auto self = weak.lock())
            self->m_entriesVC->searchField()->resignFirstResponder();
    });
}

void EntriesC::didActivate(const Foundation::String& entryID, Shared::EntriesVC&)
{
    // Activation takes the same guarded path as selection.
    choose(entryID);
}

void EntriesC::didRequestSearchFocus(Shared::EntriesVC&)
{
    if (isAuthenticated())
        m_entriesVC->focusSearch();
}

bool EntriesC::isBeingDisplayedInExpandedSplitView(Shared::EntriesVC&)
{
    return Basalwork::isBeingDisplayedInExpandedSplitView(*this);
}

// Unlike Escape, the cancel button cancels even while a search is typed.
void EntriesC::didSelectCancel(Shared::EntriesVC&)
{
    if (auto delegate = this->delegate())
        delegate->cancelRequest(Foundation::NSError(AuthenticationServices::ASExtensionErrorDomain,
                                                    static_cast<std::int64_t>(AuthenticationServices::ASExtensionError::Code::userCanceled)));
}

std::shared_ptr<UIKit::UIMenu> EntriesC::newItemMenu(UIKit::UIButton&)
{
    std::weak_ptr<EntriesC> weak = sharedSelf(this);
    // The extension adds logins only.
    Shared::MenuBuilder builder([weak](const Shared::MenuBuilder::Element&) {
        // Runs on a later main-queue turn and checks again for presenting and unlock, since either
        // may change between building the menu and picking from it.
        Foundation::DispatchQueue::main()->async([weak] {
            auto self = weak.lock();
            auto delegate = self ? self->delegate() : nullptr;
            if (delegate && !self->isPresenting() && self->isAuthenticated())
                delegate->didRequestNewEntry(*self);
        });
    });
    // The menu has a single action, the login category.
    builder.add(Shared::MenuAction::changeItemCategory(Shared::EntryCategory::login));
    return builder.build();
}

} // namespace Sorrelgate
