#include "Tests/Support/OrdinaryUserProgram.hpp"

#include <gtest/gtest.h>

namespace {

// The AutoFill service's command opens the vault in its own process, with the extension: it keeps that
// memory from core files and from the other processes of its user as the program does, a release build
// unless asked to keep them, a debug build only when asked to refuse them. The release build's copy
// differs from the debug command only in that default.
TEST(AutoFillRequestMemory, NoCoreFileAndNoOtherProcessOfTheUserReachesTheExtensionsMemory)
{
    TestSupport::expectCoreFilesRefusedByDefaultOnlyInTheReleaseBuild(
        AUTOFILL_REQUEST_RELEASE_CORE_DUMPS, AUTOFILL_REQUEST, {"--extension", SORRELGATE_BUNDLE, "list", "https://example.com/login"});
}

} // namespace
