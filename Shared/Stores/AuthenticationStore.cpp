/*
 * Decides which authentication screen the app shows and moves the vault's cryptor between locked
 * and unlocked. authenticationState derives the state again on each call, in fixed priority: an
 * explicit multi-step flow held in m_flow, then a records read error, a records version mismatch,
 * missing records, and finally the cryptor's lock state with onboarding and biometry checks. Each
 * public flow method first checks that m_flow is at the step it expects, then advances it and
 * posts a state notification, and observers query the state again. initialize must run after
 * construction: it reads the records and registers the observers, and in an app extension it
 * watches a lock-mark file that the app rewrites at each lock, so the extension locks too.
 */
#include "Shared/Stores/AuthenticationStore.hpp"

#include "Shared/Stores/AuthenticationStore.Records.hpp"

#include "Shared/Model/Global.hpp"
#include "Shared/Model/Notification.Name.hpp"
#include "Shared/Model/Settings.Auth.hpp"
#include "Shared/Stores/AuthenticationStoreError.hpp"
#include "Shared/Stores/FolderWatcher.hpp"
#include "Shared/Stores/PreferenceStore.hpp"

#include "Basalwork/Base/DispatchQueue.hpp"
#include "Basalwork/Base/LAContext.hpp"
#include "Basalwork/Base/ResultHandler.hpp"

#include "Platform/Foundation/CharacterSet.hpp"
#include "Platform/Foundation/Codable.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/LocalAuthentication/LAContext.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace Shared {

namespace {

// Rewritten at each of the program's locks; the extension follows it.
constexpr const char* lockMarkFileName = "programLock";

// Maps the configured biometries to one evaluation policy. Touch ID or Face ID together with Apple
// Watch gives the combined policy, and either kind alone gives its own policy. A list holding only
// none, or an empty list, gives nullopt, so no evaluation is started.
std::optional<LocalAuthentication::LAPolicy> policy(const std::vector<Biometry>& biometries)
{
    bool body = std::any_of(biometries.begin(), biometries.end(), [](Biometry b) { return b == Biometry::touchID || b == Biometry::faceID; });
    bool watch = std::find(biometries.begin(), biometries.end(), Biometry::appleWatch) != biometries.end();
    if (body && watch)
        return LocalAuthentication::LAPolicy::deviceOwnerAuthenticationWithBiometricsOrWatch;
    if (body)
        return LocalAuthentication::LAPolicy::deviceOwnerAuthenticationWithBiometrics;
    if (watch)
        return LocalAuthentication::LAPolicy::deviceOwnerAuthenticationWithWatch;
    return std::nullopt;
}

} // namespace

// A function-local static, so the logger is built once on first use and every call shares it.
const Foundation::Logger& AuthenticationStore::log()
{
    static const Foundation::Logger logger("Shared", "AuthenticationStore");
    return logger;
}

const Foundation::Notification::Name& AuthenticationStore::authenticationStoreDidUpdateAuthenticationState()
{
    // Allocated once and never destroyed, so the returned reference stays valid for the whole run,
    // even late in shutdown.
    static const auto& name = *new Foundation::Notification::Name("authenticationStoreDidUpdateAuthenticationState");
    return name;
}

const Foundation::Notification::Name& AuthenticationStore::authenticationStoreDidUpdateAuthenticationRecords()
{
    static const auto& name = *new Foundation::Notification::Name("authenticationStoreDidUpdateAuthenticationRecords");
    return name;
}

// The records live in the application group, not in user defaults; the lock screen reports errors to
// analytics and drives the backup store itself.
AuthenticationStore::AuthenticationStore(std::shared_ptr<Foundation::UserDefaults>, std::shared_ptr<Foundation::NotificationCenter> notificationCenter,
                                         std::shared_ptr<Metricove::AnalyticsStore>, std::shared_ptr<RecordSource> recordStore,
                                         std::shared_ptr<PreferenceStore> preferenceStore, std::shared_ptr<BackupKeyTaker> backupStore,
                                         AppExecutionContext appExecutionContext, std::optional<Basalwork::File::Location> location)
    : m_notificationCenter(std::move(notificationCenter))
    , m_recordStore(std::move(recordStore))
    , m_preferenceStore(std::move(preferenceStore))
    , m_backupStore(std::move(backupStore))
    , m_appExecutionContext(std::move(appExecutionContext))
    , m_location(location.value_or(Basalwork::File::Location::appGroup(Global::App::appGroupIdentifier(),
                                                                        Foundation::String("Library/Application Support/AuthenticationStore"))))
{
}

