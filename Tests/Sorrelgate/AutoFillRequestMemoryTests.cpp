#include "Tests/Support/OrdinaryUserProgram.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The AutoFill service's command opens the vault in its own process, with the extension: it keeps that
// memory from core files and from the other processes of its user as the program does.
TEST(AutoFillRequestMemory, NoCoreFileAndNoOtherProcessOfTheUserReachesTheExtensionsMemory)
{
    const std::vector<std::string> arguments {"--extension", SORRELGATE_BUNDLE, "list", "https://example.com/login"};
    TestSupport::OrdinaryUserProgram refusing(AUTOFILL_REQUEST, arguments, {"CORVENDALE_CORE_DUMPS=refuse"});
    TestSupport::OrdinaryUserProgram keeping(AUTOFILL_REQUEST, arguments, {"CORVENDALE_CORE_DUMPS=keep"});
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
