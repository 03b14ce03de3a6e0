/*
 * Drives the extension's unlock sheet. It reads the vault's lock state from the authentication
 * store, turns each state into a state of the shared unlock screen, and passes the screen's events
 * back to the store or the delegate. After construction, initialize must run so the screen reports
 * here. The first viewDidAppear then renders the current state and subscribes to two store
 * notifications. From then on, every store change and user action goes through
 * transitionIfRequired. Once unlocked, the single OnAuthentication action decides the outcome:
 * show the content beneath, ask to confirm AutoFill activation, or hand its credential request to
 * the delegate at most once.
 */
#include "Sorrelgate/AuthenticationC.hpp"

#include "Sorrelgate/AuthenticationCDelegate.hpp"
#include "Sorrelgate/CredentialProviderVC.hpp"

#include "Shared/Stores/AuthenticationStore.hpp"
#include "Shared/Screens/AuthenticationVC.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.hpp"
#include "Shared/Stores/UserNotificationStore.hpp"

#include "Basalwork/Base/ResultHandler.hpp"
#include "Basalwork/Interface/AlertController.hpp"

#include "Platform/AuthenticationServices/ASExtensionError.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/NSError.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/OperationQueue.hpp"
#include "Platform/UIKit/UIAlertAction.hpp"
#include "Platform/UIKit/UIView.hpp"

