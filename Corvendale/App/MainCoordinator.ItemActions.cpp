// What the main coordinator does for its columns and the item picker: the list's selection becomes the
// details' state, and actions on one or several items run with a sensible selection afterwards.

#include "Corvendale/Services/AppKitBridge.hpp"
#include "Corvendale/App/MainCoordinator.hpp"
#include "Corvendale/App/MainCoordinatorDelegate.hpp"
#include "Corvendale/Screens/Details/EntryDetailsCoordinator.hpp"
#include "Corvendale/Screens/Items/EntriesCoordinator.hpp"
#include "Corvendale/Screens/Items/EntrySelectionC.hpp"
#include "Corvendale/Screens/LargeViewer/LargeViewerV.Content.hpp"
#include "Corvendale/Screens/LargeViewer/LargeViewerVC.hpp"
#include "Corvendale/Services/URLOpener.hpp"

#include "Shared/Model/Entry.hpp"
#include "Shared/Model/Settings.Auth.hpp"
#include "Shared/Screens/EntriesVC.hpp"
#include "Shared/Screens/EntryDetailsVC.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.hpp"

#include "Basalwork/Base/DispatchQueue.hpp"
#include "Basalwork/Base/GeneralError.hpp"
#include "Basalwork/Interface/AlertController.hpp"
#include "Basalwork/Interface/UIViewController.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/UIKit/UIAlertAction.hpp"
#include "Platform/UIKit/UIAlertController.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UITraitCollection.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace Corvendale {

namespace {

// Allocated once and never deleted, so the returned reference stays valid for the whole run. Show,
// hide and the query below all pass this same key, so they agree on which history section is
// meant.
const Foundation::String& passwordHistoryID()
{
    static const auto* id = new Foundation::String("Password");
    return *id;
}

} // namespace

// --- Selection ---------------------------------------------------------------------------------------------

void MainCoordinator::didUpdate(const std::vector<Foundation::String>& selectedEntryIDs, EntriesCoordinator&)
{
    // Passed as the function name to error reporting and to applyDetailsState.
    static const char* function = "didUpdate(selectedEntryIDs:entriesCoordinator:)";
    // Read once, because multi-select mode changes how every branch below treats the selected
    // identifiers.
    const bool isMultiSelecting = entriesVC()->isSelectingMultiple();
    if (isCollapsed() && !isMultiSelecting)
        focusList();
    if (m_entryDetailsCoordinator->entryDetailsVC()->isViewLoaded())
        m_entryDetailsCoordinator->entryDetailsVC()->scrollToTop(false, nullptr);
    // Edits to the item shown so far are saved before its state is replaced. If saving throws, the
    // error is reported and the selection change stops there, leaving the details untouched.
    try {
        m_entryDetailsCoordinator->saveCurrentEdits();
    } catch (const Foundation::Error& error) {
        return handleUnexpectedError(error, Foundation::String(function));
    }
    const auto& services = dependencies();
    const auto& current = m_entryDetailsCoordinator->state();
    DetailsState state;
    // Exactly one identifier outside multi-select mode. With one row checked in multi-select mode,
    // this is false and the details show a multiple selection holding that single ID.
    const bool showsOne = selectedEntryIDs.size() == 1 && !isMultiSelecting;
    if (showsOne) {
        DetailsState::Viewing viewing;
        viewing.entryID = selectedEntryIDs.front();
        viewing.recordStore = services.recordStore;
        auto concealMode = services.preferenceStore->concealing() == Shared::Settings::Auth::Concealing::disabled
            ? Shared::EntryDetailsVCConcealState::Mode::disabled
            : Shared::EntryDetailsVCConcealState::Mode::enabled;
        // Keeps the current conceal state if there is one; otherwise it starts a fresh one whose
        // mode follows the preference. Either way it is cleared of revealed IDs before being shown
        // for the newly selected item.
        viewing.concealState = current.concealState().value_or(Shared::EntryDetailsVCConcealState().withMode(concealMode)).clearingRevealedIDs(true);
        // Domains are marked shown only when the store's autofill is enabled and the entry exists
        // with at least one service identifier. A read error leaves the default in place.
        try {
            if (services.recordStore->autoFillAvailability() == Shared::RecordStoreAutoFillAvailability::enabled)
                if (auto entry = services.recordStore->entry(viewing.entryID); entry && !entry->serviceIdentifiers.empty())
                    viewing.autoFillDomains = Shared::EntryDetailsVCAutoFillDomainsState::shown;
        } catch (const Foundation::Error&) {
            // The details show what they can of an item that cannot be read.
        }
        // Any width other than regular gets a back button to return to the list.
        if (traitCollection().horizontalSizeClass != UIKit::UIUserInterfaceSizeClass::regular)
            viewing.backButton = Shared::EntryDetailsVCBackButtonVisibility::visible;
        state = std::move(viewing);
    } else if (selectedEntryIDs.empty() && !isMultiSelecting) {
        // Reached only with nothing selected outside multi-select mode. An empty selection while
        // multi-selecting falls to the multiple-selection case below.
        state = DetailsState::Empty {};
    } else {
        state = DetailsState::MultipleSelection {selectedEntryIDs, services.recordStore};
    }
    // When the state is not applied, the details are neither shown nor is the first responder
    // changed.
    if (!applyDetailsState(std::move(state), false, function))
        return;
    // Expanded layouts always show the details. Collapsed ones push them only for a single item,
    // so a multi-selection in a collapsed layout stays on the list.
    if (isExpanded() || showsOne)
        showEntryDetails();
    // A click on a row takes the keyboard from whoever had it; the window's commands must still arrive.
    becomeFirstResponderIfNothingIs();
}

