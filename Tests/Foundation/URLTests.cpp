#include "Platform/Foundation/PercentEncoding.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Foundation/URLAuthority.hpp"
#include "Platform/Foundation/UUID.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <unordered_set>

using Foundation::String;
using Foundation::URL;

TEST(FileURL, AbsoluteStringIsPercentEncodedAndPathIsNot)
{
    auto url = URL::fileURLWithPath("/no such/dir/caf\u00e9 #1.txt");
    EXPECT_TRUE(url.isFileURL());
    EXPECT_EQ(url.scheme(), "file");
    EXPECT_EQ(url.absoluteString(), "file:///no%20such/dir/caf%C3%A9%20%231.txt");
    EXPECT_EQ(url.path(), "/no such/dir/caf\u00e9 #1.txt");
    EXPECT_FALSE(url.hasDirectoryPath());
    EXPECT_EQ(url.host(), std::nullopt);
}

TEST(FileURL, DirectoriesAreMarkedWithATrailingSlashThatPathLeavesOut)
{
    auto existing = std::filesystem::temp_directory_path().string();
    EXPECT_TRUE(URL::fileURLWithPath(existing).hasDirectoryPath());
    EXPECT_TRUE(URL::fileURLWithPath("/no/such/folder/").hasDirectoryPath());
    EXPECT_FALSE(URL::fileURLWithPath("/no/such/folder").hasDirectoryPath());

    auto forced = URL::fileURLWithPath("/no/such/folder", true);
    EXPECT_EQ(forced.absoluteString(), "file:///no/such/folder/");
    EXPECT_EQ(forced.path(), "/no/such/folder");
    EXPECT_EQ(URL::fileURLWithPath("/no/such/folder/", false).absoluteString(), "file:///no/such/folder");

    auto root = URL::fileURLWithPath("/");
    EXPECT_EQ(root.absoluteString(), "file:///");
    EXPECT_EQ(root.path(), "/");
    EXPECT_EQ(root.lastPathComponent(), "/");
}

TEST(FileURL, RelativePathsResolveAgainstTheCurrentDirectory)
{
    auto cwd = std::filesystem::current_path().string();
    EXPECT_EQ(URL::fileURLWithPath("some/file.txt").path(), String(cwd + "/some/file.txt"));
    EXPECT_EQ(URL::fileURLWithPath("/a//b///c").path(), "/a/b/c");
}

TEST(FileURL, ComponentsAndExtensions)
{
    auto url = URL::fileURLWithPath("/a/b/archive.tar.gz");
    EXPECT_EQ(url.pathComponents(), (std::vector<String> {"/", "a", "b", "archive.tar.gz"}));
    EXPECT_EQ(url.lastPathComponent(), "archive.tar.gz");
    EXPECT_EQ(url.pathExtension(), "gz");
    EXPECT_EQ(url.deletingPathExtension().lastPathComponent(), "archive.tar");
    EXPECT_EQ(URL::fileURLWithPath("/a/.profile").pathExtension(), "");
    EXPECT_EQ(URL::fileURLWithPath("/a/.profile").deletingPathExtension().lastPathComponent(), ".profile");
    EXPECT_EQ(URL::fileURLWithPath("/a/name.").pathExtension(), "");
    EXPECT_EQ(URL::fileURLWithPath("/a/b/", true).pathComponents(), (std::vector<String> {"/", "a", "b"}));
}

TEST(FileURL, AppendingComponents)
{
    auto directory = URL::fileURLWithPath("/base", true);
    EXPECT_EQ(directory.appendingPathComponent("x y").absoluteString(), "file:///base/x%20y");
    EXPECT_EQ(directory.appendingPathComponent("sub", true).absoluteString(), "file:///base/sub/");
    EXPECT_EQ(directory.appendingPathComponent("sub/").absoluteString(), "file:///base/sub/");
    EXPECT_EQ(directory.appendingPathComponent("/lead").absoluteString(), "file:///base/lead");
    EXPECT_EQ(directory.appendingPathComponent("a/b").path(), "/base/a/b");
    EXPECT_EQ(directory.appendingPathComponent("100%").absoluteString(), "file:///base/100%25");
    EXPECT_EQ(directory.appendingPathComponent(""), directory);

    auto file = URL::fileURLWithPath("/base/file", false);
    EXPECT_EQ(file.appendingPathComponent("more").absoluteString(), "file:///base/file/more");

    URL mutated = directory;
    mutated.appendPathComponent("in-place", false);
    EXPECT_EQ(mutated.path(), "/base/in-place");
}

