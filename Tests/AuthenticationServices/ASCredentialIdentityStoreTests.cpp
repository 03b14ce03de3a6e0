/*
 * Tests a store that keeps a list of password credential identities and an on/off switch as files
 * in an application group's folder. A fresh store on the same group often reads the data back,
 * which shows it went to disk. SetUp registers the group and wipes the folder, so every test
 * starts empty. The tests cover three things: lists written through a sink callback, where a throw
 * keeps the previous list; the list file's exact JSON bytes; and damaged or unregistered input,
 * which is never read as valid data.
 */
#include "Platform/AuthenticationServices/ASCredentialIdentityStore.hpp"

#include "Platform/Foundation/Codable.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/JSONEncoder.hpp"
#include "Platform/Foundation/NSError.hpp"
#include "Tests/Support/Files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace AuthenticationServices;

constexpr const char* group = "group.test.identities";

class ASCredentialIdentityStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Registration must come before any store is built; the last test shows that a store on an
        // unregistered group throws.
        Foundation::FileManager::registerApplicationGroup(group);
        // Each test starts from a service that never wrote anything.
        std::filesystem::remove_all(ASCredentialIdentityStore(group).folderURL().path().utf8());
    }
};

TEST_F(ASCredentialIdentityStoreTest, KeepsTheListAndTheSwitch)
{
    ASCredentialIdentityStore store(group);
    EXPECT_TRUE(store.credentialIdentities().empty());
    EXPECT_FALSE(store.state().isEnabled);

    std::vector<ASPasswordCredentialIdentity> identities {
        {ASCredentialServiceIdentifier("forum.example", ASCredentialServiceIdentifierType::domain), "alice", Foundation::String("A1")},
        {ASCredentialServiceIdentifier("https://bank.example/login", ASCredentialServiceIdentifierType::URL), "", std::nullopt},
    };
    store.replaceCredentialIdentities(identities);
    // A second store reads the same list, so the list comes from the folder and not from memory
    // held by the first store.
    EXPECT_EQ(ASCredentialIdentityStore(group).credentialIdentities(), identities);
    // A list made as it is written: one that fails half way leaves the last whole list.
    EXPECT_THROW(store.replaceCredentialIdentities([&](const ASCredentialIdentityStore::IdentitySink& add) {
        add(identities[1]);
        throw Foundation::NSError(Foundation::NSCocoaErrorDomain, 4, {});
    }),
                 Foundation::NSError);
    // The list is still the two entries, not identities[1] alone: what the sink took before the
    // throw is dropped.
    EXPECT_EQ(store.credentialIdentities(), identities);
    store.replaceCredentialIdentities([&](const ASCredentialIdentityStore::IdentitySink& add) { add(identities[1]); });
    EXPECT_EQ(store.credentialIdentities(), std::vector {identities[1]});
    // An empty vector writes an empty list; it does not keep the old one.
    store.replaceCredentialIdentities(std::vector<ASPasswordCredentialIdentity> {});
    EXPECT_TRUE(store.credentialIdentities().empty());

    store.setEnabled(true);
    // The switch is read back through a new store, so it is persisted like the list.
    EXPECT_TRUE(ASCredentialIdentityStore(group).state().isEnabled);
    store.setEnabled(false);
    EXPECT_FALSE(store.state().isEnabled);
}

namespace {

// The list's layout as the encoder writes it, which readers of the file have always met.
struct EncodedIdentity {
    ASPasswordCredentialIdentity identity;
    // The service identifier is nested with its type spelled "URL" or "domain". The record
    // identifier is written only when present, so an entry whose record identifier is nullopt has
    // no such key.
    void encode(Foundation::Encoder& encoder) const
    {
        auto container = encoder.container();
        {
            auto service = container.nestedContainer("serviceIdentifier");
            service.encode(identity.serviceIdentifier.identifier(), "identifier");
            service.encode(Foundation::String(identity.serviceIdentifier.type() == ASCredentialServiceIdentifierType::URL ? "URL" : "domain"), "type");
        }
        container.encode(identity.user, "user");
        container.encodeIfPresent(identity.recordIdentifier, "recordIdentifier");
    }
};

} // namespace

TEST_F(ASCredentialIdentityStoreTest, TheListIsWrittenInTheEncodersLayout)
{
    ASCredentialIdentityStore store(group);
    auto file = store.folderURL().appendingPathComponent(Foundation::String("CredentialIdentities.json"), false).path().utf8();
    // Quotes, backslashes, non-ASCII text, a space and tab, a scalar beyond the BMP, control
    // characters and an empty record identifier all have to come out escaped byte for byte as the
    // encoder escapes them.
    std::vector<ASPasswordCredentialIdentity> identities {
        {ASCredentialServiceIdentifier("forum.example", ASCredentialServiceIdentifierType::domain), "al\"ice\\", Foundation::String("A/1")},
        {ASCredentialServiceIdentifier("https://b\u00e4nk.example/log in?x=1&y=\t", ASCredentialServiceIdentifierType::URL), "", std::nullopt},
        {ASCredentialServiceIdentifier("\U0001F468.example", ASCredentialServiceIdentifierType::domain), "\x01\x1f", Foundation::String("")},
    };
    // A list of a large vault goes to the file in parts: the same layout across every part's end.
    std::vector<ASPasswordCredentialIdentity> large;
    // Each of the 3000 users carries an escaped quote, so escapes fall near wherever a part of the
    // file ends.
    for (int i = 0; i < 3000; ++i)
        large.push_back({ASCredentialServiceIdentifier(Foundation::String("site" + std::to_string(i) + ".example"), ASCredentialServiceIdentifierType::domain),
                         Foundation::String("user\"" + std::to_string(i)), Foundation::String("item-" + std::to_string(i))});
    // Each list is written over the last one on the same store, so the empty list also shows that
    // a whole earlier file is replaced.
    for (const auto& list : {identities, std::vector<ASPasswordCredentialIdentity> {}, large}) {
        store.replaceCredentialIdentities(list);
        std::vector<EncodedIdentity> encoded;
        for (const auto& identity : list)
            encoded.push_back({identity});
        EXPECT_EQ(Foundation::FileIO::readFile(file), Foundation::make<Foundation::JSONEncoder>()->encode(encoded));
        EXPECT_EQ(store.credentialIdentities(), list);
    }
}

TEST_F(ASCredentialIdentityStoreTest, DamageIsNeverTakenForAList)
{
    ASCredentialIdentityStore store(group);
    store.setEnabled(true);
    // The switch was just set on, yet a truncated State.json reads as off and does not throw.
    TestSupport::writeText(store.folderURL().path().utf8() + "/State.json", "{\"isEnabled\": tru");
    EXPECT_FALSE(store.state().isEnabled);
    TestSupport::writeText(store.folderURL().path().utf8() + "/CredentialIdentities.json", "[{\"user\": 1}]");
    // A list entry whose user is a number throws; it never yields a partial or empty list.
    EXPECT_THROW(store.credentialIdentities(), Foundation::Error);
    EXPECT_THROW(ASCredentialIdentityStore("group.not.ours"), Foundation::Error);
}

} // namespace
