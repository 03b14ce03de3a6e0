#pragma once

namespace TestSupport {

// What the whole process shares, put back before every test so that no test leans on what ran before
// it: the manual clock's date, the current locale, time zone and calendar, the standard defaults, the
// log's capture, the authenticator and the general pasteboard. The test main installs it.
void resetProcessStateBeforeEachTest();

} // namespace TestSupport
