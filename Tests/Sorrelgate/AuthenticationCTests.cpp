/*
 * Tests the extension's unlock screen before a list request shows anything. The screen's Locked
 * state keeps text typed while locked. After freeAttemptCount wrong passwords the screen holds
 * entry back, and it does the same when that many wrong passwords were entered in the program's
 * own authentication store; such a hold ends on the extension's clock. Cancel, or the primary
 * action on an error the screen shows, ends the request cancelled with a matching domain and code.
 */
#include "Tests/Sorrelgate/ExtensionFixture.hpp"

#include "Platform/Foundation/Date.hpp"

namespace SorrelgateTests {
namespace {

using ViewState = Shared::AuthenticationVState;

TEST_F(ExtensionTest, TheUnlockScreenKeepsTypedTextWhileLockedAndHoldsEntryBackAfterTooManyAttempts)
{
    addLogin("Forum", "alice", "forum-secret", "forum.example");
    lock();
    auto request = Request::list({"forum.example"});
    auto authenticationC = request.authenticationC();
    auto& screen = *authenticationC->authenticationVC();
    // Typing is reported to the controller, and the Locked state keeps the text with the cancel
    // button visible.
    authenticationC->didUpdateEntryText("typed so far", screen);
    ASSERT_TRUE(screen.state().is<ViewState::Locked>());
    EXPECT_EQ(screen.state().as<ViewState::Locked>()->entryText, Foundation::String("typed so far"));
    EXPECT_TRUE(screen.state().as<ViewState::Locked>()->isCancelButtonVisible);

    // Exactly freeAttemptCount wrong passwords bring the Disabled attempt state.
    for (std::int64_t attempt = 0; attempt < Shared::AuthenticationStore::freeAttemptCount; ++attempt)
        request.enter("wrong password");
    const auto* held = screen.state().as<ViewState::Locked>();
    ASSERT_TRUE(held && held->entryAttemptState && held->entryAttemptState->as<Shared::EntryAttemptState::Disabled>());
    // Held back, even the right password waits.
    request.enter(masterPassword);
    EXPECT_FALSE(services().authenticationStore->authenticationState().isAuthenticated());
    EXPECT_TRUE(request.shownItems().empty());

    // Cancel leaves the extension as the user cancelled it.
    authenticationC->didSelectCancel(screen);
    ASSERT_TRUE(request.waitForEnd());
    EXPECT_EQ(*request.outcome(), cancelledWith(AuthenticationServices::ASExtensionError::Code::userCanceled));
}

// The extension starts while the program holds entry back after wrong passwords: its unlock screen says
// until when, and at that time takes the master password again without anything else happening.
TEST_F(ExtensionTest, AHoldTheProgramSetEndsOnTheExtensionsClock)
{
    addLogin("Forum", "alice", "forum-secret", "forum.example");
    lock();
    // The program's authentication store runs apart from the extension's request; its wrong
    // passwords set the hold.
    auto program = programAuthenticationStore();
    for (std::int64_t attempt = 0; attempt < Shared::AuthenticationStore::freeAttemptCount; ++attempt) {
        program->unlock("wrong password");
        // Locking again after each wrong password lets every attempt start from the lock screen.
        program->lock(Shared::AuthenticationStore::LockKind::allowBiometry, false, false, "the program's lock screen");
    }
    // Five seconds of the hold have passed before the extension starts.
    TestSupport::advanceClock(5);

    auto request = Request::list({"forum.example"});
    TestSupport::advanceClock(1);
    const auto& screen = *request.authenticationC()->authenticationVC();
    const auto* held = screen.state().as<ViewState::Locked>();
    ASSERT_TRUE(held && held->entryAttemptState && held->entryAttemptState->as<Shared::EntryAttemptState::Disabled>());
    // The clock is advanced by whatever remains of the hold plus one second; if reEnabledAt were
    // 55 s ahead, it moves 56 s.
    auto end = held->entryAttemptState->as<Shared::EntryAttemptState::Disabled>()->reEnabledAt;
    TestSupport::advanceClock(end.timeIntervalSince(Foundation::Date::now()) + 1);
    const auto* over = screen.state().as<ViewState::Locked>();
    ASSERT_TRUE(over);
    // Past that time the attempt state is no longer Disabled, without another password having been
    // entered.
    EXPECT_FALSE(over->entryAttemptState && over->entryAttemptState->as<Shared::EntryAttemptState::Disabled>()) << "still \"Try again at\"";
    request.enter(masterPassword);
    EXPECT_EQ(request.shownItems().size(), 1U);
}

TEST_F(ExtensionTest, AnErrorTheUnlockScreenShowsEndsTheRequestWithItsDomainAndCode)
{
    unlock();
    lock();
    auto request = Request::list({});
    auto authenticationC = request.authenticationC();
    // The error shown carries a domain, a code of 4 and a third value; the outcome is compared by
    // domain and code only.
    authenticationC->didSelectPrimaryAction(ViewState::EncounteredError {"Shared.AuthenticationStoreError", 4, "private"},
                                            *authenticationC->authenticationVC());
    ASSERT_TRUE(request.waitForEnd());
    EXPECT_EQ(*request.outcome(), cancelledWith("Shared.AuthenticationStoreError", 4));
}

} // namespace
} // namespace SorrelgateTests
