#include "Tests/Support/OrdinaryUserProgram.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The program keeps its memory from core files and from the other processes of its user before it opens
// a vault: a release build always, a debug build when asked (CORVENDALE_CORE_DUMPS=refuse). Asked to keep
// them, it stays open to its user, so what is read here is the program's doing.
TEST(ProgramMemory, NoCoreFileAndNoOtherProcessOfTheUserReachesTheProgramsMemory)
{
    const std::vector<std::string> arguments {"--record-store", "in-memory", "--sync-coordinator-sync-status-override", "disabled"};
    TestSupport::OrdinaryUserProgram refusing(CORVENDALE_EXECUTABLE, arguments, {"CORVENDALE_CORE_DUMPS=refuse"});
    TestSupport::OrdinaryUserProgram keeping(CORVENDALE_EXECUTABLE, arguments, {"CORVENDALE_CORE_DUMPS=keep"});
    for (const auto* program : {&refusing, &keeping})
        if (program->unavailable())
            GTEST_SKIP() << "Not run: " << *program->unavailable();
    refusing.screen();
    keeping.screen();

    EXPECT_EQ(refusing.coreFileSizeLimit(), "0 0");
    EXPECT_EQ(refusing.memoryOwner(), 0u);
    EXPECT_EQ(keeping.memoryOwner(), keeping.user());
}

} // namespace