namespace Sorrelgate {

namespace {

using AuthState = Shared::AuthenticationState;
using ViewState = Shared::AuthenticationVState;

} // namespace

// Builds a fresh unlock screen and hands it to the private constructor.
AuthenticationC::AuthenticationC(OnAuthentication onAuthentication, const std::shared_ptr<AuthenticationCDelegate>& delegate)
    : AuthenticationC(Foundation::make<Shared::AuthenticationVC>(), std::move(onAuthentication), delegate)
{
}

// The same screen is the base class's content and the one kept here for state updates. The
// delegate is held weakly, so delegate() may return null once its owner is gone.
AuthenticationC::AuthenticationC(std::shared_ptr<Shared::AuthenticationVC> authenticationVC, OnAuthentication onAuthentication,
                                 const std::shared_ptr<AuthenticationCDelegate>& delegate)
    : CoordinatingViewController(authenticationVC)
    , m_delegate(delegate)
    , m_authenticationVC(std::move(authenticationVC))
    , m_onAuthentication(std::move(onAuthentication))
{
}

void AuthenticationC::initialize()
{
    CoordinatingViewController::initialize();
    // Until this runs, the screen's actions reach nothing here, because construction alone does
    // not set the screen's delegate.
    m_authenticationVC->setDelegate(std::static_pointer_cast<Shared::AuthenticationVCDelegate>(sharedSelf(this)));
}

void AuthenticationC::viewDidAppear(bool animated)
{
    CoordinatingViewController::viewDidAppear(animated);
    // std::exchange returns the old flag and clears it, so only the first appearance renders and
    // subscribes. Later appearances would otherwise add duplicate observers, each of which
    // triggers a transition.
    if (!std::exchange(m_isFirstAppear, false))
        return;
    transitionIfRequired(true);
    startObservingAuthenticationStore();
}

void AuthenticationC::startObservingAuthenticationStore()
{
    const auto& store = dependencies().authenticationStore;
    std::weak_ptr<AuthenticationC> weak = sharedSelf(this);
    // A change to either the lock state or the authentication records can change what the screen
    // shows, so both notifications re-run the same transition.
    for (const auto* name : {&Shared::AuthenticationStore::authenticationStoreDidUpdateAuthenticationState(),
                             &Shared::AuthenticationStore::authenticationStoreDidUpdateAuthenticationRecords()})
        store->notificationCenter()->addObserver(*name, nullptr, Foundation::OperationQueue::main(), [weak](const Foundation::Notification&) {
            // The block captures only a weak pointer, so it does not keep the coordinator alive;
            // once the coordinator is freed, the block does nothing.
            if (auto self = weak.lock())
                self->transitionIfRequired(true);
        });
}

void AuthenticationC::showState(ViewState state, bool animated)
{
    m_authenticationVC->setState(std::move(state), false, true, animated);
}

void AuthenticationC::setTakesInput(bool takesInput)
{
    // Turning off interaction on this view lets touches reach the content beneath it. This is done
    // only for the ShowUnderlyingContent action.
    view()->setIsUserInteractionEnabled(takesInput);
}

void AuthenticationC::clearTexts()
{
    // Both typed texts are dropped whenever the vault is not locked, so an old entry is not shown
    // again at the next lock.
    m_entryText = Foundation::String();
    m_reEntryText = Foundation::String();
}

void AuthenticationC::transitionIfRequired(bool animated)
{
    const auto& dependencies = this->dependencies();
    const auto state = dependencies.authenticationStore->authenticationState();
    // Whatever the lock shows, the screen takes the input; only the unlocked state may hand it on.
    if (!state.isAuthenticated())
        setTakesInput(true);
    std::weak_ptr<AuthenticationC> weak = sharedSelf(this);
    // Locked is handled first and returns before clearTexts, so the text being typed survives. It
    // is fed back into the view state after every keystroke through didUpdateEntryText.
    if (const auto* locked = state.as<AuthState::Locked>()) {
        showState(ViewState::Locked {locked->availableBiometry, locked->isEntryRecommended, locked->entryAttemptState, m_entryText,
                                dependencies.appExecutionContext, true},
             animated);
        return;
    }
    clearTexts();
    if (state.is<AuthState::BiometricUnlockDue>()) {
        // Only the store is asked to start biometry here; nothing is shown until a later
        // transition reads the store's new state.
        dependencies.authenticationStore->unlockWithAvailableBiometry();
    } else if (const auto* evaluating = state.as<AuthState::EvaluatingBiometry>()) {
        showState(ViewState::EvaluatingBiometry {evaluating->isAutomatic, true}, animated);
    } else if (state.is<AuthState::LockedWhileInactive>()) {
        showState(ViewState::LockedWhileInactive {}, animated);
    } else if (state.is<AuthState::PasswordAuthenticationFailed>()) {
        // The lock waits until the screen finishes its current state update. Each transition
        // during the failure queues this block, and the state is re-read when each block runs.
        m_authenticationVC->performAfterStateUpdate([weak] {
            auto self = weak.lock();
            // Every transition while the rejection stands asks for this; one lock answers them all.
            if (!self || !self->dependencies().authenticationStore->authenticationState().is<AuthState::PasswordAuthenticationFailed>())
                return;
            self->dependencies().authenticationStore->lock(
                Shared::AuthenticationStore::LockKind::allowBiometry, false, false,
                Foundation::String("AutoFill.AuthenticationC.transitionIfRequired while authenticationState == .passwordAuthenticationFailed"));
        });
    } else if (state.isAuthenticated()) {
        // Dispatches on the action the coordinator was built with; each branch decides whether the
        // screen keeps input.
        std::visit(
            [&](const auto& action) {
                using T = std::decay_t<decltype(action)>;
                if constexpr (std::is_same_v<T, OnAuthentication::ShowUnderlyingContent>) {
                    setTakesInput(false);
                    showState(ViewState::Authenticated {}, animated);
                } else if constexpr (std::is_same_v<T, OnAuthentication::ConfirmAutoFillActivation>) {
                    setTakesInput(true);
                    // The confirmation marks auto-copy as off when the preference is disabled and
                    // flags missing notification permission. confirmActivation later reads both
                    // back. This call always animates, whatever the animated argument is.
                    showState(ViewState::AutoFillActivationConfirmation {
                             dependencies.preferenceStore->autoCopyOTP() == Shared::Settings::AutoFill::AutoCopyOTP::disabled,
                             dependencies.userNotificationStore->isNotificationPermissionMissing()},
                         true);
                } else {
                    setTakesInput(true);
                    // The flag is used up on the first authenticated transition, so later
                    // notifications while still unlocked do not send the same request to the
                    // delegate again.
                    if (!std::exchange(m_performOnAuthenticationAction, false))
                        return;
                    if (auto delegate = this->delegate())
                        delegate->provideCredential(action.credentialRequest);
                }
            },
            m_onAuthentication.value());
    } else {
        // Every other state belongs to the main program.
        showState(ViewState::OpenMainApp {}, true);
    }
}

void AuthenticationC::didSelectCancel(Shared::AuthenticationVC&)
{
    // Cancel is reported as the user-cancelled extension error. With no delegate, nothing happens.
    if (auto delegate = this->delegate())
        delegate->cancelRequest(Foundation::NSError(AuthenticationServices::ASExtensionErrorDomain,
                                                    static_cast<std::int64_t>(AuthenticationServices::ASExtensionError::Code::userCanceled)));
}

void AuthenticationC::didUpdateEntryText(const Foundation::String& text, Shared::AuthenticationVC&)
{
    // Each edit stores the text and re-renders, so the Locked view state carries the latest entry.
    m_entryText = text;
    transitionIfRequired(true);
}

void AuthenticationC::didUpdateReEntryText(const Foundation::String& text, Shared::AuthenticationVC&)
{
    m_reEntryText = text;
    transitionIfRequired(true);
}

void AuthenticationC::didSelectUnlockWithBiometry(Shared::AuthenticationVC&)
{
    dependencies().authenticationStore->unlockWithAvailableBiometry();
    // The transition right after the call shows whatever state the store is in by then; later
    // changes still arrive through the observers.
    transitionIfRequired(true);
}

void AuthenticationC::unlock(const Foundation::String& masterPassword)
{
    // The key is derived off the main thread, so the sheet keeps turning meanwhile.
    std::weak_ptr<AuthenticationC> weak = sharedSelf(this);
    // On failure, the whole request is cancelled with an error of the same domain and code. On
    // success, the typed texts are wiped. Either way, the screen is re-rendered from the store's
    // state.
    dependencies().authenticationStore->unlock(masterPassword, [weak](const Foundation::Result<void>& outcome) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto error = outcome.failureError()) {
            if (auto delegate = self->delegate())
                delegate->cancelRequest(CredentialProviderVC::cancellationError(*error));
        } else {
            self->clearTexts();
        }
        self->transitionIfRequired(true);
    });
}

