#include "Shared/Model/Site.hpp"

#include "Tests/Support/Files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using Shared::Site;

namespace {

// One line of the Public Suffix List's test file: a host and its registrable domain (none: a public
// suffix, or no valid name).
struct SuffixCase {
    std::string host;
    std::optional<std::string> registrable;
};

std::vector<SuffixCase> publicSuffixCases()
{
    auto text = TestSupport::readText(std::filesystem::path(CORVENDALE_SOURCE_DIR) / "Tests/Shared/data/public-suffix-tests/test_psl.txt");
    const std::regex line(R"(^checkPublicSuffix\((null|'([^']*)'), (null|'([^']*)')\);)");
    std::vector<SuffixCase> cases;
    std::istringstream lines(text);
    for (std::string each; std::getline(lines, each);) {
        std::smatch found;
        // Commented lines are the list's own cases left out ("local" is not on the Internet's list).
        if (!std::regex_search(each, found, line) || found[1] == "null")
            continue;
        cases.push_back({found[2], found[3] == "null" ? std::nullopt : std::optional<std::string>(found[4])});
    }
    return cases;
}

} // namespace

TEST(Site, TheRegistrableDomainOfEveryHostOfThePublicSuffixListsOwnTests)
{
    auto cases = publicSuffixCases();
    ASSERT_GT(cases.size(), 70U) << "the test file was not read";
    for (const auto& [host, registrable] : cases)
        EXPECT_EQ(Site::registrableDomain(host), registrable) << host;
}

// Each host of the list's tests against each other: one site exactly when their registrable domains are
// equal, and a public suffix only with itself (a name that is no host with nothing).
TEST(Site, TwoHostsOfThePublicSuffixListsTestsAreOneSiteExactlyWhenTheirRegistrableDomainsAre)
{
    auto cases = publicSuffixCases();
    // The file spells its internationalised names both ways: one name, as the file pairs them.
    auto spelledInASCII = [](std::string name) {
        for (auto [unicode, ascii] : {std::pair {"食狮", "xn--85x722f"}, std::pair {"公司", "xn--55qx5d"}, std::pair {"中国", "xn--fiqs8s"}})
            for (auto at = name.find(unicode); at != std::string::npos; at = name.find(unicode))
                name.replace(at, std::string(unicode).size(), ascii);
        return Site::host(Foundation::String(name));
    };
    auto isValidName = [](const std::string& host) { return !host.starts_with('.'); };
    for (const auto& first : cases) {
        for (const auto& second : cases) {
            bool expected = first.registrable ? second.registrable && spelledInASCII(*first.registrable) == spelledInASCII(*second.registrable)
                                              : isValidName(first.host) && spelledInASCII(first.host) == spelledInASCII(second.host);
            auto viaURL = Site::of(Foundation::String("https://" + second.host + "/login"));
            EXPECT_EQ(Site::of(Foundation::String(first.host)).matches(viaURL), expected) << first.host << " and " << second.host;
        }
    }
    EXPECT_TRUE(Site::of(Foundation::String("食狮.公司.cn")).matches(Site::of(Foundation::String("www.xn--85x722f.xn--55qx5d.cn"))));
    EXPECT_TRUE(Site::of(Foundation::String("xn--fiqs8s")).matches(Site::of(Foundation::String("中国"))));
}

