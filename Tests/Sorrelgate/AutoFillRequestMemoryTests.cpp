#include "Tests/Support/OrdinaryUserProgram.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using TestSupport::OrdinaryUserProgram;

// The AutoFill service's command opens the vault in its own process, with the extension: it keeps that
// memory from core files and from the other processes of its user as the program does, a release build
// unless asked to keep them, a debug build only when asked to refuse them. The release build's copy
// differs from the debug command only in that default.
TEST(AutoFillRequestMemory, NoCoreFileAndNoOtherProcessOfTheUserReachesTheExtensionsMemory)
{
    const std::vector<std::string> arguments {"--extension", SORRELGATE_BUNDLE, "list", "https://example.com/login"};
    // A sanitized build would set a soft core size limit of 0 of its own: what is read here is the command's.
    const std::string sanitizerKeepsCoreFiles = "ASAN_OPTIONS=disable_coredump=0";
    OrdinaryUserProgram release(AUTOFILL_REQUEST_RELEASE_CORE_DUMPS, arguments, {sanitizerKeepsCoreFiles});
    OrdinaryUserProgram releaseKeeping(AUTOFILL_REQUEST_RELEASE_CORE_DUMPS, arguments, {"CORVENDALE_CORE_DUMPS=keep", sanitizerKeepsCoreFiles});
    OrdinaryUserProgram debug(AUTOFILL_REQUEST, arguments, {sanitizerKeepsCoreFiles});
    OrdinaryUserProgram debugRefusing(AUTOFILL_REQUEST, arguments, {"CORVENDALE_CORE_DUMPS=refuse", sanitizerKeepsCoreFiles});
    for (const auto* program : {&release, &releaseKeeping, &debug, &debugRefusing})
        if (program->unavailable())
            GTEST_SKIP() << "Not run: " << *program->unavailable();
    for (auto* program : {&release, &releaseKeeping, &debug, &debugRefusing})
        program->screen();

    EXPECT_EQ(release.coreFileSizeLimit(), "0 0");
    EXPECT_EQ(release.memoryOwner(), 0u);
    EXPECT_EQ(releaseKeeping.memoryOwner(), releaseKeeping.user());
    EXPECT_EQ(debug.memoryOwner(), debug.user());
    EXPECT_EQ(debugRefusing.coreFileSizeLimit(), "0 0");
    EXPECT_EQ(debugRefusing.memoryOwner(), 0u);
}

} // namespace
