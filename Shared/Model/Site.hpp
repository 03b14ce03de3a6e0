#pragma once

#include "Platform/Foundation/String.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Shared {

// A site or app as AutoFill tells them apart, read from the text that names it: an item's website or
// AutoFill domain, or the service identifier of a request. Two texts name one site when both name web
// hosts with the same registrable domain ("mail.example.com" and "https://www.example.com/login"), or
// the same address, or the same app. A host without one (a public suffix such as "github.io" or "co.uk",
// a single label such as "mail") is a site of its own, named only by itself. Schemes, ports and paths
// do not tell sites apart; an app identifier ("com.example.app") and a web host never name one site.
class Site {
public:
    enum class Kind : std::uint8_t {
        // The text names nothing: empty, or no host, or a host that reads more than one way.
        none,
        web,
        // An IPv4 address or a bracketed IP literal: only the same one.
        address,
        // An app's reverse-domain identifier given without a web scheme.
        app,
    };

    Site() = default;
    static Site of(const Foundation::String& text);

    Kind kind() const { return m_kind; }
    // What a site is told apart by within its kind: the registrable domain in ASCII, or the whole host
    // where it has none, or the address, or the identifier.
    const std::string& key() const { return m_key; }

    bool matches(const Site& other) const { return m_kind != Kind::none && m_kind == other.m_kind && m_key == other.m_key; }
    // Whether any of the texts names this site (an item's websites and AutoFill domains).
    bool isNamedByAny(const std::vector<Foundation::String>& texts) const;

    // The host a text names, as written: lower case, without scheme, user, port, path and trailing dots.
    // Empty when it names none: an authority that reads two ways ("a@b@evil.com") or decodes into
    // another host ("evil.com%2F.bank.example").
    static std::string host(const Foundation::String& text);
    // The end of a host its owner registered ("example.co.uk" of "WWW.Example.co.uk"), in lower case and
    // spelled as given (an internationalised name in Unicode or in its "xn--" form). None for a public
    // suffix, a single label, an address, or a name that is no host (".example.com").
    static std::optional<std::string> registrableDomain(std::string_view host);

    friend bool operator==(const Site&, const Site&) = default;

private:
    Site(Kind kind, std::string key)
        : m_kind(kind)
        , m_key(std::move(key))
    {
    }

    Kind m_kind = Kind::none;
    std::string m_key;
};

} // namespace Shared
