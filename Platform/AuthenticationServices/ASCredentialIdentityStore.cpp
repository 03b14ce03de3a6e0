/*
 * Keeps the AutoFill identity list and the provider's switch state as two JSON files in one folder
 * under the application group's container; the constructor finds that folder once and every method
 * reuses it. StoredIdentity and StoredState give the Codable layout that credentialIdentities and
 * state read back. The streamed replaceCredentialIdentities writes the same identity layout by
 * hand, so the two must change together. A missing file reads as a default: an empty list, or a
 * state that is off.
 */
#include "Platform/AuthenticationServices/ASCredentialIdentityStore.hpp"

#include "Platform/Foundation/Codable.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/JSONDecoder.hpp"
#include "Platform/Foundation/JSONEncoder.hpp"
#include "Platform/Foundation/JSONWriter.hpp"
#include "Platform/Foundation/NSError.hpp"

#include <filesystem>
#include <utility>

namespace AuthenticationServices {

namespace {

using Foundation::String;

struct StoredIdentity {
    ASPasswordCredentialIdentity identity;

    void encode(Foundation::Encoder& encoder) const
    {
        auto container = encoder.container();
        {
            auto service = container.nestedContainer("serviceIdentifier");
            service.encode(identity.serviceIdentifier.identifier(), "identifier");
            // Only the URL type is written as "URL"; every other type is written as "domain".
            service.encode(String(identity.serviceIdentifier.type() == ASCredentialServiceIdentifierType::URL ? "URL" : "domain"), "type");
        }
        container.encode(identity.user, "user");
        container.encodeIfPresent(identity.recordIdentifier, "recordIdentifier");
    }
    static StoredIdentity decode(Foundation::Decoder& decoder)
    {
        auto container = decoder.container();
        auto service = container.nestedContainer("serviceIdentifier");
        // Any type text other than "URL", including an unexpected one, is read back as a domain.
        auto type = service.decode<String>("type") == String("URL") ? ASCredentialServiceIdentifierType::URL : ASCredentialServiceIdentifierType::domain;
        return {{ASCredentialServiceIdentifier(service.decode<String>("identifier"), type), container.decode<String>("user"),
                 container.decodeIfPresent<String>("recordIdentifier")}};
    }
};

struct StoredState {
    bool isEnabled = false;
    void encode(Foundation::Encoder& encoder) const
    {
        auto container = encoder.container();
        container.encode(isEnabled, "isEnabled");
    }
    static StoredState decode(Foundation::Decoder& decoder)
    {
        auto container = decoder.container();
        // A state file without "isEnabled" reads as switched off.
        return {container.decodeIfPresent<bool>("isEnabled").value_or(false)};
    }
};

std::string path(const Foundation::URL& folder, const char* name)
{
    return folder.appendingPathComponent(String(name), false).path().utf8();
}

void write(const Foundation::URL& folder, const char* name, const Foundation::Data& data)
{
    // The folder is made first, as the container need not hold it yet.
    Foundation::FileIO::makeDirectories(folder.path().utf8());
    Foundation::FileIO::writeFile(path(folder, name), data, true);
}

Foundation::URL folder(const String& applicationGroupIdentifier)
{
    auto container = Foundation::FileManager::defaultManager()->containerURL(applicationGroupIdentifier);
    // The constructor passes this error on, so a store never exists without a folder.
    if (!container)
        throw Foundation::NSError(Foundation::NSCocoaErrorDomain, 4,
                                  {{Foundation::NSDebugDescriptionErrorKey, "The application group \"" + applicationGroupIdentifier.utf8() + "\" has no container."}});
    return container->appendingPathComponent(String("Library/Application Support/AutoFill"), true);
}

} // namespace

ASCredentialIdentityStore::ASCredentialIdentityStore(const String& applicationGroupIdentifier)
    : m_folderURL(folder(applicationGroupIdentifier))
{
}

ASCredentialIdentityStore::State ASCredentialIdentityStore::state() const
{
    State state;
    auto file = path(m_folderURL, "State.json");
    std::error_code error;
    // The error_code overload of exists does not throw; when it fails, it answers false, and the
    // file counts as missing, giving the default state (off).
    if (!std::filesystem::exists(file, error))
        return state;
    // A read or decode failure caught here leaves isEnabled false, so a damaged file counts as
    // off.
    Foundation::catchError([&] { state.isEnabled = Foundation::make<Foundation::JSONDecoder>()->decode<StoredState>(Foundation::FileIO::readFile(file)).isEnabled; });
    return state;
}

bool ASCredentialIdentityStore::isSwitchedOff() const
{
    std::error_code error;
    // A missing file is not "switched off", but a damaged one is, because state() then answers
    // false.
    return std::filesystem::exists(path(m_folderURL, "State.json"), error) && !state().isEnabled;
}

void ASCredentialIdentityStore::setEnabled(bool isEnabled) const
{
    write(m_folderURL, "State.json", Foundation::make<Foundation::JSONEncoder>()->encode(StoredState {isEnabled}));
}

void ASCredentialIdentityStore::replaceCredentialIdentities(const std::vector<ASPasswordCredentialIdentity>& identities) const
{
    // Adapts the vector to the streaming overload, handing each identity to add in order.
    replaceCredentialIdentities([&](const IdentitySink& add) {
        for (const auto& identity : identities)
            add(identity);
    });
}

void ASCredentialIdentityStore::replaceCredentialIdentities(const std::function<void(const IdentitySink& add)>& produce) const
{
    // Written straight into the file a part at a time, in the layout the encoder gives StoredIdentity.
    Foundation::FileIO::makeDirectories(m_folderURL.path().utf8());
    // commit is reached only after produce returns, so a throw from produce leaves the writer
    // uncommitted.
    Foundation::FileIO::AtomicWriter file(path(m_folderURL, "CredentialIdentities.json"));
    // The extra 1024 bytes reserved let one more identity be appended without reallocating before
    // a flush. For example, text at 65,000 bytes plus a 700-byte identity reaches 65,700, which is
    // at least 65,536, so it is written out and cleared.
    constexpr std::size_t partSize = 64 * 1024;
    std::string text = "[";
    text.reserve(partSize + 1024);
    bool first = true;
    produce([&](const ASPasswordCredentialIdentity& identity) {
        // std::exchange returns the old flag, so a comma goes before every identity but the first.
        if (!std::exchange(first, false))
            text += ',';
        text += R"({"serviceIdentifier":{"identifier":)";
        // appendString adds the value as a JSON string literal, so the key's value is quoted here
        // rather than by hand.
        Foundation::JSONWriter::appendString(text, identity.serviceIdentifier.identifier().utf8());
        text += R"(,"type":)";
        text += identity.serviceIdentifier.type() == ASCredentialServiceIdentifierType::URL ? R"("URL")" : R"("domain")";
        text += R"(},"user":)";
        Foundation::JSONWriter::appendString(text, identity.user.utf8());
        // An absent record identifier leaves the key out, as encodeIfPresent does when decoding
        // reads it back.
        if (identity.recordIdentifier) {
            text += R"(,"recordIdentifier":)";
            Foundation::JSONWriter::appendString(text, identity.recordIdentifier->utf8());
        }
        text += '}';
        if (text.size() >= partSize) {
            file.write(text.data(), text.size());
            text.clear();
        }
    });
    // A producer that adds nothing leaves the file holding "[]".
    text += ']';
    file.write(text.data(), text.size());
    file.commit();
}

std::vector<ASPasswordCredentialIdentity> ASCredentialIdentityStore::credentialIdentities() const
{
    auto file = path(m_folderURL, "CredentialIdentities.json");
    std::error_code error;
    // A missing list is empty; a damaged one throws from the decoder below.
    if (!std::filesystem::exists(file, error))
        return {};
    std::vector<ASPasswordCredentialIdentity> identities;
    for (auto& stored : Foundation::make<Foundation::JSONDecoder>()->decode<std::vector<StoredIdentity>>(Foundation::FileIO::readFile(file)))
        identities.push_back(std::move(stored.identity));
    return identities;
}

} // namespace AuthenticationServices