void MainCoordinator::didSelectEdit(const Foundation::String& entryID, EntriesCoordinator&)
{
    // Only the expanded layout selects the row, so the list and the details agree.
    if (isExpanded())
        selectInList({entryID});
    m_entryDetailsCoordinator->transitionToEdit(entryID, true, std::nullopt, true);
    const auto* editing = m_entryDetailsCoordinator->state().editingPayload();
    // The transition may not take effect, so the details are shown only if the state really became
    // editing of this entry.
    if (editing && editing->entryID == entryID)
        showEntryDetails();
}

bool MainCoordinator::isDisplayingEntry(const Foundation::String& withID) const
{
    // True only in the viewing state; an entry being edited with this ID gives false.
    const auto* viewing = m_entryDetailsCoordinator->state().as<DetailsState::Viewing>();
    return viewing && viewing->entryID == withID;
}

// --- Bulk actions ------------------------------------------------------------------------------------------

namespace {

// Whether an item is left after acting on `entryIDs`. The identifiers are looked up where they stand (a
// whole vault's, after Select All): `entryIDs` outlives every question asked of it.
class LeftAfterActing {
public:
    // The views point into the strings of entryIDs, so the set must not outlive that vector.
    // Duplicate IDs collapse into one member.
    explicit LeftAfterActing(const std::vector<Foundation::String>& entryIDs)
    {
        m_actedOn.reserve(entryIDs.size());
        for (const auto& id : entryIDs)
            m_actedOn.insert(id.view());
    }
    bool operator()(const Foundation::String& id) const { return !m_actedOn.contains(id.view()); }

private:
    std::unordered_set<std::string_view> m_actedOn;
};

} // namespace

// Only entryIDs.front() anchors the search. Example: shown [A,B,C,D] with entryIDs [B,C].
// Searching downward from B skips B and C and returns D. With [C,D], nothing is left below C, so
// the reverse search returns B. If the front ID is not shown, the topmost item that is left is
// returned. Empty entryIDs give nullopt.
std::optional<Foundation::String> MainCoordinator::selectionAfterActing(const std::vector<Foundation::String>& shownEntryIDs,
                                                                        const std::vector<Foundation::String>& entryIDs)
{
    if (entryIDs.empty())
        return std::nullopt;
    const LeftAfterActing isLeft(entryIDs);
    auto first = std::ranges::find(shownEntryIDs, entryIDs.front());
    if (first == shownEntryIDs.end()) {
        auto left = std::ranges::find_if(shownEntryIDs, isLeft);
        return left == shownEntryIDs.end() ? std::nullopt : std::optional(*left);
    }
    // The neighbour below, as the list then closes up over it; else the one above.
    if (auto below = std::find_if(first, shownEntryIDs.end(), isLeft); below != shownEntryIDs.end())
        return *below;
    // A reverse iterator built from first dereferences to the element just above first, so first
    // itself is not revisited.
    auto above = std::find_if(std::make_reverse_iterator(first), shownEntryIDs.rend(), isLeft);
    return above == shownEntryIDs.rend() ? std::nullopt : std::optional(*above);
}

std::optional<Foundation::String> MainCoordinator::selectionAfterActingIn(const Shared::EntriesVC& list, const std::vector<Foundation::String>& entryIDs)
{
    // The same answer as over a copy of the shown items, read in place: a list can hold the whole vault.
    return list.nearestShownEntryID(entryIDs);
}

