/*
 * Declares the left-column coordinator, which owns the item list view controller and stands in as
 * its delegate. The list calls back here for its rows and sort order, field values, context menus,
 * swipes, header buttons and editing controls. The coordinator reaches the main coordinator only
 * through a weak reference. State shared across those callbacks lives in four members: the filter
 * store, a selection cache made on demand, the once-per-unlock search flag, and the notification
 * observers. Creation goes through `Foundation::Construct`, which can reach the protected
 * constructor and `initialize()`; `Menus` reaches back through the `Host` overrides.
 */
#pragma once

#include "Corvendale/Screens/Items/EntriesCoordinator.FilterStore.hpp"
#include "Corvendale/Screens/Items/EntriesCoordinator.Menus.hpp"
#include "Corvendale/Screens/Items/EntriesCoordinator.RecentCategoryFilters.hpp"
#include "Corvendale/Screens/Items/EntriesCoordinator.SelectionCache.hpp"
#include "Corvendale/Screens/Items/SyncStatusCDelegate.hpp"
#include "Corvendale/Services/UnexpectedErrorHandling.hpp"

#include "Shared/Screens/EntriesVCDelegate.hpp"

#include "Basalwork/Interface/CoordinatingViewController.hpp"

#include "Platform/UIKit/UISearchBarDelegate.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace Shared {
class Entry;
class EntriesVC;
} // namespace Shared

