/*
 * Coordinates one window scene: it owns the main window's controller tree, an authentication
 * window and an in-app notification window, and links them to the shared stores. initialize
 * creates these collaborators and registers this object as their delegate, and viewDidLoad then
 * starts the notification observers. An import request or URL that arrives while locked is stored
 * and replayed shortly after unlock. A user interaction monitor, fed by the auto-lock setting,
 * locks the store after inactivity.
 */
#include "Corvendale/App/SceneCoordinator.hpp"

#include "Corvendale/App/AuthenticationCoordinator.hpp"
#include "Corvendale/App/InAppNotificationC.hpp"
#include "Corvendale/App/InAppNotificationW.hpp"
#include "Corvendale/App/MainCoordinator.hpp"
#include "Corvendale/Services/AppKitBridge.hpp"
#include "Corvendale/Services/SyncCoordinator.hpp"

#include "Shared/Model/AuthenticationState.hpp"
#include "Shared/Model/Global.hpp"
#include "Shared/Model/Settings.Auth.hpp"
#include "Shared/Stores/AuthenticationStore.hpp"
#include "Shared/Transfer/URL.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.hpp"
#include "Shared/Syncwright/CloudKitRemote.hpp"

#include "Basalwork/Base/DispatchQueue.hpp"
#include "Basalwork/Interface/UserInteractionMonitor.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/OperationQueue.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"

