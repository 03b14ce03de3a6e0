/*
 * Creates, verifies and changes the master password, each in two phases. A `begin…` method checks
 * the present state on the main thread and returns a `PasswordKeyStep`, or null when there is
 * nothing to do. `deriveNow` then derives the key on the calling thread, while
 * `deriveOffMainThread` derives it on a global user-initiated queue and runs `finish` back on the
 * main queue. `m_isTryingPassword` keeps one background derivation in flight at a time.
 * `lockChangedSince` compares snapshots taken at the start, so an outcome that arrives after the
 * records or screen changed is dropped. A change first verifies the current password into
 * `m_pendingVaultKey`, then `rewrapVaultKey` wraps that same key under the new one.
 */
#include "Shared/Stores/AuthenticationStore.hpp"

#include "Shared/Stores/AuthenticationStore.Records.hpp"

#include "Shared/Crypto/CryptorError.hpp"
#include "Shared/Model/PasswordEntryReEntryState.hpp"
#include "Shared/Stores/AuthenticationRecordSource.hpp"
#include "Shared/Stores/AuthenticationStoreError.hpp"

#include "Basalwork/Base/JSONCoder.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/RunLoop.hpp"

namespace Shared {

// The derivation a typed password needs, and what takes its key on the main thread.
struct AuthenticationStore::PasswordKeyStep {
    // Copied into the background work, so the derivation never touches the store off the main
    // thread.
    Cryptor::KeyDerivation derivation;
    // May throw; a throw reaches the caller directly, or becomes the completion's failure in the
    // background path.
    std::function<void(Cryptor::Key passwordKey)> finish;
};

// Only an authentication failure means a wrong password and yields nothing; any other cryptor
// error propagates.
std::optional<Cryptor::Key> AuthenticationStore::unwrapVaultKey(const Foundation::Data& wrappedVaultKey, const Cryptor::Key& passwordKey)
{
    try {
        return Cryptor::unwrapVaultKey(wrappedVaultKey, passwordKey);
    } catch (const CryptorError& error) {
        if (error.is<CryptorError::AuthenticationFailed>())
            return std::nullopt;
        throw;
    }
}

// Only records appearing or disappearing, their wrapped key or derivation, or the flow count as a
// change. For example, a null snapshot with records present now returns true, while a different
// `createdAt` alone does not.
bool AuthenticationStore::lockChangedSince(const Records* records, const std::optional<AuthenticationState>& flow) const
{
    const auto& now = m_records;
    if ((now == nullptr) != (records == nullptr))
        return true;
    if (now && (now->wrappedVaultKey != records->wrappedVaultKey || now->keyDerivation != records->keyDerivation))
        return true;
    return m_flow != flow;
}

void AuthenticationStore::deriveNow(const Foundation::String& password, std::unique_ptr<PasswordKeyStep> step)
{
    // A null step means `begin…` chose to do nothing, such as a held-back entry, so the call
    // simply returns.
    if (step)
        step->finish(Cryptor::deriveKey(password, step->derivation));
}

void AuthenticationStore::deriveOffMainThread(const Foundation::String& password, const std::function<std::unique_ptr<PasswordKeyStep>()>& begin,
                                              bool showsSaving, std::function<void(const Foundation::Result<void>&)> completion)
{
    std::shared_ptr<PasswordKeyStep> step;
    // While a derivation runs, `begin` is not called and `step` stays null, so a second request
    // completes with success and does nothing.
    if (!m_isTryingPassword) {
        // Errors from `begin`, such as a too-short password or a wrong state, go to the completion
        // instead of being thrown.
        auto begun = Foundation::Result<void>::catching([&] { step = begin(); });
        if (begun.isFailure()) {
            completion(begun);
            return;
        }
    }
    if (!step) {
        completion(Foundation::Result<void>::success());
        return;
    }
    // Cleared only in `derived` on the main thread, which never runs if the store was released
    // first.
    m_isTryingPassword = true;
    // A new master password shows as being saved while its key is derived; the screen before it comes
    // back if nothing is saved.
    std::optional<std::optional<AuthenticationState>> shownBefore;
    if (showsSaving) {
        shownBefore = m_flow;
        setFlow(AuthenticationState::SavingMasterPassword {});
    }
    // Copied because `m_records` is replaced, not mutated, when records change, and the comparison
    // needs the values as they were now.
    std::shared_ptr<const Records> records = m_records ? std::make_shared<const Records>(*m_records) : nullptr;
    // Weak, so a store released during the derivation drops the outcome; the completion is then
    // never called.
    std::weak_ptr<AuthenticationStore> weak = sharedSelf(this);
    auto derived = [weak, step, records, flow = m_flow, shownBefore, completion = std::move(completion)](std::shared_ptr<Cryptor::Key> key,
                                                                                                         Foundation::ErrorPtr error) {
        auto self = weak.lock();
        if (!self)
            return;
        self->m_isTryingPassword = false;
        // Puts the earlier screen back only while the saving screen still shows, so a flow set by
        // another path meanwhile is kept.
        auto putBackScreen = [&] {
            if (shownBefore && self->m_flow && self->m_flow->is<AuthenticationState::SavingMasterPassword>())
                self->setFlow(*shownBefore);
        };
        if (error) {
            putBackScreen();
            completion(Foundation::Result<void>::failure(std::move(error)));
            return;
        }
        // The outcome is reported as success although nothing was applied; `postStateChange` lets
        // the screen show the present state.
        if (self->lockChangedSince(records.get(), flow)) {
            log().notice("A password typed while the lock changed was set aside");
            putBackScreen();
            self->postStateChange();
            completion(Foundation::Result<void>::success());
            return;
        }
        // `finish` uses a raw `this`; it runs here only after `weak.lock()` succeeded.
        auto finished = Foundation::Result<void>::catching([&] { step->finish(std::move(*key)); });
        if (finished.isFailure())
            putBackScreen();
        completion(finished);
    };
    Foundation::DispatchQueue::global(Foundation::DispatchQoS::QoSClass::userInitiated)
        ->async([password, derivation = step->derivation, derived = std::move(derived), awaited = Foundation::RunLoop::beginAwaitedWork()] {
            std::shared_ptr<Cryptor::Key> key;
            // Both the key and any error travel back by value to the main queue; a failed
            // derivation leaves `key` null and `error` set.
            auto error = Foundation::catchError([&] { key = std::make_shared<Cryptor::Key>(Cryptor::deriveKey(password, derivation)); });
            Foundation::DispatchQueue::main()->async([derived, key, error] { derived(key, error); });
        });
}

// MARK: - Creating

void AuthenticationStore::checkMasterPasswordCanBeCreated()
{
    // Another process or installation may have made the vault meanwhile; records that cannot be read are
    // never replaced.
    readRecords();
    // Adoption of the account's records can set `m_records`, which turns a create into
    // `masterPasswordAlreadyCreated`.
    reconcileSyncedRecords();
    if (m_readError)
        throw AuthenticationStoreError::failedToReadAuthenticationRecords();
    if (m_records)
        throw AuthenticationStoreError::masterPasswordAlreadyCreated();
}

std::unique_ptr<AuthenticationStore::PasswordKeyStep> AuthenticationStore::beginCreatingMasterPassword(const Foundation::String& password)
{
    checkMasterPasswordCanBeCreated();
    // The password is passed as its own re-entry, so only the acceptance rule is checked here, not
    // a match.
    if (!PasswordEntryReEntryState(password, password).acceptedPassword())
        throw AuthenticationStoreError::masterPasswordTooShort();
    auto step = std::make_unique<PasswordKeyStep>();
    step->derivation = Cryptor::KeyDerivation::makeDefault();
    step->finish = [this, derivation = step->derivation](Cryptor::Key passwordKey) {
        // Checked again: the key took a while, and the records are written only where none are.
        checkMasterPasswordCanBeCreated();
        // A fresh random vault key, wrapped under the derived password key; only the wrapped form
        // is written.
        auto vaultKey = Cryptor::Key::random();
        Records records;
        records.keyDerivation = derivation;
        records.wrappedVaultKey = Cryptor::wrapVaultKey(vaultKey, passwordKey);
        records.createdAt = Foundation::Date::now();
        records.masterPasswordChangedAt = records.createdAt;
        // Throws after showing the failed-write screen, which skips the unlock below.
        writeRecords(records);
        m_wasAccountReset = false;
        // Set only when a master password is created.
        m_isAwaitingSetupSteps = true;
        didUnlock(std::move(vaultKey));
        setFlow(AuthenticationState::MasterPasswordCreated {});
    };
    return step;
}

void AuthenticationStore::createMasterPassword(const Foundation::String& password)
{
    deriveNow(password, beginCreatingMasterPassword(password));
}

void AuthenticationStore::createMasterPassword(const Foundation::String& password, std::function<void(const Foundation::Result<void>&)> completion)
{
    deriveOffMainThread(password, [&] { return beginCreatingMasterPassword(password); }, true, std::move(completion));
}

// MARK: - Verifying the current master password

std::unique_ptr<AuthenticationStore::PasswordKeyStep> AuthenticationStore::beginVerifyingMasterPassword(std::function<void(Cryptor::Key vaultKey)> verified)
{
    // While attempts are held back, a null step is returned and the caller reports success with
    // nothing tried.
    if (isEntryHeldBack()) {
        postStateChange();
        return nullptr;
    }
    // Records of another version are treated as having no master password.
    if (!m_records || m_records->version != Records::currentVersion)
        throw AuthenticationStoreError::noMasterPassword();
    auto step = std::make_unique<PasswordKeyStep>();
    step->derivation = m_records->keyDerivation;
    // The wrapped key is captured now, so the check runs against the records that the derivation
    // parameters came from.
    step->finish = [this, wrapped = m_records->wrappedVaultKey, verified = std::move(verified)](Cryptor::Key passwordKey) {
        auto vaultKey = unwrapVaultKey(wrapped, passwordKey);
        if (!vaultKey) {
            // A wrong password is counted and posted, not thrown: the caller's result is success.
            recordFailedAttempt();
            postStateChange();
            return;
        }
        // A correct password clears the failed-attempt count.
        writeAttempts({});
        verified(std::move(*vaultKey));
    };
    return step;
}

std::unique_ptr<AuthenticationStore::PasswordKeyStep> AuthenticationStore::beginVerifyingMasterPasswordToChange()
{
    // Verification for a change is accepted only from the change-entry screen.
    if (!m_flow || !m_flow->is<AuthenticationState::ChangeMasterPasswordEntry>())
        throw AuthenticationStoreError::unexpectedState("verifyMasterPasswordToChange", authenticationState().index());
    return beginVerifyingMasterPassword([this](Cryptor::Key vaultKey) {
        // Kept, in guarded memory, only until the new password wraps it or the change is cancelled.
        m_pendingVaultKey = std::make_unique<Cryptor::Key>(std::move(vaultKey));
        setFlow(AuthenticationState::NewMasterPasswordEntry {});
    });
}

void AuthenticationStore::verifyMasterPasswordToChange(const Foundation::String& masterPassword)
{
    deriveNow(masterPassword, beginVerifyingMasterPasswordToChange());
}

void AuthenticationStore::verifyMasterPasswordToChange(const Foundation::String& masterPassword,
                                                       std::function<void(const Foundation::Result<void>&)> completion)
{
    deriveOffMainThread(masterPassword, [&] { return beginVerifyingMasterPasswordToChange(); }, false, std::move(completion));
}

std::unique_ptr<AuthenticationStore::PasswordKeyStep> AuthenticationStore::beginVerifyingMasterPasswordToRestore()
{
    const auto* entry = m_flow ? m_flow->as<AuthenticationState::RestoreFromBackupMasterPasswordEntry>() : nullptr;
    if (!entry)
        throw AuthenticationStoreError::unexpectedState("verifyMasterPasswordToRestore", authenticationState().index());
    // Only the check matters for a restore; the unwrapped vault key is discarded.
    return beginVerifyingMasterPassword([this, fileURL = entry->fileURL](Cryptor::Key) {
        m_flow = AuthenticationState::ChoosingBackupFile {fileURL};
        postStateChange();
    });
}

void AuthenticationStore::verifyMasterPasswordToRestore(const Foundation::String& masterPassword)
{
    deriveNow(masterPassword, beginVerifyingMasterPasswordToRestore());
}

void AuthenticationStore::verifyMasterPasswordToRestore(const Foundation::String& masterPassword,
                                                        std::function<void(const Foundation::Result<void>&)> completion)
{
    deriveOffMainThread(masterPassword, [&] { return beginVerifyingMasterPasswordToRestore(); }, false, std::move(completion));
}

// MARK: - Changing

std::unique_ptr<AuthenticationStore::PasswordKeyStep> AuthenticationStore::beginReplacingMasterPassword(const Foundation::String& newMasterPassword)
{
    // Needs the vault key kept by a prior `verifyMasterPasswordToChange` and the change-entry
    // screen that follows it.
    if (!m_flow || !m_flow->is<AuthenticationState::NewMasterPasswordEntry>() || !m_pendingVaultKey || !m_records)
        throw AuthenticationStoreError::unexpectedState("changeMasterPassword", authenticationState().index());
    if (!PasswordEntryReEntryState(newMasterPassword, newMasterPassword).acceptedPassword())
        throw AuthenticationStoreError::masterPasswordTooShort();
    auto step = std::make_unique<PasswordKeyStep>();
    // A new password gets freshly made derivation parameters, not the old ones.
    step->derivation = Cryptor::KeyDerivation::makeDefault();
    step->finish = [this, derivation = step->derivation](Cryptor::Key passwordKey) { rewrapVaultKey(derivation, passwordKey); };
    return step;
}

void AuthenticationStore::rewrapVaultKey(const Cryptor::KeyDerivation& derivation, const Cryptor::Key& passwordKey)
{
    // The vault key stays; only its wrapping changes, so no item needs sealing again.
    const Records previous = *m_records;
    Records records = previous;
    records.keyDerivation = derivation;
    records.wrappedVaultKey = Cryptor::wrapVaultKey(*m_pendingVaultKey, passwordKey);
    records.masterPasswordChangedAt = Foundation::Date::now();
    // Drops the pending key, so the change has to start again from verification.
    auto refuse = [&](const Foundation::Error& error) {
        m_pendingVaultKey.reset();
        setFlow(AuthenticationState::FailedToWriteAuthenticationRecords {error.clone()});
    };
    try {
        // If the local file cannot be written, nothing has changed yet and the error is rethrown.
        writeRecordsFile(records);
    } catch (const Foundation::Error& error) {
        log().error("Failed to write the changed master password: %{public}@", error.description());
        refuse(error);
        throw;
    }
    // The account's copy goes with it, or the change is undone: a password changed here alone would
    // leave the other installations on the old one with nothing to bring them the new.
    try {
        m_recordStore->setSyncedAuthenticationRecords(Basalwork::JSONCoder::shared()->encode(records), records.masterPasswordChangedAt);
    } catch (const Foundation::Error& error) {
        log().error("Failed to keep the changed master password for the account: %{public}@", error.description());
        // Decides between undoing the change and keeping it unsynced.
        bool restored = false;
        try {
            // Writes the earlier records back so that this installation stays on the password the
            // account still holds.
            writeRecordsFile(previous);
            restored = true;
        } catch (const Foundation::Error& restoreError) {
            // The new password stands here, and the next reconciliation hands it to the account.
            log().error("Failed to put the earlier master password back: %{public}@", restoreError.description());
        }
        // Only a successful undo fails the change; if the undo also failed, the code falls through
        // and the new password is kept.
        if (restored) {
            refuse(error);
            throw;
        }
    }
    // Marked as handed over even when the account copy failed and the undo failed.
    markPublished(records);
    // Memory follows the file only after both writes have settled.
    m_records = std::make_unique<Records>(records);
    m_knownMasterPasswordChangedAt = records.masterPasswordChangedAt;
    postRecordsChange();
    // The vault key leaves memory once it is wrapped under the new password.
    m_pendingVaultKey.reset();
    m_lastMasterPasswordUnlockAt = Foundation::Date::now();
    log().notice("The master password was changed");
    setFlow(std::nullopt);
}

void AuthenticationStore::changeMasterPassword(const Foundation::String& newMasterPassword)
{
    deriveNow(newMasterPassword, beginReplacingMasterPassword(newMasterPassword));
}

void AuthenticationStore::changeMasterPassword(const Foundation::String& newMasterPassword,
                                               std::function<void(const Foundation::Result<void>&)> completion)
{
    // `true` shows the saving screen during the derivation and restores the new-password screen on
    // failure.
    deriveOffMainThread(newMasterPassword, [&] { return beginReplacingMasterPassword(newMasterPassword); }, true, std::move(completion));
}

} // namespace Shared