namespace Corvendale {

// Only `shared_ptr` and `weak_ptr` to this type appear here, so a declaration is enough and the
// full definition is not pulled into this header.
class EntriesCoordinatorDelegate;

// The left column of the unlocked window: embeds the item list, decides what it shows (filter, sort
// order, sync status, selection), keeps the chosen filter, answers the list's requests and hands what
// touches the details, the pasteboard or bulk changes to its delegate, the main coordinator.
class EntriesCoordinator : public Basalwork::CoordinatingViewController,
                           public UnexpectedErrorHandling,
                           public Shared::EntriesVCDelegate,
                           public SyncStatusCDelegate,
                           public UIKit::UISearchBarDelegate,
                           public EntriesCoordinatorMenus::Host {
public:
    using RecentCategoryFilters = EntriesCoordinatorRecentCategoryFilters;
    using SelectionCache = EntriesCoordinatorSelectionCache;
    using FilterStore = EntriesCoordinatorFilterStore;
    using Menus = EntriesCoordinatorMenus;

    // Locks the weak reference, so the result is null once the delegate has gone; callers must
    // check it before use.
    std::shared_ptr<EntriesCoordinatorDelegate> delegate() const { return m_delegate.lock(); }
    // Keeps only a weak reference, so whoever sets the delegate must keep it alive elsewhere; the
    // coordinator never extends its lifetime.
    void setDelegate(const std::shared_ptr<EntriesCoordinatorDelegate>& delegate) { m_delegate = delegate; }
    // Returns a reference to the owned pointer, so reading it changes no reference count.
    const std::shared_ptr<Shared::EntriesVC>& entriesVC() const { return m_entriesVC; }
    // Read-only view of the flag that records whether the search field has been focused
    // automatically since the last unlock.
    bool hasAutoSelectedSearchSinceLastAuthentication() const { return m_hasAutoSelectedSearchSinceLastAuthentication; }

    // Read once from the user defaults; every write keeps it and the recent category filters there.
    const Shared::EntryFilter& selectedFilter() const { return m_filterStore.selectedFilter(); }
    // Only forwards to the filter store; nothing here refreshes the list, so the new filter shows
    // only once the list's configuration is rebuilt.
    void setSelectedFilter(const Shared::EntryFilter& filter) { m_filterStore.setSelectedFilter(filter); }
    // Made on first use over the record store.
    const std::shared_ptr<SelectionCache>& selectionCache();

    // Overrides the base destructor, so destroying through any of the base pointers runs it.
    ~EntriesCoordinator() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Rebuilds the list's configuration and hands it over; one that cannot be built is dropped.
    void updateView(bool animated);
    void authenticationStateDidUpdate();
    // Focuses the search field once per unlock, when the store holds items.
    void autoSelectSearchIfNeeded();
    // Beside the details, the list keeps an item selected.
    void selectFirstEntryIfNeeded(bool animated, bool scrollToSelection);
    // Takes only the item's ID, while `presentShareMenu` takes an already resolved `Entry`.
    void presentShareMenuConfirmation(const Foundation::String& entryID, const std::shared_ptr<UIKit::UIView>& sourceView, bool animated);
    void presentShareMenu(const Shared::Entry& entry, const std::shared_ptr<UIKit::UIView>& sourceView, bool animated);
    // The sync-status pop-over, from `sourceView` (the list's sync-status indicator).
    void presentSyncStatus(const std::shared_ptr<UIKit::UIView>& sourceView, bool animated);
    // The list's own flows (with their confirmations) for the window's commands.
    void duplicateSelectedItems();
    // The bulk actions take IDs, not entries, so the same calls serve the window's commands and
    // the editing controls that work from `selectedEntryIDs()`.
    void archive(const std::vector<Foundation::String>& entryIDs);
    void moveToTrash(const std::vector<Foundation::String>& entryIDs);
    void deletePermanently(const std::vector<Foundation::String>& entryIDs);

    // UISearchBarDelegate: typing narrows the list and keeps an item selected beside the details; Return
    // leaves the field; Cancel empties it and takes the keyboard away from it.
    void searchBarTextDidChange(UIKit::UISearchBar& searchBar, const Foundation::String& searchText) override;
    void searchBarSearchButtonClicked(UIKit::UISearchBar& searchBar) override;
    void searchBarCancelButtonClicked(UIKit::UISearchBar& searchBar) override;

    // UnexpectedErrorHandling
    void presentViewController(const std::shared_ptr<UIKit::UIViewController>& viewController, bool animated,
                               std::function<void()> completion) override;

    // EntriesTVCDelegate
    bool canShowEntries(Shared::EntriesVC& entriesTVC) override;
    // Answers which order the list uses for the given filter.
    Shared::Settings::Items::SortMethod sortMethod(const Shared::Entry::Filter& filter, Shared::EntriesVC& entriesTVC) override;
    // Supplies the rows the list shows for a filter in the given order.
    Shared::EntriesVCItems entryIndices(const Shared::Entry::Filter& filter, Shared::Settings::Items::SortMethod sortMethod,
                                                 Shared::EntriesVC& entriesTVC) override;
    // The search bar tells its own changes (below).
    void didUpdateSearchText(Shared::EntriesVC&) override {}
    // Reports the list's new selection; `shouldUpdateDetails` says whether the change should also
    // reach the details side.
    void didUpdate(const std::vector<Foundation::String>& selectedEntryIDs, bool shouldUpdateDetails, Shared::EntriesVC& entriesTVC) override;
    // Context menu for rows; it is a different overload from the title button's `contextMenu`
    // below, told apart by its parameters.
    std::shared_ptr<UIKit::UIMenu> contextMenu(const std::vector<Foundation::String>& entryIDs, const std::shared_ptr<UIKit::UIView>& sourceView,
                                               Shared::EntriesVC& entriesTVC) override;
    void didRequestSearchFocus(Shared::EntriesVC& entriesTVC) override;
    void needsUpdate(Shared::EntriesVC& entriesTVC) override;
    // The field getters return an empty optional when there is nothing to show for that item; each
    // copy variant reports back through `completion` so the swipe can finish.
    std::optional<Foundation::String> username(const Foundation::String& entryID, Shared::EntriesVC& entriesTVC) override;
    void copyUsername(const Foundation::String& entryID, SwipeCompletion completion, Shared::EntriesVC& entriesTVC) override;
    std::optional<Foundation::String> password(const Foundation::String& entryID, Shared::EntriesVC& entriesTVC) override;
    void copyPassword(const Foundation::String& entryID, SwipeCompletion completion, Shared::EntriesVC& entriesTVC) override;
    std::optional<Foundation::String> oneTimePassword(const Foundation::String& entryID, Shared::EntriesVC& entriesTVC) override;
    void copyOneTimePassword(const Foundation::String& entryID, SwipeCompletion completion, Shared::EntriesVC& entriesTVC) override;
    // Whether rows may be swiped from the leading or the trailing edge, respectively.
    bool allowsLeadingSwipeActions(Shared::EntriesVC& entriesTVC) override;
    bool allowsTrailingSwipeActions(Shared::EntriesVC& entriesTVC) override;
    // The swipe handlers each get the row view as `sourceView`, for anything presented from it,
    // and a `completion` that ends the swipe.
    void didSwipeToFavorite(const Foundation::String& entryID, const std::shared_ptr<UIKit::UIView>& sourceView, SwipeCompletion completion,
                            Shared::EntriesVC& entriesTVC) override;
    void didSwipeToUnfavorite(const Foundation::String& entryID, const std::shared_ptr<UIKit::UIView>& sourceView, SwipeCompletion completion,
                              Shared::EntriesVC& entriesTVC) override;
    void didSwipeToDuplicate(const Foundation::String& entryID, const std::shared_ptr<UIKit::UIView>& sourceView, SwipeCompletion completion,
                             Shared::EntriesVC& entriesTVC) override;
    void didSwipeToShare(const Foundation::String& entryID, const std::shared_ptr<UIKit::UIView>& sourceView, SwipeCompletion completion,
                         Shared::EntriesVC& entriesTVC) override;
    void didSwipeToArchive(const Foundation::String& entryID, const std::shared_ptr<UIKit::UIView>& sourceView, SwipeCompletion completion,
                           Shared::EntriesVC& entriesTVC) override;
    void didSwipeToUnarchive(const Foundation::String& entryID, const std::shared_ptr<UIKit::UIView>& sourceView, SwipeCompletion completion,
                             Shared::EntriesVC& entriesTVC) override;
    void didSwipeToMoveToTrash(const Foundation::String& entryID, const std::shared_ptr<UIKit::UIView>& sourceView, SwipeCompletion completion,
                               Shared::EntriesVC& entriesTVC) override;
    void didSwipeToRestore(const Foundation::String& entryID, const std::shared_ptr<UIKit::UIView>& sourceView, SwipeCompletion completion,
                           Shared::EntriesVC& entriesTVC) override;
    void didSwipeToDeletePermanently(const Foundation::String& entryID, const std::shared_ptr<UIKit::UIView>& sourceView, SwipeCompletion completion,
                                     Shared::EntriesVC& entriesTVC) override;
    // EntriesVDelegate
    bool isBeingDisplayedInExpandedSplitView(Shared::EntriesVC& entriesV) override;
    // EntriesVHeaderVDelegate
    void didSelectSyncStatusIndicator(const std::shared_ptr<UIKit::UIView>& sourceView, Shared::EntriesVC& entriesV) override;
    // Header buttons: `Settings` is anchored at `sourceView`, while `Select` and `Cancel` enter
    // and leave multiple selection.
    void didSelectSettings(const std::shared_ptr<UIKit::UIView>& sourceView, Shared::EntriesVC& entriesV) override;
    void didSelectSelect(Shared::EntriesVC& entriesV) override;
    void didSelectCancel(Shared::EntriesVC& entriesV) override;
    // EntriesV_EditingControlsV_Delegate
    void didSelectDone(Shared::EntriesVC& entriesV) override;
    // The editing controls with a `sourceView` anchor any confirmation they show at that view.
    void didSelectSelectAll(Shared::EntriesVC& entriesV) override;
    void didSelectDeselectAll(Shared::EntriesVC& entriesV) override;
    void didSelectFavorite(const std::shared_ptr<UIKit::UIView>& sourceView, Shared::EntriesVC& entriesV) override;
    void didSelectUnfavorite(const std::shared_ptr<UIKit::UIView>& sourceView, Shared::EntriesVC& entriesV) override;
    void didSelectDuplicate(const std::shared_ptr<UIKit::UIView>& sourceView, Shared::EntriesVC& entriesV) override;
    void didSelectArchive(const std::shared_ptr<UIKit::UIView>& sourceView, Shared::EntriesVC& entriesV) override;
    void didSelectUnarchive(const std::shared_ptr<UIKit::UIView>& sourceView, Shared::EntriesVC& entriesV) override;
    void didSelectMoveToTrash(const std::shared_ptr<UIKit::UIView>& sourceView, Shared::EntriesVC& entriesV) override;
    void didSelectRestore(const std::shared_ptr<UIKit::UIView>& sourceView, Shared::EntriesVC& entriesV) override;
    void didSelectDeletePermanently(const std::shared_ptr<UIKit::UIView>& sourceView, Shared::EntriesVC& entriesV) override;
    // EntriesV_HeaderV_TitleButton_Delegate, EntriesV_HeaderV_NewItemButton_Delegate
    std::shared_ptr<UIKit::UIMenu> contextMenu(UIKit::UIButton& titleButton) override;
    // Menu shown by the header's new-item button.
    std::shared_ptr<UIKit::UIMenu> newItemMenu(UIKit::UIButton& newItemButton) override;
    // EntriesVCDelegate
    void didActivate(const Foundation::String& entryID, Shared::EntriesVC& entriesVC) override;

    // SyncStatusCDelegate
    void didSelectReplaceExistingDataWithiCloudData(SyncStatusC& syncStatusC) override;

    // EntriesCoordinatorMenus::Host
    std::shared_ptr<EntriesCoordinatorDelegate> entriesCoordinatorDelegate() const override { return delegate(); }
    // Both return `sharedSelf(this)`, one typed as a view controller and one as the coordinator,
    // so `Menus` reaches either side of this same object through one `Host`.
    std::shared_ptr<UIKit::UIViewController> viewController() override { return sharedSelf(this); }
    std::shared_ptr<EntriesCoordinator> entriesCoordinator() override { return sharedSelf(this); }
    // These `Host` overrides let `Menus` report errors, query the layout and selection mode, apply
    // a filter and share an item without seeing the coordinator's other members.
    void handleUnexpectedError(const Foundation::Error& error, const Foundation::String& context) override;
    bool isBeingDisplayedInExpandedSplitView() const override;
    bool isMultiSelecting() const override;
    void didSelectFilter(const Shared::EntryFilter& filter) override;
    void shareEntry(const Foundation::String& entryID) override;

protected:
    // Friendship lets `Construct` reach the protected constructor and `initialize()`.
    friend Foundation::Construct;
    // init()
    EntriesCoordinator();
    // Second phase of setup, run after construction.
    void initialize() override;

private:
    // Private constructor that takes the list view controller from outside.
    explicit EntriesCoordinator(std::shared_ptr<Shared::EntriesVC> entriesVC);
    // The observers it creates are kept in `m_observers`.
    void registerForNotifications();
    // Returns `Menus` by value, so each call builds a fresh set over the current state.
    Menus menus() const;
    // Empty when the ID matches no item, so callers handle a vanished item.
    std::optional<Shared::Entry> entry(const Foundation::String& entryID) const;
    // The swipe actions that may change the row under the finger wait until it has closed.
    void afterSwipe(std::function<void(EntriesCoordinator&)> action);
    // What the editing controls do: to the selected items, then out of multiple selection.
    std::vector<Foundation::String> selectedEntryIDs() const;
    // Returns the step that leaves multiple selection instead of doing it, so a caller can run it
    // later, for example as a completion after the action.
    std::function<void()> endMultipleSelection();

    // Weak, so a null `delegate()` is a normal case.
    std::weak_ptr<EntriesCoordinatorDelegate> m_delegate;
    // Owned list view controller; `entriesVC()` hands out a reference to it.
    std::shared_ptr<Shared::EntriesVC> m_entriesVC;
    // Owns the chosen filter; `selectedFilter` and `setSelectedFilter` only forward to it.
    FilterStore m_filterStore;
    // Starts false; it is the state behind `hasAutoSelectedSearchSinceLastAuthentication()`.
    bool m_hasAutoSelectedSearchSinceLastAuthentication = false;
    // Null until `selectionCache()` first makes it; read it through that method, not directly.
    std::shared_ptr<SelectionCache> m_selectionCache;
    // Keeps the notification observer objects alive for as long as the coordinator holds them.
    std::vector<std::shared_ptr<Foundation::NSObject>> m_observers;
};

} // namespace Corvendale
