#pragma once

#include "Platform/AuthenticationServices/ASCredentialServiceIdentifier.hpp"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace AuthenticationServices {

// One request to the AutoFill service stand-in, as its command line gives it:
//
//   autofill-request --extension <bundle> [--print-secret] list [<service>...]
//   autofill-request --extension <bundle> [--print-secret] provide <record> [--service <service>] [--one-time-code]
//   autofill-request --extension <bundle> provide-without-user-interaction <record> [--service <service>] [--one-time-code]
//   autofill-request --extension <bundle> configure | disable
//
// A service is a URL when it has a scheme ("https://example.com/login"), else a domain; a URL needs a
// host, a domain is a host alone (no user, port or path), neither holds spaces or control characters,
// and neither is longer than `maximumServiceLength`. `configure` is the user switching the extension on
// in the system's settings, `disable` switching it off.
struct AutoFillRequest {
    enum class Kind { list, provide, provideWithoutUserInteraction, configure, disable };

    // A request the command line does not make; its text says why, in one line.
    struct Invalid : std::invalid_argument {
        explicit Invalid(const std::string& what, bool wantsUsage = true)
            : std::invalid_argument(what)
            , wantsUsage(wantsUsage)
        {
        }
        // Whether the usage would help: not for a service that is only malformed.
        bool wantsUsage;
    };

    static constexpr std::size_t maximumServiceLength = 2048;

    Kind kind = Kind::list;
    std::string extensionPath;
    bool printsSecret = false;
    std::vector<ASCredentialServiceIdentifier> serviceIdentifiers;
    Foundation::String recordIdentifier;
    std::optional<ASCredentialServiceIdentifier> service;
    bool asksForOneTimeCode = false;

    // The arguments after the command's name. Throws Invalid.
    static AutoFillRequest parse(const std::vector<std::string>& arguments);
    static ASCredentialServiceIdentifier serviceIdentifier(const std::string& text);
    // The same, refusing a text that is no URL or domain. Throws Invalid.
    static ASCredentialServiceIdentifier checkedServiceIdentifier(const std::string& text);
    static const char* usage();
};

} // namespace AuthenticationServices
