/*
 * Attaches a one-time-password setup link to an existing item or to a new one. It wraps a shared
 * list screen that runs in picker mode, and it rebuilds the list's configuration whenever the
 * stores, the unlock state or the search text change. It answers the list's delegate questions
 * with every item, narrowed to the link's site while no search is typed. A choice reaches the
 * delegate as an item ID or a new-item category, together with the stored link; Cancel and Escape
 * report cancellation. Key selectors go into the method table once per process and forward to the
 * list unless something is presented over the picker.
 */
#include "Corvendale/Screens/Items/EntrySelectionC.hpp"

#include "Corvendale/Screens/Items/EntriesCoordinator.Menus.hpp"
#include "Corvendale/Screens/Items/EntriesVC.hpp"
#include "Corvendale/Screens/Items/EntrySelectionCDelegate.hpp"

#include "Shared/Screens/EntriesVC.hpp"
#include "Shared/Screens/LetterPressCollector.hpp"
#include "Shared/Screens/UIKeyCommand.hpp"
#include "Shared/Stores/AuthenticationStore.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.hpp"
#include "Shared/Transfer/BackupStore.hpp"

#include "Basalwork/Interface/UIPress.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/MethodTable.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/OperationQueue.hpp"
#include "Platform/UIKit/UIKeyCommand.hpp"
#include "Platform/UIKit/UIKeyModifierFlags.hpp"
#include "Platform/UIKit/UISearchBar.hpp"
#include "Platform/UIKit/UISearchTextField.hpp"
#include "Platform/UIKit/UITextField.hpp"

#include <mutex>

