/*
 * Unit tests of two helpers of the extension, reading a site from a service identifier and turning
 * an AutoFill identity into a credential request, then a fixture test of the shared service
 * container. The fixture's SetUp registers the application group first, so the container and the
 * folders checked below can be found.
 */
#include "Tests/Sorrelgate/ExtensionFixture.hpp"

#include "Sorrelgate/ASCredentialServiceIdentifier.hpp"
#include "Sorrelgate/CredentialRequest.hpp"

#include "Shared/Screens/UIColor.hpp"

#include "Basalwork/Base/GeneralError.hpp"

#include "Platform/UIKit/UIViewAppearance.hpp"

#include <filesystem>

namespace SorrelgateTests {
namespace {

using AuthenticationServices::ASCredentialRequest;
using AuthenticationServices::ASCredentialRequestType;
using AuthenticationServices::ASCredentialServiceIdentifier;
using Type = AuthenticationServices::ASCredentialServiceIdentifierType;

// Only a URL-typed identifier with a host gives the host; a domain is kept whole even when it
// reads like a URL, and a URL without a host (mailto) or text that does not parse falls back to
// the whole text.
TEST(SorrelgateTest, ANewItemsSiteIsTheURLsHostOrTheWholeText)
{
    EXPECT_EQ(Sorrelgate::hostOrIdentifier({"https://login.example.com/path?x=1", Type::URL}), Foundation::String("login.example.com"));
    EXPECT_EQ(Sorrelgate::hostOrIdentifier({"example.com", Type::domain}), Foundation::String("example.com"));
    EXPECT_EQ(Sorrelgate::hostOrIdentifier({"https://a.example/", Type::domain}), Foundation::String("https://a.example/"));
    EXPECT_EQ(Sorrelgate::hostOrIdentifier({"mailto:someone", Type::URL}), Foundation::String("mailto:someone"));
    EXPECT_EQ(Sorrelgate::hostOrIdentifier({"not a url", Type::URL}), Foundation::String("not a url"));
}

TEST(SorrelgateTest, ACredentialRequestTakesItsIdentitysRecordAndSite)
{
    ASCredentialServiceIdentifier site("forum.example", Type::domain);
    EXPECT_EQ(Sorrelgate::CredentialRequest(ASCredentialRequest(ASCredentialRequestType::password, {site, "alice", Foundation::String("R1")})),
              Sorrelgate::CredentialRequest::password("R1", {site}));
    EXPECT_EQ(Sorrelgate::CredentialRequest(ASCredentialRequest(ASCredentialRequestType::oneTimeCode, {site, "alice", Foundation::String("R1")})),
              Sorrelgate::CredentialRequest::oneTimePassword("R1", {site}));
    // The call must throw: reaching the next line marks the test failed, and only a
    // Foundation::Error is caught here, so any other exception ends the test as an error.
    try {
        Sorrelgate::CredentialRequest(ASCredentialRequest(ASCredentialRequestType::password, {site, "alice", std::nullopt}));
        ADD_FAILURE() << "an identity without a record made a request";
    } catch (const Foundation::Error& error) {
        EXPECT_EQ(error.domain(), "Sorrelgate.CredentialProviderVC.Errors");
        EXPECT_EQ(error.code(), 3);
    }
    // A passkey assertion is refused with a Basalwork::GeneralError, not with the
    // Foundation::Error above.
    EXPECT_THROW(Sorrelgate::CredentialRequest(ASCredentialRequest(ASCredentialRequestType::passkeyAssertion, {site, "", Foundation::String("R1")})),
                 Basalwork::GeneralError);
}

TEST_F(ExtensionTest, TheServicesAreBuiltOnceFromTheApplicationGroup)
{
    const auto& first = Sorrelgate::Dependencies::shared();
    const auto& second = Sorrelgate::Dependencies::shared();
    // Comparing addresses checks that both calls answer one and the same object, not two equal
    // ones.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.recordStore, second.recordStore);
    EXPECT_TRUE(first.appExecutionContext.isExtension());
    EXPECT_TRUE(first.localChangeCoordinator);
    auto container = Foundation::FileManager::defaultManager()->containerURL(Shared::Global::App::appGroupIdentifier());
    EXPECT_TRUE(std::filesystem::exists(container->path().utf8() + "/Library/Application Support/RecordStore/Production"));
    EXPECT_TRUE(std::filesystem::exists(container->path().utf8() + "/Library/Application Support/AttachmentStore"));
    EXPECT_EQ(UIKit::UIViewAppearance::tintColor(), Shared::UIColors::primaryTint()) << "the program's looks, before any screen";
}

} // namespace
} // namespace SorrelgateTests
