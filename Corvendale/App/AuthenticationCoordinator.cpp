/*
 * Owns the authentication window and its AuthenticationVC and keeps that screen in step with the
 * AuthenticationStore. transitionIfRequired is the hub: it reads the store's state, waits for the
 * first sync fetch, and either turns the state into a screen state filled with the coordinator's
 * typed texts and chosen file, or hands a step back to the store. It runs on first appearance, on
 * each observed notification and after each user action. The screen's delegate calls update
 * m_entryText and m_reEntryText or call the store, and didSelectPrimaryAction passes the shown
 * state through the flow handlers in a fixed order; menu commands are registered in a method table
 * and enabled through canPerformAction and validate.
 */
#include "Corvendale/App/AuthenticationCoordinator.hpp"

#include "Corvendale/App/AuthenticationCoordinatorDelegate.hpp"
#include "Corvendale/App/MainMenu.hpp"
#include "Corvendale/Screens/Settings/SendDebugInfoC.hpp"
#include "Corvendale/Services/SyncCoordinator.hpp"
#include "Corvendale/Services/URLOpener.hpp"

#include "Shared/Metricove/AnalyticsEvent.hpp"
#include "Shared/Metricove/AnalyticsStore.hpp"
#include "Shared/Model/AuthenticationState.hpp"
#include "Shared/Model/EntryAttemptState.hpp"
#include "Shared/Model/Global.hpp"
#include "Shared/Model/Notification.Name.hpp"
#include "Shared/Screens/AuthenticationVC.hpp"
#include "Shared/Screens/MasterPasswordTipsVC.hpp"
#include "Shared/Stores/AuthenticationStore.hpp"
#include "Shared/Stores/AuthenticationStoreError.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.hpp"
#include "Shared/Stores/UserNotificationStore.hpp"
#include "Shared/Syncwright/CloudKitRemote.hpp"
#include "Shared/Transfer/BackupStore.hpp"

#include "Basalwork/Base/DispatchQueue.hpp"
#include "Basalwork/Interface/AlertController.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/MethodTable.hpp"
#include "Platform/UIKit/UIAlertAction.Style.hpp"
#include "Platform/UIKit/UIAlertAction.hpp"
#include "Platform/UIKit/UIAlertController.Style.hpp"
#include "Platform/UIKit/UICommand.hpp"
#include "Platform/UIKit/UIDocumentPickerViewController.hpp"

#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/OperationQueue.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UIWindow.Level.hpp"
#include "Platform/UIKit/UIWindow.hpp"

