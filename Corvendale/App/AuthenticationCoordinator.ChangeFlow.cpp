/*
 * Handles the primary button on the two change-master-password screens. On the current-password
 * screen it either clears a standing attempt message or verifies the typed password; on the
 * new-password screen it submits the password accepted from the twice-typed entry. It returns
 * nullopt for any other screen so the caller tries the next flow, false when nothing should
 * happen, and true when a transition check should follow.
 */
#include "Corvendale/App/AuthenticationCoordinator.hpp"

#include "Shared/Model/AuthenticationState.hpp"
#include "Shared/Model/PasswordEntryReEntryState.hpp"
#include "Shared/Screens/AuthenticationV.State.hpp"
#include "Shared/Screens/AuthenticationVC.hpp"
#include "Shared/Stores/AuthenticationStore.hpp"

namespace Corvendale {

using Shared::AuthenticationState;
using Shared::AuthenticationVState;

// Changing the master password: the current one first, then the new one typed twice alike.
std::optional<bool> AuthenticationCoordinator::changeFlowPrimaryAction(const AuthenticationVState& state)
{
    using V = AuthenticationVState;
    const auto& store = dependencies().authenticationStore;
    if (const auto* value = state.as<V::ChangeMasterPasswordEntry>()) {
        // A standing attempt message or a too-short entry is only acknowledged and both fields
        // emptied; nothing is verified.
        if (value->entryAttemptState || state.entryReEntryState().as<Shared::PasswordEntryReEntryState::TooShort>() != nullptr) {
            store->acknowledgeEntryAttempt();
            clearTexts();
        } else {
            tryPassword(value->entryText, &Shared::AuthenticationStore::verifyMasterPasswordToChange, [this] {
                if (!dependencies().authenticationStore->authenticationState().is<AuthenticationState::ChangeMasterPasswordRequested>())
                    m_authenticationVC->reloadInputViews();
                clearTexts();
            });
        }
        return true;
    }
    if (state.is<V::NewMasterPasswordEntry>()) {
        const auto repetition = state.entryReEntryState();
        if (repetition.as<Shared::PasswordEntryReEntryState::TooShort>() != nullptr) {
            store->acknowledgeEntryAttempt();
            clearTexts();
        } else if (repetition.as<Shared::PasswordEntryReEntryState::Mismatch>() != nullptr) {
            // A mismatch returns false: the typed texts stay and the caller skips its transition
            // check.
            return false;
        } else {
            tryPassword(*repetition.acceptedPassword(), &Shared::AuthenticationStore::changeMasterPassword, [this] { clearTexts(); });
        }
        return true;
    }
    return std::nullopt;
}

} // namespace Corvendale
