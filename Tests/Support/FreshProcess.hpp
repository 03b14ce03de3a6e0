#pragma once

namespace TestSupport {

// Whether this process runs its main thread alone. Only then may it fork a child that goes on with the
// process's own code: a child gets none of the other threads, and a lock one of them held stays held.
bool runsOneThread();

// For a test that needs what only a new process has (one thread, process-wide state nobody set yet): runs
// the running test again, alone, in a new process of this executable, fails it here when it failed
// there, and answers true (the caller then skips its body). Answers false in that new process itself.
bool ranInFreshProcess();

} // namespace TestSupport
