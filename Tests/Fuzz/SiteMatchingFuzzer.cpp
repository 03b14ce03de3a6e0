// URL authorities and site matching: what a web page or an item names as its site. An input's first
// line is the site a request names and each further line an item's website. The authority parser reads
// each line alone (what it takes must be in the text it read), a site's registrable domain must be the
// end of its host, and AutoFill's matching offers the items for the site: an item is always offered on
// the very site it names.

#include "Tests/Fuzz/FuzzSupport.hpp"

#include "Shared/Model/Entry.Filter.hpp"
#include "Shared/Model/Entry.ServiceIdentifier.hpp"
#include "Shared/Model/EntryIndex.hpp"
#include "Shared/Model/PublicSuffixList.hpp"
#include "Shared/Model/Site.hpp"
#include "Shared/Model/Settings.Items.hpp"
#include "Shared/Stores/RecordStore.Index.hpp"

#include "Platform/Foundation/URL.hpp"
#include "Platform/Foundation/URLAuthority.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool within(std::string_view part, std::string_view text)
{
    return part.empty() || (part.data() >= text.data() && part.data() + part.size() <= text.data() + text.size());
}

void checkAuthority(std::string_view text)
{
    auto authority = Foundation::URLAuthority::parse(text);
    if (!authority)
        return;
    if (!within(authority->host, text) || (authority->userinfo && !within(*authority->userinfo, text)))
        Fuzz::finding("an authority's parts lie outside its text");
    if (authority->port && *authority->port < 0)
        Fuzz::finding("an authority has a negative port");
    if (auto host = authority->decodedHost()) {
        if (host->find_first_of("/@?#") != std::string::npos || host->find('\0') != std::string::npos)
            Fuzz::finding("a decoded host holds a character that would make another host of it: " + *host);
        if (auto registered = Shared::PublicSuffixList::registrableDomain(*host); registered && !within(*registered, *host))
            Fuzz::finding("a registrable domain is not the end of its host: " + *host);
    }
}

bool endsWithLabels(std::string_view text, std::string_view end)
{
    return text.ends_with(end) && (text.size() == end.size() || text[text.size() - end.size() - 1] == '.');
}

void checkSite(const Foundation::String& text)
{
    auto site = Shared::Site::of(text);
    if (site.kind() != Shared::Site::Kind::none && !site.matches(Shared::Site::of(text)))
        Fuzz::finding("a site does not match itself: " + text.utf8());
    auto host = Shared::Site::host(text);
    if (host.empty())
        return;
    // An internationalised name is mapped first (full-width dots become dots): only an ASCII host must
    // end the way its registrable domain reads.
    if (std::any_of(host.begin(), host.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return;
    if (auto registered = Shared::Site::registrableDomain(host)) {
        if (!endsWithLabels(Foundation::String(host).lowercased().utf8(), *registered))
            Fuzz::finding("a registrable domain is not the end of its host: " + host + " gave " + *registered);
    }
}

void checkURL(const Foundation::String& text)
{
    if (auto url = Foundation::URL::string(text)) {
        url->host();
        url->port();
        url->path();
        url->standardized();
    }
    Shared::EntryServiceIdentifier::fromIdentifier(text, true, std::nullopt);
    Shared::EntryServiceIdentifier::fromIdentifier(text, false, std::nullopt);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto input = Fuzz::text(data, size);
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start <= input.size();) {
        auto end = std::min(input.find('\n', start), input.size());
        lines.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    try {
        Shared::RecordStore::Index index(Shared::Settings::Items::SearchableFields::titleTags);
        std::vector<Foundation::String> websites;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            checkAuthority(lines[i]);
            Foundation::String website(lines[i]);
            checkURL(website);
            checkSite(website);
            websites.push_back(website);
            if (i == 0)
                continue;
            Shared::EntryIndex item;
            item.entryID = Foundation::String("item-" + std::to_string(i));
            item.websites = {website};
            index.insert(item);
        }
        auto filter = Shared::EntryFilter::allItems();
        index.select(filter, std::nullopt, websites.front(), false);
        index.hasEntries(websites.front(), false);
        for (std::size_t i = 1; i < websites.size(); ++i) {
            if (Shared::Site::of(websites[i]).kind() == Shared::Site::Kind::none)
                continue;
            auto offered = index.select(filter, std::nullopt, websites[i], false);
            auto id = Foundation::String("item-" + std::to_string(i));
            if (std::none_of(offered.begin(), offered.end(), [&](const auto& summary) { return summary->index.entryID == id; }))
                Fuzz::finding("an item is not offered on the site it names: " + websites[i].utf8());
        }
    } catch (...) {
        Fuzz::foreignException("site matching");
    }
    return 0;
}