// Removes each observer registered in initialize. The closures hold the store only weakly, so
// removing them is all the cleanup they need.
AuthenticationStore::~AuthenticationStore()
{
    for (const auto& observer : m_observers)
        m_notificationCenter->removeObserver(observer);
}

// The steps run in order: records are read before reconciliation and before any state is derived,
// and the observers are added only after that, so none of them can fire against records that have
// not been read.
void AuthenticationStore::initialize()
{
    NSObject::initialize();
    readRecords();
    // Reconciling with the synced copy is skipped here when defersReconcilingToStoreCheck says so.
    // The sync observer below and reloadAuthenticationRecords both run it later.
    if (!defersReconcilingToStoreCheck())
        reconcileSyncedRecords();
    // A hold another process set ends here too: nobody else tells this one's screens.
    announceEndOfHold(readAttempts());
    // Observers and the backup store get only this weak pointer, so they never keep the store
    // alive. Each closure locks the pointer and returns early if the store is gone.
    std::weak_ptr<AuthenticationStore> weak = sharedSelf(this);
    if (m_backupStore)
        m_backupStore->setKeySource(weak);
    // Stores the time the app went to the background. applyExpiration measures the time away from
    // this timestamp.
    m_observers.push_back(m_notificationCenter->addObserver(Foundation::Notification::Name("UIApplicationDidEnterBackgroundNotification"), nullptr,
                                                            nullptr, [weak](const Foundation::Notification&) {
                                                                if (auto self = weak.lock())
                                                                    self->m_enteredBackgroundAt = Foundation::Date::now();
                                                            }));
    // On return to the foreground, locks the vault if the time away reached the expiration
    // setting.
    m_observers.push_back(m_notificationCenter->addObserver(Foundation::Notification::Name("UIApplicationWillEnterForegroundNotification"), nullptr,
                                                            nullptr, [weak](const Foundation::Notification&) {
                                                                if (auto self = weak.lock())
                                                                    self->applyExpiration("UIApplicationWillEnterForegroundNotification");
                                                            }));
    // The account's copy of the records arrived with a sync.
    m_observers.push_back(m_notificationCenter->addObserver(syncCoordinatorDidUpdateMasterPasswordsOrVaults(), nullptr, nullptr,
                                                            [weak](const Foundation::Notification&) {
                                                                if (auto self = weak.lock())
                                                                    self->reconcileSyncedRecords();
                                                            }));
    // The set-up steps end when the lock screen sets their preferences.
    m_observers.push_back(m_notificationCenter->addObserver(PreferenceStore::preferenceStoreDidUpdate(), m_preferenceStore, nullptr,
                                                            [weak](const Foundation::Notification&) {
                                                                // Preference changes matter only while onboarding is
                                                                // pending, because only the onboarding states read
                                                                // them.
                                                                auto self = weak.lock();
                                                                if (self && self->m_isAwaitingSetupSteps)
                                                                    self->postStateChange();
                                                            }));
    // Only an extension follows the program's locks. The app is the side that writes the mark, in
    // lock.
    if (m_appExecutionContext.isExtension()) {
        // The current mark is taken as already seen, so a mark written before the extension
        // started does not lock it at once.
        m_seenLockMark = lockMark();
        // Any error while building the watcher goes to catchError and does not stop initialize.
        Foundation::catchError([&] {
            // Watches the store's whole folder, so any change in it calls followProgramLock. That
            // method then compares the mark to ignore changes that are not locks.
            m_lockWatcher = std::make_unique<FolderWatcher>(m_location.url(*Foundation::FileManager::defaultManager()).path().utf8(), [weak] {
                if (auto self = weak.lock())
                    self->followProgramLock();
            });
        });
    }
}

// MARK: - The program's locks in the extension

void AuthenticationStore::markLockForExtension() const
{
    // Writes a fresh random UUID each time, so the content differs from the mark an extension last
    // saw even when the file already exists.
    Foundation::catchError([&] {
        auto folder = m_location.url(*Foundation::FileManager::defaultManager());
        Foundation::FileIO::writeFile(folder.appendingPathComponent(lockMarkFileName, false).path().utf8(),
                                      Foundation::Data::fromString(Foundation::UUID().uuidString().utf8()), true);
    });
}