namespace Corvendale {

using Shared::AuthenticationState;
using Shared::AuthenticationVState;

// Made once and never destroyed, so the returned reference stays valid for the rest of the
// program, static destruction included.
const Foundation::Notification::Name& AuthenticationCoordinator::authenticationCoordinatorDidResetAccount()
{
    static const auto* name = new Foundation::Notification::Name("authenticationCoordinatorDidResetAccount");
    return *name;
}

// Delegates with a newly made AuthenticationVC.
AuthenticationCoordinator::AuthenticationCoordinator(std::shared_ptr<UIKit::UIWindow> mainWindow,
                                                     std::shared_ptr<UIKit::UIWindow> authenticationWindow)
    : AuthenticationCoordinator(std::move(mainWindow), std::move(authenticationWindow), Foundation::make<Shared::AuthenticationVC>())
{
}

// The same screen becomes both the base class's content and m_authenticationVC, so both refer to
// one controller.
AuthenticationCoordinator::AuthenticationCoordinator(std::shared_ptr<UIKit::UIWindow> mainWindow,
                                                     std::shared_ptr<UIKit::UIWindow> authenticationWindow,
                                                     std::shared_ptr<Shared::AuthenticationVC> authenticationVC)
    : CoordinatingViewController(authenticationVC)
    , m_mainWindow(std::move(mainWindow))
    , m_authenticationWindow(std::move(authenticationWindow))
    , m_authenticationVC(std::move(authenticationVC))
{
}

// After the base setup it raises the authentication window to windowLevel, makes this coordinator
// its root and shows it, then becomes the screen's delegate.
void AuthenticationCoordinator::initialize()
{
    CoordinatingViewController::initialize();
    m_authenticationWindow->setAccessibilityIdentifier(Foundation::String("authenticationWindow"));
    m_authenticationWindow->setWindowLevel({windowLevel});
    m_authenticationWindow->setRootViewController(sharedSelf(this));
    m_authenticationWindow->makeKeyAndVisible();
    m_authenticationVC->setDelegate(sharedSelf(this));
}

void AuthenticationCoordinator::viewDidAppear(bool animated)
{
    CoordinatingViewController::viewDidAppear(animated);
    // The first transition and the observers happen only once: each startObserving call would add
    // another full set of observers, and the first transition sets the screen before any
    // notification can trigger one.
    if (!m_isFirstAppear)
        return;
    m_isFirstAppear = false;
    transitionIfRequired(true);
    startObserving();
}

// Forwards to present for callers that use this name.
void AuthenticationCoordinator::presentViewController(const std::shared_ptr<UIKit::UIViewController>& viewController, bool animated,
                                                      std::function<void()> completion)
{
    present(viewController, animated, std::move(completion));
}

void AuthenticationCoordinator::startObserving()
{
    const auto& center = dependencies().notificationCenter;
    std::weak_ptr<AuthenticationCoordinator> weak = sharedSelf(this);
    // Each call makes a handler fixed to one animated value; backgrounding uses false and the rest
    // true.
    auto transition = [weak](bool animated) {
        return [weak, animated](const Foundation::Notification&) {
            if (auto self = weak.lock())
                self->transitionIfRequired(animated);
        };
    };
    const auto& main = Foundation::OperationQueue::main();
    // Every handler runs on the main operation queue and takes the notification from any sender.
    center->addObserver(UIKit::UIApplication::didBecomeActiveNotification(), nullptr, main, transition(true));
    center->addObserver(UIKit::UIApplication::didEnterBackgroundNotification(), nullptr, main, transition(false));
    center->addObserver(Shared::AuthenticationStore::authenticationStoreDidUpdateAuthenticationState(), nullptr, main, transition(true));
    center->addObserver(Shared::AuthenticationStore::authenticationStoreDidUpdateAuthenticationRecords(), nullptr, main, transition(true));
    center->addObserver(SyncCoordinator::syncCoordinatorDidUpdateSyncStatus(), nullptr, main, transition(true));
    center->addObserver(Shared::RecordStore::recordStoreDidUpdateAutoFillAvailability(), nullptr, main, transition(true));
    center->addObserver(Shared::PreferenceStore::preferenceStoreDidUpdate(), nullptr, main, transition(true));
    center->addObserver(Shared::UserNotificationStore::userNotificationStoreDidUpdate(), nullptr, main, transition(true));
    // A remote account reset wipes and relocks instead of only rebuilding the screen.
    center->addObserver(Shared::syncCoordinatorUserDidResetAccountRemotelyNotification(), nullptr, main, [weak](const Foundation::Notification&) {
        if (auto self = weak.lock())
            self->handleUserDidResetCorvendaleRemotely();
    });
}

bool AuthenticationCoordinator::hasFinishedInitialFetch() const
{
    const auto& sync = dependencies().syncCoordinator;
    // With no sync coordinator there is nothing to wait for.
    if (!sync)
        return true;
    using Status = Syncwright::SyncStatus;
    const auto& remote = sync->cloudKitRemote();
    // Once a fetch has completed, the wait ends whatever the current status.
    if (remote->mostRecentCompletedFetchDate())
        return true;
    // Batches of the account that could not be read may hold its master password: a vault made here
    // meanwhile would split the account in two. The sync is tried again as the files come or change.
    if (remote->didLastFetchLeaveBatchesUnread())
        return false;
    // A sync that came to an end (done, stopped or failed), or syncing that is off.
    auto status = sync->syncStatus();
    // Any status not listed keeps the wait going.
    return status.is<Status::UpToDate>() || status.is<Status::Idle>() || status.is<Status::Failed>() || status.is<Status::Disabled>();
}

void AuthenticationCoordinator::showAuthenticationWindow()
{
    m_authenticationWindow->makeKeyAndVisible();
    // Turned back on here because the Authenticated branch turns user interaction off on this
    // window.
    m_authenticationWindow->setIsUserInteractionEnabled(true);
}

void AuthenticationCoordinator::setScreenState(AuthenticationVState state, bool indicatesFailedAttempt, bool activatesEntryField, bool animated)
{
    m_authenticationVC->setState(std::move(state), indicatesFailedAttempt, activatesEntryField, animated);
}

void AuthenticationCoordinator::defer(std::function<void()> action)
{
    // The action is not run now: the screen runs it after its state update, with the
    // authentication window shown.
    showAuthenticationWindow();
    m_authenticationVC->performAfterStateUpdate(std::move(action));
}

void AuthenticationCoordinator::clearTexts()
{
    // The screen receives the emptied texts on the next setScreenState.
    m_entryText = Foundation::String();
    m_reEntryText = Foundation::String();
}

// Schedules one transition for the moment a disabled entry is re-enabled. m_holdEndsAt holds the
// end already scheduled, so repeated transitions during the same hold add no more timers.
void AuthenticationCoordinator::followEndOfHold(const AuthenticationState& state)
{
    const auto attempt = state.entryAttemptState();
    const auto* held = attempt ? attempt->as<Shared::EntryAttemptState::Disabled>() : nullptr;
    if (!held || m_holdEndsAt == held->reEnabledAt)
        return;
    m_holdEndsAt = held->reEnabledAt;
    std::weak_ptr<AuthenticationCoordinator> weak = sharedSelf(this);
    // The delay never goes below zero: an end 30 seconds ahead waits 30, and an end already past
    // runs on the next main-queue turn.
    const double delay = std::max(0.0, held->reEnabledAt.timeIntervalSince(Foundation::Date::now()));
    Basalwork::asyncAfter(*Foundation::DispatchQueue::main(), delay, [weak] {
        if (auto self = weak.lock()) {
            // Cleared before the transition so a later hold with the same end can be scheduled
            // again.
            self->m_holdEndsAt.reset();
            self->transitionIfRequired(true);
        }
    });
}

// Called on first appearance, from every observer, after user actions and when a hold ends; each
// call rebuilds the screen from the store's current state.
void AuthenticationCoordinator::transitionIfRequired(bool animated)
{
    const auto& store = dependencies().authenticationStore;
    // Until the first fetch finishes, every state outside the restore-from-backup flow shows the
    // waiting screen, while restore states go through without setting the flag. Once set, the flag
    // only goes back to false through resetLocalRecordsAndSyncState.
    if (!m_hasPassedInitialFetch) {
        if (hasFinishedInitialFetch()) {
            m_hasPassedInitialFetch = true;
        } else if (!store->authenticationState().isIncludedInRestoreFromBackupFlow()) {
            showAuthenticationWindow();
            setScreenState(AuthenticationVState::WaitingForInitialFetch {}, false, true, animated);
            return;
        }
    }
    const auto state = store->authenticationState();
    followEndOfHold(state);
    // Read only by the BiometricUnlockDue branch.
    const bool isActive = UIKit::UIApplication::shared()->applicationState() == UIKit::UIApplication::State::active;
    // Rows with an entry attempt: whether it failed, and whether the field may take the keyboard.
    const bool hasAttempt = state.entryAttemptState().has_value();
    // The field is not activated while a view controller is presented over the screen.
    const bool presentsNothing = presentedViewController() == nullptr;
    // withAttempt picks the rule for entry-attempt screens; without it the screen shows no failed
    // attempt and always activates its field.
    auto show = [&](AuthenticationVState screen, bool withAttempt = false) {
        showAuthenticationWindow();
        if (withAttempt)
            setScreenState(std::move(screen), hasAttempt, presentsNothing, animated);
        else
            setScreenState(std::move(screen), false, true, animated);
    };
    std::weak_ptr<AuthenticationCoordinator> weak = sharedSelf(this);
    // Turns a store member function into a closure that calls it only if the coordinator still
    // exists, for use with defer.
    auto storeAction = [weak](void (Shared::AuthenticationStore::*operation)()) {
        return [weak, operation] {
            if (auto self = weak.lock())
                ((*self->dependencies().authenticationStore).*operation)();
        };
    };
    // Tracking is skipped when there is no analytics store; a null error shows an empty domain and
    // description with code 0.
    auto reportError = [&](const Shared::AuthenticationStoreError& fixed, const Foundation::ErrorPtr& error) {
        if (auto analytics = analyticsStore())
            analytics->track(Metricove::AnalyticsEvent::error(fixed, Foundation::String("AuthenticationCoordinator.transitionIfRequired")));
        show(AuthenticationVState::EncounteredError {error ? Foundation::String(error->domain()) : Foundation::String(),
                                                     error ? error->code() : 0,
                                                     error ? Foundation::String(error->description()) : Foundation::String()});
    };

    using S = AuthenticationState;
    using V = AuthenticationVState;
    // Branches that clear both texts keep earlier input from reappearing on a later entry screen,
    // since entry screens fill their fields from m_entryText and m_reEntryText.
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, S::AppUpdateRequired>) {
                clearTexts();
                show(V::AppUpdateRequired {value.requiredVersion});
            } else if constexpr (std::is_same_v<T, S::RestoreFromBackupMasterPasswordEntry>) {
                show(V::RestoreFromBackupMasterPasswordEntry {value.fileURL, m_entryText, value.entryAttemptState}, true);
            } else if constexpr (std::is_same_v<T, S::MasterPasswordChangedElsewhere>) {
                show(V::MasterPasswordChangedElsewhere {value.changedAt, m_entryText, value.entryAttemptState}, true);
            } else if constexpr (std::is_same_v<T, S::ChangeMasterPasswordEntry>) {
                show(V::ChangeMasterPasswordEntry {value.isCancellable, m_entryText, value.entryAttemptState}, true);
            } else if constexpr (std::is_same_v<T, S::RestoreFromBackupIntroduction>) {
                clearTexts();
                // Kept so the ChoosingBackupFile screen starts with this file.
                m_selectedFileURL = value.fileURL;
                show(V::RestoreFromBackupIntroduction {});
            } else if constexpr (std::is_same_v<T, S::BackupPasswordEntry>) {
                show(V::BackupPasswordEntry {value.fileURL, m_entryText});
            } else if constexpr (std::is_same_v<T, S::ReplaceDataWithBackupConfirmation>) {
                show(V::ReplaceDataWithBackupConfirmation {value.fileURL, value.backupPassword});
            } else if constexpr (std::is_same_v<T, S::RestoredVaultMasterPasswordEntry>) {
                // The backup's password goes as the screen comes; what is typed on it stays for Unlock.
                if (!m_authenticationVC->state().is<V::RestoredVaultMasterPasswordEntry>())
                    clearTexts();
                show(V::RestoredVaultMasterPasswordEntry {m_entryText});
            } else if constexpr (std::is_same_v<T, S::RestoreFromBackupFailed>) {
                clearTexts();
                show(V::RestoreFromBackupFailed {value.errorDescription, value.offersFailureReport});
            } else if constexpr (std::is_same_v<T, S::Locked>) {
                show(V::Locked {value.availableBiometry, value.isEntryRecommended, value.entryAttemptState, m_entryText,
                                dependencies().appExecutionContext, false},
                     true);
            } else if constexpr (std::is_same_v<T, S::BiometricUnlockDue>) {
                // No screen is set when unlocking starts; the screen changes on a later
                // transition. An inactive app gets the locked-while-inactive screen instead.
                if (isActive) {
                    clearTexts();
                    dependencies().authenticationStore->unlockWithAvailableBiometry();
                } else {
                    clearTexts();
                    show(V::LockedWhileInactive {});
                }
            } else if constexpr (std::is_same_v<T, S::EvaluatingBiometry>) {
                clearTexts();
                show(V::EvaluatingBiometry {value.isAutomatic, false});
            } else if constexpr (std::is_same_v<T, S::LockedWhileInactive>) {
                clearTexts();
                show(V::LockedWhileInactive {});
            } else if constexpr (std::is_same_v<T, S::SyncOnboarding>) {
                clearTexts();
                show(V::SyncOnboarding {});
            } else if constexpr (std::is_same_v<T, S::NoMasterPassword>) {
                // Without a master password the create screen shows, keeping both typed texts
                // across rebuilds.
                show(V::CreateMasterPassword {m_entryText, m_reEntryText});
            } else if constexpr (std::is_same_v<T, S::AutoFillOnboarding>) {
                clearTexts();
                show(V::AutoFillOnboarding {dependencies().recordStore->autoFillAvailability(),
                                            dependencies().preferenceStore->didConfigureAutoFillExtension(),
                                            dependencies().userNotificationStore->isNotificationPermissionMissing()});
            } else if constexpr (std::is_same_v<T, S::AutomaticBackupsOnboarding>) {
                clearTexts();
                show(V::AutomaticBackupsOnboarding {dependencies().backupStore->backupFolder()});
            } else if constexpr (std::is_same_v<T, S::MasterPasswordCreated>) {
                // MasterPasswordCreated, RestoreFromBackupSucceeded and
                // ChangeMasterPasswordRequested show nothing of their own: each defers a store
                // step until the screen's current update is done.
                defer(storeAction(&Shared::AuthenticationStore::finishCreatingMasterPassword));
            } else if constexpr (std::is_same_v<T, S::NewMasterPasswordAfterReset>) {
                show(V::NewMasterPasswordAfterReset {m_entryText, m_reEntryText});
            } else if constexpr (std::is_same_v<T, S::FailedToReadAuthenticationRecords>) {
                reportError(Shared::AuthenticationStoreError::failedToReadAuthenticationRecords(), value.error);
            } else if constexpr (std::is_same_v<T, S::RestoreFromBackupSucceeded>) {
                defer(storeAction(&Shared::AuthenticationStore::finishRestoringFromBackup));
            } else if constexpr (std::is_same_v<T, S::FailedToWriteAuthenticationRecords>) {
                reportError(Shared::AuthenticationStoreError::failedToWriteAuthenticationRecords(), value.error);
            } else if constexpr (std::is_same_v<T, S::ChangeMasterPasswordRequested>) {
                defer(storeAction(&Shared::AuthenticationStore::beginChangingMasterPassword));
            } else if constexpr (std::is_same_v<T, S::NewMasterPasswordEntry>) {
                show(V::NewMasterPasswordEntry {m_entryText, m_reEntryText});
            } else if constexpr (std::is_same_v<T, S::ResetAccountIntroduction>) {
                clearTexts();
                show(V::ResetAccountIntroduction {});
            } else if constexpr (std::is_same_v<T, S::ResetAccountFailed>) {
                clearTexts();
                show(V::ResetAccountFailed {});
            } else if constexpr (std::is_same_v<T, S::ResetAccountConfirmation>) {
                show(V::ResetAccountConfirmation {m_entryText});
            } else if constexpr (std::is_same_v<T, S::ResettingAccount>) {
                show(V::ResettingAccount {});
            } else if constexpr (std::is_same_v<T, S::ChoosingBackupFile>) {
                clearTexts();
                // The file kept from the introduction, or the last one picked, comes back on this
                // screen.
                show(V::ChoosingBackupFile {m_selectedFileURL});
            } else if constexpr (std::is_same_v<T, S::RestoringFromBackup>) {
                show(V::RestoringFromBackup {});
            } else if constexpr (std::is_same_v<T, S::SavingMasterPassword>) {
                clearTexts();
                show(V::SavingMasterPassword {});
            } else if constexpr (std::is_same_v<T, S::PasswordAuthenticationFailed>) {
                // Every transition while the rejection stands asks for this; one lock answers them all.
                defer([weak] {
                    auto self = weak.lock();
                    if (self && self->dependencies().authenticationStore->authenticationState().template is<S::PasswordAuthenticationFailed>())
                        self->dependencies().authenticationStore->lock(
                            Shared::AuthenticationStore::LockKind::allowBiometry, false, false,
                            "AuthenticationCoordinator.transitionIfRequired while authenticationState == .passwordAuthenticationFailed");
                });
            } else if constexpr (std::is_same_v<T, S::Authenticated>) {
                // The authentication window stays but stops taking touches while the main window
                // becomes key; setScreenState is called directly, so the authentication window is
                // not shown again.
                m_mainWindow->makeKey();
                m_authenticationWindow->setIsUserInteractionEnabled(false);
                clearTexts();
                setScreenState(V::Authenticated {}, false, true, animated);
            }
        },
        state.value());
}

