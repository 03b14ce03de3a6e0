/*
 * Runs a named role in a new copy of the test executable and talks to it over two pipes. The
 * parent spawns itself with a role flag and a descriptor number; the child's main passes its
 * arguments to runRoleIfChild, which finds the role in a registry and hands it a ProcessLine on
 * the inherited descriptors, so roles must be defined before main makes that call. The parent
 * keeps the opposite ends in its own ProcessLine, and finish, kill or the destructor reap the
 * child, caching its wait status.
 */
#include "Tests/Support/ChildProcess.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <map>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace TestSupport {
namespace {

constexpr std::string_view roleFlag = "--test-child-role=";
constexpr std::string_view lineFlag = "--test-child-line=";

// A function-local static, built on first use, so define can be called from namespace-scope
// initializers in any translation unit whatever their order.
std::map<std::string, ChildProcess::Role>& roles()
{
    static std::map<std::string, ChildProcess::Role> defined;
    return defined;
}

} // namespace

ProcessLine::ProcessLine(int reading, int writing)
    : m_reading(reading)
    , m_writing(writing)
{
}

ProcessLine::~ProcessLine()
{
    ::close(m_reading);
    ::close(m_writing);
}

void ProcessLine::tell(const std::string& text)
{
    const std::string line = text + "\n";
    for (std::size_t written = 0; written < line.size();) {
        // Partial writes resume where they stopped and EINTR retries; any other error drops the
        // rest of the line silently.
        auto wrote = ::write(m_writing, line.data() + written, line.size() - written);
        if (wrote > 0)
            written += static_cast<std::size_t>(wrote);
        else if (wrote < 0 && errno != EINTR)
            return;
    }
}

std::string ProcessLine::hear()
{
    // One byte at a time: what follows the line stays for the next.
    std::string text;
    for (char byte = 0;;) {
        auto got = ::read(m_reading, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        // End of file or an error ends the text too, which is how hear answers empty once the
        // other side has closed.
        if (got <= 0 || byte == '\n')
            return text;
        text += byte;
    }
}

// A second definition under the same name replaces the first.
bool ChildProcess::define(const std::string& name, Role role)
{
    roles()[name] = std::move(role);
    return true;
}

ChildProcess::ChildProcess(const std::string& role, const std::vector<std::string>& arguments)
{
    // Each pipe closes on exec, so that no other child holds it open; the child's ends are copied to
    // descriptors past all four, where the copies clobber none of them.
    int toChild[2] = {-1, -1};
    int toParent[2] = {-1, -1};
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(toParent, O_CLOEXEC) != 0) {
        std::cerr << "No pipe for a child process: " << std::strerror(errno) << "\n";
        for (int fd : {toChild[0], toChild[1]})
            if (fd >= 0)
                ::close(fd);
        return;
    }
    // With pipes on 3, 4, 5 and 6, first is 7: the child reads on 7 and writes on 8. Copies made
    // by dup2 lose close-on-exec, so only these two survive into the child.
    const int first = std::max({toChild[0], toChild[1], toParent[0], toParent[1]}) + 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], first);
    posix_spawn_file_actions_adddup2(&actions, toParent[1], first + 1);

    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> words {self, std::string(roleFlag) + role, std::string(lineFlag) + std::to_string(first)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // Flushed so output buffered here is written before anything the child prints to the same
    // streams.
    std::fflush(nullptr);
    const int failed = posix_spawn(&m_pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(toParent[1]);
    // With only the other side's ends open here, a child that ends early ends the parent's wait too.
    m_line.emplace(toParent[0], toChild[1]);
    // The line is made even when spawning failed; with no child holding the other ends, hear then
    // answers empty at once.
    if (failed) {
        std::cerr << "Could not start " << self << ": " << std::strerror(failed) << "\n";
        m_pid = -1;
    }
}

ChildProcess::~ChildProcess()
{
    // Closed first, so that a child waiting to hear from its parent ends.
    m_line.reset();
    if (m_pid > 0)
        finish();
}

bool ChildProcess::hasFinished()
{
    int status = 0;
    if (!m_status && m_pid > 0 && ::waitpid(m_pid, &status, WNOHANG) == m_pid)
        m_status = status;
    return m_status.has_value() || m_pid <= 0;
}

int ChildProcess::finish()
{
    if (m_pid <= 0)
        return -1;
    if (!m_status) {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
        m_status = status;
    }
    return WIFEXITED(*m_status) ? WEXITSTATUS(*m_status) : -1;
}

bool ChildProcess::kill()
{
    if (m_pid <= 0)
        return false;
    // A child already reaped is not signalled, since its pid may belong to another process by now.
    if (!m_status)
        ::kill(m_pid, SIGKILL);
    finish();
    return WIFSIGNALED(*m_status) && WTERMSIG(*m_status) == SIGKILL;
}

std::optional<int> ChildProcess::runRoleIfChild(int argc, char** argv)
{
    // Fewer than the two flags in argv[1] and argv[2] means an ordinary run of the tests, left to
    // the caller.
    if (argc < 3)
        return std::nullopt;
    const std::string_view roleWord = argv[1];
    const std::string_view lineWord = argv[2];
    if (!roleWord.starts_with(roleFlag) || !lineWord.starts_with(lineFlag))
        return std::nullopt;
    const std::string name(roleWord.substr(roleFlag.size()));
    const int first = std::atoi(std::string(lineWord.substr(lineFlag.size())).c_str());
    auto role = roles().find(name);
    if (role == roles().end()) {
        std::cerr << "No child role named " << name << "\n";
        return 2;
    }
    // The child's ProcessLine owns the inherited descriptors and closes them when the role returns
    // or throws.
    ProcessLine parent(first, first + 1);
    try {
        return role->second(parent, std::vector<std::string>(argv + 3, argv + argc));
    } catch (const std::exception& error) {
        std::cerr << "Child role " << name << ": " << error.what() << "\n";
    } catch (...) {
        std::cerr << "Child role " << name << " threw\n";
    }
    return 1;
}

} // namespace TestSupport
