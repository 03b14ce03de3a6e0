/*
 * Runs the window's split view, with the item list coordinator in the primary column and the item
 * details coordinator in the secondary, and acts as delegate for both and for the split view
 * itself. The list column's width is restored from the standard user defaults when the view loads
 * and saved again after each layout. Notifications about locking, safe-for-inspection mode and
 * account reset dismiss presented controllers or clear the list selection. Size-class changes move
 * the details between a column and a presentation of their own, then re-sync the back button and
 * the list selection. Opened files are routed by kind, and copies go to the pasteboard coordinator
 * followed by a banner.
 */
#include "Corvendale/App/MainCoordinator.hpp"

#include "Corvendale/App/AuthenticationCoordinator.hpp"
#include "Corvendale/App/InAppNotificationC.hpp"
#include "Corvendale/App/MainCoordinatorDelegate.hpp"
#include "Corvendale/Screens/Details/EntryDetailsCoordinator.hpp"
#include "Corvendale/Screens/ImportExport/BackupRestoreC.hpp"
#include "Corvendale/Screens/ImportExport/ExportToFileC.hpp"
#include "Corvendale/Screens/ImportExport/ImportFromFileC.hpp"
#include "Corvendale/Screens/Items/EntriesCoordinator.hpp"
#include "Corvendale/Screens/Items/EntrySelectionC.hpp"
#include "Corvendale/Screens/Settings/SettingsC.hpp"
#include "Corvendale/Services/SyncCoordinator.hpp"

#include "Shared/Model/AuthenticationState.hpp"
#include "Shared/Model/Entry.SystemField.hpp"
#include "Shared/Model/Entry.LabeledText.hpp"
#include "Shared/Model/Entry.hpp"
#include "Shared/Model/Settings.Auth.hpp"
#include "Shared/Model/Settings.Clipboard.hpp"
#include "Shared/Screens/EntriesVC.hpp"
#include "Shared/Screens/EntryDetailsVC.hpp"
#include "Shared/Screens/LetterPressCollector.hpp"
#include "Shared/Screens/PasteboardCoordinator.hpp"
#include "Shared/Screens/UIColor.hpp"
#include "Shared/Stores/AuthenticationStore.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.EditingContext.hpp"
#include "Shared/Stores/RecordStoreError.hpp"
#include "Shared/Stores/RecordStore.hpp"
#include "Shared/Transfer/URL.hpp"

#include "Basalwork/Base/DispatchQueue.hpp"
#include "Basalwork/Interface/UIViewController.hpp"

#include "Platform/Foundation/CharacterSet.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/OperationQueue.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/UIKit/UIAlertAction.Style.hpp"
#include "Platform/UIKit/UIAlertAction.hpp"
#include "Platform/UIKit/UIAlertController.Style.hpp"
#include "Platform/UIKit/UIAlertController.hpp"
#include "Platform/UIKit/UIPresentationController.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UITraitCollection.hpp"
#include "Platform/UIKit/UIView.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIViewControllerTransitionCoordinator.hpp"

#include <cmath>