// --- The menu commands ---------------------------------------------------------------------------------

namespace {

// The biometry the menu command unlocks with: only while locked with biometry on offer.
std::optional<Shared::Biometry> offeredBiometry(const AuthenticationState& state)
{
    const auto* locked = state.as<AuthenticationState::Locked>();
    // Disabled or absent biometry gives nullopt, as does any state but Locked.
    if (!locked || locked->isBiometryDisabled || locked->availableBiometry == Shared::Biometry::none)
        return std::nullopt;
    return locked->availableBiometry;
}

const Foundation::Selector& unlockWithBiometrySelector()
{
    // One selector serves registration, canPerformAction and validate, so all three compare
    // against the same value.
    static const Foundation::Selector selector("handleUnlockWithAvailableBiometryCommand");
    return selector;
}

// Adds the three command selectors to the method table during static initialization, each mapped
// to its member function.
const bool registered = [] {
    Foundation::MethodTable::add(unlockWithBiometrySelector(), &AuthenticationCoordinator::handleUnlockWithAvailableBiometryCommand);
    Foundation::MethodTable::add(Foundation::Selector("handleSendDebugInfoCommand"), &AuthenticationCoordinator::handleSendDebugInfoCommand);
    Foundation::MethodTable::add(Foundation::Selector("handleImportFromFileCommand"), &AuthenticationCoordinator::handleImportFromFileCommand);
    return true;
}();

// The user's documents folder, when there is one.
std::optional<Foundation::URL> documentDirectory()
{
    const char* home = std::getenv("HOME");
    // An unset or empty HOME gives nothing; otherwise HOME plus Documents is used only if it
    // exists and is a folder, so a HOME of /h gives /h/Documents.
    if (!home || !*home)
        return std::nullopt;
    auto folder = Foundation::URL::fileURLWithPath(Foundation::String(home), true).appendingPathComponent("Documents", true);
    bool isDirectory = false;
    if (!Foundation::FileManager::defaultManager()->fileExists(folder.path(), isDirectory) || !isDirectory)
        return std::nullopt;
    return folder;
}

} // namespace

