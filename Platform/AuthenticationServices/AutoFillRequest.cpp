/*
 * Turns the command's arguments into an AutoFillRequest and checks each service text it names.
 * Options may come anywhere. The first word that is no option names the request, and every later
 * one is an operand, judged once the kind is known. Every refusal is an Invalid; those about a
 * service that is only malformed carry wantsUsage false and show the text through shown.
 */
#include "Platform/AuthenticationServices/AutoFillRequest.hpp"

#include "Platform/Foundation/URLAuthority.hpp"

#include <algorithm>

namespace AuthenticationServices {

namespace {

// A text as an error shows it: on one line, and only its start when it is long.
std::string shown(std::string_view text)
{
    // At most 80 bytes are kept, each control byte or DEL replaced by '?'.
    constexpr std::size_t shownLength = 80;
    std::string line;
    for (char c : text.substr(0, shownLength))
        line += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    // Only when the text was cut: trailing continuation bytes (10xxxxxx) and then one lead byte
    // (0xC0 and up) are dropped. If byte 80 is 0xC3, the first half of "é", the line ends in 0xC3,
    // and that byte goes.
    if (text.size() > shownLength) {
        // Not in the middle of a character.
        while (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xC0) == 0x80)
            line.pop_back();
        if (!line.empty() && static_cast<unsigned char>(line.back()) >= 0xC0)
            line.pop_back();
        line += "...";
    }
    return line;
}

bool isScheme(std::string_view scheme)
{
    // A scheme is a letter followed by letters, digits, '+', '-' or '.'; an empty one is refused.
    auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    return !scheme.empty() && isLetter(scheme.front()) && std::all_of(scheme.begin(), scheme.end(), [&](char c) {
        return isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    });
}

// A host a URL or a domain can name: read one way, and decoded into no other.
bool namesHost(const std::optional<Foundation::URLAuthority>& authority)
{
    // The host must be present, non-empty, and decodedHost must succeed for it.
    return authority && !authority->host.empty() && authority->decodedHost();
}

} // namespace

const char* AutoFillRequest::usage()
{
    return "usage: autofill-request --extension <bundle> [--print-secret] <request>\n"
           "requests:\n"
           "  list [<service>...]                                   passwords for sites or apps (a URL or a domain)\n"
           "  provide <record> [--service <service>] [--one-time-code]\n"
           "                                                        the credential of one record of the AutoFill list\n"
           "  provide-without-user-interaction <record> [--service <service>] [--one-time-code]\n"
           "  configure                                             switch the extension on\n"
           "  disable                                               switch the extension off\n"
           "exit status: 0 completed, 1 cancelled, 2 bad request\n";
}

ASCredentialServiceIdentifier AutoFillRequest::serviceIdentifier(const std::string& text)
{
    // Any "://" makes the text a URL; nothing else is checked here.
    bool isURL = text.find("://") != std::string::npos;
    return {Foundation::String(text), isURL ? ASCredentialServiceIdentifierType::URL : ASCredentialServiceIdentifierType::domain};
}

ASCredentialServiceIdentifier AutoFillRequest::checkedServiceIdentifier(const std::string& text)
{
    // An empty service keeps the default wantsUsage, so the usage is shown.
    if (text.empty())
        throw Invalid("an empty service");
    if (text.size() > maximumServiceLength)
        throw Invalid("a service of " + std::to_string(text.size()) + " bytes (at most " + std::to_string(maximumServiceLength) + " are taken): "
                          + shown(text),
                      false);
    auto refused = [&] { return Invalid("neither a URL with a host nor a domain: " + shown(text), false); };
    // Spaces, control bytes and DEL are refused anywhere in the text; bytes from 0x80 up pass.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; }))
        throw refused();
    if (auto separator = text.find("://"); separator != std::string::npos) {
        std::string_view authority = std::string_view(text).substr(separator + 3);
        authority = authority.substr(0, authority.find_first_of("/?#"));
        if (!isScheme(std::string_view(text).substr(0, separator)) || !namesHost(Foundation::URLAuthority::parse(authority)))
            throw refused();
    } else {
        auto authority = Foundation::URLAuthority::parse(text);
        // A domain may hold no path, query or fragment, and its authority no user or port:
        // "example.com:443" is refused for its port.
        if (text.find_first_of("/?#") != std::string::npos || !namesHost(authority) || authority->userinfo || authority->port)
            throw refused();
    }
    // Only the branch with "://" passes here as a URL, so serviceIdentifier gives the type that
    // was checked.
    return serviceIdentifier(text);
}

AutoFillRequest AutoFillRequest::parse(const std::vector<std::string>& arguments)
{
    AutoFillRequest request;
    std::optional<std::string> kind;
    std::vector<std::string> operands;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const auto& argument = arguments[i];
        // value consumes the next argument by advancing i, so that argument is never taken as the
        // kind or an operand; a missing or empty value is refused.
        auto value = [&](const char* option) {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty())
                throw Invalid(std::string(option) + " needs a value");
            return arguments[++i];
        };
        // A repeated option keeps its last value.
        if (argument == "--extension")
            request.extensionPath = value("--extension");
        else if (argument == "--print-secret")
            request.printsSecret = true;
        else if (argument == "--one-time-code")
            request.asksForOneTimeCode = true;
        else if (argument == "--service")
            request.service = checkedServiceIdentifier(value("--service"));
        else if (argument.starts_with("--"))
            throw Invalid("unknown option " + argument);
        else if (!kind)
            kind = argument;
        else
            operands.push_back(argument);
    }
    // Every kind needs the extension, so this is checked before the kind.
    if (request.extensionPath.empty())
        throw Invalid("--extension names no bundle");
    if (!kind)
        throw Invalid("no request");
    bool takesRecord = false;
    if (*kind == "list") {
        request.kind = Kind::list;
        // Each list operand must be a URL or domain; a list with none is allowed.
        for (const auto& operand : operands)
            request.serviceIdentifiers.push_back(checkedServiceIdentifier(operand));
    } else if (*kind == "provide") {
        request.kind = Kind::provide;
        takesRecord = true;
    } else if (*kind == "provide-without-user-interaction") {
        request.kind = Kind::provideWithoutUserInteraction;
        takesRecord = true;
    } else if (*kind == "configure" || *kind == "disable") {
        request.kind = *kind == "configure" ? Kind::configure : Kind::disable;
        if (!operands.empty())
            throw Invalid(*kind + " takes no operand");
    } else {
        throw Invalid("unknown request " + *kind);
    }
    if (takesRecord) {
        // Both provide kinds take exactly one non-empty operand, the record identifier.
        if (operands.size() != 1 || operands.front().empty())
            throw Invalid(*kind + " takes one record identifier");
        request.recordIdentifier = Foundation::String(operands.front());
    } else if (request.service || request.asksForOneTimeCode) {
        throw Invalid("--service and --one-time-code go with provide requests");
    }
    return request;
}

} // namespace AuthenticationServices
