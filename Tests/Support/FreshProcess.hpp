#pragma once

#include <optional>

namespace TestSupport {

// Whether this process runs its main thread alone. Only then may it fork a child that goes on with the
// process's own code: a child gets none of the other threads, and a lock one of them held stays held.
bool runsOneThread();

// For a test that needs what only a new process has (one thread, process-wide state nobody set yet): runs
// the running test again, alone, in a new process of this executable, fails it here when it failed
// there, and answers true (the caller then skips its body). Answers false in that new process itself.
bool ranInFreshProcess();

// Whether this executable runs each of its tests in a process of its own, as the program it tests runs
// once per process: Tests/Support/OneProcessPerTest.cpp, linked into it, says so.
bool& eachTestInItsOwnProcess();

// In such an executable, asked for more than one test: runs each in a new process of this executable,
// one after another (in a random order for --gtest_shuffle), and answers the exit status. Nothing where
// the tests run here.
std::optional<int> runEachTestInItsOwnProcess(int argc, char** argv);

} // namespace TestSupport