UniformTypeIdentifiers::UTType AuthenticationCoordinator::backupDocumentType()
{
    return {Foundation::String(Shared::BackupStore::documentTypeIdentifier)};
}

void AuthenticationCoordinator::handleUnlockWithAvailableBiometryCommand()
{
    (void)registered;
    dependencies().authenticationStore->unlockWithAvailableBiometry();
}

void AuthenticationCoordinator::handleSendDebugInfoCommand()
{
    presentSendDebugInfoOptions(*this, view(), true);
}

void AuthenticationCoordinator::handleImportFromFileCommand()
{
    // With no delegate the command does nothing.
    if (auto delegate = this->delegate())
        delegate->didRequestImportFromFile(*this);
}

bool AuthenticationCoordinator::canPerformAction(Foundation::Selector action, const std::shared_ptr<Foundation::NSObject>& sender)
{
    // The unlock command is enabled only while offeredBiometry has a value; other actions go to
    // the base class.
    if (action == unlockWithBiometrySelector())
        return offeredBiometry(dependencies().authenticationStore->authenticationState()).has_value();
    return CoordinatingViewController::canPerformAction(action, sender);
}

void AuthenticationCoordinator::validate(const std::shared_ptr<UIKit::UICommand>& command)
{
    // The title names the offered biometry only when there is one; every command still reaches the
    // base validate.
    if (command->action() == unlockWithBiometrySelector())
        if (auto biometry = offeredBiometry(dependencies().authenticationStore->authenticationState()))
            command->setTitle(unlockWithBiometryTitle(*biometry));
    CoordinatingViewController::validate(command);
}

