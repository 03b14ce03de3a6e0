#pragma once

namespace TestSupport {

// What the whole process shares, put back before every test so that no test leans on what ran before
// it: the manual clock's date, the current locale, time zone and calendar, the standard defaults, the
// log's capture, the authenticator and the general pasteboard. The test main installs it.
void resetProcessStateBeforeEachTest();

// How many tests this process has started, the running one included: a test whose work needs a process
// nobody else used yet can tell whether it has one.
int testsStartedInThisProcess();

} // namespace TestSupport