void AuthenticationC::confirmActivation(const ViewState::AutoFillActivationConfirmation& confirmation)
{
    std::weak_ptr<AuthenticationC> weak = sharedSelf(this);
    // Both paths below use this. It needs a live coordinator with a delegate, replaces the
    // credential store, and then completes configuration on the main queue.
    auto replaceAndComplete = [weak] {
        auto self = weak.lock();
        if (!self || !self->delegate())
            return;
        self->dependencies().recordStore->replaceCredentialStore(
            Basalwork::ResultHandler<Foundation::Result<void>>(Foundation::DispatchQueue::main(), [weak](const Foundation::Result<void>&) {
                // The configuration completes whatever the list's fate.
                auto self = weak.lock();
                if (auto delegate = self ? self->delegate() : nullptr)
                    delegate->completeExtensionConfigurationRequest();
            }));
    };
    // Permission is requested only when auto-copy is on and permission is still pending, and the
    // answer is ignored. For example, disabled=false with pending=true asks first, while
    // disabled=true goes straight to the replacement.
    if (!confirmation.isAutoCopyOTPDisabled && confirmation.isNotificationPermissionPending)
        dependencies().userNotificationStore->requestNotificationPermission(Foundation::DispatchQueue::main(),
                                                                            [replaceAndComplete](bool) { replaceAndComplete(); });
    else
        replaceAndComplete();
}

void AuthenticationC::didSelectPrimaryAction(const ViewState& state, Shared::AuthenticationVC&)
{
    if (const auto* locked = state.as<ViewState::Locked>()) {
        // Entry is held back only when an attempt state exists and is Disabled; with no attempt
        // state, the password is submitted.
        bool isHeldBack = locked->entryAttemptState && locked->entryAttemptState->as<Shared::EntryAttemptState::Disabled>();
        if (!isHeldBack)
            unlock(locked->entryText);
    } else if (const auto* confirmation = state.as<ViewState::AutoFillActivationConfirmation>()) {
        confirmActivation(*confirmation);
    } else if (const auto* error = state.as<ViewState::EncounteredError>()) {
        if (auto delegate = this->delegate())
            delegate->cancelRequest(Foundation::NSError(error->domain.utf8(), error->code));
    }
    // Runs after every primary action, so the screen reflects whatever state the store has
    // reached.
    transitionIfRequired(true);
}

void AuthenticationC::didSelect(Shared::AuthenticationVLink link, Shared::AuthenticationVC&)
{
    // Only the forgot-password link is handled; any other link is ignored.
    if (link != Shared::AuthenticationVLink::forgotPassword)
        return;
    auto alert = Foundation::make<Basalwork::AlertController>(Foundation::String("Forgot Password?"), Foundation::String("Please open main app to see options."),
                                                              UIKit::UIAlertController::Style::alert);
    alert->addAction(Foundation::make<UIKit::UIAlertAction>(Foundation::String("OK"), UIKit::UIAlertAction::Style::default_));
    // The alert's single OK action only dismisses it; no recovery happens inside the extension.
    present(alert, true, nullptr);
}

void AuthenticationC::didUpdateIsAutoCopyOTPDisabled(bool isAutoCopyOTPDisabled, Shared::AuthenticationVC&)
{
    // Uses the same preference update as the configuration screen.
    CredentialProviderVC::setAutoCopyOTP(dependencies(), isAutoCopyOTPDisabled);
}

} // namespace Sorrelgate
