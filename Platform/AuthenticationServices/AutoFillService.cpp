/*
 * Runs one AutoFillRequest against a credential provider extension loaded from a bundle. start
 * opens the bundle and makes it the main bundle, writes the switch state for configure and
 * disable, builds the provider inside a window, and calls the entry point the kind names. The
 * extension context records one outcome, and its handler marks the request ended and calls the
 * caller's callback; disable ends without any provider. outcome, secret, outcomeJSON and
 * exitStatus read that recorded outcome afterwards. Each LoadFailure thrown here comes before the
 * window is made.
 */
#include "Platform/AuthenticationServices/AutoFillService.hpp"

#include "Platform/AuthenticationServices/ASCredentialIdentityStore.hpp"
#include "Platform/AuthenticationServices/ASCredentialProviderViewController.hpp"

#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/Codable.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/JSONEncoder.hpp"
#include "Platform/UIKit/ClassRegistry.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"

#include <algorithm>

namespace AuthenticationServices {

namespace {

using Foundation::String;

// The printed JSON for one request; each optional field is left out when empty.
struct PrintedOutcome {
    String request;
    String outcome;
    std::optional<String> user;
    std::optional<String> service;
    std::optional<String> password;
    std::optional<String> code;
    std::optional<String> errorDomain;
    std::optional<std::int64_t> errorCode;