// --- The unlock screen's reports -------------------------------------------------------------------------

void AuthenticationCoordinator::didSelectCancel(Shared::AuthenticationVC&)
{
    using S = AuthenticationVState;
    const auto& store = dependencies().authenticationStore;
    // Matches the shown screen's variant index: change-flow screens cancel the change, reset
    // screens the reset and restore screens the restore. Screens not listed, such as
    // ReplaceDataWithBackupConfirmation, ignore Cancel.
    switch (m_authenticationVC->state().index()) {
    case S::indexOf<S::ChangeMasterPasswordEntry>:
    case S::indexOf<S::NewMasterPasswordEntry>:
        store->cancelChangingMasterPassword();
        break;
    case S::indexOf<S::ResetAccountConfirmation>:
    case S::indexOf<S::ResetAccountIntroduction>:
    case S::indexOf<S::ResetAccountFailed>:
        store->cancelResettingAccount();
        break;
    case S::indexOf<S::RestoreFromBackupMasterPasswordEntry>:
    case S::indexOf<S::ChoosingBackupFile>:
    case S::indexOf<S::BackupPasswordEntry>:
    case S::indexOf<S::RestoredVaultMasterPasswordEntry>:
    case S::indexOf<S::RestoreFromBackupFailed>:
    case S::indexOf<S::RestoreFromBackupIntroduction>:
        store->cancelRestoringFromBackup();
        break;
    default:
        break;
    }
}