void MainCoordinator::performActionAndUpdateSelection(const std::vector<Foundation::String>& entryIDs, ItemAction action)
{
    std::weak_ptr<MainCoordinator> weak = sharedSelf(this);
    // Details presented modally are dismissed first, and the same call runs again once they are
    // gone. The weak pointer makes it a no-op if the coordinator is destroyed meanwhile.
    if (isDetailsPresentedHere()) {
        return dismiss(true, [weak, entryIDs, action] {
            if (auto self = weak.lock())
                self->performActionAndUpdateSelection(entryIDs, action);
        });
    }
    // Worked out before the change, while the acted-on rows are still in the list, and only for
    // the expanded layout. Otherwise the list just takes focus afterwards.
    std::optional<Foundation::String> toSelect;
    if (isExpanded())
        toSelect = selectionAfterActingIn(*entriesVC(), entryIDs);
    auto changed = changeHandler("performActionAndUpdateSelection(entryIDs:action:)", [weak, toSelect] {
        // Queued again on the main queue, so the selection runs after the current main-queue work
        // rather than inside the change handler.
        Foundation::DispatchQueue::main()->async([weak, toSelect] {
            auto self = weak.lock();
            if (!self)
                return;
            if (toSelect)
                self->selectInList({*toSelect});
            else
                self->focusList();
        });
    });
    const auto& recordStore = dependencies().recordStore;
    // Each pair of actions shares one store call; the flag is true for the first action of the
    // pair.
    switch (action) {
    case ItemAction::archive:
    case ItemAction::unarchive:
        return recordStore->setArchived(entryIDs, action == ItemAction::archive, changed);
    case ItemAction::moveToTrash:
    case ItemAction::restore:
        return recordStore->setTrashed(entryIDs, action == ItemAction::moveToTrash, changed);
    case ItemAction::permanentlyDelete:
        return recordStore->permanentlyDelete(entryIDs, changed);
    }
}

// The result arrives on the main queue. A failure is reported only while the cryptor is unlocked,
// and then neither sync nor andThen runs. On success, sync starts before andThen, which may be
// empty.
Basalwork::ResultHandler<Foundation::Result<void>> MainCoordinator::changeHandler(const char* function, std::function<void()> andThen)
{
    std::weak_ptr<MainCoordinator> weak = sharedSelf(this);
    return Shared::RecordStore::ChangeHandler(Foundation::DispatchQueue::main(), [weak, function, andThen](const Foundation::Result<void>& result) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto error = result.failureError()) {
            // Locked while the change waited: it was not made, and nothing of it is shown any more.
            if (self->dependencies().recordStore->cryptor()->isUnlocked())
                self->handleUnexpectedError(*error, Foundation::String(function));
            return;
        }
        self->startSync();
        if (andThen)
            andThen();
    });
}

void MainCoordinator::updateIsFavorite(bool isFavorite, const std::vector<Foundation::String>& entryIDs)
{
    // Favoriting leaves the rows in place, so it skips the selection update used by the other
    // actions.
    dependencies().recordStore->setFavorite(entryIDs, isFavorite, changeHandler("update(isFavorite:entryIDs:)"));
}

void MainCoordinator::updateIsArchived(bool isArchived, const std::vector<Foundation::String>& entryIDs)
{
    performActionAndUpdateSelection(entryIDs, isArchived ? ItemAction::archive : ItemAction::unarchive);
}

void MainCoordinator::updateIsTrashed(bool isTrashed, const std::vector<Foundation::String>& entryIDs)
{
    performActionAndUpdateSelection(entryIDs, isTrashed ? ItemAction::moveToTrash : ItemAction::restore);
}

void MainCoordinator::permanentlyDelete(const std::vector<Foundation::String>& entryIDs)
{
    performActionAndUpdateSelection(entryIDs, ItemAction::permanentlyDelete);
}

void MainCoordinator::duplicate(const std::vector<Foundation::String>& entryIDs)
{
    // Captured when the call is made, not when the asynchronous result arrives.
    const bool selectDuplicatedEntries = isExpanded();
    std::weak_ptr<MainCoordinator> weak = sharedSelf(this);
    dependencies().recordStore->duplicate(entryIDs, Basalwork::ResultHandler<DuplicateResult>(Foundation::DispatchQueue::main(),
                                                                                              [weak, selectDuplicatedEntries](DuplicateResult result) {
                                                                                                  if (auto self = weak.lock())
                                                                                                      self->duplicate(result, selectDuplicatedEntries);
                                                                                              }));
}