// A site saved in an item, and the requests it may be offered to and may not: lookalikes of its owner's
// name, other owners under a public suffix, bare names and public suffixes, addresses, and apps.
TEST(Site, AnItemsSiteIsOfferedOnlyToItsOwnersHosts)
{
    struct Case {
        const char* saved;
        std::vector<const char*> offered;
        std::vector<const char*> refused;
    };
    const Case cases[] = {
        {"https://www.example.com/login",
         {"example.com", "https://example.com", "http://login.example.com:8080/x?y#z", "EXAMPLE.COM.", "https://user@example.com/", "a.b.c.example.com"},
         {"examp1e.com", "example.com.evil.net", "https://example.com.evil.net/", "https://example.com@evil.net/", "https://evil.net#@example.com",
          "https://evil.net/?example.com", "https://evil.net\\@example.com", "https://exаmple.com" /* Cyrillic а */, "https://xn--exmple-4nf.com",
          "example.co", "example", "com", "www.com", "https://www.com/login", "http://mail/", "https://a@b@example.com/", "https://example%2ecom.evil.net",
          "", "   ", "://example.com", "javascript:example.com", "https://example.com:443@evil.net/", "ftp://evil.net/https://example.com",
          "https://evil.net:8443/example.com", "http://evil.net?https://example.com"}},
        {"mail.google.com", {"https://accounts.google.com/", "google.com"}, {"http://mail/", "mail", "https://mail.evil.com", "com"}},
        {"https://alice.github.io", {"alice.github.io", "https://www.alice.github.io/x"}, {"bob.github.io", "github.io", "io", "https://alice-github.io"}},
        {"github.io", {"github.io", "https://github.io/"}, {"alice.github.io", "io"}},
        {"https://shop.co.uk/cart", {"www.shop.co.uk", "shop.co.uk"}, {"evil.co.uk", "co.uk", "uk", "shop.co.uk.evil.net"}},
        {"amazonaws.com", {"https://console.amazonaws.com", "amazonaws.com"}, {"https://evil.s3.amazonaws.com", "s3.amazonaws.com"}},
        {"http://192.168.1.1/", {"192.168.1.1", "https://192.168.1.1:8443/admin"}, {"http://1/", "1", "168.1.1", "10.192.168.1.1", "192.168.1.10"}},
        {"[::1]", {"http://[::1]:8080/"}, {"http://[::2]/", "http://[::1", "localhost"}},
        {"localhost", {"http://localhost:3000"}, {"https://app.localhost", "local"}},
        {"com", {"com"}, {"example.com", "www.com"}},
        {"bücher.example", {"https://www.xn--bcher-kva.example/", "BÜCHER.example"}, {"bucher.example", "xn--bcher-kva.evil"}},
        {"com.example.app", {"com.example.app", "COM.Example.App"}, {"example.app", "https://example.app", "https://com.example.app/", "example.com", "app"}},
        {"https://example.app", {"www.example.app"}, {"com.example.app", "org.example.app"}},
    };
    for (const auto& [saved, offered, refused] : cases) {
        auto site = Site::of(Foundation::String(saved));
        ASSERT_NE(site.kind(), Site::Kind::none) << saved;
        for (const char* request : offered)
            EXPECT_TRUE(site.matches(Site::of(Foundation::String(request)))) << saved << " not offered to " << request;
        for (const char* request : refused)
            EXPECT_FALSE(site.matches(Site::of(Foundation::String(request)))) << saved << " offered to " << request;
    }
}

TEST(Site, WhatATextNames)
{
    EXPECT_EQ(Site::host(Foundation::String(" \t HTTPS://Me@WWW.Bank.Example.COM.:443/login?next=/ \r\n")), "www.bank.example.com");
    EXPECT_EQ(Site::host(Foundation::String("\x0b\x0cMail.Example.org\x0b")), "mail.example.org");
    // A control character is no part of a host, so such a text names none.
    EXPECT_EQ(Site::host(Foundation::String("\x0b\x0cMail.Example.org\x1f")), "");
    EXPECT_EQ(Site::host(Foundation::String("[::1]:8080")), "[::1]");
    EXPECT_EQ(Site::host(Foundation::String("\u00a0https://WWW.Bücher.Example/\u2028")), "www.bücher.example");
    EXPECT_EQ(Site::host(Foundation::String("\u3000ÉCOLE.example\u0085")), "école.example");
    EXPECT_EQ(Site::host(Foundation::String(" \n ")), "");

    EXPECT_EQ(Site::of(Foundation::String("https://www.example.com")).kind(), Site::Kind::web);
    EXPECT_EQ(Site::of(Foundation::String("https://www.example.com")).key(), "example.com");
    EXPECT_EQ(Site::of(Foundation::String("10.0.0.1")).kind(), Site::Kind::address);
    EXPECT_EQ(Site::of(Foundation::String("org.example.Notes")).kind(), Site::Kind::app);
    // A web page is a host whatever its name looks like.
    EXPECT_EQ(Site::of(Foundation::String("https://com.example.app")).kind(), Site::Kind::web);
    EXPECT_EQ(Site::of(Foundation::String("https://exa mple.com")).kind(), Site::Kind::none);
    EXPECT_EQ(Site::of(Foundation::String("https://example..com")).kind(), Site::Kind::none);

    EXPECT_TRUE(Site::of(Foundation::String("login.example.com")).isNamedByAny({"notes", "https://example.com/"}));
    EXPECT_FALSE(Site::of(Foundation::String("login.example.com")).isNamedByAny({"notes", "example.net"}));
    EXPECT_FALSE(Site().isNamedByAny({""}));
}
