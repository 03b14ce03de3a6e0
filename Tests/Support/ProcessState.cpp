/*
 * A gtest listener counts the tests started and, at the start of every test, puts process-wide
 * state back as a new process has it. `resetProcessStateBeforeEachTest` appends the listener, and
 * gtest owns it from then on. The reset returns the manual clock to the reference date, clears the
 * current locale, time zone, calendar and authenticator, empties the log's capture sink, empties
 * the general pasteboard and removes the app's persistent defaults.
 */
#include "Tests/Support/ProcessState.hpp"
#include "Tests/Support/TemporaryHome.hpp"

#include "Platform/Foundation/Calendar.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/Locale.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/TimeZone.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/LocalAuthentication/LAContext.hpp"
#include "Platform/UIKit/UIPasteboard.hpp"

#include <gtest/gtest.h>

namespace TestSupport {
namespace {

// Counted across the whole process and never reset.
int startedTests = 0;

class ProcessStateReset : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        // Counted first, so `testsStartedInThisProcess` includes the test that is starting.
        ++startedTests;
        // Only the date goes back: the uptime keeps going, so deadlines still pending stay in order.
        Foundation::Clock::useManual(referenceTestDate);
        Foundation::Locale::setCurrent(std::nullopt);
        Foundation::TimeZone::setCurrent(std::nullopt);
        Foundation::Calendar::setCurrent(std::nullopt);
        Foundation::Logger::setCaptureSink({});
        LocalAuthentication::LAContext::setAuthenticator(std::nullopt);
        auto& pasteboard = UIKit::UIPasteboard::general();
        if (pasteboard->numberOfItems() > 0)
            pasteboard->setItems({});
        const auto domain = Foundation::FileManager::defaultManager()->applicationIdentifier();
        // The domain removed is the one named by the application identifier, and only when the
        // standard defaults show any entries.
        if (!Foundation::UserDefaults::standard()->dictionaryRepresentation().empty())
            Foundation::UserDefaults::standard()->removePersistentDomain(domain);
    }
};

} // namespace

int testsStartedInThisProcess()
{
    return startedTests;
}

void resetProcessStateBeforeEachTest()
{
    // First among the listeners, so that those after it (the layout watch) start from it.
    auto& listeners = testing::UnitTest::GetInstance()->listeners();
    listeners.Append(new ProcessStateReset);
}

} // namespace TestSupport