TEST(FileURL, AppendingAnExtensionToADirectoryKeepsItADirectory)
{
    auto directory = URL::fileURLWithPath("/base/dir", true);
    EXPECT_EQ(directory.appendingPathExtension("jpg").absoluteString(), "file:///base/dir.jpg/");
    EXPECT_EQ(directory.appendingPathExtension("").absoluteString(), "file:///base/dir/");
    EXPECT_EQ(directory.appendingPathExtension("a/b"), directory);
    EXPECT_EQ(URL::fileURLWithPath("/").appendingPathExtension("jpg").absoluteString(), "file:///");
    EXPECT_EQ(URL::fileURLWithPath("/f", false).appendingPathExtension("tar.gz").pathExtension(), "gz");
}

TEST(FileURL, DeletingTheLastComponentGivesTheParentDirectory)
{
    EXPECT_EQ(URL::fileURLWithPath("/a/b/c.txt", false).deletingLastPathComponent().absoluteString(), "file:///a/b/");
    EXPECT_EQ(URL::fileURLWithPath("/a/b/", true).deletingLastPathComponent().absoluteString(), "file:///a/");
    EXPECT_EQ(URL::fileURLWithPath("/a", false).deletingLastPathComponent().absoluteString(), "file:///");
    EXPECT_EQ(URL::fileURLWithPath("/").deletingLastPathComponent().absoluteString(), "file:///");
}

TEST(FileURL, StandardizedResolvesDotSegments)
{
    EXPECT_EQ(URL::fileURLWithPath("/a/./b/../c", false).standardized().path(), "/a/c");
    EXPECT_EQ(URL::fileURLWithPath("/a/b/..", false).standardized().absoluteString(), "file:///a/");
    EXPECT_EQ(URL::fileURLWithPath("/../x", false).standardized().path(), "/x");
}

TEST(FileURL, EqualityAndHashFollowTheAbsoluteString)
{
    auto a = URL::fileURLWithPath("/x/y", false);
    auto b = URL::fileURLWithPath("/x//y", false);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, URL::fileURLWithPath("/x/y", true));
    std::unordered_set<URL> set {a, b, URL::fileURLWithPath("/x/y", true)};
    EXPECT_EQ(set.size(), 2u);
}

TEST(URLString, ParsesItsParts)
{
    auto url = URL::string("https://user@example.com:8443/a%20b/c?x=1&y=2#top");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->host(), String("example.com"));
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->path(), "/a b/c");
    EXPECT_EQ(url->query(), String("x=1&y=2"));
    EXPECT_EQ(url->fragment(), String("top"));
    EXPECT_EQ(url->absoluteString(), "https://user@example.com:8443/a%20b/c?x=1&y=2#top");
    EXPECT_FALSE(url->isFileURL());

    auto file = URL::string("file:///tmp/a%20b/");
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, URL::fileURLWithPath("/tmp/a b", true));
    EXPECT_EQ(URL::string("https://example.com")->appendingPathComponent("a").absoluteString(), "https://example.com/a");
}

TEST(URLString, RejectsTextThatIsNoURL)
{
    EXPECT_FALSE(URL::string(""));
    EXPECT_FALSE(URL::string("https://exa mple.com"));
    EXPECT_FALSE(URL::string("https://example.com/%zz"));
    EXPECT_FALSE(URL::string("https://example.com/%4"));
    EXPECT_FALSE(URL::string("https://example.com/a#b#c"));
    EXPECT_FALSE(URL::string("https://example.com/\u00e9"));
    auto relative = URL::string("folder/file");
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->scheme(), "");
    EXPECT_EQ(relative->path(), "folder/file");
}