namespace Corvendale {

// The child coordinators exist from construction so that initialize can hand them to the split
// view; no delegate is wired here, since that is done in initialize through sharedSelf(this).
MainCoordinator::MainCoordinator()
    : CoordinatingSplitViewController(std::nullopt, nullptr)
    , m_entriesCoordinator(Foundation::make<EntriesCoordinator>())
    , m_entryDetailsCoordinator(Foundation::make<EntryDetailsCoordinator>())
    , m_letterPressCollector(Foundation::make<Shared::LetterPressCollector>())
    , m_userDefaults(Foundation::UserDefaults::standard())
{
}

void MainCoordinator::initialize()
{
    // The base setup runs first; the columns, width bounds and delegates are applied on top of it.
    CoordinatingSplitViewController::initialize();
    setViewControllers({m_entriesCoordinator, m_entryDetailsCoordinator});
    setPreferredDisplayMode(UISplitViewController::DisplayMode::oneBesideSecondary);
    // Bounds the list column to between 200 and 10000 points, whatever width is stored or dragged.
    setMinimumPrimaryColumnWidth(listColumnMinimumWidth);
    setMaximumPrimaryColumnWidth(listColumnMaximumWidth);
    // The same object is handed to each child and to the split view under a different delegate
    // interface, by casting the shared pointer to this.
    m_entriesCoordinator->setDelegate(std::static_pointer_cast<EntriesCoordinatorDelegate>(sharedSelf(this)));
    m_entryDetailsCoordinator->setDelegate(std::static_pointer_cast<EntryDetailsCoordinatorDelegate>(sharedSelf(this)));
    setDelegate(std::static_pointer_cast<UIKit::UISplitViewControllerDelegate>(sharedSelf(this)));
    // registerCommands is static, so it registers the window commands for the class rather than
    // for this instance.
    registerCommands();
}

const std::shared_ptr<Shared::EntriesVC>& MainCoordinator::entriesVC() const
{
    return m_entriesCoordinator->entriesVC();
}

std::optional<double> MainCoordinator::mostRecentPrimaryColumnWidth() const
{
    // A missing key gives none here, and so the split view's automatic width.
    auto stored = m_userDefaults->object(Foundation::String(mostRecentPrimaryColumnWidthKey));
    if (!stored)
        return std::nullopt;
    // A width stored as a double is taken as is; one stored as a whole number, say 320, reads back
    // as 320.0. Any other stored type yields none.
    std::optional<double> width = stored->as<double>();
    if (!width)
        if (auto whole = stored->as<std::int64_t>())
            width = static_cast<double>(*whole);
    // A width that is no number, or not a usable one, gives the automatic width.
    if (!width || !std::isfinite(*width) || *width < 0)
        return std::nullopt;
    return width;
}

void MainCoordinator::viewDidLoad()
{
    CoordinatingSplitViewController::viewDidLoad();
    view()->setAccessibilityIdentifier(Foundation::String("MainCoordinator"));
    // A none from the lookup leaves the split view on its automatic width.
    setPreferredPrimaryColumnWidth(mostRecentPrimaryColumnWidth());
    // Observers are registered once the view exists; they capture only a weak pointer, so they do
    // not keep the coordinator alive.
    startObserving();
    registerForPreferenceStoreDidUpdateAppearanceNotifications();
}

void MainCoordinator::viewDidLayoutSubviews()
{
    CoordinatingSplitViewController::viewDidLayoutSubviews();
    // Runs on every layout pass and stores the actual column width rather than the preferred one,
    // so a width the user dragged to is the one the next load restores.
    m_userDefaults->set(Foundation::PropertyListValue(static_cast<double>(primaryColumnWidth())),
                        Foundation::String(mostRecentPrimaryColumnWidthKey));
}

void MainCoordinator::viewDidAppear(bool animated)
{
    CoordinatingSplitViewController::viewDidAppear(animated);
    // Taking first responder when nothing else holds it lets the window's key commands reach this
    // coordinator.
    becomeFirstResponderIfNothingIs();
}

void MainCoordinator::becomeFirstResponderIfNothingIs()
{
    // Checking viewIfLoaded first avoids loading the view just to ask for its window; with no
    // loaded view or no window, nothing happens.
    auto window = viewIfLoaded() ? view()->window() : nullptr;
    if (window && !window->firstResponder())
        becomeFirstResponder();
}

void MainCoordinator::update(const Shared::Settings::Appearance& appearance)
{
    // The background follows the appearance setting and is reapplied on each appearance update.
    view()->setBackgroundColor(Shared::UIColors::secondaryBackground(appearance));
}

void MainCoordinator::startObserving()
{
    const auto& center = dependencies().notificationCenter;
    const auto& queue = Foundation::OperationQueue::main();
    std::weak_ptr<MainCoordinator> weak = sharedSelf(this);
    // Runs on the main operation queue, for changes posted by the authentication store.
    center->addObserver(Shared::AuthenticationStore::authenticationStoreDidUpdateAuthenticationState(), dependencies().authenticationStore, queue,
                        [weak](const Foundation::Notification&) {
                            auto self = weak.lock();
                            if (!self)
                                return;
                            // Once authenticated, the coordinator only tries to take the keyboard.
                            // Otherwise (locked), the large-type viewer is dismissed first, then
                            // whatever is still presented.
                            if (self->dependencies().authenticationStore->authenticationState().isAuthenticated())
                                return self->becomeFirstResponderIfNothingIs();
                            self->dismissLargeViewerIfPresented(true);
                            self->dismissIfPresenting(true);
                        });
    // Entering safe-for-inspection mode clears the list selection, but only while unlocked.
    center->addObserver(Shared::PreferenceStore::preferenceStoreDidActivateSafeForInspectionMode(), dependencies().preferenceStore, queue,
                        [weak](const Foundation::Notification&) {
                            auto self = weak.lock();
                            if (self && self->dependencies().authenticationStore->authenticationState().isAuthenticated())
                                self->resetListSelection();
                        });
    // A nullptr object means the reset is observed from any sender.
    center->addObserver(AuthenticationCoordinator::authenticationCoordinatorDidResetAccount(), nullptr, queue, [weak](const Foundation::Notification&) {
        if (auto self = weak.lock())
            self->dismissIfPresenting(true, [weak] {
                // The weak pointer is locked again because the coordinator may be gone by the time
                // the dismissal completes.
                if (auto self = weak.lock())
                    self->resetListSelection();
            });
    });
}

void MainCoordinator::resetListSelection()
{
    entriesVC()->deselectAll();
    // Details that are being edited stay as they are, so unsaved edits are not thrown away.
    // Otherwise they become empty. "resetSelection" only names the operation in an error report.
    if (!m_entryDetailsCoordinator->state().isEditingCase())
        applyDetailsState(DetailsState::Empty {}, false, "resetSelection");
}

void MainCoordinator::dismissIfPresenting(bool animated, std::function<void()> completion)
{
    // With nothing presented, the completion runs at once and synchronously, so callers can rely
    // on it running in either case.
    if (presentedViewController())
        dismiss(animated, std::move(completion));
    else if (completion)
        completion();
}

void MainCoordinator::presentViewController(const std::shared_ptr<UIKit::UIViewController>& viewController, bool animated,
                                            std::function<void()> completion)
{
    present(viewController, animated, std::move(completion));
}

void MainCoordinator::startSync()
{
    // When there is no sync coordinator, this does nothing.
    if (const auto& sync = dependencies().syncCoordinator)
        sync->sync();
}

std::function<void()> MainCoordinator::followUpOfUnexpectedError(const Foundation::Error& error)
{
    const auto* recordStoreError = dynamic_cast<const Shared::RecordStoreError*>(&error);
    // Only a record-store error that a sync can resolve gets a follow-up; for any other error the
    // returned empty function means none.
    if (!recordStoreError || !recordStoreError->isResolvableBySync())
        return nullptr;
    std::weak_ptr<MainCoordinator> weak = sharedSelf(this);
    // When run, the follow-up starts a sync and shows the list's sync status anchored to its
    // indicator.
    return [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        self->startSync();
        const auto& list = self->m_entriesCoordinator;
        list->presentSyncStatus(list->entriesVC()->syncStatusIndicator(), true);
    };
}

void MainCoordinator::focusList()
{
    entriesVC()->becomeFirstResponder();
}

bool MainCoordinator::isDetailsPresentedHere() const
{
    // True only when the details coordinator is this coordinator's presented controller rather
    // than a column of the split view.
    return presentedViewController() == m_entryDetailsCoordinator;
}

bool MainCoordinator::applyDetailsState(DetailsState state, bool animated, const char* function)
{
    try {
        // Failures are caught and reported under `function`; the false result lets a caller tell
        // that the details kept their old state.
        m_entryDetailsCoordinator->transition(std::move(state), false, false, animated);
        return true;
    } catch (const Foundation::Error& error) {
        handleUnexpectedError(error, Foundation::String(function), animated);
        return false;
    }
}

void MainCoordinator::selectInList(const std::vector<Foundation::String>& entryIDs)
{
    entriesVC()->select(entryIDs, true);
}

// --- Columns ---------------------------------------------------------------------------------------------

void MainCoordinator::showEntryDetails()
{
    // Does nothing while anything is presented, so a page on top is neither covered nor replaced.
    if (presentedViewController())
        return;
    // The presentation delegate is set before showing, so that a swipe-dismissal of details shown
    // on their own reaches presentationControllerDidDismiss.
    m_entryDetailsCoordinator->presentationController()->setDelegate(
        std::static_pointer_cast<UIKit::UIAdaptivePresentationControllerDelegate>(sharedSelf(this)));
    showDetailViewController(m_entryDetailsCoordinator, sharedSelf(this));
}

bool MainCoordinator::collapseSecondary(UIKit::UISplitViewController&, const std::shared_ptr<UIKit::UIViewController>& secondary,
                                        const std::shared_ptr<UIKit::UIViewController>&)
{
    // Returning false for any other secondary leaves the collapse to the split view's default
    // handling.
    if (secondary != m_entryDetailsCoordinator)
        return false;
    // Clearing the secondary column and returning true keeps the details from being merged onto
    // the list; they are shown separately instead.
    setViewController(nullptr, UISplitViewController::Column::secondary);
    return true;
}

std::shared_ptr<UIKit::UIViewController> MainCoordinator::separateSecondary(UIKit::UISplitViewController&,
                                                                           const std::shared_ptr<UIKit::UIViewController>&)
{
    // Details presented on their own are dismissed without animation before being returned as the
    // secondary column, because one controller cannot be both presented and a column.
    if (isDetailsPresentedHere())
        dismiss(false);
    return m_entryDetailsCoordinator;
}

void MainCoordinator::presentationControllerDidDismiss(UIKit::UIPresentationController& controller)
{
    // Only a dismissal of the details moves focus; dismissing other pages leaves focus where it
    // is.
    if (controller.presentedViewController() == m_entryDetailsCoordinator)
        focusList();
}

void MainCoordinator::willTransition(const UIKit::UITraitCollection& to, const std::shared_ptr<UIKit::UIViewControllerTransitionCoordinator>& with)
{
    // The current size class is read before the base call, so that it can be compared with the
    // target one.
    const auto from = traitCollection().horizontalSizeClass;
    CoordinatingSplitViewController::willTransition(to, with);
    using SizeClass = UIKit::UIUserInterfaceSizeClass;
    std::weak_ptr<MainCoordinator> weak = sharedSelf(this);
    // The details show a back button exactly while they stand on their own.
    auto reapply = [weak](UIKit::UIUserInterfaceSizeClass sizeClass) {
        auto self = weak.lock();
        if (!self)
            return;
        auto state = self->m_entryDetailsCoordinator->state();
        if (const auto* viewing = state.as<DetailsState::Viewing>()) {
            auto changed = *viewing;
            changed.backButton = sizeClass == SizeClass::regular ? Shared::EntryDetailsVCBackButtonVisibility::hidden
                                                                 : Shared::EntryDetailsVCBackButtonVisibility::visible;
            state = changed;
        }
        self->applyDetailsState(std::move(state), false, "willTransition(to:with:)");
    };
    // Going from regular to compact with exactly one item selected, and no multiple selection in
    // progress, clears the list selection and shows that item's details on their own with the back
    // button visible.
    if (from == SizeClass::regular && to.horizontalSizeClass == SizeClass::compact) {
        auto alongside = [weak, reapply](const auto&) {
            auto self = weak.lock();
            if (!self)
                return;
            if (self->entriesVC()->selectedEntryIDs().size() == 1 && !self->entriesVC()->isSelectingMultiple()) {
                self->entriesVC()->deselectAll();
                reapply(SizeClass::compact);
                self->showEntryDetails();
            }
        };
        // Runs the work along with the transition's animation. When there is no transition
        // coordinator, or it declines the animation, the work runs immediately instead.
        if (!with || !with->animate(alongside))
            alongside(with);
    } else if (from == SizeClass::compact && to.horizontalSizeClass == SizeClass::regular) {
        // Going from compact to regular, details presented on their own are dismissed first,
        // without animation, so they can return as a column.
        if (isDetailsPresentedHere())
            dismiss(false);
        // After the transition, the list selects whatever the details show: the IDs of a multiple
        // selection, the single item's ID, or an empty list. The back button is then hidden.
        auto completion = [weak, reapply](const auto&) {
            auto self = weak.lock();
            if (!self)
                return;
            const auto& state = self->m_entryDetailsCoordinator->state();
            std::vector<Foundation::String> ids;
            if (const auto* several = state.as<DetailsState::MultipleSelection>())
                ids = several->entryIDs;
            else if (auto id = state.entryID())
                ids = {*id};
            self->entriesVC()->select(ids, false);
            reapply(SizeClass::regular);
        };
        // Only a completion is scheduled here, with no alongside animation; without a transition
        // coordinator it runs at once.
        if (!with || !with->animate(nullptr, completion))
            completion(with);
    }
}

// --- Opened files ----------------------------------------------------------------------------------------

void MainCoordinator::openImportableFile(const Foundation::URL& url)
{
    // Animates only when this coordinator is currently in the view hierarchy, for example not
    // while it is hidden behind the lock screen.
    const bool animated = Basalwork::isCurrentlyInViewHierarchy(*this);
    std::weak_ptr<MainCoordinator> weak = sharedSelf(this);
    // A file opens the import page, or becomes the file of the one open; a folder can only be the
    // attachments folder of an open import page. With anything else on top they are ignored.
    if (Shared::isImportableFileURL(url)) {
        const auto& presented = presentedViewController();
        // With nothing presented, dismissIfPresenting runs its completion at once, so the import
        // page is presented synchronously.
        if (!presented) {
            return dismissIfPresenting(animated, [weak, url, animated] {
                if (auto self = weak.lock())
                    self->present(Foundation::make<ImportFromFileC>(std::static_pointer_cast<ImportFromFileCDelegate>(self), url), animated);
            });
        }
        // When an import page is already on top, it is given the file. Anything else on top means
        // the file is ignored.
        if (auto importPage = std::dynamic_pointer_cast<ImportFromFileC>(presented))
            importPage->select(url, animated);
        return;
    }
    if (Shared::isFolder(url)) {
        if (auto importPage = std::dynamic_pointer_cast<ImportFromFileC>(presentedViewController()))
            importPage->selectAttachmentsURL(url, animated);
        return;
    }
    // A backup is handed to the authentication store to begin a restore; nothing is presented or
    // dismissed here.
    if (Shared::isCorvendaleBackupURL(url))
        return dependencies().authenticationStore->beginRestoringFromBackup(url);
    if (Shared::isCorvendaleShareURL(url)) {
        // A shared item link closes whatever is presented, ends text editing, and starts a new
        // item from the link, with no field selected.
        return dismissIfPresenting(animated, [weak, url, animated] {
            if (auto self = weak.lock()) {
                Basalwork::endEditing(*self);
                self->attemptPresentAddEntry(AddEntrySource(url), std::nullopt, animated);
            }
        });
    }
    if (Shared::isOTPAuthURL(url)) {
        // After half a second on the main queue, an item being edited receives the
        // one-time-password link directly. Otherwise, once anything presented is dismissed, a
        // picker asks which item gets it. URLs of no recognized kind fall through and are ignored.
        Basalwork::asyncAfter(*Foundation::DispatchQueue::main(), 0.5, [weak, url, animated] {
            auto self = weak.lock();
            if (!self)
                return;
            if (self->m_entryDetailsCoordinator->state().isEditingCase())
                return self->m_entryDetailsCoordinator->attemptToUpdate(url, true);
            self->dismissIfPresenting(animated, [weak, url] {
                if (auto self = weak.lock())
                    self->presentEntrySelection(url);
            });
        });
    }
}

void MainCoordinator::presentEntrySelection(const Foundation::URL& otpAuthURL)
{
    // The picker is built with no second argument and reports its choice or cancellation back
    // through this coordinator as its delegate.
    auto picker = Foundation::make<EntrySelectionC>(otpAuthURL, std::nullopt);
    picker->setDelegate(std::static_pointer_cast<EntrySelectionCDelegate>(sharedSelf(this)));
    present(picker, true);
}

// --- New items -------------------------------------------------------------------------------------------

void MainCoordinator::attemptPresentAddEntry(const AddEntrySource& source, const std::optional<Shared::MenuSource>& inputToSelect, bool animated)
{
    static const char* function = "attemptPresentAddEntry(source:inputToSelect:animated:)";
    try {
        const auto& recordStore = dependencies().recordStore;
        // The new item is created inside a fresh editing context, in the vault chosen for new
        // entries, and is marked for safe-for-inspection while that mode is activated.
        auto editingContext = recordStore->makeEditingContext();
        auto vaultID = recordStore->vaultIDForNewEntries();
        bool isSafeForInspection = recordStore->safeForInspectionState() == Shared::RecordStore::SafeForInspectionState::activated;
        // A fresh UUID is proposed, but from here on the ID used is whatever insert returns.
        auto newID = Foundation::UUID().uuidString();
        // A category source makes an empty item of that category; a URL source makes an item from
        // the shared link.
        if (const auto* category = std::get_if<Shared::EntryCategory>(&source))
            newID = editingContext->insert(newID, vaultID, *category, isSafeForInspection);
        else
            newID = editingContext->insert(newID, vaultID, std::get<Foundation::URL>(source), isSafeForInspection);
        auto entry = editingContext->entry(newID);
        // If the item cannot be read back, the method returns silently, without changing the
        // selection or showing the details.
        if (!entry)
            return;
        // The list selection is cleared and any pending edits of the previous item are saved
        // before the details switch to the new item.
        resetListSelection();
        m_entryDetailsCoordinator->saveCurrentEdits();
        DetailsState::Editing editing;
        editing.entryID = newID;
        editing.editingContext = editingContext;
        // Empty login fields are shown for login and password items, and for any item flagged to
        // show them.
        if (entry->category == Shared::EntryCategory::login || entry->category == Shared::EntryCategory::password || entry->showsEmptyLoginFields)
            editing.emptyLoginFields = Shared::EntryDetailsVCEmptyLoginFieldsVisibility::visible;
        // Autofill domains are hidden when autofill is enabled; the other two availabilities are
        // named in the details.
        switch (recordStore->autoFillAvailability()) {
        case Shared::RecordStoreAutoFillAvailability::unsupportedSystem:
            editing.autoFillDomains = Shared::EntryDetailsVCAutoFillDomainsState::unsupportedSystem;
            break;
        case Shared::RecordStoreAutoFillAvailability::disabled:
            editing.autoFillDomains = Shared::EntryDetailsVCAutoFillDomainsState::disabled;
            break;
        case Shared::RecordStoreAutoFillAvailability::enabled:
            editing.autoFillDomains = Shared::EntryDetailsVCAutoFillDomainsState::hidden;
            break;
        }
        m_entryDetailsCoordinator->transition(DetailsState(std::move(editing)), false, true, animated);
    } catch (const Foundation::Error& error) {
        // On a failure, the error is reported under this method's name and the method returns
        // before the details are shown.
        return handleUnexpectedError(error, Foundation::String(function), animated);
    }
    // showEntryDetails does nothing while another controller is presented.
    showEntryDetails();
    if (!inputToSelect)
        return;
    std::weak_ptr<EntryDetailsCoordinator> details = m_entryDetailsCoordinator;
    // The field is selected after 0.001 s when expanded and 0.5 s when collapsed. Only a weak
    // pointer to the details coordinator is captured.
    Basalwork::asyncAfter(*Foundation::DispatchQueue::main(), isExpanded() ? 0.001 : 0.5, [details, input = *inputToSelect, animated] {
        if (auto coordinator = details.lock())
            coordinator->entryDetailsVC()->select(input, animated);
    });
}

void MainCoordinator::presentNewLoginItem()
{
    // Text editing in the view ends before the new item replaces the details.
    Basalwork::endEditing(*this);
    attemptPresentAddEntry(AddEntrySource(Shared::EntryCategory::login), Shared::MenuSource::systemField(Shared::EntrySystemField::ID::title), true);
}

void MainCoordinator::attemptPresentAddEntry(Shared::EntryCategory source, bool animated)
{
    Basalwork::endEditing(*this);
    // A new item of any kind starts with its title, wherever the keyboard was.
    attemptPresentAddEntry(AddEntrySource(source), Shared::MenuSource::systemField(Shared::EntrySystemField::ID::title), animated);
}

void MainCoordinator::presentSettings(bool animated)
{
    auto settings = Foundation::make<SettingsC>(std::static_pointer_cast<SettingsCDelegate>(sharedSelf(this)));
    // Presented from the top-most presented controller, so Settings can open over a page that is
    // already showing.
    Basalwork::topMostPresentedVCOrSelf(*this)->present(settings, animated);
}

void MainCoordinator::didSelectReplaceExistingDataWithiCloudData(SettingsC&)
{
    // Forwards to the main coordinator's delegate when one is still alive; otherwise the choice is
    // dropped.
    if (auto delegate = coordinatingDelegate())
        delegate->didSelectReplaceExistingDataWithiCloudData(*this);
}

// --- Copying ---------------------------------------------------------------------------------------------

std::optional<Foundation::String> MainCoordinator::autoClearSubtitle() const
{
    using AutoClear = Shared::Settings::Clipboard::AutoClear;
    const char* duration = nullptr;
    // For example, oneMinute gives "Automatically clears in 1 minute or on Quit"; never gives
    // none, so the banner has no subtitle.
    switch (dependencies().preferenceStore->autoClear()) {
    case AutoClear::thirtySeconds:
        duration = "30 seconds";
        break;
    case AutoClear::oneMinute:
        duration = "1 minute";
        break;
    case AutoClear::twoMinutes:
        duration = "2 minutes";
        break;
    case AutoClear::fiveMinutes:
        duration = "5 minutes";
        break;
    case AutoClear::never:
        return std::nullopt;
    }
    return Foundation::String("Automatically clears in ") + Foundation::String(duration) + Foundation::String(" or on Quit");
}

void MainCoordinator::presentInAppNotification(const Foundation::String& text)
{
    auto delegate = m_coordinatingDelegate.lock();
    // Without a live delegate or its banner controller, nothing is shown; the copy itself has
    // already happened.
    auto banners = delegate ? delegate->inAppNotificationC() : nullptr;
    if (!banners)
        return;
    // The banner shows for copiedBannerDuration, which is 3 seconds.
    banners->present({Foundation::String("Copied ") + text, autoClearSubtitle()}, true, copiedBannerDuration);
}

void MainCoordinator::copy(const std::optional<Foundation::String>& label, const std::optional<Foundation::String>& value, bool isSensitive)
{
    // With a missing label, a missing value, or an empty value, nothing is copied and no banner
    // appears.
    if (!label || !value || value->isEmpty())
        return;
    // The sensitive flag goes to the pasteboard coordinator; usernames pass false, while passwords
    // and one-time passwords pass true.
    dependencies().pasteboardCoordinator->copy(*value, isSensitive);
    presentInAppNotification(*label);
}

std::optional<Shared::Entry> MainCoordinator::lookUp(const Foundation::String& entryID, const char* function)
{
    try {
        // A read error is reported under `function` and turned into none, so the copy methods then
        // do nothing.
        return dependencies().recordStore->entry(entryID);
    } catch (const Foundation::Error& error) {
        handleUnexpectedError(error, Foundation::String(function));
        return std::nullopt;
    }
}

void MainCoordinator::copyUsername(const Foundation::String& ofEntryWithID)
{
    auto entry = lookUp(ofEntryWithID, "copyUsername(ofEntryWithID:)");
    if (auto labeled = entry ? Shared::labeledCopyableUsername(*entry) : std::nullopt)
        copy(labeled->label, labeled->text, false);
}

void MainCoordinator::copyPassword(const Foundation::String& ofEntryWithID)
{
    auto entry = lookUp(ofEntryWithID, "copyPassword(ofEntryWithID:)");
    if (auto labeled = entry ? Shared::labeledFirstCopyablePassword(*entry) : std::nullopt)
        copy(labeled->label, labeled->text, true);
}

// --- Tags -----------------------------------------------------------------------------------------------

void MainCoordinator::presentRemoveTagsFromAllItems(bool animated)
{
    // Asks for a comma-separated list of tags and removes each one from every item.
    auto alert = Foundation::make<UIKit::UIAlertController>(Foundation::String("Remove Tags from All Items"),
                                                            Foundation::String("Each comma separated tag entered below will be removed from all "
                                                                               "items. This cannot be undone."),
                                                            UIKit::UIAlertController::Style::alert);
    alert->addTextField([](UIKit::UITextField& field) { field.setPlaceholder(Foundation::String("i.e. \"Tag1, tag2, tag 3\"")); });
    std::weak_ptr<MainCoordinator> weak = sharedSelf(this);
    alert->addAction(Foundation::make<UIKit::UIAlertAction>(
        Foundation::String("Remove from All Items"), UIKit::UIAlertAction::Style::destructive, [weak, field = alert->textFields().front()](const auto&) {
            auto self = weak.lock();
            if (!self)
                return;
            std::vector<Foundation::String> tags;
            // Splits on commas, trims whitespace and newlines, and drops empty pieces. For
            // example, " Tag1, ,tag 3 " gives ["Tag1", "tag 3"].
            for (const auto& tag : field->text().components(Foundation::String(",")))
                if (auto trimmed = tag.trimmingCharacters(Foundation::CharacterSet::whitespacesAndNewlines()); !trimmed.isEmpty())
                    tags.push_back(trimmed);
            try {
                // On a failure, the error is reported and no sync starts; on success, a sync
                // follows.
                self->dependencies().recordStore->removeTags(tags);
            } catch (const Foundation::Error& error) {
                return self->handleUnexpectedError(error, Foundation::String("presentRemoveTagsFromAllItems(animated:)"), true);
            }
            self->startSync();
        }));
    alert->addAction(Foundation::make<UIKit::UIAlertAction>(Foundation::String("Cancel"), UIKit::UIAlertAction::Style::cancel));
    present(alert, animated);
}

void MainCoordinator::copyOneTimePassword(const Foundation::String& ofEntryWithID)
{
    auto entry = lookUp(ofEntryWithID, "copyOneTimePassword(ofEntryWithID:)");
    // The one-time password is computed for the current time.
    if (auto labeled = entry ? Shared::labeledFirstCopyableOneTimePassword(*entry, Foundation::Date::now()) : std::nullopt)
        copy(labeled->label, labeled->text, true);
}

// --- Import, export and backup pages --------------------------------------------------------------------

void MainCoordinator::presentImportFromFile()
{
    // Each page opens only when nothing else is presented; otherwise the request is dropped.
    if (presentedViewController())
        return;
    present(Foundation::make<ImportFromFileC>(std::static_pointer_cast<ImportFromFileCDelegate>(sharedSelf(this)), std::nullopt), true);
}

void MainCoordinator::presentExportToFile()
{
    if (presentedViewController())
        return;
    present(Foundation::make<ExportToFileC>(std::static_pointer_cast<ExportToFileCDelegate>(sharedSelf(this)), std::nullopt), true);
}

void MainCoordinator::presentBackupRestore()
{
    if (presentedViewController())
        return;
    present(Foundation::make<BackupRestoreC>(std::static_pointer_cast<BackupRestoreCDelegate>(sharedSelf(this))), true);
}

void MainCoordinator::didSelectDone(ImportFromFileC& importFromFileC)
{
    // Dismisses only when that very page is what this coordinator presents; a Done from a page no
    // longer on top does nothing.
    if (presentedViewController().get() == &importFromFileC)
        dismiss(true);
}

void MainCoordinator::didSelectDone(ExportToFileC& exportToFileC)
{
    if (presentedViewController().get() == &exportToFileC)
        dismiss(true);
}

void MainCoordinator::didSelectDone(BackupRestoreC& backupRestoreC)
{
    if (presentedViewController().get() == &backupRestoreC)
        dismiss(true);
}

} // namespace Corvendale
