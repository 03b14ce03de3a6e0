/*
 * Serves the system's AutoFill requests. Each entry point first refreshes the authentication
 * store. It then embeds child screens: the item list under an unlock sheet, blank item details
 * under an unlock sheet bound to one credential request, or a confirmation screen for
 * configuration. Once the vault is unlocked, provideCredential checks that the item may be offered
 * and stamps the request's service identifiers onto it. It then queues a cloud save of the item's
 * local changes, and only after that completes the request, copying the one-time code when that is
 * enabled. The m_isRequestEnding flag lets only the first cancel or completion through;
 * provideCredential clears it itself before cancelling a refused item.
 */
#include "Sorrelgate/CredentialProviderVC.hpp"

#include "Sorrelgate/AddEntryC.hpp"
#include "Sorrelgate/AuthenticationC.hpp"
#include "Sorrelgate/EntriesC.hpp"

#include "Shared/Stores/AuthenticationStore.hpp"
#include "Shared/Screens/AuthenticationVC.hpp"
#include "Shared/Screens/EntryDetailsVC.hpp"
#include "Shared/Model/Global.hpp"
#include "Shared/Model/Site.hpp"
#include "Shared/Stores/LocalChangeCoordinator.hpp"
#include "Shared/Screens/PasteboardCoordinator.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.hpp"
#include "Shared/Stores/UserNotificationStore.hpp"

#include "Basalwork/Base/GeneralError.hpp"
#include "Basalwork/Base/Global.hpp"
#include "Basalwork/Interface/UIViewController.hpp"

#include "Platform/AuthenticationServices/ASCredentialProviderExtensionContext.hpp"
#include "Platform/AuthenticationServices/ASExtensionError.hpp"
#include "Platform/CloudKit/CKContainer.hpp"
#include "Platform/CloudKit/CKDatabase.hpp"
#include "Platform/CloudKit/CKModifyRecordsOperation.hpp"
#include "Platform/CloudKit/CKRecordZone.ID.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Logger.hpp"

#include <algorithm>

