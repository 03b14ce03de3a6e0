/*
 * Tests a command-line request parser. Arguments open with --extension and a path, then a verb
 * (list, provide, provide-without-user-interaction, configure or disable), its operands and flags.
 * The parse helper prepends the extension option, so each case lists only what follows it. The
 * tests check the fields of valid requests and that malformed ones throw Invalid. A service that
 * is neither a URL nor a domain must be refused with a short one-line message that does not ask
 * for usage text.
 */
#include "Platform/AuthenticationServices/AutoFillRequest.hpp"

#include <gtest/gtest.h>

namespace {

using AuthenticationServices::ASCredentialServiceIdentifierType;
using AuthenticationServices::AutoFillRequest;

// Takes the vector by value, so the insert changes only its own copy.
AutoFillRequest parse(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {"--extension", "/x/Sorrelgate.appex"});
    return AutoFillRequest::parse(arguments);
}

TEST(AutoFillRequestTest, ReadsEachRequest)
{
    // --print-secret may come before the verb. A service with a scheme is typed URL, and a bare
    // name is typed domain.
    auto list = parse({"--print-secret", "list", "https://login.example.com/a", "example.org"});
    EXPECT_EQ(list.kind, AutoFillRequest::Kind::list);
    EXPECT_EQ(list.extensionPath, "/x/Sorrelgate.appex");
    EXPECT_TRUE(list.printsSecret);
    ASSERT_EQ(list.serviceIdentifiers.size(), 2U);
    EXPECT_EQ(list.serviceIdentifiers[0].type(), ASCredentialServiceIdentifierType::URL);
    EXPECT_EQ(list.serviceIdentifiers[1].type(), ASCredentialServiceIdentifierType::domain);
    EXPECT_EQ(list.serviceIdentifiers[1].identifier(), Foundation::String("example.org"));
    // list with no services is still a valid request, with an empty list.
    EXPECT_TRUE(parse({"list"}).serviceIdentifiers.empty());

    // provide takes exactly one record identifier, and --service and --one-time-code may follow
    // it. printsSecret stays false unless asked for.
    auto provide = parse({"provide", "ABC", "--service", "example.org", "--one-time-code"});
    EXPECT_EQ(provide.kind, AutoFillRequest::Kind::provide);
    EXPECT_EQ(provide.recordIdentifier, Foundation::String("ABC"));
    ASSERT_TRUE(provide.service);
    EXPECT_EQ(provide.service->identifier(), Foundation::String("example.org"));
    EXPECT_TRUE(provide.asksForOneTimeCode);
    EXPECT_FALSE(provide.printsSecret);

    EXPECT_EQ(parse({"provide-without-user-interaction", "ABC"}).kind, AutoFillRequest::Kind::provideWithoutUserInteraction);
    EXPECT_EQ(parse({"configure"}).kind, AutoFillRequest::Kind::configure);
    EXPECT_EQ(parse({"disable"}).kind, AutoFillRequest::Kind::disable);
}

TEST(AutoFillRequestTest, RefusesWhatIsNoRequest)
{
    // Without the helper there is no --extension, so a bare verb is refused, as is --extension
    // with no path.
    EXPECT_THROW(AutoFillRequest::parse({"list"}), AutoFillRequest::Invalid);
    EXPECT_THROW(AutoFillRequest::parse({"--extension"}), AutoFillRequest::Invalid);
    EXPECT_THROW(parse({}), AutoFillRequest::Invalid);
    EXPECT_THROW(parse({"fill"}), AutoFillRequest::Invalid);
    // An unknown flag, an empty service and --one-time-code on list are refused. So are provide
    // with zero or two record identifiers, --service with no value and configure with an operand.
    EXPECT_THROW(parse({"list", "--verbose"}), AutoFillRequest::Invalid);
    EXPECT_THROW(parse({"list", ""}), AutoFillRequest::Invalid);
    EXPECT_THROW(parse({"provide"}), AutoFillRequest::Invalid);
    EXPECT_THROW(parse({"provide", "A", "B"}), AutoFillRequest::Invalid);
    EXPECT_THROW(parse({"provide", "A", "--service"}), AutoFillRequest::Invalid);
    EXPECT_THROW(parse({"configure", "A"}), AutoFillRequest::Invalid);
    EXPECT_THROW(parse({"list", "--one-time-code"}), AutoFillRequest::Invalid);
}

// A service that names no host the way a browser or app would give it is refused with one line, which
// shows only the start of a long one; the usage would not help.
TEST(AutoFillRequestTest, RefusesAServiceThatIsNoURLOrDomain)
{
    for (const char* malformed : {"https://exa mple.com", "http://[::1", "https:example.com", "https://", "://example.com", "example.com/login",
                                  "user@example.com", "example.com:8080", "https://a@b@example.com/", "https://evil.com%2F.example.com/", " example.com",
                                  "example.com\n", "1https://example.com", "https://example.com:port/"}) {
        // Each malformed value is tried after a good service in list, so one good service cannot
        // carry the request, and also as provide's --service.
        for (const auto& arguments : {std::vector<std::string> {"list", "example.org", malformed},
                                      std::vector<std::string> {"provide", "ABC", "--service", malformed}}) {
            try {
                parse(arguments);
                ADD_FAILURE() << "taken: " << malformed;
            } catch (const AutoFillRequest::Invalid& invalid) {
                std::string message = invalid.what();
                EXPECT_EQ(message.find('\n'), std::string::npos) << message;
                EXPECT_FALSE(invalid.wantsUsage) << malformed;
            }
        }
    }
    // A 120,000-character URL must be refused with a message under 200 characters.
    std::string huge = "https://example.com/" + std::string(120000, 'a');
    try {
        parse({"list", huge});
        ADD_FAILURE() << "a URL of 120,000 characters was taken";
    } catch (const AutoFillRequest::Invalid& invalid) {
        EXPECT_LT(std::string(invalid.what()).size(), 200U);
        EXPECT_FALSE(invalid.wantsUsage);
    }
    // A 2000-character path is still taken.
    EXPECT_EQ(parse({"list", "https://example.com/" + std::string(2000, 'a')}).serviceIdentifiers.size(), 1U);

    for (const char* wellFormed : {"https://login.example.com/a?b#c", "example.org", "com.example.app", "192.168.1.1", "[::1]", "http://[::1]:8080/",
                                   "https://bücher.example/", "HTTP://EXAMPLE.COM", "https://user@example.com:8443/"})
        EXPECT_EQ(parse({"list", wellFormed}).serviceIdentifiers.size(), 1U) << wellFormed;
}

} // namespace