namespace Corvendale {

// Maps the auto-lock case index to a monitor threshold: 0 gives 300, 2 gives 3600 and 4 gives
// 18000. An index below 0 or above 4 yields nullopt, which is passed to the monitor unchanged.
std::optional<double> SceneCoordinator::inactivityThreshold(std::int64_t autoLockCaseIndex)
{
    static constexpr double thresholds[] = {300, 900, 3600, 7200, 18000};
    if (autoLockCaseIndex < 0 || autoLockCaseIndex >= static_cast<std::int64_t>(std::size(thresholds)))
        return std::nullopt;
    return thresholds[autoLockCaseIndex];
}

namespace {

// Converts the auto-lock setting's enum value to the index that inactivityThreshold expects;
// called at creation and on each change notification.
std::optional<double> currentThreshold()
{
    return SceneCoordinator::inactivityThreshold(static_cast<std::int64_t>(dependencies().preferenceStore->autoLock()));
}

} // namespace

SceneCoordinator::SceneCoordinator(std::shared_ptr<UIKit::UIWindowScene> windowScene, std::shared_ptr<UIKit::UIWindow> mainWindow)
    : CoordinatingViewController(nullptr)
    , m_windowScene(std::move(windowScene))
    , m_mainWindow(std::move(mainWindow))
{
}

// Creates the members that the other methods use without null checks, so this must run first. The
// main coordinator is embedded before this controller becomes the window's root, and delegates are
// attached only after the window is shown.
void SceneCoordinator::initialize()
{
    CoordinatingViewController::initialize();
    Shared::Global::configureAppearancePreferences();
    m_authenticationCoordinator = Foundation::make<AuthenticationCoordinator>(m_mainWindow, Foundation::make<UIKit::UIWindow>(m_windowScene));
    m_inAppNotificationC = Foundation::make<InAppNotificationC>(Foundation::make<InAppNotificationW>(m_windowScene));
    m_mainCoordinator = Foundation::make<MainCoordinator>();
    // Starts with the current threshold; updateInactivityThreshold replaces it when the setting
    // changes.
    m_userInteractionMonitor = Foundation::make<Basalwork::UserInteractionMonitor>(currentThreshold(), nullptr);
    embed(m_mainCoordinator, false);
    m_mainWindow->setAccessibilityIdentifier(Foundation::String("mainWindow"));
    m_mainWindow->setRootViewController(sharedSelf(this));
    m_mainWindow->makeKeyAndVisible();
    m_authenticationCoordinator->setDelegate(sharedSelf(this));
    m_mainCoordinator->setCoordinatingDelegate(sharedSelf(this));
    m_userInteractionMonitor->setDelegate(sharedSelf(this));
}

// Hides each existing window and detaches its root controller; null windows are skipped.
void SceneCoordinator::closeWindows()
{
    std::vector<std::shared_ptr<UIKit::UIWindow>> windows {m_mainWindow, m_authenticationCoordinator->authenticationWindow(),
                                                           m_inAppNotificationC->inAppNotificationWindow()};
    for (const auto& window : windows) {
        if (!window)
            continue;
        window->setIsHidden(true);
        window->setRootViewController(nullptr);
    }
}

void SceneCoordinator::viewDidLoad()
{
    CoordinatingViewController::viewDidLoad();
    startObserving();
    registerForPreferenceStoreDidUpdateAppearanceNotifications();
}

void SceneCoordinator::viewWillAppear(bool animated)
{
    CoordinatingViewController::viewWillAppear(animated);
    // The flag is cleared only in viewDidAppear, so on first display this method still sees it as
    // true and shows the authentication window.
    if (!m_isFirstAppear)
        return;
    // The program always starts on the lock screen.
    const auto& window = m_authenticationCoordinator->authenticationWindow();
    window->makeKeyAndVisible();
    window->setIsUserInteractionEnabled(true);
}

void SceneCoordinator::viewDidAppear(bool animated)
{
    CoordinatingViewController::viewDidAppear(animated);
    if (!m_isFirstAppear)
        return;
    m_isFirstAppear = false;
    // Applies the stored pinning setting once, and only when an AppKit bridge is present.
    if (const auto& bridge = dependencies().appKitBridge)
        AppKitBridge::setIsMainWindowPinned(bridge, dependencies().preferenceStore->keepMainWindowPinned());
}

void SceneCoordinator::presentViewController(const std::shared_ptr<UIKit::UIViewController>& viewController, bool animated,
                                             std::function<void()> completion)
{
    present(viewController, animated, std::move(completion));
}

// Both observers run on the main queue and react only to notifications posted by the given store.
// The closures hold a weak reference, so they do not keep the coordinator alive.
void SceneCoordinator::startObserving()
{
    const auto& center = dependencies().notificationCenter;
    std::weak_ptr<SceneCoordinator> weak = sharedSelf(this);
    center->addObserver(Shared::AuthenticationStore::authenticationStoreDidUpdateAuthenticationState(), dependencies().authenticationStore,
                        Foundation::OperationQueue::main(), [weak](const Foundation::Notification&) {
                            if (auto self = weak.lock())
                                self->authenticationStateDidChange();
                        });
    center->addObserver(Shared::PreferenceStore::preferenceStoreDidUpdateAutoLockInterval(), dependencies().preferenceStore,
                        Foundation::OperationQueue::main(), [weak](const Foundation::Notification&) {
                            if (auto self = weak.lock())
                                self->updateInactivityThreshold();
                        });
}

// Does nothing unless the new state is authenticated. On unlock the inactivity timer restarts.
// std::exchange reads and clears each pending request so it runs only once, after a 0.25 delay on
// the main queue, and only if the main coordinator still exists.
void SceneCoordinator::authenticationStateDidChange()
{
    if (!dependencies().authenticationStore->authenticationState().isAuthenticated())
        return;
    m_userInteractionMonitor->restartTimer();
    if (std::exchange(m_shouldPresentImportFromFileOnAuthentication, false))
        Basalwork::asyncAfter(*Foundation::DispatchQueue::main(), 0.25, [weak = std::weak_ptr(m_mainCoordinator)] {
            if (auto mainCoordinator = weak.lock())
                mainCoordinator->presentImportFromFile();
        });
    if (auto url = std::exchange(m_urlToHandleOnAuthentication, std::nullopt))
        Basalwork::asyncAfter(*Foundation::DispatchQueue::main(), 0.25,
                              [weak = std::weak_ptr(m_mainCoordinator), url = *url] {
                                  if (auto mainCoordinator = weak.lock())
                                      mainCoordinator->openImportableFile(url);
                              });
}

void SceneCoordinator::updateInactivityThreshold()
{
    m_userInteractionMonitor->set(currentThreshold());
}

// While unlocked, the URL opens at once. While locked, a backup URL starts a restore through the
// store, and any other URL waits for unlock, with a later URL replacing an earlier one.
void SceneCoordinator::handle(const Foundation::URL& url)
{
    const auto& store = dependencies().authenticationStore;
    if (store->authenticationState().isAuthenticated())
        m_mainCoordinator->openImportableFile(url);
    else if (Shared::isCorvendaleBackupURL(url))
        store->beginRestoringFromBackup(url);
    else
        m_urlToHandleOnAuthentication = url;
}

// Same deferral: while locked only the flag is set, and authenticationStateDidChange acts on it.
void SceneCoordinator::didRequestImportFromFile(AuthenticationCoordinator&)
{
    if (dependencies().authenticationStore->authenticationState().isAuthenticated())
        m_mainCoordinator->presentImportFromFile();
    else
        m_shouldPresentImportFromFileOnAuthentication = true;
}

void SceneCoordinator::didExceedInactivityTimeoutThreshold(Basalwork::UserInteractionMonitor&)
{
    // Whether or not the program is in the foreground.
    const auto& store = dependencies().authenticationStore;
    // Locks only an unlocked store, allowing biometry; the string names this caller.
    if (store->authenticationState().isAuthenticated())
        store->lock(Shared::AuthenticationStore::LockKind::allowBiometry, true, false, "SceneCoordinator.didExceedInactivityTimeoutThreshold");
}

// The cloud remote is stopped before local records change. sync is called again only after both
// the clear and the association reset succeed; if either throws, the error is reported and the
// method returns without syncing.
void SceneCoordinator::didSelectReplaceExistingDataWithiCloudData(MainCoordinator&)
{
    const auto& sync = dependencies().syncCoordinator;
    sync->cloudKitRemote()->stop();
    try {
        // A change the account has not received yet is kept and goes out after the refetch; only the
        // records of another account go whole, since they must not reach this one.
        if (sync->localRecordsBelongToCurrentAccount())
            dependencies().recordStore->clearLocalCache();
        else
            dependencies().recordStore->deleteAllLocalRecords();
        sync->resetCKAccountAssociation();
    } catch (const Foundation::Error& error) {
        handleUnexpectedError(error, Foundation::String("didSelectReplaceExistingDataWithiCloudData(mainCoordinator:)"));
        return;
    }
    sync->sync();
}

} // namespace Corvendale