namespace Sorrelgate {

namespace {

using AuthenticationServices::ASExtensionError;
using AuthenticationServices::ASExtensionErrorDomain;

const Foundation::Logger& logger()
{
    // A function-local static, so the logger is built once on first use.
    static const Foundation::Logger logger("Sorrelgate", "CredentialProviderVC");
    return logger;
}

Foundation::NSError extensionError(ASExtensionError::Code code)
{
    return Foundation::NSError(ASExtensionErrorDomain, static_cast<std::int64_t>(code));
}

} // namespace

Foundation::NSError CredentialProviderVC::cancellationError(const Foundation::Error& error)
{
    // Only the domain and code are copied into the new NSError; nothing else from the original
    // error reaches the extension context.
    return Foundation::NSError(error.domain(), error.code());
}

void CredentialProviderVC::setAutoCopyOTP(const Dependencies& dependencies, bool isAutoCopyOTPDisabled)
{
    using AutoCopyOTP = Shared::Settings::AutoFill::AutoCopyOTP;
    dependencies.preferenceStore->setAutoCopyOTP(isAutoCopyOTPDisabled ? AutoCopyOTP::disabled : AutoCopyOTP::enabled);
    // Enabling also notifies the notification store; disabling only writes the preference.
    if (!isAutoCopyOTPDisabled)
        dependencies.userNotificationStore->autoCopyOTPDidEnable();
}

bool CredentialProviderVC::beginEnding(const char* what)
{
    // Once set, the flag stays set except where provideCredential clears it. For example, a cancel
    // followed by a late configuration completion: the second call logs and returns false.
    if (m_isRequestEnding) {
        logger().error("%{public}s after the request began to end: ignored", what);
        return false;
    }
    m_isRequestEnding = true;
    return true;
}

void CredentialProviderVC::cancelRequest(const Foundation::Error& error)
{
    if (!beginEnding("Cancelling"))
        return;
    // The context may be absent; the flag is set either way.
    if (const auto& context = extensionContext())
        context->cancelRequest(cancellationError(error));
}

void CredentialProviderVC::completeExtensionConfigurationRequest()
{
    if (!beginEnding("Completing the configuration"))
        return;
    if (const auto& context = extensionContext())
        context->completeExtensionConfigurationRequest();
}

void CredentialProviderVC::reportEntry(const char* entryPoint)
{
    // The caller tag is the class name joined to the entry point, for example
    // "CredentialProviderVC.prepareCredentialList(for:)".
    auto caller = Foundation::String(std::string("CredentialProviderVC.") + entryPoint);
    const auto& store = dependencies().authenticationStore;
    // Records are reloaded, expiration is applied, and automatic biometry is attempted, in that
    // order and under the same caller tag.
    store->reloadAuthenticationRecords(caller);
    store->applyExpiration(caller);
    store->attemptAutomaticBiometry(Shared::AuthenticationStore::AutomaticBiometryTrigger::extensionRequest, caller);
}

void CredentialProviderVC::embedChild(const std::shared_ptr<UIKit::UIViewController>& child)
{
    Basalwork::embed(*this, child, *view(), nullptr);
}

bool CredentialProviderVC::embedBlankEntryDetails()
{
    const auto& dependencies = this->dependencies();
    auto details = Foundation::make<Shared::EntryDetailsVC>();
    try {
        // Blank details sit behind the unlock sheet. If updating them throws, the request is
        // cancelled with that error and false tells the caller to stop.
        details->update(Shared::EntryDetailsVC::State(), dependencies.appExecutionContext, dependencies.preferenceStore, dependencies.recordStore, false,
                        false, nullptr);
    } catch (const Foundation::Error& error) {
        cancelRequest(error);
        return false;
    }
    embedChild(details);
    return true;
}

// --- Entry points -------------------------------------------------------------------------------------

void CredentialProviderVC::prepareCredentialList(const ServiceIdentifiers& serviceIdentifiers)
{
    reportEntry("prepareCredentialList(for:)");
    auto self = sharedSelf(this);
    embedChild(Foundation::make<EntriesC>(serviceIdentifiers, std::static_pointer_cast<EntriesCDelegate>(self)));
    // The unlock sheet is embedded after the list. Its ShowUnderlyingContent action later makes it
    // stop taking input so the list can be used.
    embedChild(Foundation::make<AuthenticationC>(AuthenticationC::OnAuthentication::showUnderlyingContent(),
                                                 std::static_pointer_cast<AuthenticationCDelegate>(self)));
}

void CredentialProviderVC::prepareToProvide(const std::function<CredentialRequest()>& makeRequest)
{
    reportEntry("prepareInterfaceToProvideCredential(for:)");
    // Marks an identity named by the system, so provideCredential requires the item to match one
    // of the requested sites.
    m_answersIdentity = true;
    if (!embedBlankEntryDetails())
        return;
    std::optional<CredentialRequest> request;
    try {
        // The request is built only after the details are embedded; if building it throws, the
        // request is cancelled and no unlock sheet is added.
        request = makeRequest();
    } catch (const Foundation::Error& error) {
        cancelRequest(error);
        return;
    }
    embedChild(Foundation::make<AuthenticationC>(AuthenticationC::OnAuthentication::provideCredential(*request),
                                                 std::static_pointer_cast<AuthenticationCDelegate>(sharedSelf(this))));
}

void CredentialProviderVC::prepareInterfaceToProvideCredential(const AuthenticationServices::ASPasswordCredentialIdentity& credentialIdentity)
{
    prepareToProvide([&] {
        // An identity without a record identifier cannot name an item, so this throws and
        // prepareToProvide cancels.
        if (!credentialIdentity.recordIdentifier)
            throw Errors::credentialIdentityNotFound();
        return CredentialRequest::password(*credentialIdentity.recordIdentifier, {credentialIdentity.serviceIdentifier});
    });
}

void CredentialProviderVC::prepareInterfaceToProvideCredential(const AuthenticationServices::ASCredentialRequest& credentialRequest)
{
    prepareToProvide([&] { return CredentialRequest(credentialRequest); });
}

void CredentialProviderVC::provideCredentialWithoutUserInteraction(const AuthenticationServices::ASPasswordCredentialIdentity&)
{
    // Nothing is looked up and no store is touched: the vault always asks for its master password.
    cancelRequest(extensionError(ASExtensionError::Code::userInteractionRequired));
}

void CredentialProviderVC::provideCredentialWithoutUserInteraction(const AuthenticationServices::ASCredentialRequest&)
{
    cancelRequest(extensionError(ASExtensionError::Code::userInteractionRequired));
}

void CredentialProviderVC::prepareInterfaceForExtensionConfiguration()
{
    reportEntry("prepareInterfaceForExtensionConfiguration()");
    if (!embedBlankEntryDetails())
        return;
    const auto& dependencies = this->dependencies();
    auto authenticationVC = Foundation::make<Shared::AuthenticationVC>();
    authenticationVC->setDelegate(std::static_pointer_cast<Shared::AuthenticationVCDelegate>(sharedSelf(this)));
    // Reading the view loads the screen before its state is set.
    authenticationVC->view();
    // Goes straight to the confirmation state without unlocking; this controller, not
    // AuthenticationC, is the screen's delegate.
    authenticationVC->setState(Shared::AuthenticationVState::AutoFillActivationConfirmation {
                                   dependencies.preferenceStore->autoCopyOTP() == Shared::Settings::AutoFill::AutoCopyOTP::disabled,
                                   dependencies.userNotificationStore->isNotificationPermissionMissing()},
                               false, true, false);
    embedChild(authenticationVC);
    // The screen takes the keys once its window shows, so that Return confirms without a Tab first.
    std::weak_ptr<Shared::AuthenticationVC> weak = authenticationVC;
    Foundation::DispatchQueue::main()->async([weak] {
        if (auto screen = weak.lock())
            screen->becomeFirstResponder();
    });
    // The preference is set as soon as the screen is prepared, before the user confirms or
    // cancels.
    dependencies.preferenceStore->setDidConfigureAutoFillExtension(true);
}

// --- Handing the credential over ----------------------------------------------------------------------

void CredentialProviderVC::provideCredential(const CredentialRequest& credentialRequest)
{
    const auto& dependencies = this->dependencies();
    // A request while the vault is locked is logged and dropped without ending the request, so the
    // unlock sheet stays in charge.
    if (!dependencies.authenticationStore->authenticationState().isAuthenticated()) {
        logger().error("A credential was asked for while the vault is locked: ignored");
        return;
    }
    if (!beginEnding("Providing a credential"))
        return;
    std::optional<Shared::Entry> entry;
    try {
        // A lookup that throws is treated like a missing item.
        entry = dependencies.recordStore->entry(credentialRequest.entryID());
    } catch (const Foundation::Error&) {
    }
    // Only what AutoFill offers leaves: no trashed or archived item, and for an identity the service
    // names, only an item of that site (a person choosing from the list may pick any item).
    bool isOffered = entry && Shared::Entry::Filter::allItems().matches(*entry)
        && (!m_answersIdentity || std::ranges::any_of(credentialRequest.serviceIdentifiers(), [&](const auto& identifier) {
               // For example, with identifiers for two sites, the item is offered if it names
               // either one.
               return entry->namesSite(Shared::Site::of(identifier.identifier()));
           }));
    if (!isOffered) {
        // beginEnding has already set the flag, so it is cleared first; otherwise cancelRequest
        // would see it set and drop the cancellation.
        m_isRequestEnding = false;
        cancelRequest(extensionError(ASExtensionError::Code::credentialIdentityNotFound));
        return;
    }
    auto now = Foundation::Date::now();
    std::vector<Shared::Entry::ServiceIdentifier> stamped;
    for (const auto& identifier : credentialRequest.serviceIdentifiers())
        stamped.push_back(Shared::Entry::ServiceIdentifier::fromIdentifier(
            identifier.identifier(), identifier.type() == AuthenticationServices::ASCredentialServiceIdentifierType::URL, now));
    std::weak_ptr<CredentialProviderVC> weak = sharedSelf(this);
    try {
        // The handler runs on the main queue and ignores the stamp's result, so even a failed
        // stamp goes on to save and complete.
        dependencies.recordStore->stampServiceIdentifiers(
            credentialRequest.entryID(), stamped,
            Basalwork::ResultHandler<Foundation::Result<void>>(Foundation::DispatchQueue::main(),
                                                               [weak, entry = *entry, credentialRequest](const Foundation::Result<void>&) {
                                                                   if (auto self = weak.lock())
                                                                       self->saveEntryThenComplete(entry, credentialRequest);
                                                               }));
    } catch (const Foundation::Error& error) {
        // A throw here clears the flag for the same reason as above, so the cancellation is not
        // dropped.
        m_isRequestEnding = false;
        cancelRequest(error);
    }
}

void CredentialProviderVC::saveEntryThenComplete(const Shared::Entry& entry, const CredentialRequest& credentialRequest)
{
    std::weak_ptr<CredentialProviderVC> weak = sharedSelf(this);
    saveLocalModificationsToCloud(entry, Foundation::DispatchQueue::main(),
                                  Basalwork::ResultHandler<Foundation::Result<void>>(Foundation::DispatchQueue::main(),
                                                                                     [weak, entry, credentialRequest](const Foundation::Result<void>&) {
                                                                                         if (auto self = weak.lock())
                                                                                             self->completeRequest(entry, credentialRequest);
                                                                                     }));
}

void CredentialProviderVC::saveLocalModificationsToCloud(const Shared::Entry& entry, const std::shared_ptr<Foundation::DispatchQueue>&,
                                                         Basalwork::ResultHandler<Foundation::Result<void>> resultHandler)
{
    auto container = CloudKit::CKContainer::withIdentifier(Shared::Global::App::ubiquityContainerIdentifier());
    // Records are saved into this custom zone of the current user's private database.
    CloudKit::CKRecordZoneID zoneID(Foundation::String("CustomRecordZone"), CloudKit::CKCurrentUserDefaultName);
    std::shared_ptr<CloudKit::CKRecord> record;
    try {
        record = dependencies().recordStore->ckRecordWithLocalModifications(entry.id, zoneID);
    } catch (const Foundation::Error&) {
        // If no record can be built, failure is reported; saveEntryThenComplete ignores the result
        // and completes anyway.
        resultHandler.invokeAsynchronously(Foundation::Result<void>::failure(Foundation::currentError()));
        return;
    }
    auto operation = Foundation::make<CloudKit::CKModifyRecordsOperation>(std::vector {record}, std::vector<CloudKit::CKRecordID> {});
    auto configuration = Foundation::make<CloudKit::CKOperation::Configuration>();
    configuration->setAllowsCellularAccess(true);
    // A long-lived operation can keep running after the extension has handed back its answer.
    configuration->setIsLongLived(true);
    operation->setConfiguration(configuration);
    // changedKeys sends only the keys changed on the record.
    operation->setSavePolicy(CloudKit::CKModifyRecordsOperation::RecordSavePolicy::changedKeys);
    container->privateCloudDatabase()->add(operation);
    // Success is reported as soon as the operation is queued, without waiting for the upload.
    resultHandler.invokeAsynchronously(Foundation::Result<void>::success());
}

void CredentialProviderVC::completeRequest(const Shared::Entry& entry, const CredentialRequest& credentialRequest)
{
    const auto& dependencies = this->dependencies();
    const auto& context = extensionContext();
    // Without a context, the request is neither completed nor cancelled.
    if (!context)
        return;
    // The vault may have locked while the use was recorded: then nothing leaves.
    if (!dependencies.authenticationStore->authenticationState().isAuthenticated()) {
        context->cancelRequest(extensionError(ASExtensionError::Code::userInteractionRequired));
        return;
    }
    if (const auto& coordinator = dependencies.localChangeCoordinator)
        (void)Foundation::catchError([&] { coordinator->registerLocalChange(); });
    // The code is computed once and serves both the clipboard and a one-time-code answer.
    auto code = entry.currentOneTimePassword(Foundation::Date::now());
    // Copies only when auto-copy is enabled and a code exists.
    if (dependencies.preferenceStore->autoCopyOTP() == Shared::Settings::AutoFill::AutoCopyOTP::enabled && code) {
        dependencies.pasteboardCoordinator->copy(*code, true);
        dependencies.userNotificationStore->announceCopiedOneTimePassword();
    }
    // Password requests are answered on any platform. Any other request kind needs the newer
    // platform and a code that was actually generated.
    if (credentialRequest.as<CredentialRequest::Password>()) {
        context->completeRequest({entry.username, entry.password}, nullptr);
    } else if (!Basalwork::Global::platform().isiOS18OrMacOS15OrHigher()) {
        context->cancelRequest(cancellationError(Basalwork::GeneralError::failedWithMessage(
            Foundation::String("ASCredentialRequestType.oneTimeCode only available in iOS 18 and above."))));
    } else if (code) {
        context->completeOneTimeCodeRequest({*code}, nullptr);
    } else {
        context->cancelRequest(cancellationError(Basalwork::GeneralError::failedWithMessage(Foundation::String("Failed to generate valid One-Time Password"))));
    }
}

// --- The add-item screen ------------------------------------------------------------------------------

void CredentialProviderVC::presentAddEntry(const ServiceIdentifiers& serviceIdentifiers)
{
    std::shared_ptr<AddEntryC> addEntryC;
    try {
        addEntryC = Foundation::make<AddEntryC>(dependencies().recordStore->vaultIDForNewEntries(), serviceIdentifiers);
    } catch (const Foundation::Error& error) {
        cancelRequest(error);
        return;
    }
    addEntryC->setDelegate(std::static_pointer_cast<AddEntryCDelegate>(sharedSelf(this)));
    present(addEntryC, true, nullptr);
}

void CredentialProviderVC::didRequestClose(AddEntryC&)
{
    // Acts only when the presented screen is an add-item screen.
    if (!std::dynamic_pointer_cast<AddEntryC>(presentedViewController()))
        return;
    std::weak_ptr<CredentialProviderVC> weak = sharedSelf(this);
    dismiss(true, [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        // After the dismissal, the first embedded list becomes first responder again; if there is
        // none, nothing happens.
        for (const auto& child : self->children()) {
            if (auto entriesC = std::dynamic_pointer_cast<EntriesC>(child)) {
                entriesC->becomeFirstResponder();
                return;
            }
        }
    });
}

void CredentialProviderVC::didSave(const Foundation::String& entryID, AddEntryC& addEntryC)
{
    // A newly saved item goes through the same provideCredential path, using the identifiers from
    // the add screen.
    provideCredential(CredentialRequest::password(entryID, addEntryC.serviceIdentifiers()));
}

// --- The list -----------------------------------------------------------------------------------------

void CredentialProviderVC::didChoose(const Foundation::String& entryID, EntriesC& entriesC)
{
    // A pick from the list goes through provideCredential as a password request for the list's
    // identifiers.
    provideCredential(CredentialRequest::password(entryID, entriesC.serviceIdentifiers()));
}

void CredentialProviderVC::didRequestNewEntry(EntriesC& entriesC)
{
    presentAddEntry(entriesC.serviceIdentifiers());
}

// --- The configuration screen -------------------------------------------------------------------------

void CredentialProviderVC::didSelectCancel(Shared::AuthenticationVC&)
{
    cancelExtensionConfiguration();
}

void CredentialProviderVC::didSelectPrimaryAction(const Shared::AuthenticationVState& state, Shared::AuthenticationVC&)
{
    confirmExtensionConfiguration(state);
}

void CredentialProviderVC::didUpdateIsAutoCopyOTPDisabled(bool isAutoCopyOTPDisabled, Shared::AuthenticationVC&)
{
    setAutoCopyOTP(dependencies(), isAutoCopyOTPDisabled);
}

void CredentialProviderVC::confirmExtensionConfiguration(const Shared::AuthenticationVState& state)
{
    const auto* confirmation = state.as<Shared::AuthenticationVState::AutoFillActivationConfirmation>();
    // Notification permission is requested only when auto-copy is on and permission is still
    // pending. The answer is ignored and configuration goes on either way.
    if (confirmation && !confirmation->isAutoCopyOTPDisabled && confirmation->isNotificationPermissionPending) {
        std::weak_ptr<CredentialProviderVC> weak = sharedSelf(this);
        dependencies().userNotificationStore->requestNotificationPermission(Foundation::DispatchQueue::main(), [weak](bool) {
            if (auto self = weak.lock())
                self->replaceCredentialStoreAndCompleteConfiguration();
        });
        return;
    }
    replaceCredentialStoreAndCompleteConfiguration();
}

void CredentialProviderVC::replaceCredentialStoreAndCompleteConfiguration()
{
    std::weak_ptr<CredentialProviderVC> weak = sharedSelf(this);
    // The replacement's result is ignored; configuration completes either way.
    dependencies().recordStore->replaceCredentialStore(
        Basalwork::ResultHandler<Foundation::Result<void>>(Foundation::DispatchQueue::main(), [weak](const Foundation::Result<void>&) {
            if (auto self = weak.lock())
                self->completeExtensionConfigurationRequest();
        }));
}

void CredentialProviderVC::cancelExtensionConfiguration()
{
    // The user's cancel on the configuration screen ends the request as user-cancelled.
    cancelRequest(extensionError(ASExtensionError::Code::userCanceled));
}

} // namespace Sorrelgate
