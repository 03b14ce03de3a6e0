#include "Tests/Support/FreshProcess.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace TestSupport {
namespace {

constexpr const char* aloneVariable = "CORVENDALE_TEST_ALONE";

} // namespace

bool runsOneThread()
{
    std::error_code error;
    auto tasks = std::filesystem::directory_iterator("/proc/self/task", error);
    if (error)
        return false;
    return std::distance(tasks, std::filesystem::directory_iterator()) == 1;
}

bool ranInFreshProcess()
{
    // The new process runs this one test from its start: if it lacks what the test needs all the same,
    // the test's own checks say so.
    if (std::getenv(aloneVariable))
        return false;
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::string alsoDisabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), alsoDisabled.data(), nullptr};
    std::vector<std::string> variables {std::string(aloneVariable) + "=1"};
    for (char** variable = environ; *variable; ++variable)
        variables.emplace_back(*variable);
    std::vector<char*> envp;
    for (auto& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    std::fflush(nullptr);
    pid_t child = 0;
    if (int failed = posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data())) {
        ADD_FAILURE() << "Could not start a process of its own for the test: " << std::strerror(failed);
        return true;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "The test failed in a process of its own (status " << status << "); its output is above";
    return true;
}

} // namespace TestSupport