std::string AuthenticationStore::lockMark() const
{
    // Stays empty when the file is missing or cannot be read, so those two cases look the same to
    // callers.
    std::string mark;
    Foundation::catchError([&] {
        auto path = m_location.url(*Foundation::FileManager::defaultManager()).appendingPathComponent(lockMarkFileName, false).path().utf8();
        std::error_code ignored;
        if (std::filesystem::exists(path, ignored))
            mark = std::string(Foundation::FileIO::readFile(path).view());
    });
    return mark;
}

// Runs on every folder change. An unchanged mark means the change was to some other file in the
// folder, and it is ignored.
void AuthenticationStore::followProgramLock()
{
    auto mark = lockMark();
    if (mark == m_seenLockMark)
        return;
    // The new mark is stored before locking, so a repeated folder event for the same lock does not
    // lock again. The lock drops the biometric key and leaves the entry attempts as they are.
    m_seenLockMark = mark;
    // Whatever the extension shows of the vault goes with the program's lock.
    if (m_recordStore->cryptor()->isUnlocked())
        lock(LockKind::requireMasterPassword, false, false, "AuthenticationStore.followProgramLock()");
}

// MARK: - State

AuthenticationState AuthenticationStore::authenticationState() const
{
    // An active flow hides every other state, so a read error or missing records show only when no
    // flow is running. Example: with records present and the vault unlocked in the app while
    // m_isAwaitingSetupSteps is set, a user who finished AutoFill but not backups sees
    // AutomaticBackupsOnboarding.
    if (auto flow = flowState())
        return *flow;
    if (m_readError)
        return AuthenticationState::FailedToReadAuthenticationRecords {m_readError};
    // Records of another version are not interpreted. The state asks for an app update and names
    // the version found, for example "records version 3".
    if (m_records && m_records->version != Records::currentVersion)
        return AuthenticationState::AppUpdateRequired {"records version " + std::to_string(m_records->version)};
    if (!m_records) {
        if (m_wasAccountReset)
            return AuthenticationState::NewMasterPasswordAfterReset {};
        return AuthenticationState::NoMasterPassword {};
    }
    if (m_recordStore->cryptor()->isUnlocked()) {
        // An extension skips the onboarding steps and goes straight to Authenticated.
        if (m_isAwaitingSetupSteps && !m_appExecutionContext.isExtension()) {
            if (!m_preferenceStore->didCompleteAutoFillOnboarding())
                return AuthenticationState::AutoFillOnboarding {};
            if (!m_preferenceStore->didCompleteBackupOnboarding())
                return AuthenticationState::AutomaticBackupsOnboarding {};
            if (!m_preferenceStore->didCompleteSyncOnboarding())
                return AuthenticationState::SyncOnboarding {};
        }
        return AuthenticationState::Authenticated {};
    }
    return lockedState();
}

// Rebuilds the password-entry states with the attempt state read now, not the one stored when the
// flow was set. Attempts and holds change over time while the flow itself stays the same.
std::optional<AuthenticationState> AuthenticationStore::flowState() const
{
    if (!m_flow)
        return std::nullopt;
    // The password states show the current attempt.
    auto flow = *m_flow;
    // A rejection stays on screen past its hold, which must then show as over.
    if (const auto* failed = std::get_if<AuthenticationState::PasswordAuthenticationFailed>(&flow.value())) {
        // Acknowledged failures are included here, so the failure screen keeps its count after the
        // user dismisses its message.
        if (auto current = entryAttemptState(true))
            return AuthenticationState::PasswordAuthenticationFailed {*current};
        // Reached only when the stored attempts now show no failures. A stored hold then becomes a
        // plain failure with the same count: Disabled with 5 attempts shows as Failed with 5, so
        // the screen stops reporting a hold that is over.
        if (const auto* disabled = failed->entryAttemptState.as<EntryAttemptState::Disabled>())
            return AuthenticationState::PasswordAuthenticationFailed {EntryAttemptState::failed(disabled->failedAttemptCount)};
        return flow;
    }
    if (auto* entry = std::get_if<AuthenticationState::RestoreFromBackupMasterPasswordEntry>(&flow.value()))
        return AuthenticationState::RestoreFromBackupMasterPasswordEntry {entry->fileURL, entryAttemptState(false)};
    if (auto* entry = std::get_if<AuthenticationState::ChangeMasterPasswordEntry>(&flow.value()))
        return AuthenticationState::ChangeMasterPasswordEntry {entry->isCancellable, entryAttemptState(false)};
    if (auto* entry = std::get_if<AuthenticationState::MasterPasswordChangedElsewhere>(&flow.value()))
        return AuthenticationState::MasterPasswordChangedElsewhere {entry->changedAt, entryAttemptState(false)};
    return flow;
}

