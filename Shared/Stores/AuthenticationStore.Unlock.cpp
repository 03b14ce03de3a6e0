#include "Shared/Stores/AuthenticationStore.hpp"

#include "Shared/Stores/AuthenticationStore.Records.hpp"

#include "Shared/Model/Settings.Auth.hpp"
#include "Shared/Stores/AuthenticationStoreError.hpp"
#include "Shared/Stores/PreferenceStore.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/UrgentWork.hpp"

namespace Shared {

// What trying a password needs, taken on the main thread: the records it unwraps, and the flow it began in,
// so that an outcome arriving after either changed is not taken for the present.
struct AuthenticationStore::PasswordTrial {
    Records records;
    std::optional<AuthenticationState> flow;
    // The account's copy of the records is compared only once the store's check passed.
    bool reconcilesAfterStoreCheck = false;
    // A person waits from the key's derivation to the list: reading that can wait gives way meanwhile.
    std::shared_ptr<const void> urgency = Foundation::UrgentWork::begin();
};

// What the password opened: the vault key as the master password, else as the safe-for-inspection
// password, else nothing.
struct AuthenticationStore::TriedKeys {
    std::optional<Cryptor::Key> vaultKey;
    std::optional<Cryptor::Key> inspectionKey;
};

std::optional<Cryptor::Key> AuthenticationStore::unwrapVaultKey(const Foundation::String& masterPassword, const Records& records)
{
    return unwrapVaultKey(records.wrappedVaultKey, Cryptor::deriveKey(masterPassword, records.keyDerivation));
}

std::optional<Cryptor::Key> AuthenticationStore::safeForInspectionVaultKey(const Foundation::String& password, const RecordSource& source)
{
    try {
        return source.vaultKey(password);
    } catch (const Foundation::Error& error) {
        // An inspection password that cannot be read opens nothing; the master password still does.
        log().error("Failed to read the safe-for-inspection password: %{public}@", error.description());
        return std::nullopt;
    }
}

void AuthenticationStore::didUnlockForInspection(Cryptor::Key vaultKey)
{
    // Nothing of this unlock is kept for biometry: only the master password leaves the mode.
    m_biometricKey.reset();
    m_recordStore->cryptor()->unlock(std::move(vaultKey));
    m_knownMasterPasswordChangedAt = m_records->masterPasswordChangedAt;
    m_isBiometricUnlockDue = false;
    writeAttempts({});
}

void AuthenticationStore::didUnlock(Cryptor::Key vaultKey)
{
    auto methodOffersBiometry = !Settings::Auth::availableBiometries(m_preferenceStore->authMethod()).empty();
    m_biometricKey = methodOffersBiometry ? std::make_unique<Cryptor::Key>(vaultKey.copy()) : nullptr;
    m_recordStore->cryptor()->unlock(std::move(vaultKey));
    m_lastMasterPasswordUnlockAt = Foundation::Date::now();
    m_knownMasterPasswordChangedAt = m_records->masterPasswordChangedAt;
    m_isBiometricUnlockDue = false;
    writeAttempts({});
}

std::unique_ptr<AuthenticationStore::PasswordTrial> AuthenticationStore::beginPasswordTrial()
{
    if (m_recordStore->cryptor()->isUnlocked())
        return nullptr;
    readRecords();
    if (m_readError)
        m_readError->raise();
    const bool reconcilesLater = defersReconcilingToStoreCheck();
    if (!reconcilesLater)
        reconcileSyncedRecords();
    if (isEntryHeldBack()) {
        // The hold may have been set by another process, which cannot tell this one's screens it ended.
        announceEndOfHold(readAttempts());
        postStateChange();
        return nullptr;
    }
    if (!m_records || m_records->version != Records::currentVersion)
        throw AuthenticationStoreError::noMasterPassword();
    // While the key is derived, the store reads the vault's sealed summaries, which need no key.
    m_recordStore->willTryPassword();
    return std::make_unique<PasswordTrial>(PasswordTrial {*m_records, m_flow, reconcilesLater});
}

AuthenticationStore::TriedKeys AuthenticationStore::tryPassword(const PasswordTrial& trial, const Foundation::String& password,
                                                                const std::weak_ptr<RecordSource>& source)
{
    TriedKeys keys;
    keys.vaultKey = unwrapVaultKey(password, trial.records);
    // Nothing opens a vault whose store is still being checked; one found damaged is refused with the
    // store's own error. The store is held only while asked, so that it never ends on this thread.
    if (auto store = source.lock())
        store->awaitStoreCheck();
    if (keys.vaultKey)
        return keys;
    if (auto store = source.lock())
        keys.inspectionKey = safeForInspectionVaultKey(password, *store);
    return keys;
}

void AuthenticationStore::finishPasswordTrial(TriedKeys keys)
{
    if (!keys.vaultKey && !keys.inspectionKey) {
        m_recordStore->unlockFailed();
        recordFailedAttempt();
        m_flow = AuthenticationState::PasswordAuthenticationFailed {*entryAttemptState(true)};
        postStateChange();
        return;
    }
    m_flow.reset();
    // The mode is set before the vault opens, so that nothing reads the vault outside it: the
    // inspection password enters it, the master password leaves it.
    if (m_preferenceStore->isSafeForInspectionModeActivated() != keys.inspectionKey.has_value())
        m_preferenceStore->setIsSafeForInspectionModeActivated(keys.inspectionKey.has_value());
    if (keys.inspectionKey) {
        didUnlockForInspection(std::move(*keys.inspectionKey));
        log().notice("Unlocked with the safe-for-inspection password");
    } else {
        didUnlock(std::move(*keys.vaultKey));
        log().notice("Unlocked with the master password");
    }
    postStateChange();
}

void AuthenticationStore::unlock(const Foundation::String& masterPassword)
{
    if (m_isTryingPassword)
        return;
    // On this thread, the store's check is simply waited for.
    m_recordStore->awaitStoreCheck();
    auto trial = beginPasswordTrial();
    if (!trial)
        return;
    TriedKeys keys;
    try {
        keys = tryPassword(*trial, masterPassword, m_recordStore);
    } catch (...) {
        m_recordStore->unlockFailed();
        throw;
    }
    finishPasswordTrial(std::move(keys));
}

void AuthenticationStore::unlock(const Foundation::String& masterPassword, std::function<void(const Foundation::Result<void>&)> completion)
{
    std::shared_ptr<const PasswordTrial> trial;
    if (!m_isTryingPassword) {
        auto begun = Foundation::Result<void>::catching([&] { trial = beginPasswordTrial(); });
        if (begun.isFailure()) {
            completion(begun);
            return;
        }
    }
    if (!trial) {
        completion(Foundation::Result<void>::success());
        return;
    }
    m_isTryingPassword = true;
    std::weak_ptr<AuthenticationStore> weak = sharedSelf(this);
    std::weak_ptr<RecordSource> source = m_recordStore;
    auto tried = [weak, trial, completion = std::move(completion)](std::shared_ptr<TriedKeys> keys, Foundation::ErrorPtr error) {
        auto self = weak.lock();
        if (!self)
            return;
        self->m_isTryingPassword = false;
        if (error) {
            self->m_recordStore->unlockFailed();
            completion(Foundation::Result<void>::failure(std::move(error)));
            return;
        }
        // The store's check passed: the account's copy may have changed the records the password was tried with.
        if (trial->reconcilesAfterStoreCheck)
            self->reconcileSyncedRecords();
        if (self->m_recordStore->cryptor()->isUnlocked()) {
            // Biometry opened the vault meanwhile.
            completion(Foundation::Result<void>::success());
            return;
        }
        if (self->lockChangedSince(&trial->records, trial->flow)) {
            // The password was tried against a vault or a screen that is gone: the screen shows what is now.
            log().notice("A password tried while the lock changed was set aside");
            self->m_recordStore->unlockFailed();
            self->postStateChange();
            completion(Foundation::Result<void>::success());
            return;
        }
        self->finishPasswordTrial(std::move(*keys));
        completion(Foundation::Result<void>::success());
    };
    Foundation::DispatchQueue::global(Foundation::DispatchQoS::QoSClass::userInitiated)
        ->async([trial, masterPassword, source, tried = std::move(tried), awaited = Foundation::RunLoop::beginAwaitedWork()] {
            auto keys = std::make_shared<TriedKeys>();
            auto error = Foundation::catchError([&] { *keys = tryPassword(*trial, masterPassword, source); });
            Foundation::DispatchQueue::main()->async([tried, keys, error] { tried(keys, error); });
        });
}

} // namespace Shared
