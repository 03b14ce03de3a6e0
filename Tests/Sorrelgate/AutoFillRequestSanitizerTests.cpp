#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

// The command loads the extension at run time, with libraries whose thread-local blocks the sanitizer
// would track by guessing their bounds, and one guess in 256 crashed the leak checker as the command
// ended. Asked to say what it does, the sanitizer must report no such tracking.
TEST(AutoFillRequestSanitizer, TheLoadedExtensionsThreadLocalBlocksAreLeftToTheLeakCheckersOwnSearch)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only the sanitized build tracks thread-local blocks";
#else
    const auto folder = std::filesystem::path(std::getenv("HOME")) / "sanitizer-report";
    std::filesystem::create_directories(folder);
    const auto report = folder / "stderr";
    const auto command = "env -i HOME=" + quoted(folder.string()) + " PATH=" + quoted(std::getenv("PATH")) + " ASAN_OPTIONS=verbosity=2 "
        + quoted(AUTOFILL_REQUEST) + " --extension " + quoted(SORRELGATE_BUNDLE) + " provide-without-user-interaction any-record > /dev/null 2> "
        + quoted(report.string());
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "a request without user interaction ends cancelled";
    std::ifstream file(report);
    std::stringstream text;
    text << file.rdbuf();
    ASSERT_NE(text.str().find("AddressSanitizer"), std::string::npos) << "the sanitizer said nothing";
    EXPECT_EQ(text.str().find("__tls_get_addr:"), std::string::npos);
#endif
}

} // namespace