AuthenticationState AuthenticationStore::lockedState() const
{
    // A running evaluation outranks every other locked state, so a second prompt is not offered
    // while the first is up.
    if (m_isEvaluatingBiometry)
        return AuthenticationState::EvaluatingBiometry {true};
    auto biometry = availableBiometry();
    // Biometry counts as usable only when the device has a configured kind and biometryAllowed
    // agrees.
    bool canUseBiometry = biometry != Biometry::none && biometryAllowed();
    if (m_isBiometricUnlockDue && canUseBiometry)
        return AuthenticationState::BiometricUnlockDue {};
    // Passes !canUseBiometry for both flags. Acknowledged failures are left out of the attempt
    // state.
    return AuthenticationState::Locked {biometry, !canUseBiometry, !canUseBiometry, entryAttemptState(false)};
}

// Derives the display state from the stored attempts. It gives nullopt when there are no failures
// and Disabled while reEnabledAt is in the future. Otherwise it gives Failed, which is hidden once
// acknowledged unless includingAcknowledged is set. Example: 3 failures with reEnabledAt one
// minute ahead give Disabled with 3. Once that time passes and the user has acknowledged, the
// locked screen gets nullopt, but flowState still gets Failed with 3.
std::optional<EntryAttemptState> AuthenticationStore::entryAttemptState(bool includingAcknowledged) const
{
    auto attempts = readAttempts();
    if (attempts.failedCount == 0)
        return std::nullopt;
    if (auto reEnabledAt = attempts.reEnabledAt(); reEnabledAt && *reEnabledAt > Foundation::Date::now())
        return EntryAttemptState::disabled(attempts.failedCount, *reEnabledAt);
    if (attempts.isAcknowledged && !includingAcknowledged)
        return std::nullopt;
    return EntryAttemptState::failed(attempts.failedCount);
}

// Uses the same hold test as entryAttemptState but ignores the failure count and the
// acknowledgment.
bool AuthenticationStore::isEntryHeldBack() const
{
    auto attempts = readAttempts();
    auto reEnabledAt = attempts.reEnabledAt();
    return reEnabledAt && *reEnabledAt > Foundation::Date::now();
}

// Returns the first configured biometry the device reports as available, so the order from
// availableBiometries sets which kind wins. A new LAContext is made on each call.
Biometry AuthenticationStore::availableBiometry() const
{
    auto context = Foundation::make<LocalAuthentication::LAContext>();
    for (auto biometry : Settings::Auth::availableBiometries(m_preferenceStore->authMethod())) {
        bool available = false;
        switch (biometry) {
        case Biometry::touchID:
            available = Basalwork::isTouchIDAvailable(*context);
            break;
        case Biometry::faceID:
            available = Basalwork::isFaceIDAvailable(*context);
            break;
        case Biometry::appleWatch:
            available = Basalwork::isAppleWatchAvailable(*context);
            break;
        case Biometry::none:
            break;
        }
        if (available)
            return biometry;
    }
    return Biometry::none;
}

// Biometry can only hand back the key this process unlocked with, and only within the interval after
// which the master password is asked for again.
bool AuthenticationStore::biometryAllowed() const
{
    // Biometry would open the vault outside the safe-for-inspection mode.
    if (!m_biometricKey || !m_lastMasterPasswordUnlockAt || m_preferenceStore->isSafeForInspectionModeActivated())
        return false;
    // No interval means no limit. Example: with a 3600-second interval and the last password
    // unlock 3599 seconds ago, biometry is allowed; at exactly 3600 seconds it is not.
    auto interval = Settings::Auth::seconds(m_preferenceStore->requireMasterPasswordInterval());
    return !interval || Foundation::Date::now().timeIntervalSince(*m_lastMasterPasswordUnlockAt) < *interval;
}

// Replaces the flow and posts every time, even when the value did not change.
void AuthenticationStore::setFlow(std::optional<AuthenticationState> flow)
{
    m_flow = std::move(flow);
    postStateChange();
}

// The notification carries only the store as its object. Observers must call authenticationState
// to learn the new state.
void AuthenticationStore::postStateChange()
{
    m_notificationCenter->post(authenticationStoreDidUpdateAuthenticationState(), sharedSelf(this));
}

void AuthenticationStore::postRecordsChange()
{
    m_notificationCenter->post(authenticationStoreDidUpdateAuthenticationRecords(), sharedSelf(this));
}

