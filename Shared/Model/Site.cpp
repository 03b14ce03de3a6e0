#include "Shared/Model/Site.hpp"

#include "Shared/Model/PublicSuffixList.hpp"

#include "Platform/Foundation/CharacterSet.hpp"
#include "Platform/Foundation/URLAuthority.hpp"

#include <algorithm>
#include <array>
#include <unicode/uidna.h>

namespace Shared {

namespace {

bool isASCII(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Trimmed and in lower case. Every unlock does this for every website: ASCII takes a shortcut.
std::string trimmedLowercase(const Foundation::String& text)
{
    const auto& bytes = text.utf8();
    if (!isASCII(bytes))
        return text.trimmingCharacters(Foundation::CharacterSet::whitespacesAndNewlines()).lowercased().utf8();
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t start = 0;
    std::size_t end = bytes.size();
    while (start < end && isSpace(bytes[start]))
        ++start;
    while (end > start && isSpace(bytes[end - 1]))
        --end;
    std::string value(bytes, start, end - start);
    for (auto& c : value) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    }
    return value;
}

bool isScheme(std::string_view scheme)
{
    if (scheme.empty() || scheme.front() < 'a' || scheme.front() > 'z')
        return false;
    return std::all_of(scheme.begin(), scheme.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; });
}

struct Named {
    // Absent when the text names no scheme.
    std::optional<std::string> scheme;
    std::string host;
};

Named named(const Foundation::String& text)
{
    Named result;
    auto value = trimmedLowercase(text);
    std::string_view authority = value;
    if (auto end = authority.find("://"); end != std::string_view::npos) {
        // "://example.com" and "1 https://example.com" name no scheme anyone uses.
        if (!isScheme(authority.substr(0, end)))
            return result;
        result.scheme = std::string(authority.substr(0, end));
        authority.remove_prefix(end + 3);
    }
    if (auto end = authority.find_first_of("/?#"); end != std::string_view::npos)
        authority = authority.substr(0, end);
    // An authority that reads as two hosts ("a@b@evil.com"), or as another once decoded, names no site.
    auto parsed = Foundation::URLAuthority::parse(authority);
    auto decoded = parsed ? parsed->decodedHost() : std::nullopt;
    if (!decoded)
        return result;
    if (decoded->size() != parsed->host.size())
        *decoded = Foundation::String(*decoded).lowercased().utf8();
    while (!decoded->empty() && decoded->back() == '.')
        decoded->pop_back();
    result.host = std::move(*decoded);
    return result;
}

bool isAddress(std::string_view host)
{
    return host.starts_with('[') || host.find_first_not_of("0123456789.") == std::string_view::npos;
}

// Reverse-domain app identifiers start with one of these; hosts hardly ever do ("com.example.app" is an
// app of example.com's owner, while the host of that name belongs to example.app's).
bool looksLikeAppIdentifier(std::string_view host)
{
    static constexpr std::array<std::string_view, 8> roots {"com", "org", "net", "edu", "gov", "mil", "int", "io"};
    auto first = host.find('.');
    if (first == std::string_view::npos || host.find('.', first + 1) == std::string_view::npos)
        return false;
    return std::find(roots.begin(), roots.end(), host.substr(0, first)) != roots.end();
}

// The name as DNS knows it: internationalised labels in their "xn--" form (UTS #46), so that a name
// written either way is one name, and a name that is no valid host is none.
std::optional<std::string> asciiName(std::string_view host)
{
    if (host.empty() || host.front() == '.' || host.find("..") != std::string_view::npos)
        return std::nullopt;
    if (isASCII(host) && !host.starts_with("xn--") && host.find(".xn--") == std::string_view::npos)
        return std::string(host);
    static const UIDNA* idna = [] {
        UErrorCode status = U_ZERO_ERROR;
        UIDNA* made = uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ, &status);
        return U_SUCCESS(status) ? made : nullptr;
    }();
    if (!idna)
        return std::nullopt;
    // Hyphens where the rules for new names forbid them are in names people use ("r3---sn.example").
    constexpr std::uint32_t tolerated = UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
    std::string ascii(host.size() * 4 + 64, '\0');
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    auto length = uidna_nameToASCII_UTF8(idna, host.data(), static_cast<std::int32_t>(host.size()), ascii.data(), static_cast<std::int32_t>(ascii.size()),
                                         &info, &status);
    if (U_FAILURE(status) || (info.errors & ~tolerated) != 0 || length <= 0)
        return std::nullopt;
    ascii.resize(static_cast<std::size_t>(length));
    return ascii;
}

std::size_t labelCount(std::string_view name)
{
    return static_cast<std::size_t>(std::count(name.begin(), name.end(), '.')) + 1;
}

} // namespace

std::string Site::host(const Foundation::String& text)
{
    return named(text).host;
}

Site Site::of(const Foundation::String& text)
{
    auto [scheme, host] = named(text);
    if (host.empty())
        return {};
    if (isAddress(host))
        return {Kind::address, std::move(host)};
    bool isWebScheme = scheme && (*scheme == "https" || *scheme == "http");
    if (!isWebScheme && looksLikeAppIdentifier(host))
        return {Kind::app, std::move(host)};
    auto ascii = asciiName(host);
    if (!ascii)
        return {};
    if (auto registrable = PublicSuffixList::registrableDomain(*ascii))
        return {Kind::web, std::string(*registrable)};
    return {Kind::web, std::move(*ascii)};
}

bool Site::isNamedByAny(const std::vector<Foundation::String>& texts) const
{
    return m_kind != Kind::none && std::any_of(texts.begin(), texts.end(), [&](const Foundation::String& text) { return matches(of(text)); });
}

std::optional<std::string> Site::registrableDomain(std::string_view host)
{
    auto lowered = trimmedLowercase(Foundation::String(host));
    if (lowered.empty() || isAddress(lowered))
        return std::nullopt;
    auto ascii = asciiName(lowered);
    if (!ascii)
        return std::nullopt;
    auto registrable = PublicSuffixList::registrableDomain(*ascii);
    if (!registrable)
        return std::nullopt;
    // The same labels, spelled as the host spells them: conversion keeps them one for one, unless it
    // made dots of other full stops ("。").
    if (labelCount(lowered) != labelCount(*ascii))
        return std::string(*registrable);
    // Back from the end over as many dots as the domain has labels; a host never starts with one.
    std::size_t start = lowered.size();
    for (auto count = labelCount(*registrable); count > 0 && start != 0; --count) {
        auto dot = lowered.rfind('.', start - 1);
        start = dot == std::string::npos ? 0 : dot;
    }
    return lowered.substr(start == 0 ? 0 : start + 1);
}

} // namespace Shared
