#include "Corvendale/App/AuthenticationCoordinator.hpp"

#include "Shared/Model/AuthenticationState.hpp"
#include "Shared/Model/PasswordEntryReEntryState.hpp"
#include "Shared/Screens/AuthenticationV.State.hpp"
#include "Shared/Stores/AuthenticationStore.hpp"

namespace Corvendale {

using Shared::AuthenticationVState;

// The first master password, or a new one after the account reset: taken once typed twice alike.
std::optional<bool> AuthenticationCoordinator::createFlowPrimaryAction(const AuthenticationVState& state)
{
    using V = AuthenticationVState;
    if (state.is<V::CreateMasterPassword>()) {
        auto password = state.entryReEntryState().acceptedPassword();
        if (!password)
            return false;
        tryPassword(*password, &Shared::AuthenticationStore::createMasterPassword, [this, password = *password] {
            clearTexts();
            // A creation set aside (a vault made elsewhere meanwhile) tries nothing against that vault.
            if (dependencies().authenticationStore->authenticationState().is<Shared::AuthenticationState::MasterPasswordCreated>())
                tryPassword(password, &Shared::AuthenticationStore::unlock, nullptr);
        });
        return true;
    }
    if (state.is<V::NewMasterPasswordAfterReset>()) {
        auto password = state.entryReEntryState().acceptedPassword();
        if (!password)
            return false;
        tryPassword(*password, &Shared::AuthenticationStore::createMasterPassword, [this] { clearTexts(); });
        return true;
    }
    return std::nullopt;
}

} // namespace Corvendale