// MARK: - Entry reports

void AuthenticationStore::reloadAuthenticationRecords(const Foundation::String& caller)
{
    log().info("Reloading the authentication records for %{public}@", caller.utf8());
    // The known changed-at date is taken before the read so it can be compared with the date just
    // read.
    auto known = m_knownMasterPasswordChangedAt;
    readRecords();
    announceEndOfHold(readAttempts());
    // A true result from reconcileSyncedRecords ends the reload here, before the master-password
    // comparison and before both notifications.
    if (reconcileSyncedRecords())
        return;
    // Another process changed the master password: this key may be stale, so the new password unlocks.
    if (m_records && known && m_records->masterPasswordChangedAt != *known && m_recordStore->cryptor()->isUnlocked()) {
        // Locking and dropping the biometric key means neither the old key nor biometry can reopen
        // the vault; only the new password can.
        m_recordStore->cryptor()->lock();
        m_biometricKey.reset();
        // Set directly rather than with setFlow, because both notifications are posted just below.
        m_flow = AuthenticationState::MasterPasswordChangedElsewhere {m_records->masterPasswordChangedAt, std::nullopt};
    }
    postRecordsChange();
    postStateChange();
}

void AuthenticationStore::applyExpiration(const Foundation::String& caller)
{
    // Does nothing without a background timestamp or while the vault is locked.
    if (!m_enteredBackgroundAt || !m_recordStore->cryptor()->isUnlocked())
        return;
    auto away = Foundation::Date::now().timeIntervalSince(*m_enteredBackgroundAt);
    // Once past the early return, the timestamp is cleared whether or not the vault locks, so each
    // stay in the background is measured only once.
    m_enteredBackgroundAt.reset();
    // Example: with a 300-second expiration, 299 seconds away keeps the vault open and 300 locks
    // it. The lock keeps the biometric key and reads the autoBiometry preference to decide whether
    // biometry is due.
    if (away >= Settings::Auth::seconds(m_preferenceStore->expiration()))
        lock(LockKind::allowBiometry, false, std::nullopt, caller + " (expired)");
}

// Never prompts by itself. It sets m_isBiometricUnlockDue so that lockedState reports
// BiometricUnlockDue for the screen to act on. Nothing happens while the vault is unlocked or
// while any flow runs.
void AuthenticationStore::attemptAutomaticBiometry(AutomaticBiometryTrigger trigger, const Foundation::String& caller)
{
    if (m_recordStore->cryptor()->isUnlocked() || m_flow)
        return;
    // Only the becameActive trigger depends on the autoBiometry preference. Any other trigger goes
    // ahead whenever biometry is available and allowed.
    bool allowed = trigger != AutomaticBiometryTrigger::becameActive
        || m_preferenceStore->autoBiometry() == Settings::Auth::AutoBiometry::onDidBecomeActive;
    if (!allowed || availableBiometry() == Biometry::none || !biometryAllowed())
        return;
    log().info("Automatic biometric unlock for %{public}@", caller.utf8());
    m_isBiometricUnlockDue = true;
    postStateChange();
}

// MARK: - Master password

void AuthenticationStore::finishCreatingMasterPassword()
{
    // authenticationState derives MasterPasswordCreated only from m_flow, so this clears nothing
    // but that flow step.
    if (!authenticationState().is<AuthenticationState::MasterPasswordCreated>())
        return;
    setFlow(std::nullopt);
}