    void encode(Foundation::Encoder& encoder) const
    {
        auto container = encoder.container();
        container.encode(request, "request");
        container.encode(outcome, "outcome");
        container.encodeIfPresent(user, "user");
        container.encodeIfPresent(service, "service");
        container.encodeIfPresent(password, "password");
        container.encodeIfPresent(code, "code");
        container.encodeIfPresent(errorDomain, "errorDomain");
        container.encodeIfPresent(errorCode, "errorCode");
    }
};

const char* requestName(AutoFillRequest::Kind kind)
{
    switch (kind) {
    case AutoFillRequest::Kind::list:
        return "list";
    case AutoFillRequest::Kind::provide:
        return "provide";
    case AutoFillRequest::Kind::provideWithoutUserInteraction:
        return "provide-without-user-interaction";
    case AutoFillRequest::Kind::configure:
        return "configure";
    case AutoFillRequest::Kind::disable:
        return "disable";
    }
    // Reached only for a value outside the enum, which gives an empty name.
    return "";
}

} // namespace

AutoFillService::AutoFillService(AutoFillRequest request)
    : m_request(std::move(request))
{
}

std::shared_ptr<Foundation::Bundle> AutoFillService::openExtension(const std::string& path)
{
    auto bundle = Foundation::Bundle::atPath(path);
    if (!bundle || !bundle->infoDictionary())
        throw LoadFailure("no extension bundle at " + path);
    // A bundle with no group is refused, as the identity store lives in the group's container.
    if (applicationGroup(*bundle).isEmpty())
        throw LoadFailure("the extension at " + path + " belongs to no application group");
    // The extension runs as itself: its identifier, its groups, its caches.
    Foundation::Bundle::setMain(bundle);
    return bundle;
}

Foundation::String AutoFillService::applicationGroup(const Foundation::Bundle& bundle)
{
    // Only the first group listed is used; a first entry that is no string gives an empty name,
    // which openExtension refuses.
    auto groups = bundle.object(String("com.apple.security.application-groups"));
    const auto* array = groups ? groups->array() : nullptr;
    if (!array || array->empty())
        return {};
    return array->front().as<String>().value_or(String());
}

std::shared_ptr<ASCredentialProviderViewController> AutoFillService::makeProvider(Foundation::Bundle& bundle)
{
    auto principalClass = bundle.principalClass();
    if (!principalClass)
        throw LoadFailure("the extension's code does not load or names no principal class");
    // The principal class is looked up by name in the registry and made from its entry; a failure
    // at any step leaves object null.
    auto name = UIKit::ClassRegistry::name(principalClass->type());
    auto entry = name ? UIKit::ClassRegistry::classNamed(*name) : std::nullopt;
    auto object = entry && entry->make ? entry->make() : nullptr;
    // An object of any other class casts to null and is refused below.
    auto provider = std::dynamic_pointer_cast<ASCredentialProviderViewController>(object);
    if (!provider)
        throw LoadFailure("the extension's principal class is no credential provider");
    return provider;
}

void AutoFillService::start(const std::shared_ptr<UIKit::UIWindowScene>& scene, std::function<void()> ended)
{
    auto bundle = openExtension(m_request.extensionPath);
    m_applicationGroup = applicationGroup(*bundle);
    // finish captures this, so the service must outlive the queued call and the context's handler;
    // m_hasEnded is what exitStatus reads for disable.
    auto finish = [this, ended = std::move(ended)] {
        m_hasEnded = true;
        if (ended)
            ended();
    };
    // The state is written before the switched-off check, so configure turns the provider on
    // before it could be refused, and is never refused.
    if (m_request.kind == AutoFillRequest::Kind::disable || m_request.kind == AutoFillRequest::Kind::configure) {
        try {
            ASCredentialIdentityStore(m_applicationGroup).setEnabled(m_request.kind == AutoFillRequest::Kind::configure);
        } catch (const Foundation::Error& error) {
            throw LoadFailure("the AutoFill state cannot be written: " + error.localizedDescription());
        }
        if (m_request.kind == AutoFillRequest::Kind::disable) {
            // disable ends without loading a provider, and ended runs from the main queue after
            // start has returned.
            Foundation::DispatchQueue::main()->async(finish);
            return;
        }
    }
    // A provider the user switched off is asked for nothing, as the system leaves it alone.
    if (m_request.kind != AutoFillRequest::Kind::configure && ASCredentialIdentityStore(m_applicationGroup).isSwitchedOff())
        throw LoadFailure("AutoFill is switched off for this extension (configure switches it on)");
    // Only the provide kinds look up an identity; callEntryPoint dereferences m_identity for just
    // these kinds.
    if (m_request.kind == AutoFillRequest::Kind::provide || m_request.kind == AutoFillRequest::Kind::provideWithoutUserInteraction)
        m_identity = identity();

    m_provider = makeProvider(*bundle);
    m_context = Foundation::make<ASCredentialProviderExtensionContext>();
    // Any outcome, a completion or a cancellation, ends the request.
    m_context->setOutcomeHandler([finish](const Outcome&) { finish(); });
    m_provider->setExtensionContext(m_context);
    m_window = Foundation::make<UIKit::UIWindow>(scene);
    m_window->setRootViewController(m_provider);
    // The view exists before any entry point runs.
    m_provider->view();
    callEntryPoint();
    // The window is shown only after the entry point has been called.
    m_window->makeKeyAndVisible();
}

ASPasswordCredentialIdentity AutoFillService::identity() const
{
    // As the user picked it from the service's list; a record the list does not know still reaches the
    // extension, which answers for it.
    std::vector<ASPasswordCredentialIdentity> identities;
    // A list that cannot be read counts as empty, so the fallback identity below is used.
    Foundation::catchError([&] { identities = ASCredentialIdentityStore(m_applicationGroup).credentialIdentities(); });
    // The first identity with the requested record identifier wins.
    auto found = std::ranges::find_if(identities, [&](const auto& identity) { return identity.recordIdentifier == m_request.recordIdentifier; });
    ASPasswordCredentialIdentity identity = found != identities.end()
        ? *found
        : ASPasswordCredentialIdentity {ASCredentialServiceIdentifier(String(), ASCredentialServiceIdentifierType::domain), String(), m_request.recordIdentifier};
    // --service replaces the service of a found identity too.
    if (m_request.service)
        identity.serviceIdentifier = *m_request.service;
    return identity;
}

void AutoFillService::callEntryPoint()
{
    switch (m_request.kind) {
    case AutoFillRequest::Kind::list:
        m_provider->prepareCredentialList(m_request.serviceIdentifiers);
        break;
    case AutoFillRequest::Kind::provide:
        if (m_request.asksForOneTimeCode)
            m_provider->prepareInterfaceToProvideCredential(ASCredentialRequest(ASCredentialRequestType::oneTimeCode, *m_identity));
        else
            m_provider->prepareInterfaceToProvideCredential(*m_identity);
        break;
    case AutoFillRequest::Kind::provideWithoutUserInteraction:
        if (m_request.asksForOneTimeCode)
            m_provider->provideCredentialWithoutUserInteraction(ASCredentialRequest(ASCredentialRequestType::oneTimeCode, *m_identity));
        else
            m_provider->provideCredentialWithoutUserInteraction(*m_identity);
        break;
    case AutoFillRequest::Kind::configure:
        m_provider->prepareInterfaceForExtensionConfiguration();
        break;
    case AutoFillRequest::Kind::disable:
        // Never reached in practice: start returns for disable before calling any entry point.
        break;
    }
}

const std::optional<AutoFillService::Outcome>& AutoFillService::outcome() const
{
    // A static empty value lets a reference be returned before start has made the context.
    static const std::optional<Outcome> none;
    return m_context ? m_context->outcome() : none;
}

std::optional<String> AutoFillService::secret() const
{
    const auto& outcome = this->outcome();
    if (!outcome)
        return std::nullopt;
    // Only a password or a code is a secret; a cancellation or any other outcome gives none.
    if (const auto* password = std::get_if<ASCredentialProviderExtensionContext::CompletedWithPassword>(&*outcome))
        return password->credential.password;
    if (const auto* code = std::get_if<ASCredentialProviderExtensionContext::CompletedWithOneTimeCode>(&*outcome))
        return code->credential.code;
    return std::nullopt;
}

std::string AutoFillService::outcomeJSON() const
{
    PrintedOutcome printed;
    printed.request = String(requestName(m_request.kind));
    printed.outcome = String("completed");
    // The service shown is the first listed service, or else the identity's, when it is not empty.
    if (!m_request.serviceIdentifiers.empty())
        printed.service = m_request.serviceIdentifiers.front().identifier();
    else if (m_identity && !m_identity->serviceIdentifier.identifier().isEmpty())
        printed.service = m_identity->serviceIdentifier.identifier();
    const auto& outcome = this->outcome();
    // No outcome means "unfinished", except for disable, which records none and stays "completed".
    if (!outcome && m_request.kind != AutoFillRequest::Kind::disable) {
        printed.outcome = String("unfinished");
    } else if (outcome) {
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, ASCredentialProviderExtensionContext::CompletedWithPassword>) {
                    printed.user = value.credential.user;
                    // The user is always printed for a password; the password and the code only
                    // with --print-secret.
                    if (m_request.printsSecret)
                        printed.password = value.credential.password;
                } else if constexpr (std::is_same_v<T, ASCredentialProviderExtensionContext::CompletedWithOneTimeCode>) {
                    if (m_request.printsSecret)
                        printed.code = value.credential.code;
                } else if constexpr (std::is_same_v<T, ASCredentialProviderExtensionContext::Cancelled>) {
                    // A cancellation carries its error domain and code.
                    printed.outcome = String("cancelled");
                    printed.errorDomain = String(value.domain);
                    printed.errorCode = value.code;
                }
            },
            *outcome);
    }
    auto encoder = Foundation::make<Foundation::JSONEncoder>();
    // Slashes are left unescaped, so URLs print as they were given.
    encoder->setOutputFormatting(Foundation::JSONEncoder::OutputFormatting::withoutEscapingSlashes);
    return std::string(encoder->encode(printed).view());
}

int AutoFillService::exitStatus() const
{
    const auto& outcome = this->outcome();
    if (!outcome)
        return m_request.kind == AutoFillRequest::Kind::disable && m_hasEnded ? 0 : 1;
    return std::holds_alternative<ASCredentialProviderExtensionContext::Cancelled>(*outcome) ? 1 : 0;
}

} // namespace AuthenticationServices