void AuthenticationCoordinator::didUpdateEntryText(const Foundation::String& text, Shared::AuthenticationVC&)
{
    // The screen state is rebuilt from the stored text at every change.
    m_entryText = text;
    transitionIfRequired(true);
}

void AuthenticationCoordinator::didUpdateReEntryText(const Foundation::String& text, Shared::AuthenticationVC&)
{
    m_reEntryText = text;
    transitionIfRequired(true);
}

void AuthenticationCoordinator::didSelectMasterPasswordTips(Shared::AuthenticationVC&)
{
    // Tips open only from the create-master-password screen.
    if (!m_authenticationVC->state().is<AuthenticationVState::CreateMasterPassword>())
        return;
    present(Foundation::make<Shared::MasterPasswordTipsVC>(std::static_pointer_cast<Shared::MasterPasswordTipsVCDelegate>(sharedSelf(this))), true);
}

void AuthenticationCoordinator::didFinish(Shared::MasterPasswordTipsVC&)
{
    // Dismisses only if the tips screen is what is presented; focus goes back to the field only
    // while no master password exists yet.
    if (std::dynamic_pointer_cast<Shared::MasterPasswordTipsVC>(presentedViewController()))
        dismiss(true);
    if (dependencies().authenticationStore->authenticationState().is<AuthenticationState::NoMasterPassword>())
        m_authenticationVC->returnToEntryField();
}

void AuthenticationCoordinator::didSelectUnlockWithBiometry(Shared::AuthenticationVC&)
{
    dependencies().authenticationStore->unlockWithAvailableBiometry();
    // Transitions right after asking the store.
    transitionIfRequired(true);
}

void AuthenticationCoordinator::didSelect(Shared::AuthenticationVLink link, Shared::AuthenticationVC&)
{
    // Link 0 first acknowledges any pending attempt and then shows the forgot-password help; link
    // 1 starts a restore with no file chosen; link 2 does nothing; any other value opens the
    // website.
    switch (static_cast<std::int64_t>(link)) {
    case 0:
        dependencies().authenticationStore->acknowledgeEntryAttempt();
        presentForgotPasswordHelp();
        break;
    case 1:
        dependencies().authenticationStore->beginRestoringFromBackup(std::nullopt);
        break;
    case 2:
        break;
    default:
        URLOpener::open(Shared::Global::Website::url(), std::static_pointer_cast<UIKit::UIViewController>(sharedSelf(this)));
        break;
    }
}