void AuthenticationStore::unlockWithAvailableBiometry()
{
    auto biometries = Settings::Auth::availableBiometries(m_preferenceStore->authMethod());
    auto evaluation = policy(biometries);
    // No prompt when already unlocked, when an evaluation is running, when no configured biometry
    // maps to a policy, or when biometryAllowed refuses. The due flag is still cleared and the
    // state posted, so a due screen moves on.
    if (m_recordStore->cryptor()->isUnlocked() || m_isEvaluatingBiometry || !evaluation || !biometryAllowed()) {
        m_isBiometricUnlockDue = false;
        postStateChange();
        return;
    }
    m_isBiometricUnlockDue = false;
    // Set and posted before evaluating, so the screen shows EvaluatingBiometry while the system
    // prompt is up.
    m_isEvaluatingBiometry = true;
    postStateChange();
    auto context = Foundation::make<LocalAuthentication::LAContext>();
    std::weak_ptr<AuthenticationStore> weak = sharedSelf(this);
    // The result handler runs on the main queue and does nothing if the store is gone by then.
    Basalwork::evaluate(*context, *evaluation, "Unlock " + Global::corvendale(),
                        Basalwork::ResultHandler<Foundation::Result<void>>(Foundation::DispatchQueue::main(),
                                                                           [weak](const Foundation::Result<void>& result) {
                                                                               auto self = weak.lock();
                                                                               if (!self)
                                                                                   return;
                                                                               self->m_isEvaluatingBiometry = false;
                                                                               // The checks run again after the prompt, because a
                                                                               // lock may have dropped the key, or the interval may
                                                                               // have run out, while the prompt was open. On
                                                                               // success the cryptor gets copy() of the stored key,
                                                                               // so m_biometricKey stays for later unlocks, and all
                                                                               // entry attempts are cleared.
                                                                               if (result.isSuccess() && self->m_biometricKey && self->biometryAllowed()) {
                                                                                   self->m_recordStore->cryptor()->unlock(self->m_biometricKey->copy());
                                                                                   self->writeAttempts({});
                                                                                   log().notice("Unlocked with biometry");
                                                                               }
                                                                               // Posted on failure too, because
                                                                               // m_isEvaluatingBiometry changed either way.
                                                                               self->postStateChange();
                                                                           }));
}

// Saves the acknowledgment with the attempts, not in memory, so entryAttemptState hides the
// failure every time the attempts are read afterwards.
void AuthenticationStore::acknowledgeEntryAttempt()
{
    auto attempts = readAttempts();
    attempts.isAcknowledged = true;
    writeAttempts(attempts);
    postStateChange();
}

// Every kind locks the cryptor and clears any flow, pending vault key, evaluation and onboarding.
// Only allowBiometry keeps the biometric key. In the app, the lock mark is rewritten so extensions
// follow the lock.
void AuthenticationStore::lock(LockKind kind, bool resetsEntryAttempts, std::optional<bool> attemptsAutomaticBiometry,
                               const Foundation::String& caller)
{
    log().notice("Locking (kind %d) for %{public}@", static_cast<int>(kind), caller.utf8());
    auto cryptor = m_recordStore->cryptor();
    cryptor->lock();
    if (!m_appExecutionContext.isExtension())
        markLockForExtension();
    m_flow.reset();
    m_pendingVaultKey.reset();
    m_isEvaluatingBiometry = false;
    m_isAwaitingSetupSteps = false;
    if (kind != LockKind::allowBiometry)
        m_biometricKey.reset();
    if (resetsEntryAttempts)
        writeAttempts({});
    // An account reset ends with a reloadRecords lock. It removes the records, attempts and
    // published files, ignoring errors such as a file already missing. m_wasAccountReset then
    // makes a state without records read as NewMasterPasswordAfterReset instead of
    // NoMasterPassword.
    if (kind == LockKind::reloadRecords) {
        if (m_isResettingAccount) {
            std::error_code ignored;
            auto folder = m_location.url(*Foundation::FileManager::defaultManager());
            std::filesystem::remove(folder.appendingPathComponent("authenticationRecords.json", false).path().utf8(), ignored);
            std::filesystem::remove(folder.appendingPathComponent("entryAttempts.json", false).path().utf8(), ignored);
            std::filesystem::remove(folder.appendingPathComponent(Records::publishedFileName, false).path().utf8(), ignored);
            m_isResettingAccount = false;
            m_wasAccountReset = true;
            // Without a last password unlock, biometryAllowed refuses until a new password unlock
            // sets this again.
            m_lastMasterPasswordUnlockAt.reset();
        }
    }
    // A lock is also how the lock screen retries after records could not be read.
    if (kind == LockKind::reloadRecords || m_readError) {
        readRecords();
        // The changed-at date read here becomes the baseline that reloadAuthenticationRecords
        // compares against.
        m_knownMasterPasswordChangedAt = m_records ? std::optional(m_records->masterPasswordChangedAt) : std::nullopt;
        postRecordsChange();
    }
    // A nullopt argument falls back to the autoBiometry preference; true or false overrides it.
    bool automatic = attemptsAutomaticBiometry.value_or(m_preferenceStore->autoBiometry() == Settings::Auth::AutoBiometry::onDidBecomeActive);
    // Biometry can be due only after an allowBiometry lock. For the other kinds the key was
    // already dropped above, so biometryAllowed would refuse anyway.
    m_isBiometricUnlockDue = automatic && kind == LockKind::allowBiometry && biometryAllowed();
    postStateChange();
}

