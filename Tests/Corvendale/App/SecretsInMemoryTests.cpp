#include "Tests/Corvendale/App/ProgramFixture.hpp"
#include "Tests/Corvendale/Screens/Items/UnlockedContainer.hpp"
#include "Tests/Shared/Stores/RecordStoreFixture.hpp"

#include "Corvendale/App/MainCoordinator.hpp"

#include "Shared/Model/Settings.Clipboard.hpp"
#include "Shared/Screens/AuthenticationV.hpp"
#include "Shared/Screens/AuthenticationVC.hpp"
#include "Shared/Stores/AuthenticationStore.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.hpp"

#include "Tests/Support/Driver.hpp"
#include "Tests/Support/FreedMemory.hpp"
#include "Tests/Support/MainLoop.hpp"

#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UIPasteboard.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Foundation::String;

// The program as a person uses it, over the program's own allocation (the test links it as the
// executable does), from its lock screen.
class SecretsInMemory : public CorvendaleTests::Program {
protected:
    void SetUp() override
    {
        Program::SetUp();
        m_driver = std::make_unique<TestSupport::Driver>(
            std::dynamic_pointer_cast<UIKit::UIWindowScene>(UIKit::UIApplication::shared()->connectedScenes().back()));
        CorvendaleTests::prepareUnlockedEmptyContainer();
        settle();
        lock();
    }

    void TearDown() override
    {
        m_driver.reset();
        Program::TearDown();
    }

    void lock()
    {
        store()->lock(Shared::AuthenticationStore::LockKind::requireMasterPassword, true, false, "test");
        settle();
    }

    void unlockAtTheLockScreen()
    {
        ASSERT_TRUE(m_driver->core().focus(lockScreen()->authenticationVC()->authenticationV()->entryField()));
        m_driver->type(String(CorvendaleTests::masterPassword));
        m_driver->press(String("Return"));
        settle();
        ASSERT_TRUE(store()->authenticationState().isAuthenticated());
    }

    // Where freed memory still holds the secret. Freed blocks lose their first bytes to the allocator, so
    // what is looked for is the secret past them.
    static std::vector<std::string> freedCopiesOf(std::string_view secret) { return TestSupport::freedMemoryHolding(secret.substr(8)); }

    std::unique_ptr<TestSupport::Driver> m_driver;
};

// The typed master password goes from the field through the screen's state and the store to the key
// derivation, copied on the way: none of the copies stays in freed memory, while it is typed, once it
// has unlocked the vault and once the vault is locked again.
TEST_F(SecretsInMemory, NoCopyOfTheTypedMasterPasswordStaysInFreedMemory)
{
    const std::string_view password = CorvendaleTests::masterPassword;
    ASSERT_TRUE(m_driver->core().focus(lockScreen()->authenticationVC()->authenticationV()->entryField()));
    m_driver->type(String(password));
    EXPECT_EQ(freedCopiesOf(password), std::vector<std::string>()) << "typed";

    m_driver->press(String("Return"));
    settle();
    ASSERT_TRUE(store()->authenticationState().isAuthenticated());
    EXPECT_EQ(freedCopiesOf(password), std::vector<std::string>()) << "unlocked";

    lock();
    EXPECT_EQ(freedCopiesOf(password), std::vector<std::string>()) << "locked again";
}

// An item's password, decrypted for its details and copied to the pasteboard, leaves no copy in freed
// memory once the pasteboard cleared it and the vault locked.
TEST_F(SecretsInMemory, NoCopyOfADecryptedPasswordStaysInFreedMemory)
{
    const std::string_view password = "tulip-47-quartz-drizzle-anvil";
    unlockAtTheLockScreen();
    const auto& services = Corvendale::dependencies();
    services.preferenceStore->setAutoClear(Shared::Settings::Clipboard::AutoClear::thirtySeconds);
    const auto id = SharedTests::addEntry(*services.recordStore, "Bank of Nowhere", String(password));
    settle();

    m_driver->tap(String("Bank of Nowhere"));
    sceneDelegate()->sceneCoordinator()->mainCoordinator()->copyPassword(id);
    settle();
    ASSERT_EQ(UIKit::UIPasteboard::general()->string(), String(password));
    TestSupport::advanceClock(31);
    ASSERT_FALSE(UIKit::UIPasteboard::general()->hasStrings());
    EXPECT_EQ(freedCopiesOf(password), std::vector<std::string>()) << "copied and cleared";

    lock();
    EXPECT_EQ(freedCopiesOf(password), std::vector<std::string>()) << "locked";
}

// The search itself: it finds a text in a block freed by the C library (which nothing wipes) and not in
// memory in use, while another thread maps and unmaps memory.
TEST(FreedMemorySearch, FindsATextOnlyOnceItsBlockIsFreed)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only the address sanitizer tells freed memory from memory in use";
#else
    char needle[] = "q7-freed-memory-probe-x4";
    needle[0] = 'Q'; // the text in the program's constant data differs from the one searched for
    // The allocator keeps its own notes at the start of a freed block.
    auto* block = static_cast<char*>(std::malloc(96));
    std::memcpy(block + 32, needle, sizeof needle);
    // Memory another thread maps and unmaps meanwhile, as a thread's stack comes and goes.
    std::atomic<bool> searched {false};
    std::thread churn([&] {
        while (!searched) {
            void* mapped = mmap(nullptr, 1 << 20, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (mapped == MAP_FAILED)
                continue;
            std::memset(mapped, 1, 1 << 20);
            munmap(mapped, 1 << 20);
        }
    });
    EXPECT_EQ(TestSupport::freedMemoryHolding(needle).size(), 0u);
    std::free(block);
    EXPECT_EQ(TestSupport::freedMemoryHolding(needle).size(), 1u);
    searched = true;
    churn.join();
#endif
}

} // namespace
