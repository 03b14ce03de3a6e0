/*
 * Runs the main items list: it wraps a Shared::EntriesVC, serves as its delegate and as the search
 * bar's delegate, and configures it from the app's stores. Requests from the list go to the
 * coordinator's delegate or to an EntriesCoordinatorMenus made fresh for each call from the
 * current dependencies. These include swipes, toolbar commands, context and title-button menus,
 * and search. Store, authentication and sync notifications reach it through weakly captured
 * observers, which re-run updateView or update the sync indicator; the destructor removes them.
 * The selected filter and the recent category filters come from a filter store kept in the
 * standard user defaults.
 */
#include "Corvendale/Screens/Items/EntriesCoordinator.hpp"

#include "Corvendale/Screens/Items/EntriesCoordinatorDelegate.hpp"
#include "Corvendale/Screens/Items/EntriesVC.hpp"
#include "Corvendale/Screens/Items/SyncStatusC.hpp"
#include "Corvendale/Services/SyncCoordinator.hpp"
#include "Corvendale/Services/UIActivityViewController.hpp"

#include "Shared/Screens/EntriesVC.hpp"
#include "Shared/Screens/PasteboardCoordinator.hpp"
#include "Shared/Screens/UIAlertController.hpp"
#include "Shared/Stores/AuthenticationStore.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.hpp"
#include "Shared/Transfer/BackupStore.hpp"

#include "Basalwork/Base/DispatchQueue.hpp"
#include "Basalwork/Base/GeneralError.hpp"
#include "Basalwork/Interface/AlertController.hpp"
#include "Basalwork/Interface/PresentationSource.hpp"
#include "Basalwork/Interface/UIViewController.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/OperationQueue.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/UIKit/UIActivityViewController.hpp"
#include "Platform/UIKit/UISearchBar.hpp"
#include "Platform/UIKit/UISearchTextField.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UIView.hpp"

#include <utility>

