/*
 * Three helpers shared by the item screens. currentConfig builds the list's configuration from the
 * stores and from the list's own search text and selection mode. observeStoreChanges subscribes to
 * store notifications on the main queue and calls back with whether to animate.
 * autoSelectSearchIfNeeded puts keyboard focus in the list's search field once the preference
 * allows it and the store has items. The caller keeps the returned observer tokens and has to
 * remove them itself. The item check reads the store on a background queue and returns to the main
 * queue before it touches the list.
 */
#include "Corvendale/Screens/Items/EntriesVC.hpp"

#include "Corvendale/Services/Dependencies.hpp"

#include "Shared/Stores/AuthenticationStore.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.hpp"
#include "Shared/Transfer/BackupStore.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/OperationQueue.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/UIKit/UIViewController.hpp"

namespace Corvendale {

// Fills only the fields every caller shares; callers overwrite the rest afterwards, as the picker
// does with sync status, buttons and mode. The authentication state is a snapshot taken at call
// time. The sort method is looked up per filter, so each filter keeps its own order.
Shared::EntriesVC::Config currentConfig(const Shared::EntriesVC& entriesVC, const Shared::EntryFilter& filter, const Dependencies& dependencies)
{
    Shared::EntriesVC::Config config;
    config.recordStore = dependencies.recordStore;
    config.preferenceStore = dependencies.preferenceStore;
    config.authenticationState = dependencies.authenticationStore->authenticationState();
    config.filter = filter;
    config.sortMethod = dependencies.preferenceStore->sortMethod(filter);
    config.searchState = {entriesVC.searchText()};
    // Mirrors the list's current multi-select state, so rebuilding the config does not drop the
    // list out of it.
    config.selectionMode = entriesVC.isSelectingMultiple() ? Shared::EntriesVC::Config::SelectionMode::multiple
                                                           : Shared::EntriesVC::Config::SelectionMode::single;
    return config;
}

std::vector<std::shared_ptr<Foundation::NSObject>> observeStoreChanges(const Dependencies& dependencies, std::function<void(bool animated)> update)
{
    auto center = dependencies.notificationCenter;
    auto queue = Foundation::OperationQueue::main();
    auto authenticationStore = dependencies.authenticationStore;
    // Turns update into a notification handler that does nothing while the store is locked, with
    // the animation flag fixed when the handler is made.
    auto whenUnlocked = [update, authenticationStore](bool animated) {
        return [update, authenticationStore, animated](const Foundation::Notification&) {
            if (authenticationStore->authenticationState().isAuthenticated())
                update(animated);
        };
    };
    std::vector<std::shared_ptr<Foundation::NSObject>> tokens;
    tokens.push_back(center->addObserver(Shared::RecordStore::recordStoreDidUpdateRecords(), dependencies.recordStore, queue, whenUnlocked(true)));
    // A permanent reset refreshes even while locked, unlike every other notification here.
    tokens.push_back(center->addObserver(Shared::RecordStore::recordStoreDidPermanentlyResetLocalAndRemoteRecords(), dependencies.recordStore, queue,
                                         [update](const Foundation::Notification&) { update(true); }));
    tokens.push_back(center->addObserver(Shared::PreferenceStore::preferenceStoreDidUpdate(), dependencies.preferenceStore, queue, whenUnlocked(true)));
    // Switching on safe-for-inspection mode refreshes without animation.
    tokens.push_back(center->addObserver(Shared::PreferenceStore::preferenceStoreDidActivateSafeForInspectionMode(), dependencies.preferenceStore, queue,
                                         whenUnlocked(false)));
    // With no backup store there is no backup status to follow, so no observer is added for it.
    if (dependencies.backupStore)
        tokens.push_back(center->addObserver(Shared::BackupStore::backupStoreDidUpdateStatus(), dependencies.backupStore, queue, whenUnlocked(true)));
    return tokens;
}

// Returns without effect unless all of these hold: the store is unlocked, the search-focus
// preference is enabled, nothing is presented over owner, and mayProceed, when given, returns
// true.
void autoSelectSearchIfNeeded(const UIKit::UIViewController& owner, const std::shared_ptr<Shared::EntriesVC>& entriesVC,
                              const Dependencies& dependencies, const std::function<bool()>& mayProceed)
{
    if (!dependencies.authenticationStore->authenticationState().isAuthenticated()
        || dependencies.preferenceStore->searchFocus() != Shared::Settings::Items::SearchFocus::enabled || owner.presentedViewController()
        || (mayProceed && !mayProceed()))
        return;
    // Whether there are items needs the store's index, which a large vault is still reading as the list
    // appears after an unlock: asked off the main thread, so that the main loop never waits for it.
    Foundation::DispatchQueue::global(Foundation::DispatchQoS::QoSClass::userInitiated)
        ->async([recordStore = dependencies.recordStore, weakList = std::weak_ptr<Shared::EntriesVC>(entriesVC),
                 awaited = Foundation::RunLoop::beginAwaitedWork()] {
            // Stays false when the store throws, so a failure means the same as an empty store.
            bool hasItems = false;
            try {
                hasItems = recordStore->hasEntries();
            } catch (const Foundation::Error&) {
                // An unreadable store leaves the keyboard where it is.
            }
            if (!hasItems)
                return;
            // Only a weak reference travels back, so a list that was closed meanwhile is not kept
            // alive and gets no focus.
            Foundation::DispatchQueue::main()->async([weakList] {
                if (auto list = weakList.lock())
                    list->focusSearch();
            });
        });
}

} // namespace Corvendale