void AuthenticationStore::beginChangingMasterPassword()
{
    auto state = authenticationState();
    // Allowed only from an authenticated state or from a requested change. Anywhere else the call
    // is ignored.
    if (!state.isAuthenticated() && !state.is<AuthenticationState::ChangeMasterPasswordRequested>())
        return;
    m_flow.reset();
    // Starts a cancellable entry with no attempt state; flowState fills in the attempts when the
    // state is read.
    setFlow(AuthenticationState::ChangeMasterPasswordEntry {true, std::nullopt});
}

void AuthenticationStore::cancelChangingMasterPassword()
{
    // The pending vault key is dropped whatever the step. The flow is cleared only from the two
    // entry steps.
    m_pendingVaultKey.reset();
    if (m_flow && (m_flow->is<AuthenticationState::ChangeMasterPasswordEntry>() || m_flow->is<AuthenticationState::NewMasterPasswordEntry>()))
        setFlow(std::nullopt);
}

void AuthenticationStore::unlockWithChangedMasterPassword(const Foundation::String& masterPassword,
                                                          std::function<void(const Foundation::Result<void>&)> completion)
{
    // Clears a flow such as MasterPasswordChangedElsewhere without posting. The outcome and its
    // notification are left to unlock.
    m_flow.reset();
    unlock(masterPassword, std::move(completion));
}

// MARK: - Restoring from a backup

std::optional<BackupKeyMaterial> AuthenticationStore::backupKeyMaterial() const
{
    // Material is handed out only for records of the current version. With no records, or another
    // version, the result is nullopt.
    if (!m_records || m_records->version != Records::currentVersion)
        return std::nullopt;
    return BackupKeyMaterial {m_records->keyDerivation, m_records->wrappedVaultKey, m_records->createdAt, m_records->masterPasswordChangedAt};
}

void AuthenticationStore::restoreBackupKeyMaterial(const BackupKeyMaterial& material)
{
    // Builds fresh records from the material alone; every other field of Records keeps its default
    // value.
    Records records;
    records.keyDerivation = material.keyDerivation;
    records.wrappedVaultKey = material.wrappedVaultKey;
    records.createdAt = material.createdAt;
    // The restored vault's password is the newest: the account's other installations take it.
    records.masterPasswordChangedAt = std::max(material.masterPasswordChangedAt, Foundation::Date::now());
    writeRecords(records);
}

void AuthenticationStore::beginRestoringFromBackup(const std::optional<Foundation::URL>& fileURL)
{
    m_flow.reset();
    setFlow(AuthenticationState::RestoreFromBackupIntroduction {fileURL});
}

void AuthenticationStore::continueRestoringFromBackup()
{
    // Continues only from the introduction. The URL is copied out before m_flow is reassigned,
    // because the pointer refers into the old value.
    const auto* introduction = m_flow ? m_flow->as<AuthenticationState::RestoreFromBackupIntroduction>() : nullptr;
    if (!introduction)
        return;
    auto fileURL = introduction->fileURL;
    // Replacing a vault takes its master password; a device without one has nothing to lose.
    if (m_records)
        m_flow = AuthenticationState::RestoreFromBackupMasterPasswordEntry {fileURL, std::nullopt};
    else
        m_flow = AuthenticationState::ChoosingBackupFile {fileURL};
    postStateChange();
}

void AuthenticationStore::chooseBackupFile(const Foundation::URL& fileURL)
{
    // Moves to backup-password entry only from ChoosingBackupFile.
    if (!m_flow || !m_flow->is<AuthenticationState::ChoosingBackupFile>())
        return;
    m_flow = AuthenticationState::BackupPasswordEntry {fileURL};
    postStateChange();
}

void AuthenticationStore::beginReadingBackup()
{
    // Starts reading only after the backup password has been asked for.
    if (!m_flow || !m_flow->is<AuthenticationState::BackupPasswordEntry>())
        return;
    m_flow = AuthenticationState::RestoringFromBackup {};
    postStateChange();
}

void AuthenticationStore::backupIsReadyToReplaceData(const Foundation::URL& fileURL, const Foundation::String& backupPassword)
{
    // Accepted from any step of the restore flow. The URL and backup password are kept in the
    // confirmation state.
    if (!m_flow || !m_flow->isIncludedInRestoreFromBackupFlow())
        return;
    m_flow = AuthenticationState::ReplaceDataWithBackupConfirmation {fileURL, backupPassword};
    postStateChange();
}

