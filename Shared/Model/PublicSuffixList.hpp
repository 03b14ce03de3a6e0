#pragma once

#include <optional>
#include <string_view>

namespace Shared {

// The public suffix list (Debian's libpsl, with the list the system keeps up to date when there is one):
// the names under which anyone may register one of their own ("com", "co.uk", "github.io"). Sites under
// such a name belong to different people.
struct PublicSuffixList {
    // The end of `host` its owner registered: the public suffix and one label before it
    // ("example.co.uk" of "www.example.co.uk"). None for a public suffix itself or a single label. `host`
    // is in lower case ASCII (an internationalised name in its "xn--" form), without a trailing dot.
    static std::optional<std::string_view> registrableDomain(std::string_view host);
};

} // namespace Shared