// The host of a URL decides which items a person is offered, so an authority is taken only when it reads
// one way.
TEST(URLString, AnAuthorityIsTakenOnlyWhenItNamesOneHost)
{
    struct Case {
        const char* text;
        std::optional<const char*> host;
        std::optional<std::int64_t> port = std::nullopt;
    };
    const Case cases[] = {
        {"https://a@b@evil.com/", std::nullopt},
        {"https://bank.example@evil.com/", "evil.com"},
        {"https://user:secret@bank.example:8443/", "bank.example", 8443},
        {"https://bank.example:443x/", std::nullopt},
        {"https://bank.example:-1/", std::nullopt},
        {"https://bank.example:80:90/", std::nullopt},
        {"https://bank.example:/", "bank.example"},
        {"http://[::1", std::nullopt},
        {"http://[::1]x/", std::nullopt},
        {"http://[bank.example]/", std::nullopt},
        {"http://[::1]:8080/", "[::1]", 8080},
        {"http://[v1.fe80::a+en1]/", "[v1.fe80::a+en1]"},
        {"http://bank[1].example/", std::nullopt},
        // Decoding may spell a name out, never make another of it.
        {"https://%62ank.example/", "bank.example"},
        {"https://evil.com%2F.bank.example/", std::nullopt},
        {"https://bank.example%40evil.com/", std::nullopt},
        {"https://evil.com%00.bank.example/", std::nullopt},
        {"https://%C3%BCber.example/", "\u00fcber.example"},
        {"https://%C3.example/", std::nullopt},
    };
    for (const auto& test : cases) {
        auto url = URL::string(test.text);
        if (!test.host) {
            EXPECT_FALSE(url) << test.text;
            continue;
        }
        ASSERT_TRUE(url) << test.text;
        EXPECT_EQ(url->host(), String(*test.host)) << test.text;
        EXPECT_EQ(url->port(), test.port) << test.text;
        EXPECT_EQ(url->absoluteString(), test.text);
    }
    // Texts with no authority keep parsing as they did.
    EXPECT_EQ(URL::string("otpauth://totp/Bank:anna@bank.example?secret=JBSWY3DP")->host(), String("totp"));
    EXPECT_EQ(URL::string("mailto:anna@bank.example")->host(), std::nullopt);
    EXPECT_EQ(URL::string("file:///tmp/a")->host(), std::nullopt);
    EXPECT_EQ(URL::string("tel://+1(555)0100")->host(), String("+1(555)0100"));
}

// A NUL ends the text a C parser sees: whatever follows it must not ride along in a host taken as read.
TEST(URLAuthority, AnAuthorityWithANulAnywhereIsNoAuthority)
{
    using namespace std::string_literals;
    for (const auto& text : {"[::1\0evil.com]"s, "[::1\0]"s, "[\0::1]"s, "[::ffff:1.2.3.4\0]"s, "[v1.fe80\0]"s, "bank.example\0evil.com"s,
                             "anna\0@bank.example"s, "bank.example:80\0"s, "[::1]:80\0"s})
        EXPECT_FALSE(Foundation::URLAuthority::parse(text)) << testing::PrintToString(text);
    for (const auto& text : {"[::1]"s, "[::ffff:1.2.3.4]"s, "[FE80::A]:8080"s}) {
        auto authority = Foundation::URLAuthority::parse(text);
        ASSERT_TRUE(authority) << text;
        EXPECT_EQ(authority->host, text.substr(0, text.find(']') + 1));
    }
}

TEST(UUID, NewIdentifiersAreRandomVersion4InUpperCase)
{
    Foundation::UUID first;
    Foundation::UUID second;
    EXPECT_NE(first, second);
    auto text = first.uuidString().utf8();
    ASSERT_EQ(text.size(), 36u);
    EXPECT_EQ(text[14], '4');
    EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos);
    for (std::size_t i : {8u, 13u, 18u, 23u})
        EXPECT_EQ(text[i], '-');
    EXPECT_EQ(text.find_first_of("abcdef"), std::string::npos);
}

TEST(UUID, ParsesEitherCaseAndRejectsMalformedText)
{
    auto parsed = Foundation::UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(parsed->bytes()[0], 0xE6);
    Foundation::UUID random;
    EXPECT_EQ(Foundation::UUID::fromString(random.uuidString()), random);
    EXPECT_FALSE(Foundation::UUID::fromString("E621E1F8C36C495A93FC0C247A3E6E5F"));
    EXPECT_FALSE(Foundation::UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5G"));
    EXPECT_FALSE(Foundation::UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F0"));
    EXPECT_FALSE(Foundation::UUID::fromString("E621E1F8+C36C-495A-93FC-0C247A3E6E5F"));
}

TEST(PercentEncoding, AQueryValueKeepsOnlyUnreservedCharactersAndDecodesBack)
{
    const std::string value = "a b&c=d?e#f+g/h%i-._~Zé€";
    const auto encoded = Foundation::percentEncodedQueryValue(value);
    EXPECT_EQ(encoded, "a%20b%26c%3Dd%3Fe%23f%2Bg%2Fh%25i-._~Z%C3%A9%E2%82%AC");
    EXPECT_EQ(Foundation::percentDecoded(encoded), value);
    EXPECT_EQ(Foundation::percentDecoded("100%"), "100%") << "a broken escape stays as written";
    EXPECT_EQ(Foundation::percentDecoded("%zz%4"), "%zz%4");
}