void AuthenticationStore::confirmReplacingDataWithBackup()
{
    if (!m_flow || !m_flow->is<AuthenticationState::ReplaceDataWithBackupConfirmation>())
        return;
    // The current vault is locked and its biometric key dropped before the restore replaces the
    // data, so the old key cannot reopen the replaced vault.
    m_recordStore->cryptor()->lock();
    m_biometricKey.reset();
    m_flow = AuthenticationState::RestoringFromBackup {};
    postStateChange();
}

void AuthenticationStore::restoreFromBackupDidSucceed()
{
    // Success counts only while a restore flow is running; otherwise the call is ignored.
    if (!m_flow || !m_flow->isIncludedInRestoreFromBackupFlow())
        return;
    m_flow = AuthenticationState::RestoreFromBackupSucceeded {};
    postStateChange();
}

void AuthenticationStore::finishRestoringFromBackup()
{
    if (!m_flow || !m_flow->is<AuthenticationState::RestoreFromBackupSucceeded>())
        return;
    // Reads again the records the restore wrote and takes their changed-at date as known, so
    // reloadAuthenticationRecords does not treat the restore as a password change made elsewhere.
    // The restored vault's master password is then asked for.
    readRecords();
    m_knownMasterPasswordChangedAt = m_records ? std::optional(m_records->masterPasswordChangedAt) : std::nullopt;
    postRecordsChange();
    m_flow = AuthenticationState::RestoredVaultMasterPasswordEntry {};
    postStateChange();
}

void AuthenticationStore::unlockRestoredVault(const Foundation::String& masterPassword, std::function<void(const Foundation::Result<void>&)> completion)
{
    // Outside the restored-vault step, the completion gets success at once and nothing is
    // unlocked.
    if (!m_flow || !m_flow->is<AuthenticationState::RestoredVaultMasterPasswordEntry>()) {
        completion(Foundation::Result<void>::success());
        return;
    }
    m_flow.reset();
    unlock(masterPassword, std::move(completion));
}

void AuthenticationStore::restoreFromBackupDidFail(const Foundation::String& errorDescription)
{
    // Sets the failure state from any state, even when no restore flow is running.
    m_flow = AuthenticationState::RestoreFromBackupFailed {errorDescription, errorDescription.isEmpty() ? 0 : 1};
    postStateChange();
}

void AuthenticationStore::cancelRestoringFromBackup()
{
    // Cancels only from a step of the restore flow.
    if (m_flow && m_flow->isIncludedInRestoreFromBackupFlow())
        setFlow(std::nullopt);
}

// MARK: - Resetting the account

void AuthenticationStore::beginResettingAccount()
{
    m_flow.reset();
    // Enters the reset flow from any state and replaces any running flow.
    setFlow(AuthenticationState::ResetAccountIntroduction {});
}

void AuthenticationStore::startResettingAccount()
{
    if (!m_flow || !m_flow->is<AuthenticationState::ResetAccountIntroduction>())
        return;
    m_flow = AuthenticationState::ResetAccountConfirmation {};
    postStateChange();
}

void AuthenticationStore::confirmResettingAccount()
{
    if (!m_flow || !m_flow->is<AuthenticationState::ResetAccountConfirmation>())
        return;
    // Only marks the reset as pending. The files are removed later by a reloadRecords lock, which
    // reads m_isResettingAccount.
    m_isResettingAccount = true;
    m_flow = AuthenticationState::ResettingAccount {};
    postStateChange();
}

void AuthenticationStore::accountResetDidFail()
{
    // The pending reset is cancelled either way, so a later reloadRecords lock keeps the files. A
    // second failure report while the failure screen is already up closes that screen.
    m_isResettingAccount = false;
    if (m_flow && m_flow->is<AuthenticationState::ResetAccountFailed>()) {
        setFlow(std::nullopt);
        return;
    }
    m_flow = AuthenticationState::ResetAccountFailed {};
    postStateChange();
}

void AuthenticationStore::cancelResettingAccount()
{
    // Clears the reset flag in every case, but clears the flow only from the introduction,
    // confirmation and failure steps; ResettingAccount is not cancelled here.
    m_isResettingAccount = false;
    if (m_flow
        && (m_flow->is<AuthenticationState::ResetAccountIntroduction>() || m_flow->is<AuthenticationState::ResetAccountConfirmation>()
            || m_flow->is<AuthenticationState::ResetAccountFailed>()))
        setFlow(std::nullopt);
}

} // namespace Shared