void MainCoordinator::duplicate(const DuplicateResult& entryIDs, bool selectDuplicatedEntries)
{
    // A failure carrying a null error ends silently.
    if (const auto* failure = entryIDs.failureValue()) {
        if (*failure)
            handleUnexpectedError(**failure, Foundation::String("duplicate(entryIDs:selectDuplicatedEntries:)"));
        return;
    }
    const auto* copies = entryIDs.successValue();
    if (!copies)
        return;
    // The copies are selected after any presented details are dismissed; otherwise they are
    // selected after a zero-second delay on the main queue. Sync starts right after scheduling,
    // not after the selection.
    if (selectDuplicatedEntries) {
        std::weak_ptr<MainCoordinator> weak = sharedSelf(this);
        auto select = [weak, ids = *copies] {
            if (auto self = weak.lock())
                self->selectInList(ids);
        };
        if (isDetailsPresentedHere())
            dismiss(true, select);
        else
            Basalwork::asyncAfter(*Foundation::DispatchQueue::main(), 0.0, select);
    }
    startSync();
}

void MainCoordinator::didSelectChangeCategory(Shared::EntryCategory category, const std::vector<Foundation::String>& entryIDs, EntriesCoordinator&)
{
    dependencies().recordStore->setCategory(entryIDs, category, changeHandler("didSelectChangeCategory(category:entryIDs:entriesCoordinator:)"));
}

bool MainCoordinator::isPresenting(const UIKit::UIViewController& viewController) const
{
    // Compared by address, so only that exact controller instance counts.
    return presentedViewController().get() == &viewController;
}

void MainCoordinator::dismissPresented(UIKit::UIViewController& viewController)
{
    // Does nothing unless this controller is the one presented here; after dismissal the list
    // takes focus.
    if (!isPresenting(viewController))
        return;
    std::weak_ptr<MainCoordinator> weak = sharedSelf(this);
    dismiss(true, [weak] {
        if (auto self = weak.lock())
            self->focusList();
    });
}

bool MainCoordinator::isSelectingMultipleEntries() const
{
    return entriesVC()->isSelectingMultiple();
}

void MainCoordinator::selectEntryInList(const Foundation::String& entryID)
{
    selectInList({entryID});
}

void MainCoordinator::presentLargeViewer(const LargeViewerVContent& content)
{
    auto viewer = Foundation::make<LargeViewerVC>(content);
    viewer->setDelegate(std::static_pointer_cast<LargeViewerVCDelegate>(sharedSelf(this)));
    // Presented over the topmost presented controller, so it appears above any sheet already
    // showing.
    Basalwork::topMostPresentedVCOrSelf(*this)->present(viewer, true);
}

void MainCoordinator::dismissLargeViewer()
{
    dismissLargeViewerIfPresented(true);
}

void MainCoordinator::dismissLargeViewerIfPresented(bool animated)
{
    auto top = Basalwork::topMostPresentedVCOrSelf(*this);
    // Dismisses only when a large viewer is topmost; any other presented controller is left alone.
    if (std::dynamic_pointer_cast<LargeViewerVC>(top))
        top->dismiss(animated);
}

// --- Requests passed on ------------------------------------------------------------------------------------

void MainCoordinator::didSelectReplaceExistingDataWithiCloudData(EntriesCoordinator&)
{
    // Without a delegate the request cannot be carried out, and it is reported as an unexpected
    // error instead.
    if (auto delegate = coordinatingDelegate())
        return delegate->didSelectReplaceExistingDataWithiCloudData(*this);
    auto error = Basalwork::GeneralError::failedWithMessage("MainCoordinator unable to replace existing data while coordinatingDelegate is nil.");
    handleUnexpectedError(error, Foundation::String("didSelectReplaceExistingDataWithiCloudData(entriesCoordinator:)"));
}

void MainCoordinator::openInBrowser(const Foundation::String& entryID, bool quitting)
{
    std::optional<Shared::Entry> entry;
    // A read error, a missing entry or an entry without a website URL all end silently.
    try {
        entry = dependencies().recordStore->entry(entryID);
    } catch (const Foundation::Error&) {
        return;
    }
    auto url = entry ? entry->websiteURL() : std::nullopt;
    if (!url)
        return;
    std::function<void(bool)> completion;
    // The application quits only when quitting was asked for, the URL reported as opened and a
    // bridge exists. Otherwise the completion stays empty.
    if (quitting) {
        completion = [bridge = dependencies().appKitBridge](bool opened) {
            if (opened && bridge)
                AppKitBridge::quitApplication(bridge);
        };
    }
    URLOpener::open(*url, std::static_pointer_cast<UIKit::UIViewController>(sharedSelf(this)), std::move(completion));
}

