#include "Tests/Support/ChildProcess.hpp"
#include "Tests/Support/FreshProcess.hpp"
#include "Tests/Support/LayoutConflicts.hpp"
#include "Tests/Support/ProcessState.hpp"
#include "Tests/Support/TemporaryHome.hpp"

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/WorkerPool.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

// Every test process runs on the manual clock, with its home and XDG folders inside a temporary folder,
// keeps the log off standard error unless CORVENDALE_LOG_LEVEL asks for it, puts what the process shares
// back before every test, and fails a test whose screens make the layout refuse a constraint. A child
// process a test started (TestSupport::ChildProcess) runs its role on the manual clock in the test's home.
int main(int argc, char** argv)
{
    Foundation::Clock::useManual(TestSupport::referenceTestDate);
    if (!std::getenv("CORVENDALE_LOG_LEVEL"))
        Foundation::Logger::setMinimumLevelForStandardError(std::nullopt);
    // A test's child process keeps its parent's home.
    if (auto status = TestSupport::ChildProcess::runRoleIfChild(argc, argv)) {
        Foundation::WorkerPool::shared().keepWorkersUntilExit();
        return *status;
    }
    testing::InitGoogleTest(&argc, argv);
    if (auto status = TestSupport::runEachTestInItsOwnProcess(argc, argv))
        return *status;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestSupport::resetProcessStateBeforeEachTest();
    TestSupport::watchLayoutConflicts();
    TestSupport::TemporaryHome home;
    const int status = RUN_ALL_TESTS();
    // The leak checker at exit stops every thread; none of the pool's may be ending then.
    Foundation::WorkerPool::shared().keepWorkersUntilExit();
    return status;
}
