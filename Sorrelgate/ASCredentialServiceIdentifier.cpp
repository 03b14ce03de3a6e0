/*
 * Turns a credential service identifier into text for a new item. A URL identifier with a
 * non-empty host gives its host, or its lowercased scheme plus "://" plus that host. Any other
 * identifier is used whole.
 */
#include "Sorrelgate/ASCredentialServiceIdentifier.hpp"

#include "Platform/Foundation/URL.hpp"

namespace Sorrelgate {

Foundation::String hostOrIdentifier(const AuthenticationServices::ASCredentialServiceIdentifier& serviceIdentifier)
{
    // Only URL identifiers are parsed. An identifier that does not parse, or parses with no host
    // or an empty one, falls through to the whole text.
    if (serviceIdentifier.type() == AuthenticationServices::ASCredentialServiceIdentifierType::URL) {
        if (auto url = Foundation::URL::string(serviceIdentifier.identifier())) {
            if (auto host = url->host(); host && !host->isEmpty())
                return *host;
        }
    }
    return serviceIdentifier.identifier();
}

Foundation::String siteText(const AuthenticationServices::ASCredentialServiceIdentifier& serviceIdentifier)
{
    auto host = hostOrIdentifier(serviceIdentifier);
    if (serviceIdentifier.type() == AuthenticationServices::ASCredentialServiceIdentifierType::URL && host != serviceIdentifier.identifier()) {
        if (auto url = Foundation::URL::string(serviceIdentifier.identifier()); url && !url->scheme().empty())
            return Foundation::String(url->scheme()).lowercased() + Foundation::String("://") + host;
    }
    return host;
}

} // namespace Sorrelgate