namespace Corvendale {

// Creates a fresh list screen and hands it to the private constructor.
EntrySelectionC::EntrySelectionC(Foundation::URL otpAuthURL, std::optional<Foundation::String> associatedDomainText)
    : EntrySelectionC(Foundation::make<Shared::EntriesVC>(), std::move(otpAuthURL), std::move(associatedDomainText))
{
}

// The base class gets the list as its content view controller, and the picker keeps its own
// reference for configuring it.
EntrySelectionC::EntrySelectionC(std::shared_ptr<Shared::EntriesVC> entriesVC, Foundation::URL otpAuthURL,
                                 std::optional<Foundation::String> associatedDomainText)
    : CoordinatingViewController(entriesVC)
    , m_entriesVC(std::move(entriesVC))
    , m_otpAuthURL(std::move(otpAuthURL))
    , m_associatedDomainText(std::move(associatedDomainText))
    , m_letterPressCollector(Foundation::make<Shared::LetterPressCollector>())
{
}

void EntrySelectionC::initialize()
{
    CoordinatingViewController::initialize();
    m_entriesVC->setDelegate(std::static_pointer_cast<Shared::EntriesVCDelegate>(sharedSelf(this)));
    // The selectors enter the method table once, however many pickers are created. The action
    // names in keyCommands must match these strings exactly, or a key finds no handler.
    static std::once_flag registered;
    std::call_once(registered, [] {
        using Foundation::Selector;
        Foundation::MethodTable::add(Selector("handleEscapeKeyPress"), &EntrySelectionC::handleEscapeKeyPress);
        Foundation::MethodTable::add(Selector("handleFindCommand"), &EntrySelectionC::handleFindCommand);
        Foundation::MethodTable::add(Selector("handleUpArrowKeyPress"), &EntrySelectionC::handleUpArrowKeyPress);
        Foundation::MethodTable::add(Selector("handleDownArrowKeyPress"), &EntrySelectionC::handleDownArrowKeyPress);
        Foundation::MethodTable::add(Selector("handleShiftUpArrowKeyPress"), &EntrySelectionC::handleShiftUpArrowKeyPress);
        Foundation::MethodTable::add(Selector("handleShiftDownArrowKeyPress"), &EntrySelectionC::handleShiftDownArrowKeyPress);
        Foundation::MethodTable::add(Selector("handleOptionUpArrowKeyPress"), &EntrySelectionC::handleOptionUpArrowKeyPress);
        Foundation::MethodTable::add(Selector("handleOptionDownArrowKeyPress"), &EntrySelectionC::handleOptionDownArrowKeyPress);
        Foundation::MethodTable::add(Selector("handleOptionShiftUpArrowKeyPress"), &EntrySelectionC::handleOptionShiftUpArrowKeyPress);
        Foundation::MethodTable::add(Selector("handleOptionShiftDownArrowKeyPress"), &EntrySelectionC::handleOptionShiftDownArrowKeyPress);
        Foundation::MethodTable::add(Selector("handleReturnKeyPress"), &EntrySelectionC::handleReturnKeyPress);
    });
}

void EntrySelectionC::viewDidLoad()
{
    CoordinatingViewController::viewDidLoad();
    // Loads the list's view first so its search bar is in place when the picker becomes that bar's
    // delegate.
    m_entriesVC->loadViewIfNeeded();
    m_entriesVC->searchBar()->setDelegate(std::static_pointer_cast<UIKit::UISearchBarDelegate>(sharedSelf(this)));
    // The first configuration is not animated, and observing starts only after it, so every later
    // refresh finds a configured list.
    updateView(false);
    registerForNotifications();
}

void EntrySelectionC::updateView(bool animated)
{
    try {
        // Starts from the shared config for all items, then overrides what differs in the picker.
        auto config = currentConfig(*m_entriesVC, Shared::EntryFilter::allItems(), dependencies());
        // The picker shows no live sync state.
        config.syncStatus = Syncwright::SyncStatus::Disabled {};
        // The picker shows Cancel and New Item but hides the settings entry and its issue badge.
        config.isCancelButtonHidden = false;
        config.isNewItemButtonHidden = false;
        config.settingsIssueDetected = false;
        config.isSettingsButtonShown = false;
        // With no associated domain the picker mode gets an empty string.
        config.mode = Shared::EntriesVC::Config::Mode::picker(m_associatedDomainText.value_or(Foundation::String()));
        m_entriesVC->setConfig(config, animated);
    } catch (const Foundation::Error&) {
        // The list keeps showing the configuration it has.
    }
}

void EntrySelectionC::registerForNotifications()
{
    const auto& services = dependencies();
    std::weak_ptr<EntrySelectionC> weak = sharedSelf(this);
    // Captures the picker weakly, so the notification center's closures never keep it alive.
    m_observers = observeStoreChanges(services, [weak](bool animated) {
        if (auto self = weak.lock())
            self->updateView(animated);
    });
    // Unlocking is observed here rather than in the shared helper because it also tries to focus
    // the search field. Updates that leave the store locked are ignored.
    m_observers.push_back(services.notificationCenter->addObserver(Shared::AuthenticationStore::authenticationStoreDidUpdateAuthenticationState(),
                                                                   services.authenticationStore, Foundation::OperationQueue::main(),
                                                                   [weak](const Foundation::Notification&) {
                                                                       auto self = weak.lock();
                                                                       if (!self || !self->dependencies().authenticationStore->authenticationState().isAuthenticated())
                                                                           return;
                                                                       self->updateView(true);
                                                                       // Focus is attempted only after the refreshed
                                                                       // configuration is set.
                                                                       self->autoSelectSearchIfNeeded();
                                                                   }));
}

EntrySelectionC::~EntrySelectionC()
{
    // Removes every token collected in registerForNotifications, including the unlock observer.
    for (const auto& observer : m_observers)
        dependencies().notificationCenter->removeObserver(observer);
}

void EntrySelectionC::autoSelectSearchIfNeeded()
{
    // Passes the picker as owner, so a view presented over it blocks the automatic focus.
    Corvendale::autoSelectSearchIfNeeded(*this, m_entriesVC, dependencies());
}

std::optional<std::vector<std::shared_ptr<UIKit::UIKeyCommand>>> EntrySelectionC::keyCommands() const
{
    using UIKit::UIKeyCommand;
    using Flags = UIKit::UIKeyModifierFlags;
    auto command = [](const Foundation::String& input, Flags flags, const char* action) {
        return Shared::UIKeyCommands::withInput(input, flags, Foundation::Selector(action), true);
    };
    // Escape comes first when present: with no search typed and nothing presented this returns 11
    // commands, otherwise 10. It never returns nullopt.
    std::vector<std::shared_ptr<UIKeyCommand>> commands;
    // A typed search takes Escape first: the list clears it.
    if (!presentedViewController() && m_entriesVC->searchText().isEmpty())
        commands.push_back(command(UIKeyCommand::inputEscape(), {}, "handleEscapeKeyPress"));
    for (auto& each : {
             command("F", Flags::command(), "handleFindCommand"),
             command(UIKeyCommand::inputUpArrow(), {}, "handleUpArrowKeyPress"),
             command(UIKeyCommand::inputDownArrow(), {}, "handleDownArrowKeyPress"),
             command(UIKeyCommand::inputUpArrow(), Flags::shift(), "handleShiftUpArrowKeyPress"),
             command(UIKeyCommand::inputDownArrow(), Flags::shift(), "handleShiftDownArrowKeyPress"),
             command(UIKeyCommand::inputUpArrow(), Flags::alternate(), "handleOptionUpArrowKeyPress"),
             command(UIKeyCommand::inputDownArrow(), Flags::alternate(), "handleOptionDownArrowKeyPress"),
             command(UIKeyCommand::inputUpArrow(), Flags::alternate() | Flags::shift(), "handleOptionShiftUpArrowKeyPress"),
             command(UIKeyCommand::inputDownArrow(), Flags::alternate() | Flags::shift(), "handleOptionShiftDownArrowKeyPress"),
             command("\r", {}, "handleReturnKeyPress"),
         })
        commands.push_back(each);
    return commands;
}

// Checks for a presented view again because the key may still arrive while one is shown. A
// delegate that is gone hears nothing.
void EntrySelectionC::handleEscapeKeyPress()
{
    if (presentedViewController())
        return;
    if (auto delegate = this->delegate())
        delegate->entrySelectionCDidCancel();
}

// Calls the given list member function, for example handleMoveUp for the up arrow, and does
// nothing while a view is presented.
void EntrySelectionC::whenIdle(void (Shared::EntriesVC::*request)())
{
    if (!presentedViewController())
        ((*m_entriesVC).*request)();
}

void EntrySelectionC::handleFindCommand() { whenIdle(&Shared::EntriesVC::focusSearch); }
void EntrySelectionC::handleUpArrowKeyPress() { whenIdle(&Shared::EntriesVC::handleMoveUp); }
void EntrySelectionC::handleDownArrowKeyPress() { whenIdle(&Shared::EntriesVC::handleMoveDown); }
void EntrySelectionC::handleShiftUpArrowKeyPress() { whenIdle(&Shared::EntriesVC::handleExtendUp); }
void EntrySelectionC::handleShiftDownArrowKeyPress() { whenIdle(&Shared::EntriesVC::handleExtendDown); }
void EntrySelectionC::handleOptionUpArrowKeyPress() { whenIdle(&Shared::EntriesVC::handlePageUp); }
void EntrySelectionC::handleOptionDownArrowKeyPress() { whenIdle(&Shared::EntriesVC::handlePageDown); }
void EntrySelectionC::handleOptionShiftUpArrowKeyPress() { whenIdle(&Shared::EntriesVC::handleExtendToFirst); }
void EntrySelectionC::handleOptionShiftDownArrowKeyPress() { whenIdle(&Shared::EntriesVC::handleExtendToLast); }
// The list reports the one selected item as chosen; with none or several it does nothing.
void EntrySelectionC::handleReturnKeyPress() { whenIdle(&Shared::EntriesVC::handleActivate); }

// A plain letter or digit, typed without Command while the search field is not first responder and
// nothing is presented, becomes search text. The text set is what the collector returns for the
// character, not the character alone.
void EntrySelectionC::pressesBegan(const std::vector<std::shared_ptr<UIKit::UIPress>>& presses, const std::shared_ptr<UIKit::UIEvent>& event)
{
    const auto& field = m_entriesVC->searchField();
    if (!presentedViewController() && field && !field->isFirstResponder() && Basalwork::isSingleLetterOrNumberKeyPress(presses)
        && Basalwork::doesNotContainModifierFlags(presses, UIKit::UIKeyModifierFlags::command())) {
        // When no character can be read, the press falls through to the base class.
        if (auto character = Basalwork::firstCharacter(presses)) {
            m_entriesVC->setSearchText(m_letterPressCollector->collect(*character));
            return;
        }
    }
    // Every other press goes on up the normal responder handling.
    CoordinatingViewController::pressesBegan(presses, event);
}

void EntrySelectionC::presentViewController(const std::shared_ptr<UIKit::UIViewController>& viewController, bool animated,
                                            std::function<void()> completion)
{
    present(viewController, animated, std::move(completion));
}

Shared::Settings::Items::SortMethod EntrySelectionC::sortMethod(const Shared::Entry::Filter& filter, Shared::EntriesVC&)
{
    // Ignores the list argument and asks the preference store for the order saved for that filter.
    return dependencies().preferenceStore->sortMethod(filter);
}

// The filter the list passes is ignored; the query always covers all items.
Shared::EntriesVCItems EntrySelectionC::entryIndices(const Shared::Entry::Filter&, Shared::Settings::Items::SortMethod sortMethod, Shared::EntriesVC&)
{
    // A typed search covers every item; without one the list shows the link's site.
    std::optional<Foundation::String> domain;
    // With search text such as "bank", domain stays empty and every item is searched. With no
    // search text, the link's site narrows the list, or nothing narrows it if there is no
    // associated domain.
    if (m_entriesVC->searchText().isEmpty())
        domain = m_associatedDomainText;
    // The store, sort method and domain are captured by value, so the query does not depend on the
    // picker.
    return Shared::EntriesVCItems::deferred([recordStore = dependencies().recordStore, sortMethod, domain] {
        return recordStore->sharedEntryIndices(Shared::EntryFilter::allItems(), sortMethod, std::nullopt, domain);
    });
}

void EntrySelectionC::searchBarTextDidChange(UIKit::UISearchBar&, const Foundation::String&)
{
    // Rebuilds the config without animation; the new search text is read back from the list.
    updateView(false);
}

void EntrySelectionC::searchBarSearchButtonClicked(UIKit::UISearchBar& searchBar)
{
    // Return in the field only hides the keyboard; it chooses nothing.
    searchBar.searchTextField()->resignFirstResponder();
}

void EntrySelectionC::searchBarCancelButtonClicked(UIKit::UISearchBar&)
{
    std::weak_ptr<EntrySelectionC> weak = sharedSelf(this);
    // Resigning waits for a later turn of the main queue, and the weak capture lets a closed
    // picker skip it.
    Foundation::DispatchQueue::main()->async([weak] {
        if (auto self = weak.lock())
            self->m_entriesVC->searchField()->resignFirstResponder();
    });
}

void EntrySelectionC::didUpdate(const std::vector<Foundation::String>& selectedEntryIDs, bool shouldUpdateDetails, Shared::EntriesVC&)
{
    // A selection still growing is no choice yet.
    if (!shouldUpdateDetails || selectedEntryIDs.size() != 1)
        return;
    if (auto delegate = this->delegate())
        delegate->entrySelectionC(selectedEntryIDs.front(), m_otpAuthURL);
}

void EntrySelectionC::didRequestSearchFocus(Shared::EntriesVC&)
{
    // The picker grants the list's request by focusing its own list's search field.
    m_entriesVC->focusSearch();
}

void EntrySelectionC::didSelectCancel(Shared::EntriesVC&)
{
    if (auto delegate = this->delegate())
        delegate->entrySelectionCDidCancel();
}

std::shared_ptr<UIKit::UIMenu> EntrySelectionC::newItemMenu(UIKit::UIButton&)
{
    std::weak_ptr<EntrySelectionC> weak = sharedSelf(this);
    // The menu's action reports the chosen category with the link. The weak capture means a menu
    // that outlives the picker does nothing.
    return EntriesCoordinatorMenus::newItemMenu([weak](Shared::EntryCategory category) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto delegate = self->delegate())
            delegate->entrySelectionC(category, self->m_otpAuthURL);
    });
}

void EntrySelectionC::didActivate(const Foundation::String& entryID, Shared::EntriesVC&)
{
    // Activating an item reports it through the same delegate call as a single selection.
    if (auto delegate = this->delegate())
        delegate->entrySelectionC(entryID, m_otpAuthURL);
}

} // namespace Corvendale
