#include "Tests/Support/FreshProcess.hpp"

// Linked into the executables whose tests each start the program afresh: run whole, they run each test
// in a process of its own.
namespace {

const bool each = (TestSupport::eachTestInItsOwnProcess() = true);

} // namespace
