/*
 * Runs tests of this executable in processes of their own by spawning the executable again with a
 * GoogleTest filter and an environment variable that marks the copy as alone. A single test calls
 * ranInFreshProcess to rerun itself in a copy and learns whether to stop; main may instead call
 * runEachTestInItsOwnProcess, which lists the selected tests through one copy, runs each in a copy
 * of its own and prints a summary. The marker keeps each copy from spawning copies in turn.
 */
#include "Tests/Support/FreshProcess.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace TestSupport {
namespace {

constexpr const char* aloneVariable = "CORVENDALE_TEST_ALONE";

std::string executable()
{
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

// Starts this executable with `arguments`, alone, its standard output into `output` when given (else
// shared); answers its wait status, or -1 when it could not start.
int runAlone(const std::vector<std::string>& arguments, std::string* output = nullptr)
{
    std::string self = executable();
    std::vector<std::string> words {self};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables {std::string(aloneVariable) + "=1"};
    for (char** variable = environ; *variable; ++variable)
        variables.emplace_back(*variable);
    std::vector<char*> envp;
    for (auto& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    int fds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's copies of both pipe ends are closed after the dup2 onto its standard output, so
    // standard output is the pipe's only writer there.
    if (output) {
        if (::pipe(fds) != 0)
            return -1;
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
    }
    std::fflush(nullptr);
    pid_t child = 0;
    const int failed = posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (output) {
        ::close(fds[1]);
        char buffer[4096];
        for (ssize_t got; !failed && (got = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
            if (got > 0)
                output->append(buffer, static_cast<std::size_t>(got));
            else if (errno != EINTR)
                break;
        }
        ::close(fds[0]);
    }
    if (failed) {
        std::cerr << "Could not start " << self << ": " << std::strerror(failed) << "\n";
        return -1;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    // The raw wait status: any nonzero exit or a signal makes it nonzero, which is all the callers
    // compare against.
    return status;
}

} // namespace

bool runsOneThread()
{
    std::error_code error;
    auto tasks = std::filesystem::directory_iterator("/proc/self/task", error);
    if (error)
        return false;
    // Exactly one entry in /proc/self/task means one thread; an unreadable folder answers false.
    return std::distance(tasks, std::filesystem::directory_iterator()) == 1;
}

bool ranInFreshProcess()
{
    // The new process runs this one test from its start: if it lacks what the test needs all the same,
    // the test's own checks say so.
    if (std::getenv(aloneVariable))
        return false;
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    // The filter names just this test, as suite.name, and disabled tests are allowed so a
    // DISABLED_ test still runs there.
    const int status = runAlone({std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name(), "--gtest_also_run_disabled_tests"});
    // A fatal failure, so that the test's body does not run here after all: a skip after a failure
    // skips nothing.
    if (status != 0)
        [&] { FAIL() << "The test failed in a process of its own (status " << status << "); its output is above"; }();
    return true;
}

bool& eachTestInItsOwnProcess()
{
    static bool each = false;
    return each;
}

std::optional<int> runEachTestInItsOwnProcess(int argc, char** argv)
{
    // Answering nothing tells main to run the tests itself: when the mode is off, inside a copy,
    // or when only a listing was asked for.
    if (!eachTestInItsOwnProcess() || std::getenv(aloneVariable) || GTEST_FLAG_GET(list_tests))
        return std::nullopt;
    // What is left once GoogleTest took its own flags, and those each process needs again.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (GTEST_FLAG_GET(also_run_disabled_tests))
        arguments.push_back("--gtest_also_run_disabled_tests");
    // The tests the filter selects, as GoogleTest lists them.
    auto listing = arguments;
    listing.push_back("--gtest_filter=" + GTEST_FLAG_GET(filter));
    listing.push_back("--gtest_list_tests");
    std::string listed;
    if (runAlone(listing, &listed) != 0)
        return std::nullopt;
    std::vector<std::string> tests;
    std::string suite;
    // Suite lines start in the first column and test lines are indented, each maybe followed by a
    // comment after two spaces and a hash: "Suite." then "  Test1  # GetParam() = 2" gives
    // "Suite.Test1".
    for (std::size_t start = 0; start < listed.size();) {
        auto end = listed.find('\n', start);
        if (end == std::string::npos)
            end = listed.size();
        std::string line = listed.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        line = line.substr(0, line.find("  #"));
        if (line[0] != ' ')
            suite = line;
        else
            tests.push_back(suite + line.substr(line.find_first_not_of(' ')));
    }
    if (tests.size() <= 1)
        return std::nullopt;

    if (GTEST_FLAG_GET(shuffle)) {
        int seed = GTEST_FLAG_GET(random_seed);
        // A seed of zero is replaced by one from 1 to 99999, printed so that passing it back gives
        // the same order of the same list.
        if (seed == 0)
            seed = static_cast<int>(std::random_device {}() % 99999) + 1;
        std::cout << "Note: Randomizing tests' orders with a seed of " << seed << " .\n";
        std::shuffle(tests.begin(), tests.end(), std::mt19937(static_cast<std::mt19937::result_type>(seed)));
    }
    std::cout << "Running " << tests.size() << " tests, each in a process of its own.\n";
    std::vector<std::string> failed;
    for (const auto& test : tests) {
        auto each = arguments;
        each.push_back("--gtest_filter=" + test);
        // Any nonzero status, -1 for a copy that never started included, counts as a failure.
        if (runAlone(each) != 0)
            failed.push_back(test);
    }
    std::cout << "[==========] " << tests.size() << " tests ran, each in a process of its own.\n";
    if (failed.empty()) {
        std::cout << "[  PASSED  ] " << tests.size() << " tests.\n";
        return 0;
    }
    std::cout << "[  FAILED  ] " << failed.size() << " tests, listed below:\n";
    for (const auto& test : failed)
        std::cout << "[  FAILED  ] " << test << "\n";
    return 1;
}

} // namespace TestSupport