namespace Corvendale {

namespace {

// Swipe actions that open something wait until the row has closed.
constexpr double swipeSettleDelay = 0.3;

} // namespace

// With no list given, the coordinator makes its own list.
EntriesCoordinator::EntriesCoordinator()
    : EntriesCoordinator(Foundation::make<Shared::EntriesVC>())
{
}

// The filter store reads and writes the standard user defaults.
EntriesCoordinator::EntriesCoordinator(std::shared_ptr<Shared::EntriesVC> entriesVC)
    : CoordinatingViewController(entriesVC)
    , m_entriesVC(std::move(entriesVC))
    , m_filterStore(Foundation::UserDefaults::standard())
{
}

void EntriesCoordinator::initialize()
{
    CoordinatingViewController::initialize();
    // Setting the list's delegate needs a shared pointer to this object. It is taken here, after
    // the base class has initialized.
    m_entriesVC->setDelegate(std::static_pointer_cast<Shared::EntriesVCDelegate>(sharedSelf(this)));
}

EntriesCoordinatorMenus EntriesCoordinator::menus() const
{
    // sharedSelf is not const, so const is cast away. A new Menus is returned on each call, so it
    // always uses the current stores and holds the coordinator weakly.
    auto self = const_cast<EntriesCoordinator*>(this)->sharedSelf(const_cast<EntriesCoordinator*>(this));
    const auto& services = dependencies();
    return Menus(std::static_pointer_cast<Menus::Host>(self), services.recordStore, services.preferenceStore, services.analyticsStore);
}

const std::shared_ptr<EntriesCoordinator::SelectionCache>& EntriesCoordinator::selectionCache()
{
    // The cache is rebuilt when the record store has been replaced, since its answers belong to
    // the old store. Otherwise the same cache is kept, and its stored versions decide when it
    // reads again.
    if (!m_selectionCache || m_selectionCache->recordStore() != dependencies().recordStore)
        m_selectionCache = Foundation::make<SelectionCache>(dependencies().recordStore);
    return m_selectionCache;
}

void EntriesCoordinator::viewDidLoad()
{
    CoordinatingViewController::viewDidLoad();
    // The list's view must be loaded before its search bar is used. The first configuration is
    // applied without animation.
    m_entriesVC->loadViewIfNeeded();
    m_entriesVC->searchBar()->setDelegate(std::static_pointer_cast<UIKit::UISearchBarDelegate>(sharedSelf(this)));
    updateView(false);
    registerForNotifications();
}

void EntriesCoordinator::viewDidAppear(bool animated)
{
    CoordinatingViewController::viewDidAppear(animated);
    autoSelectSearchIfNeeded();
}

void EntriesCoordinator::updateView(bool animated)
{
    try {
        const auto& services = dependencies();
        // Any store failure here skips the whole update.
        auto config = currentConfig(*m_entriesVC, selectedFilter(), services);
        // The sync status is filled in only when there is a sync coordinator.
        if (services.syncCoordinator)
            config.syncStatus = services.syncCoordinator->syncStatus();
        // These fixed values set the main-mode controls, overriding whatever currentConfig
        // produced.
        config.isCancelButtonHidden = true;
        config.isNewItemButtonHidden = false;
        config.settingsIssueDetected = true;
        config.isSettingsButtonShown = true;
        config.mode = Shared::EntriesVC::Config::Mode::main();
        m_entriesVC->setConfig(std::move(config), animated);
    } catch (const Foundation::Error&) {
        // The list keeps showing the configuration it has.
    }
}

void EntriesCoordinator::registerForNotifications()
{
    const auto& services = dependencies();
    auto center = services.notificationCenter;
    auto queue = Foundation::OperationQueue::main();
    std::weak_ptr<EntriesCoordinator> weak = sharedSelf(this);
    // The observer list is replaced by the store-change observers, then the authentication and
    // sync observers are appended. Each closure holds the coordinator weakly and does nothing once
    // it is gone.
    m_observers = observeStoreChanges(services, [weak](bool animated) {
        if (auto self = weak.lock())
            self->updateView(animated);
    });
    m_observers.push_back(center->addObserver(Shared::AuthenticationStore::authenticationStoreDidUpdateAuthenticationState(),
                                              services.authenticationStore, queue, [weak](const Foundation::Notification&) {
                                                  if (auto self = weak.lock())
                                                      self->authenticationStateDidUpdate();
                                              }));
    if (services.syncCoordinator) {
        // A sync status change updates only the indicator, animated, without rebuilding the whole
        // configuration.
        m_observers.push_back(center->addObserver(SyncCoordinator::syncCoordinatorDidUpdateSyncStatus(), services.syncCoordinator, queue,
                                                  [weak](const Foundation::Notification&) {
                                                      auto self = weak.lock();
                                                      if (!self)
                                                          return;
                                                      Shared::EntriesVSyncStatusIndicatorConfig config;
                                                      config.syncStatus = self->dependencies().syncCoordinator->syncStatus();
                                                      config.isAnimated = true;
                                                      self->m_entriesVC->setSyncStatusIndicatorConfig(config);
                                                  }));
    }
}

EntriesCoordinator::~EntriesCoordinator()
{
    // Every stored observer is removed from the notification center.
    if (m_observers.empty())
        return;
    for (const auto& observer : m_observers)
        dependencies().notificationCenter->removeObserver(observer);
}

void EntriesCoordinator::authenticationStateDidUpdate()
{
    const auto& services = dependencies();
    // On locking, the auto-select flag is reset so the next unlock focuses search again. A sync
    // status popover that is showing is dismissed.
    if (!services.authenticationStore->authenticationState().isAuthenticated()) {
        m_hasAutoSelectedSearchSinceLastAuthentication = false;
        if (std::dynamic_pointer_cast<SyncStatusC>(presentedViewController()))
            dismiss(true);
        return;
    }
    // Only whether the mode is on, which is a preference: whether a password for it is set needs the
    // store, which a large vault is still reading as it unlocks.
    const bool inspectionModeActive = services.preferenceStore->isSafeForInspectionModeActivated();
    // With inspection mode on, a list showing the Safe for Inspection filter is switched to All
    // Items.
    if (inspectionModeActive && selectedFilter() == Shared::EntryFilter::safeForInspection())
        setSelectedFilter(Shared::EntryFilter::allItems());
    // The update is animated only when inspection mode is off.
    updateView(!inspectionModeActive);
    autoSelectSearchIfNeeded();
}

void EntriesCoordinator::autoSelectSearchIfNeeded()
{
    // std::exchange sets the flag and returns its old value. The closure is therefore true only on
    // the first call after each reset.
    Corvendale::autoSelectSearchIfNeeded(*this, m_entriesVC, dependencies(), [this] {
        // Once per unlock, whether or not the store has items to search.
        return !std::exchange(m_hasAutoSelectedSearchSinceLastAuthentication, true);
    });
}

bool EntriesCoordinator::isBeingDisplayedInExpandedSplitView() const
{
    return Basalwork::isBeingDisplayedInExpandedSplitView(*this);
}

bool EntriesCoordinator::isMultiSelecting() const
{
    return m_entriesVC->isSelectingMultiple();
}

void EntriesCoordinator::selectFirstEntryIfNeeded(bool animated, bool scrollToSelection)
{
    // Only in an expanded split view, and only when nothing is selected yet.
    if (isBeingDisplayedInExpandedSplitView() && m_entriesVC->selectedEntryIDs().empty())
        m_entriesVC->selectFirstRow(animated, scrollToSelection);
}

void EntriesCoordinator::didSelectFilter(const Shared::EntryFilter& filter)
{
    // The filter is stored first so the update reads it, and the first row is selected afterwards.
    setSelectedFilter(filter);
    updateView(false);
    selectFirstEntryIfNeeded(true, false);
}

// --- Sharing -------------------------------------------------------------------------------------------

void EntriesCoordinator::presentShareMenuConfirmation(const Foundation::String& entryID, const std::shared_ptr<UIKit::UIView>& sourceView,
                                                      bool animated)
{
    // The entry is read before the alert and copied into the alert's action. A missing entry shows
    // nothing, and a failed read goes to error handling.
    std::optional<Shared::Entry> found;
    try {
        found = dependencies().recordStore->entry(entryID);
    } catch (const Foundation::Error& error) {
        return UnexpectedErrorHandling::handleUnexpectedError(error, "presentShareMenuConfirmation(entryID:sourceView:animated:)", animated);
    }
    if (!found)
        return;
    std::weak_ptr<EntriesCoordinator> weak = sharedSelf(this);
    auto confirmation = Shared::UIAlertControllers::makeShareInPlainTextConfirmation(
        Basalwork::PresentationSource::view(sourceView), [weak, entry = *found, sourceView, animated] {
            if (auto self = weak.lock())
                self->presentShareMenu(entry, sourceView, animated);
        });
    present(confirmation, animated);
}

void EntriesCoordinator::presentShareMenu(const Shared::Entry& entry, const std::shared_ptr<UIKit::UIView>& sourceView, bool animated)
{
    std::vector<Foundation::String> items;
    try {
        // Share items are read only after confirmation. A failed read shows no sheet.
        items = dependencies().recordStore->shareItems(entry.id);
    } catch (const Foundation::Error& error) {
        return UnexpectedErrorHandling::handleUnexpectedError(error, "presentShareMenu(entry:sourceView:animated:)", animated);
    }
    auto sheet = Foundation::make<UIKit::UIActivityViewController>(std::move(items));
    // The sheet is anchored at the source view and given the pasteboard coordinator before it is
    // presented.
    prepareForSharing(*sheet, Basalwork::PresentationSource::view(sourceView), dependencies().pasteboardCoordinator);
    present(sheet, animated);
}

void EntriesCoordinator::shareEntry(const Foundation::String& entryID)
{
    // Anchors at the list's view once it is loaded, and at the coordinator's own view otherwise.
    auto source = m_entriesVC->viewIfLoaded() ? m_entriesVC->view() : view();
    presentShareMenuConfirmation(entryID, source, true);
}

void EntriesCoordinator::duplicateSelectedItems()
{
    // These commands anchor at the list's view and pass no didAct, so a multi-selection is not
    // ended afterwards.
    menus().duplicate(selectedEntryIDs(), m_entriesVC->view());
}

void EntriesCoordinator::archive(const std::vector<Foundation::String>& entryIDs)
{
    menus().archive(entryIDs, m_entriesVC->view());
}

void EntriesCoordinator::moveToTrash(const std::vector<Foundation::String>& entryIDs)
{
    menus().moveToTrash(entryIDs, m_entriesVC->view());
}

void EntriesCoordinator::deletePermanently(const std::vector<Foundation::String>& entryIDs)
{
    menus().deletePermanently(entryIDs, m_entriesVC->view());
}

// --- Errors and presentation ---------------------------------------------------------------------------

void EntriesCoordinator::presentViewController(const std::shared_ptr<UIKit::UIViewController>& viewController, bool animated,
                                               std::function<void()> completion)
{
    present(viewController, animated, std::move(completion));
}

void EntriesCoordinator::handleUnexpectedError(const Foundation::Error& error, const Foundation::String& context)
{
    // Always shown animated.
    UnexpectedErrorHandling::handleUnexpectedError(error, context, true);
}

void EntriesCoordinator::didSelectReplaceExistingDataWithiCloudData(SyncStatusC&)
{
    auto delegate = this->delegate();
    if (!delegate) {
        // Without a delegate nothing is replaced, and a general error is reported instead.
        auto error = Basalwork::GeneralError::failedWithMessage("Corvendale.EntriesCoordinator unable to replace existing data while delegate is nil.");
        return UnexpectedErrorHandling::handleUnexpectedError(error, "didSelectReplaceExistingDataWithiCloudData(syncStatusC:)", true);
    }
    delegate->didSelectReplaceExistingDataWithiCloudData(*this);
}

// --- The list's requests -------------------------------------------------------------------------------

std::optional<Shared::Entry> EntriesCoordinator::entry(const Foundation::String& entryID) const
{
    // A read failure is swallowed. Callers see a failed read and a missing entry the same way, as
    // an empty result.
    try {
        return dependencies().recordStore->entry(entryID);
    } catch (const Foundation::Error&) {
        return std::nullopt;
    }
}

bool EntriesCoordinator::canShowEntries(Shared::EntriesVC&)
{
    // The main list can always show entries.
    return true;
}

Shared::Settings::Items::SortMethod EntriesCoordinator::sortMethod(const Shared::Entry::Filter& filter, Shared::EntriesVC&)
{
    return dependencies().preferenceStore->sortMethod(filter);
}

Shared::EntriesVCItems EntriesCoordinator::entryIndices(const Shared::Entry::Filter& filter, Shared::Settings::Items::SortMethod sortMethod,
                                                        Shared::EntriesVC&)
{
    // The whole vault may be read: on the list's worker.
    return Shared::EntriesVCItems::deferred(
        [recordStore = dependencies().recordStore, filter, sortMethod] { return recordStore->sharedEntryIndices(filter, sortMethod); });
}

void EntriesCoordinator::searchBarTextDidChange(UIKit::UISearchBar&, const Foundation::String&)
{
    // Each change of search text reconfigures the list and then selects its first row if needed.
    updateView(false);
    selectFirstEntryIfNeeded(true, false);
}

void EntriesCoordinator::searchBarSearchButtonClicked(UIKit::UISearchBar& searchBar)
{
    searchBar.searchTextField()->resignFirstResponder();
}

void EntriesCoordinator::searchBarCancelButtonClicked(UIKit::UISearchBar&)
{
    std::weak_ptr<EntriesCoordinator> weak = sharedSelf(this);
    // Runs on a later main-queue turn, after this callback has returned. The catcher step runs one
    // turn later still.
    Foundation::DispatchQueue::main()->async([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        self->m_entriesVC->setSearchText(Foundation::String());
        self->m_entriesVC->searchField()->resignFirstResponder();
        Foundation::DispatchQueue::main()->async([weak] {
            auto self = weak.lock();
            if (!self)
                return;
            // A field that takes the keyboard and goes at once leaves nothing of the list holding it.
            auto catcher = Foundation::make<UIKit::UITextField>(UIKit::CGRect::zero());
            // The zero-size field is added, made first responder and removed at once, so it never
            // shows.
            self->view()->addSubview(catcher);
            catcher->becomeFirstResponder();
            catcher->removeFromSuperview();
        });
    });
}

void EntriesCoordinator::didUpdate(const std::vector<Foundation::String>& selectedEntryIDs, bool shouldUpdateDetails, Shared::EntriesVC&)
{
    // Selection changes that the list marks as not affecting the details are not passed on.
    if (!shouldUpdateDetails)
        return;
    if (auto delegate = this->delegate())
        delegate->didUpdate(selectedEntryIDs, *this);
}

std::shared_ptr<UIKit::UIMenu> EntriesCoordinator::contextMenu(const std::vector<Foundation::String>& entryIDs,
                                                               const std::shared_ptr<UIKit::UIView>& sourceView, Shared::EntriesVC&)
{
    // Builds the entries' context menu through a new Menus value made for this call.
    return menus().contextMenu(entryIDs, sourceView);
}

void EntriesCoordinator::didRequestSearchFocus(Shared::EntriesVC&)
{
    m_entriesVC->focusSearch();
}

void EntriesCoordinator::needsUpdate(Shared::EntriesVC&)
{
    updateView(true);
}

std::optional<Foundation::String> EntriesCoordinator::username(const Foundation::String& entryID, Shared::EntriesVC&)
{
    auto found = entry(entryID);
    return found ? found->copyableUsername() : std::nullopt;
}

std::optional<Foundation::String> EntriesCoordinator::password(const Foundation::String& entryID, Shared::EntriesVC&)
{
    auto found = entry(entryID);
    return found ? found->firstCopyablePassword() : std::nullopt;
}

std::optional<Foundation::String> EntriesCoordinator::oneTimePassword(const Foundation::String& entryID, Shared::EntriesVC&)
{
    auto found = entry(entryID);
    return found ? found->firstCopyableOneTimePassword(Foundation::Date::now()) : std::nullopt;
}

void EntriesCoordinator::copyUsername(const Foundation::String& entryID, SwipeCompletion completion, Shared::EntriesVC&)
{
    if (auto delegate = this->delegate())
        delegate->copyUsername(entryID);
    // The swipe completes with success even when there is no delegate to copy.
    if (completion)
        completion(true);
}

void EntriesCoordinator::copyPassword(const Foundation::String& entryID, SwipeCompletion completion, Shared::EntriesVC&)
{
    if (auto delegate = this->delegate())
        delegate->copyPassword(entryID);
    if (completion)
        completion(true);
}

void EntriesCoordinator::copyOneTimePassword(const Foundation::String& entryID, SwipeCompletion completion, Shared::EntriesVC&)
{
    if (auto delegate = this->delegate())
        delegate->copyOneTimePassword(entryID);
    if (completion)
        completion(true);
}

bool EntriesCoordinator::allowsLeadingSwipeActions(Shared::EntriesVC&)
{
    return !m_entriesVC->isSelectingMultiple();
}

bool EntriesCoordinator::allowsTrailingSwipeActions(Shared::EntriesVC&)
{
    return !m_entriesVC->isSelectingMultiple();
}

void EntriesCoordinator::afterSwipe(std::function<void(EntriesCoordinator&)> action)
{
    // Delayed by swipeSettleDelay seconds. A coordinator that is gone by then skips the action.
    std::weak_ptr<EntriesCoordinator> weak = sharedSelf(this);
    Basalwork::asyncAfter(*Foundation::DispatchQueue::main(), swipeSettleDelay, [weak, action = std::move(action)] {
        if (auto self = weak.lock())
            action(*self);
    });
}

void EntriesCoordinator::didSwipeToFavorite(const Foundation::String& entryID, const std::shared_ptr<UIKit::UIView>&, SwipeCompletion completion,
                                            Shared::EntriesVC&)
{
    // The completion is called first. Favorite, unfavorite, unarchive and restore then act at
    // once, while swipes that may show an alert wait through afterSwipe.
    if (completion)
        completion(true);
    if (auto delegate = this->delegate())
        delegate->updateIsFavorite(true, {entryID});
}

void EntriesCoordinator::didSwipeToUnfavorite(const Foundation::String& entryID, const std::shared_ptr<UIKit::UIView>&, SwipeCompletion completion,
                                              Shared::EntriesVC&)
{
    if (completion)
        completion(true);
    if (auto delegate = this->delegate())
        delegate->updateIsFavorite(false, {entryID});
}

void EntriesCoordinator::didSwipeToDuplicate(const Foundation::String& entryID, const std::shared_ptr<UIKit::UIView>& sourceView,
                                             SwipeCompletion completion, Shared::EntriesVC&)
{
    if (completion)
        completion(true);
    // A single-ID duplicate, with the swiped row as the alert's anchor and no didAct.
    afterSwipe([entryID, sourceView](EntriesCoordinator& self) { self.menus().duplicate({entryID}, sourceView); });
}

void EntriesCoordinator::didSwipeToShare(const Foundation::String& entryID, const std::shared_ptr<UIKit::UIView>& sourceView, SwipeCompletion completion,
                                         Shared::EntriesVC&)
{
    if (completion)
        completion(true);
    afterSwipe([entryID, sourceView](EntriesCoordinator& self) { self.presentShareMenuConfirmation(entryID, sourceView, true); });
}

void EntriesCoordinator::didSwipeToArchive(const Foundation::String& entryID, const std::shared_ptr<UIKit::UIView>& sourceView,
                                           SwipeCompletion completion, Shared::EntriesVC&)
{
    if (completion)
        completion(true);
    afterSwipe([entryID, sourceView](EntriesCoordinator& self) { self.menus().archive({entryID}, sourceView); });
}

void EntriesCoordinator::didSwipeToUnarchive(const Foundation::String& entryID, const std::shared_ptr<UIKit::UIView>&, SwipeCompletion completion,
                                             Shared::EntriesVC&)
{
    if (completion)
        completion(true);
    if (auto delegate = this->delegate())
        delegate->updateIsArchived(false, {entryID});
}

void EntriesCoordinator::didSwipeToMoveToTrash(const Foundation::String& entryID, const std::shared_ptr<UIKit::UIView>& sourceView,
                                               SwipeCompletion completion, Shared::EntriesVC&)
{
    if (completion)
        completion(true);
    afterSwipe([entryID, sourceView](EntriesCoordinator& self) { self.menus().moveToTrash({entryID}, sourceView); });
}

void EntriesCoordinator::didSwipeToRestore(const Foundation::String& entryID, const std::shared_ptr<UIKit::UIView>&, SwipeCompletion completion,
                                           Shared::EntriesVC&)
{
    if (completion)
        completion(true);
    if (auto delegate = this->delegate())
        delegate->updateIsTrashed(false, {entryID});
}

void EntriesCoordinator::didSwipeToDeletePermanently(const Foundation::String& entryID, const std::shared_ptr<UIKit::UIView>& sourceView,
                                                     SwipeCompletion completion, Shared::EntriesVC&)
{
    if (completion)
        completion(true);
    afterSwipe([entryID, sourceView](EntriesCoordinator& self) { self.menus().deletePermanently({entryID}, sourceView); });
}

bool EntriesCoordinator::isBeingDisplayedInExpandedSplitView(Shared::EntriesVC&)
{
    return isBeingDisplayedInExpandedSplitView();
}

// --- Header and editing controls -----------------------------------------------------------------------

void EntriesCoordinator::didSelectSyncStatusIndicator(const std::shared_ptr<UIKit::UIView>& sourceView, Shared::EntriesVC&)
{
    presentSyncStatus(sourceView, true);
}

void EntriesCoordinator::presentSyncStatus(const std::shared_ptr<UIKit::UIView>& sourceView, bool animated)
{
    const auto& services = dependencies();
    if (!services.syncCoordinator)
        return;
    // A popover anchored at the source view, with this coordinator as its delegate. Nothing is
    // shown without a sync coordinator.
    auto pop = Foundation::make<SyncStatusC>(sourceView, std::static_pointer_cast<SyncStatusCDelegate>(sharedSelf(this)), services.syncCoordinator,
                                             services.authenticationStore);
    present(pop, animated);
}

void EntriesCoordinator::didSelectSettings(const std::shared_ptr<UIKit::UIView>&, Shared::EntriesVC&)
{
    auto delegate = this->delegate();
    if (!delegate)
        return;
    // Whatever is being typed in either column ends before the settings cover it.
    if (auto window = std::dynamic_pointer_cast<UIKit::UIViewController>(delegate))
        Basalwork::endEditing(*window);
    // Settings are presented animated once any editing has ended.
    delegate->presentSettings(true);
}

void EntriesCoordinator::didSelectSelect(Shared::EntriesVC&)
{
    // Toggles multi-selection, animated.
    m_entriesVC->setSelectingMultiple(!m_entriesVC->isSelectingMultiple(), true);
}

// The main configuration hides the cancel button, so there is nothing to do.
void EntriesCoordinator::didSelectCancel(Shared::EntriesVC&)
{
}

std::vector<Foundation::String> EntriesCoordinator::selectedEntryIDs() const
{
    return m_entriesVC->selectedEntryIDs();
}

std::function<void()> EntriesCoordinator::endMultipleSelection()
{
    // Handed to the confirmed actions as didAct. It ends multi-selection only when the action
    // actually runs.
    std::weak_ptr<EntriesCoordinator> weak = sharedSelf(this);
    return [weak] {
        if (auto self = weak.lock())
            self->m_entriesVC->setSelectingMultiple(false, true);
    };
}

void EntriesCoordinator::didSelectDone(Shared::EntriesVC&)
{
    // Multi-selection ends first, then the details are told what is still selected.
    m_entriesVC->setSelectingMultiple(false, true);
    if (auto delegate = this->delegate())
        delegate->didUpdate(m_entriesVC->selectedEntryIDs(), *this);
}

void EntriesCoordinator::didSelectSelectAll(Shared::EntriesVC&)
{
    m_entriesVC->selectAll();
    // The details show what is selected: "N Items Selected", or nothing once none is.
    if (auto delegate = this->delegate())
        delegate->didUpdate(m_entriesVC->selectedEntryIDs(), *this);
}

void EntriesCoordinator::didSelectDeselectAll(Shared::EntriesVC&)
{
    m_entriesVC->deselectAll();
    // After deselecting, the delegate receives an empty list.
    if (auto delegate = this->delegate())
        delegate->didUpdate(m_entriesVC->selectedEntryIDs(), *this);
}

void EntriesCoordinator::didSelectFavorite(const std::shared_ptr<UIKit::UIView>&, Shared::EntriesVC&)
{
    // Favorite and unfavorite act without confirmation and leave multi-selection on.
    if (auto delegate = this->delegate())
        delegate->updateIsFavorite(true, selectedEntryIDs());
}

void EntriesCoordinator::didSelectUnfavorite(const std::shared_ptr<UIKit::UIView>&, Shared::EntriesVC&)
{
    if (auto delegate = this->delegate())
        delegate->updateIsFavorite(false, selectedEntryIDs());
}

void EntriesCoordinator::didSelectDuplicate(const std::shared_ptr<UIKit::UIView>& sourceView, Shared::EntriesVC&)
{
    // The confirmed toolbar actions end multi-selection only once they run.
    menus().duplicate(selectedEntryIDs(), sourceView, endMultipleSelection());
}

void EntriesCoordinator::didSelectArchive(const std::shared_ptr<UIKit::UIView>& sourceView, Shared::EntriesVC&)
{
    menus().archive(selectedEntryIDs(), sourceView, endMultipleSelection());
}

void EntriesCoordinator::didSelectUnarchive(const std::shared_ptr<UIKit::UIView>&, Shared::EntriesVC&)
{
    if (auto delegate = this->delegate())
        delegate->updateIsArchived(false, selectedEntryIDs());
}

void EntriesCoordinator::didSelectMoveToTrash(const std::shared_ptr<UIKit::UIView>& sourceView, Shared::EntriesVC&)
{
    menus().moveToTrash(selectedEntryIDs(), sourceView, endMultipleSelection());
}

void EntriesCoordinator::didSelectRestore(const std::shared_ptr<UIKit::UIView>&, Shared::EntriesVC&)
{
    if (auto delegate = this->delegate())
        delegate->updateIsTrashed(false, selectedEntryIDs());
}

void EntriesCoordinator::didSelectDeletePermanently(const std::shared_ptr<UIKit::UIView>& sourceView, Shared::EntriesVC&)
{
    menus().deletePermanently(selectedEntryIDs(), sourceView, endMultipleSelection());
}

std::shared_ptr<UIKit::UIMenu> EntriesCoordinator::contextMenu(UIKit::UIButton&)
{
    // The title button's menu is the filter menu, with the recent category filters read from the
    // filter store.
    return menus().filterMenu(selectedFilter(), m_filterStore.recentCategoryFilters());
}

std::shared_ptr<UIKit::UIMenu> EntriesCoordinator::newItemMenu(UIKit::UIButton&)
{
    return menus().newItemMenu();
}

void EntriesCoordinator::didActivate(const Foundation::String& entryID, Shared::EntriesVC&)
{
    // Activating a row sends only that entry to the details.
    if (auto delegate = this->delegate())
        delegate->didUpdate({entryID}, *this);
}

} // namespace Corvendale