void AuthenticationCoordinator::presentForgotPasswordHelp()
{
    // Nothing is shown while another view controller is already presented.
    if (presentedViewController())
        return;
    // The master password is never stored, so nothing can recover it: say what is left.
    auto alert = Foundation::make<Basalwork::AlertController>(
        Foundation::String("Forgot Password?"),
        Foundation::String("Your master password cannot be recovered: it is stored nowhere. You can restore a backup whose password "
                           "you know, or keep trying."),
        UIKit::UIAlertController::Style::alert);
    alert->setIdentifier(Foundation::String("forgotPassword"));
    std::weak_ptr<AuthenticationCoordinator> weak = sharedSelf(this);
    // Restoring from here starts with no file and transitions at once.
    alert->addAction(Foundation::make<UIKit::UIAlertAction>(Foundation::String("Restore from Backup…"), UIKit::UIAlertAction::Style::default_,
                                                            [weak](const std::shared_ptr<UIKit::UIAlertAction>&) {
                                                                auto self = weak.lock();
                                                                if (!self)
                                                                    return;
                                                                self->dependencies().authenticationStore->beginRestoringFromBackup(std::nullopt);
                                                                self->transitionIfRequired(true);
                                                            }));
    auto keepTrying = Foundation::make<UIKit::UIAlertAction>(Foundation::String("Keep Trying"), UIKit::UIAlertAction::Style::cancel);
    alert->addAction(keepTrying);
    // Keep Trying has no handler: it only closes the alert, and as the preferred action it is the
    // one Return picks.
    alert->setPreferredAction(keepTrying);
    present(alert, true);
}

void AuthenticationCoordinator::didSelectChooseLocation(Shared::AuthenticationVC&)
{
    const auto state = dependencies().authenticationStore->authenticationState();
    // Backup files are picked from the picker's default location; the backup folder picker starts
    // at the saved folder, else Documents, else its own default. Any other state ignores the
    // button.
    if (state.is<AuthenticationState::ChoosingBackupFile>()) {
        presentDocumentPicker(backupDocumentType(), std::nullopt, true);
    } else if (state.is<AuthenticationState::AutomaticBackupsOnboarding>()) {
        auto folder = dependencies().preferenceStore->backupFolder();
        presentDocumentPicker(UniformTypeIdentifiers::UTType::folder(), folder ? folder : documentDirectory(), true);
    }
}

void AuthenticationCoordinator::takeLocation(const std::optional<Foundation::URL>& url)
{
    const auto state = dependencies().authenticationStore->authenticationState();
    // A nullopt clears the file or folder; the transition runs in every state, even one that takes
    // neither.
    if (state.is<AuthenticationState::ChoosingBackupFile>())
        m_selectedFileURL = url;
    else if (state.is<AuthenticationState::AutomaticBackupsOnboarding>())
        dependencies().preferenceStore->setBackupFolder(url);
    transitionIfRequired(true);
}

void AuthenticationCoordinator::didChoose(const Foundation::URL& url, Shared::AuthenticationVC&)
{
    takeLocation(url);
}

void AuthenticationCoordinator::didSelectClearLocation(Shared::AuthenticationVC&)
{
    takeLocation(std::nullopt);
}

void AuthenticationCoordinator::didFailChooseURL(const Foundation::ErrorPtr& error, Shared::AuthenticationVC&)
{
    // A null error is ignored.
    if (error)
        handleUnexpectedError(*error, Foundation::String("didFailChooseURL(error:authenticationVC:)"));
}

void AuthenticationCoordinator::documentPicker(UIKit::UIDocumentPickerViewController&, const std::vector<Foundation::URL>& urls)
{
    // An empty selection changes nothing; only the first URL is used.
    if (urls.empty())
        return;
    takeLocation(urls.front());
}

void AuthenticationCoordinator::presentDocumentPicker(const UniformTypeIdentifiers::UTType& contentType,
                                                      const std::optional<Foundation::URL>& directoryURL, bool animated)
{
    auto picker = Foundation::make<UIKit::UIDocumentPickerViewController>(std::vector {contentType});
    // The start folder is set only when one is given; this coordinator receives the picker's
    // choice.
    if (directoryURL)
        picker->setDirectoryURL(directoryURL);
    picker->setDelegate(std::static_pointer_cast<UIKit::UIDocumentPickerDelegate>(sharedSelf(this)));
    present(picker, animated);
}

// --- The primary button ------------------------------------------------------------------------------------

// A rejected password leaves its message up; Return tries what is typed now rather than only taking the
// message down, so the right password after a wrong one unlocks at once. An empty field, or one held
// back after too many attempts, only takes the message down.
bool AuthenticationCoordinator::onlyAcknowledges(const std::optional<Shared::EntryAttemptState>& entryAttempt, const Foundation::String& text)
{
    // Without a standing attempt nothing is acknowledged and false is returned. After a wrong
    // password, typing abc acknowledges the message and returns false, so abc is tried.
    if (!entryAttempt)
        return false;
    dependencies().authenticationStore->acknowledgeEntryAttempt();
    return entryAttempt->as<Shared::EntryAttemptState::Disabled>() || text.isEmpty();
}