void MainCoordinator::didSelectOpenInBrowser(const Foundation::String& entryID, EntriesCoordinator&)
{
    openInBrowser(entryID, false);
}

void MainCoordinator::didSelectOpenInBrowserAndQuit(const Foundation::String& entryID, EntriesCoordinator&)
{
    openInBrowser(entryID, true);
}

void MainCoordinator::presentLargeFirstCopyablePassword(const Foundation::String& ofEntryWithID, bool)
{
    auto entry = lookUp(ofEntryWithID, "presentLargeFirstCopyablePassword(ofEntryWithID:animated:)");
    // Nothing is presented when the lookup yields no entry or the entry has no copyable password.
    // The animated flag is ignored.
    if (auto password = entry ? entry->firstCopyablePassword() : std::nullopt)
        presentLargeViewer(LargeViewerVContent::password(*password));
}

void MainCoordinator::presentLargeFirstCopyableOneTimePassword(const Foundation::String& ofEntryWithID, bool)
{
    auto entry = lookUp(ofEntryWithID, "presentLargeFirstCopyableOneTimePassword(ofEntryWithID:animated:)");
    // Same rule as the password viewer, applied to the first copyable TOTP.
    if (auto totp = entry ? entry->firstCopyableTOTP() : std::nullopt)
        presentLargeViewer(LargeViewerVContent::totp(*totp));
}

// --- Password history --------------------------------------------------------------------------------------

void MainCoordinator::showPasswordHistory()
{
    applyDetailsState(m_entryDetailsCoordinator->state().showingHistory(passwordHistoryID()), true, "showPasswordHistory()");
}

void MainCoordinator::hidePasswordHistory()
{
    applyDetailsState(m_entryDetailsCoordinator->state().hidingHistory(passwordHistoryID()), true, "hidePasswordHistory()");
}

bool MainCoordinator::isShowingPasswordHistory() const
{
    // False when the state reports no history visibility at all.
    auto visibility = m_entryDetailsCoordinator->state().historyVisibility();
    return visibility && visibility->isShowing(passwordHistoryID());
}

// --- Item picker -------------------------------------------------------------------------------------------

void MainCoordinator::entrySelectionCDidCancel()
{
    // A cancel is ignored unless an item picker is what is presented here.
    if (!std::dynamic_pointer_cast<EntrySelectionC>(presentedViewController()))
        return;
    std::weak_ptr<MainCoordinator> weak = sharedSelf(this);
    dismiss(true, [weak] {
        if (auto self = weak.lock())
            self->focusList();
    });
}

void MainCoordinator::entrySelectionC(const Foundation::String& didSelect, const Foundation::URL& otpAuthURL)
{
    if (!std::dynamic_pointer_cast<EntrySelectionC>(presentedViewController()))
        return;
    std::weak_ptr<MainCoordinator> weak = sharedSelf(this);
    // After dismissal the chosen entry enters editing first, and only then is the otpauth URL
    // handed to the details coordinator.
    dismiss(true, [weak, entryID = didSelect, otpAuthURL] {
        auto self = weak.lock();
        if (!self)
            return;
        self->didSelectEdit(entryID, *self->m_entriesCoordinator);
        self->m_entryDetailsCoordinator->attemptToUpdate(otpAuthURL, false);
    });
}

void MainCoordinator::entrySelectionC(Shared::EntryCategory didSelectNewItemFor, const Foundation::URL& otpAuthURL)
{
    if (!std::dynamic_pointer_cast<EntrySelectionC>(presentedViewController()))
        return;
    std::weak_ptr<MainCoordinator> weak = sharedSelf(this);
    // After dismissal the add-entry flow is attempted for the category, and only then is the
    // otpauth URL handed to the details coordinator.
    dismiss(true, [weak, category = didSelectNewItemFor, otpAuthURL] {
        auto self = weak.lock();
        if (!self)
            return;
        self->attemptPresentAddEntry(category, true);
        self->m_entryDetailsCoordinator->attemptToUpdate(otpAuthURL, false);
    });
}

} // namespace Corvendale
