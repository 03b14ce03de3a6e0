/*
 * Tests the credential provider through the fixture's Request for its three kinds of request. A
 * list request shows matching items once unlocked. A provide request answers for one record's
 * identity with a password or a one-time code. A configure request shows the activation
 * confirmation. The tests check the outcome the extension context receives, what gets recorded on
 * the item (a service identifier's lastUsedAt and pending local changes), and when the pasteboard
 * and notifications are used for automatic code copying. They also cover each case where nothing
 * is handed over: a request without user interaction, another site, trashed or archived items, a
 * switched-off extension, an older system or a missing record.
 */
#include "Tests/Sorrelgate/ExtensionFixture.hpp"

#include "Shared/Model/TOTP.hpp"
#include "Shared/Stores/LocalChangeCoordinator.hpp"
#include "Shared/Stores/UserNotificationStore.hpp"

#include "Platform/AuthenticationServices/ASCredentialIdentityStore.hpp"
#include "Platform/CloudKit/CKSimulation.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/ProcessInfo.hpp"
#include "Platform/UIKit/UIPasteboard.hpp"

#include <filesystem>

namespace SorrelgateTests {
namespace {

using Code = AuthenticationServices::ASExtensionError::Code;

TEST_F(ExtensionTest, AListShowsTheSiteOnlyOnceUnlockedAndHandsTheChosenItemOverOnce)
{
    // Two logins on different sites; only the one for the requested page should be listed.
    auto forum = addLogin("Forum", "alice", "forum-secret", "forum.example");
    addLogin("Bank", "bob", "bank-secret", "bank.example");
    lock();

    auto request = Request::list({"https://forum.example/login"});
    TestSupport::advanceClock(1);
    // Before unlocking, the screen state keeps the same value after a wrong password, and it
    // changes only when the master password goes in.
    EXPECT_EQ(request.unlockScreenState(), 16);
    EXPECT_TRUE(request.shownItems().empty());

    request.enter("wrong password");
    EXPECT_EQ(request.unlockScreenState(), 16);
    EXPECT_TRUE(request.authenticationC()->authenticationVC()->state().entryAttemptState().has_value());
    EXPECT_TRUE(request.shownItems().empty());

    request.enter(masterPassword);
    EXPECT_EQ(request.unlockScreenState(), 30);
    // Once unlocked, the unlock screen takes no more input.
    EXPECT_FALSE(request.authenticationC()->view()->isUserInteractionEnabled());
    EXPECT_EQ(request.shownItems(), std::vector<Foundation::String> {forum});

    // Return twice in quick succession on the one selected item.
    auto& driver = request.driver();
    // Down selects the one listed item; the second Return comes before the request has ended.
    driver.press("Down");
    driver.press("Return");
    driver.press("Return");
    ASSERT_TRUE(request.waitForEnd());
    // A single completion with the forum's credential is the expected outcome of the two presses.
    EXPECT_EQ(*request.outcome(), Context::Outcome(Context::CompletedWithPassword {{"alice", "forum-secret"}}));
    // The JSON outcome the service writes does not contain the password.
    EXPECT_EQ(request.service().outcomeJSON().find("forum-secret"), std::string::npos);

    // The use is recorded on the item, for the site that asked, and the main program hears of it.
    EXPECT_TRUE(services().localChangeCoordinator->hasPendingLocalChanges());
    auto indices = services().recordStore->entryIndices(Shared::Entry::Filter::allItems(), Shared::Settings::Items::SortMethod::alphabetical);
    ASSERT_EQ(indices.size(), 2U);
    // Sorted alphabetically, Bank comes before Forum, so back() is the Forum login that was used.
    EXPECT_TRUE(indices.back().lastUsedAt) << indices.back().title.utf8();
    auto stamped = services().recordStore->entry(forum)->serviceIdentifiers;
    ASSERT_EQ(stamped.size(), 1U);
    // The stamp is recorded for the host that asked, forum.example, and not for the full URL.
    EXPECT_EQ(stamped.front().host, Foundation::String("forum.example"));
    ASSERT_TRUE(stamped.front().lastUsedAt);
    // The stamp lies within the two seconds before the check.
    EXPECT_LE(*stamped.front().lastUsedAt, Foundation::Date::now());
    EXPECT_GT(*stamped.front().lastUsedAt, Foundation::Date::now().addingTimeInterval(-2));
}

TEST_F(ExtensionTest, ARequestWithoutUserInteractionIsCancelledAndOpensNoStore)
{
    // Arguments after the record appear to be: one-time code wanted, no user interaction, and the
    // site. This request ends before any wait.
    auto request = Request::provide("some-record", false, true);
    ASSERT_TRUE(request.hasEnded());
    EXPECT_EQ(*request.outcome(), cancelledWith(Code::userInteractionRequired));
    auto container = Foundation::FileManager::defaultManager()->containerURL(Shared::Global::App::appGroupIdentifier());
    // No record store directory was created in the app group container, so the request never
    // opened a store.
    EXPECT_FALSE(std::filesystem::exists(container->path().utf8() + "/Library/Application Support/RecordStore"));

    // The same with the vault open: the extension never hands a credential over unseen.
    auto forum = addLogin("Forum", "alice", "forum-secret", "forum.example");
    // With the vault open and the record present, both the password and the code request still end
    // with userInteractionRequired.
    auto again = Request::provide(forum, false, true);
    EXPECT_EQ(*again.outcome(), cancelledWith(Code::userInteractionRequired));
    auto code = Request::provide(forum, true, true);
    EXPECT_EQ(*code.outcome(), cancelledWith(Code::userInteractionRequired));
}

TEST_F(ExtensionTest, ProvidingAnIdentityAnswersForTheRecordItNames)
{
    auto forum = addLogin("Forum", "alice", "forum-secret", "forum.example");
    auto gone = addLogin("Gone", "carol", "gone-secret", "gone.example");
    // Permanently deleted, so its record identifier remains valid in form but names nothing.
    services().recordStore->permanentlyDelete({gone});

    // Unlocked already: the credential goes at the first appearance, and never again.
    auto request = Request::provide(forum);
    ASSERT_TRUE(request.waitForEnd());
    EXPECT_EQ(*request.outcome(), Context::Outcome(Context::CompletedWithPassword {{"alice", "forum-secret"}}));
    // A repeated authentication-state notification after the request has ended must cause no
    // further calls on the context.
    services().notificationCenter->post(Shared::AuthenticationStore::authenticationStoreDidUpdateAuthenticationState(), services().authenticationStore);
    TestSupport::advanceClock(1);
    EXPECT_EQ(request.service().provider()->extensionContext()->ignoredCallCount(), 0);

    auto missing = Request::provide(gone);
    ASSERT_TRUE(missing.waitForEnd());
    EXPECT_EQ(*missing.outcome(), cancelledWith(Code::credentialIdentityNotFound));

    // A one-time code from an item that has none is no empty code.
    auto noCode = Request::provide(forum, true);
    ASSERT_TRUE(noCode.waitForEnd());
    EXPECT_EQ(*noCode.outcome(), cancelledWith("Basalwork.GeneralError", 0));

    auto withCode = addLogin("Mail", "dave", "mail-secret", "mail.example", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV");
    auto code = Request::provide(withCode, true, false, "mail.example");
    ASSERT_TRUE(code.waitForEnd());
    // The expected code is generated from the same secret at the current time.
    EXPECT_EQ(*code.outcome(), Context::Outcome(Context::CompletedWithOneTimeCode {{Shared::TOTP("JBFHX9CSUMMI2IFV").generate(Foundation::Date::now())}}));
}

// Below the interface level of one-time codes a code request ends cancelled, the code not handed over;
// a password still is.
TEST_F(ExtensionTest, AOneTimeCodeIsAskedForOnlyFromASystemThatTakesOne)
{
    auto mail = addLogin("Mail", "dave", "mail-secret", "mail.example", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV");
    // Copying is turned off so the code requests below test only what is handed over.
    services().preferenceStore->setAutoCopyOTP(Shared::Settings::AutoFill::AutoCopyOTP::disabled);
    const auto& processInfo = Foundation::ProcessInfo::processInfo();
    const auto current = processInfo->operatingSystemVersion();
    // Two versions below the one where codes are handed over: on each, the code request is
    // cancelled while the password request completes.
    for (Foundation::OperatingSystemVersion older : {Foundation::OperatingSystemVersion {17, 4, 0}, Foundation::OperatingSystemVersion {16, 0, 0}}) {
        processInfo->setOperatingSystemVersion(older);
        auto code = Request::provide(mail, true, false, "mail.example");
        ASSERT_TRUE(code.waitForEnd());
        EXPECT_EQ(*code.outcome(), cancelledWith("Basalwork.GeneralError", 0)) << older.majorVersion;
        auto password = Request::provide(mail, false, false, "mail.example");
        ASSERT_TRUE(password.waitForEnd());
        EXPECT_EQ(*password.outcome(), Context::Outcome(Context::CompletedWithPassword {{"dave", "mail-secret"}}));
    }
    // At 18.0.0 the same code request completes with the current code.
    processInfo->setOperatingSystemVersion({18, 0, 0});
    auto code = Request::provide(mail, true, false, "mail.example");
    ASSERT_TRUE(code.waitForEnd());
    EXPECT_EQ(*code.outcome(), Context::Outcome(Context::CompletedWithOneTimeCode {{Shared::TOTP("JBFHX9CSUMMI2IFV").generate(Foundation::Date::now())}}));
    // The system version is restored so later tests see the real value.
    processInfo->setOperatingSystemVersion(current);
}

// The service's identity for a site the item does not name, or for an item gone to the trash or the
// archive, finds no credential: nothing is handed over and nothing is stamped.
TEST_F(ExtensionTest, AnIdentityForAnotherSiteOrAnItemAutoFillDoesNotOfferIsNotFound)
{
    auto forum = addLogin("Forum", "alice", "forum-secret", "https://www.forum.example/login");
    // Another domain, a host that only begins with the site, bare labels, a look-alike host and an
    // empty string: none of them matches the item's site.
    for (const char* elsewhere : {"https://evil.example.net/", "forum.example.evil.net", "forum", "example", "https://examp1e.com", ""}) {
        auto request = Request::provide(forum, false, false, elsewhere);
        ASSERT_TRUE(request.waitForEnd()) << elsewhere;
        EXPECT_EQ(*request.outcome(), cancelledWith(Code::credentialIdentityNotFound)) << elsewhere;
    }
    auto code = Request::provide(forum, true, false, "https://evil.example.net/");
    ASSERT_TRUE(code.waitForEnd());
    EXPECT_EQ(*code.outcome(), cancelledWith(Code::credentialIdentityNotFound));
    // None of the refused requests stamped the item.
    EXPECT_TRUE(services().recordStore->entry(forum)->serviceIdentifiers.empty());

    // A different subdomain of forum.example, the item's site, gets the password.
    auto sameSite = Request::provide(forum, false, false, "https://login.forum.example/");
    ASSERT_TRUE(sameSite.waitForEnd());
    EXPECT_EQ(*sameSite.outcome(), Context::Outcome(Context::CompletedWithPassword {{"alice", "forum-secret"}}));

    // Trashed, then restored and archived: in both cases the record is not found.
    services().recordStore->setTrashed({forum}, true);
    auto trashed = Request::provide(forum);
    ASSERT_TRUE(trashed.waitForEnd());
    EXPECT_EQ(*trashed.outcome(), cancelledWith(Code::credentialIdentityNotFound));
    services().recordStore->setTrashed({forum}, false);
    services().recordStore->setArchived({forum}, true);
    auto archived = Request::provide(forum);
    ASSERT_TRUE(archived.waitForEnd());
    EXPECT_EQ(*archived.outcome(), cancelledWith(Code::credentialIdentityNotFound));
}

// A person may choose any item through the list's search; the site they chose it on does not become the
// item's, so the next request there offers nothing until they search again.
TEST_F(ExtensionTest, AnItemChosenThroughTheSearchIsNotOfferedThereLater)
{
    auto forum = addLogin("Forum", "alice", "forum-secret", "forum.example");
    lock();
    // The look-alike host matches nothing, so the unlocked list starts empty.
    auto request = Request::list({"https://examp1e.com/login"});
    request.enter(masterPassword);
    EXPECT_TRUE(request.shownItems().empty());
    // Searching for Foru finds the login regardless of the site.
    request.driver().type("Foru");
    ASSERT_EQ(request.shownItems(), std::vector<Foundation::String> {forum});
    request.entriesC()->didActivate(forum, *request.entriesC()->entriesVC());
    ASSERT_TRUE(request.waitForEnd());
    EXPECT_EQ(*request.outcome(), Context::Outcome(Context::CompletedWithPassword {{"alice", "forum-secret"}}));
    // Choosing through the search adds no service identifier to the item.
    EXPECT_TRUE(services().recordStore->entry(forum)->serviceIdentifiers.empty());

    lock();
    auto later = Request::list({"https://examp1e.com/login"});
    later.enter(masterPassword);
    EXPECT_TRUE(later.shownItems().empty());
    // Hence the next request on that page lists nothing, and the store has no entries for the
    // host.
    EXPECT_FALSE(services().recordStore->hasEntries(Foundation::String("examp1e.com")));
}

// Switched off in the system's settings, the extension is asked for nothing until it is switched on.
TEST_F(ExtensionTest, AnExtensionSwitchedOffIsAskedForNothing)
{
    auto forum = addLogin("Forum", "alice", "forum-secret", "forum.example");
    // The system's identity store for the app group, whose enabled state decides whether requests
    // load.
    AuthenticationServices::ASCredentialIdentityStore service(Shared::Global::App::appGroupIdentifier());
    service.setEnabled(false);
    // While it is disabled, building any request throws LoadFailure, even one without user
    // interaction.
    EXPECT_THROW(Request::list({"forum.example"}), AutoFillService::LoadFailure);
    EXPECT_THROW(Request::provide(forum), AutoFillService::LoadFailure);
    EXPECT_THROW(Request::provide(forum, false, true), AutoFillService::LoadFailure);
    service.setEnabled(true);
    auto request = Request::provide(forum);
    ASSERT_TRUE(request.waitForEnd());
    EXPECT_EQ(*request.outcome(), Context::Outcome(Context::CompletedWithPassword {{"alice", "forum-secret"}}));
}

// The use goes to the account on the way, but a cloud that refuses it, or no account at all, never
// keeps the credential from the page.
TEST_F(ExtensionTest, ACloudThatFailsTheUseStillHandsTheCredentialOver)
{
    auto forum = addLogin("Forum", "alice", "forum-secret", "forum.example");
    CloudKit::CKSimulation::Failure failure;
    failure.operation = CloudKit::CKSimulation::Operation::modifyRecords;
    // Record modification in the simulated cloud fails for the next request.
    CloudKit::CKSimulation::injectFailure(failure);
    auto refused = Request::provide(forum);
    ASSERT_TRUE(refused.waitForEnd());
    EXPECT_EQ(*refused.outcome(), Context::Outcome(Context::CompletedWithPassword {{"alice", "forum-secret"}}));
    CloudKit::CKSimulation::removeInjectedFailures();
    // The cloud's refusal does not undo the local record of the use.
    EXPECT_TRUE(services().recordStore->entry(forum)->serviceIdentifiers.front().lastUsedAt) << "the use stays recorded here";

    // No account at all: the password is still handed over.
    CloudKit::CKSimulation::setAccount(std::nullopt);
    auto signedOut = Request::provide(forum);
    ASSERT_TRUE(signedOut.waitForEnd());
    EXPECT_EQ(*signedOut.outcome(), Context::Outcome(Context::CompletedWithPassword {{"alice", "forum-secret"}}));
}

TEST_F(ExtensionTest, AnIdentityWithoutARecordIsNotFound)
{
    // A provide request with no record, so the provider is driven directly with its own identity
    // below.
    AutoFillRequest provide;
    provide.kind = AutoFillRequest::Kind::provide;
    auto request = Request(provide);
    // The service's list names the record; an identity without one cannot be answered.
    request.provider()->setExtensionContext(Foundation::make<Context>());
    // An identity for forum.example with no record identifier.
    request.provider()->prepareInterfaceToProvideCredential(AuthenticationServices::ASPasswordCredentialIdentity {
        AutoFillRequest::serviceIdentifier("forum.example"), "alice", std::nullopt});
    // Cancelled with the provider's own error domain and code 3.
    EXPECT_EQ(*request.provider()->extensionContext()->outcome(), cancelledWith("Sorrelgate.CredentialProviderVC.Errors", 3));
}

TEST_F(ExtensionTest, AutomaticCopyingCopiesTheCurrentCodeWithAPassword)
{
    auto mail = addLogin("Mail", "dave", "mail-secret", "mail.example", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV");
    services().preferenceStore->setAutoCopyOTP(Shared::Settings::AutoFill::AutoCopyOTP::disabled);
    // With copying off, a password request leaves the pasteboard empty and delivers no
    // notification.
    auto quiet = Request::provide(mail, false, false, "mail.example");
    ASSERT_TRUE(quiet.waitForEnd());
    EXPECT_EQ(*quiet.outcome(), Context::Outcome(Context::CompletedWithPassword {{"dave", "mail-secret"}}));
    EXPECT_FALSE(UIKit::UIPasteboard::general()->hasStrings());
    EXPECT_TRUE(services().userNotificationStore->deliveredNotifications().empty());
    // Computed before the request it is compared with, at the same simulated time.
    const auto code = Shared::TOTP("JBFHX9CSUMMI2IFV").generate(Foundation::Date::now());
    auto quietCode = Request::provide(mail, true, false, "mail.example");
    ASSERT_TRUE(quietCode.waitForEnd());
    EXPECT_EQ(*quietCode.outcome(), Context::Outcome(Context::CompletedWithOneTimeCode {{code}}));
    EXPECT_FALSE(UIKit::UIPasteboard::general()->hasStrings()) << "a code asked for is handed over, not copied";
    EXPECT_TRUE(services().userNotificationStore->deliveredNotifications().empty());

    services().preferenceStore->setAutoCopyOTP(Shared::Settings::AutoFill::AutoCopyOTP::enabled);
    // Notification permission is granted, so copying can announce the copied code.
    services().userNotificationStore->requestNotificationPermission();
    auto copying = Request::provide(mail, false, false, "mail.example");
    ASSERT_TRUE(copying.waitForEnd());
    EXPECT_EQ(*copying.outcome(), Context::Outcome(Context::CompletedWithPassword {{"dave", "mail-secret"}}));
    // With copying on, a password request also puts the current code on the pasteboard and
    // delivers one notification.
    EXPECT_EQ(UIKit::UIPasteboard::general()->string(), Shared::TOTP("JBFHX9CSUMMI2IFV").generate(Foundation::Date::now()));
    EXPECT_EQ(services().userNotificationStore->deliveredNotifications().size(), 1U);
}

// The switch on the activation screen is the stored preference: turned on it asks for the permission
// its announcements need; off, the confirmation asks for nothing before it completes.
TEST_F(ExtensionTest, TheActivationScreensCopyingSwitchIsStoredAndOnlyCopyingAsksForPermission)
{
    using AutoCopyOTP = Shared::Settings::AutoFill::AutoCopyOTP;
    AutoFillRequest configure;
    configure.kind = AutoFillRequest::Kind::configure;
    services().preferenceStore->setAutoCopyOTP(AutoCopyOTP::disabled);
    Request quiet(configure);
    // The configure request shows an AuthenticationVC with the activation confirmation.
    auto confirmation = quiet.child<Shared::AuthenticationVC>();
    ASSERT_TRUE(confirmation);
    // The first value is true here, with copying disabled, and false in the next test, where
    // copying is enabled.
    EXPECT_EQ(confirmation->state(), Shared::AuthenticationVState(Shared::AuthenticationVState::AutoFillActivationConfirmation {true, true}));
    quiet.driver().press("Return");
    ASSERT_TRUE(runMainLoopUntil([&] { return quiet.hasEnded(); }));
    EXPECT_EQ(*quiet.outcome(), Context::Outcome(Context::CompletedConfiguration {}));
    // Confirming with copying off leaves the notification permission unrequested.
    EXPECT_TRUE(services().userNotificationStore->isNotificationPermissionMissing()) << "no copying, no permission asked";

    services().preferenceStore->setAutoCopyOTP(AutoCopyOTP::enabled);
    Request request(configure);
    auto screen = request.child<Shared::AuthenticationVC>();
    ASSERT_TRUE(screen);
    // The screen's switch reports copying disabled, which is stored at once.
    request.provider()->didUpdateIsAutoCopyOTPDisabled(true, *screen);
    EXPECT_EQ(services().preferenceStore->autoCopyOTP(), AutoCopyOTP::disabled);
    // The main loop runs until idle, so any permission request turning copying off might make
    // would have shown.
    TestSupport::runMainLoopUntilIdle();
    EXPECT_TRUE(services().userNotificationStore->isNotificationPermissionMissing()) << "turning copying off asks nothing";
    // Turning copying back on stores it and asks for the permission, and the request stays open
    // because the switch does not confirm.
    request.provider()->didUpdateIsAutoCopyOTPDisabled(false, *screen);
    EXPECT_EQ(services().preferenceStore->autoCopyOTP(), AutoCopyOTP::enabled);
    EXPECT_TRUE(runMainLoopUntil([] { return !services().userNotificationStore->isNotificationPermissionMissing(); }))
        << "copying announces its codes: the permission is asked for";
    EXPECT_FALSE(request.hasEnded()) << "the switch does not confirm";
}

TEST_F(ExtensionTest, ConfiguringAsksForPermissionFirstThenListsTheCredentials)
{
    auto forum = addLogin("Forum", "alice", "forum-secret", "forum.example");
    services().preferenceStore->setAutoCopyOTP(Shared::Settings::AutoFill::AutoCopyOTP::enabled);
    // The permission starts missing, so the configure request has to ask for it.
    ASSERT_TRUE(services().userNotificationStore->isNotificationPermissionMissing());

    AutoFillRequest configure;
    configure.kind = AutoFillRequest::Kind::configure;
    Request request(configure);
    auto confirmation = request.child<Shared::AuthenticationVC>();
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->state(), Shared::AuthenticationVState(Shared::AuthenticationVState::AutoFillActivationConfirmation {false, true}));
    // The extension counts as configured as soon as the confirmation screen is shown.
    EXPECT_TRUE(services().preferenceStore->didConfigureAutoFillExtension());

    // Return confirms as the screen opens: no Tab to the button first.
    request.driver().press("Return");
    ASSERT_TRUE(runMainLoopUntil([&] { return request.hasEnded(); }));
    EXPECT_EQ(*request.outcome(), Context::Outcome(Context::CompletedConfiguration {}));
    EXPECT_FALSE(services().userNotificationStore->isNotificationPermissionMissing());
    AuthenticationServices::ASCredentialIdentityStore identities(Shared::Global::App::appGroupIdentifier());
    // The identity store is enabled and lists one identity, for the Forum login.
    EXPECT_TRUE(identities.state().isEnabled);
    ASSERT_EQ(identities.credentialIdentities().size(), 1U);
    EXPECT_EQ(identities.credentialIdentities().front().recordIdentifier, forum);

    Request cancelled(configure);
    auto screen = cancelled.child<Shared::AuthenticationVC>();
    // Cancel on the confirmation ends the request with userCanceled.
    cancelled.provider()->didSelectCancel(*screen);
    EXPECT_EQ(*cancelled.outcome(), cancelledWith(Code::userCanceled));
}

} // namespace
} // namespace SorrelgateTests