// The key derivation (64 MiB, two passes) holds no one up: the screen keeps turning while it runs.
void AuthenticationCoordinator::tryPassword(const Foundation::String& text, PasswordOperation operation, std::function<void()> succeeded)
{
    // Calls the given store operation with the text. When the completion arrives, a failure is
    // reported under the primary-action signature and skips the success action, a success runs it
    // if one was given, and either way a transition follows; a coordinator gone by then ignores
    // the outcome.
    std::weak_ptr<AuthenticationCoordinator> weak = sharedSelf(this);
    const auto& store = dependencies().authenticationStore;
    ((*store).*operation)(text, [weak, succeeded = std::move(succeeded)](const Foundation::Result<void>& outcome) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto error = outcome.failureError())
            self->handleUnexpectedError(*error, primaryActionSignature());
        else if (succeeded)
            succeeded();
        self->transitionIfRequired(true);
    });
}

const Foundation::String& AuthenticationCoordinator::primaryActionSignature()
{
    // Made once and never destroyed, so the reference stays valid.
    static const auto& signature = *new Foundation::String("didSelectPrimaryAction(for:authenticationVC:)");
    return signature;
}

void AuthenticationCoordinator::didSelectPrimaryAction(const AuthenticationVState& shownState, Shared::AuthenticationVC&)
{
    // A copy: the screen's own state is replaced while the store's operations post their changes.
    const AuthenticationVState state = shownState;
    // The flows are asked in this order and the first answer other than nullopt wins;
    // otherPrimaryAction always answers, so transitions has a value by the end.
    std::optional<bool> transitions = createFlowPrimaryAction(state);
    if (!transitions)
        transitions = changeFlowPrimaryAction(state);
    if (!transitions)
        transitions = resetFlowPrimaryAction(state);
    if (!transitions)
        transitions = restoreFlowPrimaryAction(state);
    if (!transitions)
        transitions = otherPrimaryAction(state);
    // False skips the transition check, leaving the screen as it is.
    if (*transitions)
        transitionIfRequired(true);
}

// The screens outside the four flows: unlocking, the onboarding steps, an update or an error.
bool AuthenticationCoordinator::otherPrimaryAction(const AuthenticationVState& state)
{
    using V = AuthenticationVState;
    const auto& services = dependencies();
    const auto& store = services.authenticationStore;
    std::weak_ptr<AuthenticationCoordinator> weak = sharedSelf(this);
    const auto main = Foundation::DispatchQueue::main();
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, V::AppUpdateRequired>) {
                // Opens the App Store listing from this coordinator.
                URLOpener::open(Shared::Global::AppStore::listing(), std::static_pointer_cast<UIKit::UIViewController>(sharedSelf(this)));
            } else if constexpr (std::is_same_v<T, V::AutoFillOnboarding>) {
                // Finishing marks AutoFill onboarding done and replaces the credential store with
                // no value.
                auto finish = [weak] {
                    if (auto self = weak.lock()) {
                        self->dependencies().preferenceStore->setDidCompleteAutoFillOnboarding(true);
                        self->dependencies().recordStore->replaceCredentialStore(std::nullopt);
                    }
                };
                // Permission is asked only when AutoFill is enabled, the extension is not
                // configured and notification permission is pending; finishing then follows the
                // answer, granted or not, and otherwise happens at once.
                bool asksPermission = value.autoFillAvailability == Shared::RecordStoreAutoFillAvailability::enabled
                    && !value.didConfigureAutoFillExtension && value.isNotificationPermissionPending;
                if (asksPermission)
                    services.userNotificationStore->requestNotificationPermission(main, [finish](bool) { finish(); });
                else
                    finish();
            } else if constexpr (std::is_same_v<T, V::AutomaticBackupsOnboarding>) {
                services.preferenceStore->setDidCompleteBackupOnboarding(true);
            } else if constexpr (std::is_same_v<T, V::MasterPasswordChangedElsewhere>) {
                if (!onlyAcknowledges(value.entryAttemptState, value.entryText))
                    tryPassword(value.entryText, &Shared::AuthenticationStore::unlockWithChangedMasterPassword, [this] { clearTexts(); });
            } else if constexpr (std::is_same_v<T, V::Locked>) {
                if (!onlyAcknowledges(value.entryAttemptState, value.entryText))
                    tryPassword(value.entryText, &Shared::AuthenticationStore::unlock, [this] { clearTexts(); });
            } else if constexpr (std::is_same_v<T, V::EncounteredError>) {
                // The caller string carries the error's domain, code and description into the lock
                // request.
                auto caller = Foundation::String(std::string(qualifiedTypeName) + "." + primaryActionSignature().utf8()
                                                 + " with state .encounteredError(domain: " + value.domain.utf8()
                                                 + ", code: " + std::to_string(value.code) + ", description: " + value.description.utf8());
                // Leaving the error screen relocks with LockKind::requireMasterPassword.
                store->lock(Shared::AuthenticationStore::LockKind::requireMasterPassword, false, false, caller);
            } else if constexpr (std::is_same_v<T, V::SyncOnboarding>) {
                services.preferenceStore->setDidCompleteSyncOnboarding(true);
            }
        },
        state.value());
    // True for every screen, including ones no branch handles, so the caller always transitions.
    return true;
}

} // namespace Corvendale
