#include "Shared/Model/PublicSuffixList.hpp"

#include <libpsl.h>
#include <string>

namespace Shared {

std::optional<std::string_view> PublicSuffixList::registrableDomain(std::string_view host)
{
    // Loaded once and never freed: lookups may still run on workers while the process exits.
    static const psl_ctx_t* list = [] {
        const psl_ctx_t* latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    if (!list || host.empty())
        return std::nullopt;
    std::string name(host);
    const char* found = psl_registrable_domain(list, name.c_str());
    if (!found)
        return std::nullopt;
    // A suffix of the name handed in.
    return host.substr(static_cast<std::size_t>(found - name.c_str()));
}

} // namespace Shared
