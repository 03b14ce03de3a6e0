/*
 * Starts a program in a child process, as an unprivileged user when the tests run as root, and
 * drives it by lines sent on a socket to its standard input and by frames read from a pipe on its
 * standard output. The constructor makes a home folder under /tmp and forks. The child redirects
 * its standard streams, raises its core limit, drops root, enters the working folder and execs,
 * and a third pipe reports which step failed so that the parent can turn that report into
 * `unavailable()` or an exception. `screen` buffers output until a whole frame is in, and `stop`,
 * run by the destructor, kills and reaps the child, closes the descriptors and deletes the home
 * folder.
 */
#include "Tests/Support/OrdinaryUserProgram.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace TestSupport {
namespace {

// The user a root test process runs the program as; otherwise the program keeps the test's own
// effective user.
constexpr uid_t unprivilegedUser = 65534;

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

OrdinaryUserProgram::OrdinaryUserProgram(const std::string& executable, const std::vector<std::string>& arguments,
                                         const std::vector<std::string>& environment)
    : m_user(geteuid() == 0 ? unprivilegedUser : geteuid())
{
    // Under /tmp itself: the tests' own temporary folder is closed to other users.
    std::string pattern = "/tmp/corvendale-ordinary-user-XXXXXX";
    // mkdtemp fills in the trailing X's of `pattern` in place, so `pattern` then holds the
    // folder's real name.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("no home folder for the program");
    m_home = pattern;
    m_workingFolder = m_home / "work";
    std::filesystem::create_directory(m_workingFolder);
    // As root, both folders go to the unprivileged user, so that the program can still write in
    // them after it drops root.
    if (geteuid() == 0 && (chown(m_home.c_str(), m_user, m_user) != 0 || chown(m_workingFolder.c_str(), m_user, m_user) != 0))
        throw std::runtime_error("the program's home folder cannot be given to its user");

    std::vector<std::string> argv {executable};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The program gets a fresh environment: only these variables reach it, with the caller's
    // `environment` appended after them.
    std::vector<std::string> envp {"HOME=" + m_home.string(), "TMPDIR=" + m_home.string(), "CORVENDALE_DISPLAY_SCRIPT=-",
                                   std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")};
    envp.insert(envp.end(), environment.begin(), environment.end());
    // execve takes null-terminated arrays of char*. These point into `argv` and `envp`, which must
    // stay unchanged until the exec.
    std::vector<char*> argPointers;
    for (auto& argument : argv)
        argPointers.push_back(argument.data());
    argPointers.push_back(nullptr);
    std::vector<char*> envPointers;
    for (auto& variable : envp)
        envPointers.push_back(variable.data());
    envPointers.push_back(nullptr);
    const std::string log = (m_home / "program.log").string();
    const std::string workingFolder = m_workingFolder.string();

    // Its script goes through a socket, so that a program that died is a failed send, not SIGPIPE. The
    // child tells through `failure` which step failed; a successful exec closes it with nothing said.
    int input[2];
    int output[2];
    int failure[2];
    // Every end is close-on-exec. dup2 below makes copies without that flag, so only the standard
    // input and output survive the exec.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0 || pipe2(output, O_CLOEXEC) != 0
        || pipe2(failure, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipes for the program");
    const bool dropsRoot = geteuid() == 0;
    m_pid = fork();
    if (m_pid == 0) {
        // Only what is safe between fork and exec.
        const auto fail = [&](Step step) {
            // Errno is taken when `fail` runs, before anything else can change it. _exit skips the
            // exit handlers and stream flushes the child shares with the test process.
            const int report[2] {static_cast<int>(step), errno};
            [[maybe_unused]] const auto written = write(failure[1], report, sizeof report);
            _exit(127);
        };
        dup2(input[0], STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        // Opened while still root. If the open fails, the child keeps the test's standard error.
        const int logFile = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (logFile >= 0)
            dup2(logFile, STDERR_FILENO);
        // The soft limit is raised to the hard one, as a shell allowing core files would do. The
        // program may lower both for itself.
        rlimit coreSize {};
        if (getrlimit(RLIMIT_CORE, &coreSize) == 0) {
            coreSize.rlim_cur = coreSize.rlim_max;
            setrlimit(RLIMIT_CORE, &coreSize);
        }
        // The order is groups, then group id, then user id: once the user id is no longer root,
        // the other two can no longer be changed.
        if (dropsRoot && (setgroups(0, nullptr) != 0 || setresgid(unprivilegedUser, unprivilegedUser, unprivilegedUser) != 0
                          || setresuid(unprivilegedUser, unprivilegedUser, unprivilegedUser) != 0))
            fail(Step::becomeUser);
        // Done after dropping root, so the folder is entered with the permissions the program runs
        // with.
        if (chdir(workingFolder.c_str()) != 0)
            fail(Step::enterWorkingFolder);
        // The path is used as given, with no PATH search. A successful exec closes the failure
        // pipe without a word, so reaching the next line means the exec failed.
        execve(argPointers[0], argPointers.data(), envPointers.data());
        fail(Step::start);
    }
    close(input[0]);
    close(output[1]);
    // Without this close the parent would hold a write end itself, and the read below would never
    // see end of file after a successful exec.
    close(failure[1]);
    m_in = input[1];
    m_out = output[0];
    // The fork failed, so no child exists to report anything.
    if (m_pid < 0) {
        close(failure[0]);
        throw std::runtime_error("the program could not be started");
    }
    int report[2] {};
    ssize_t count;
    do
        count = read(failure[0], report, sizeof report);
    while (count < 0 && errno == EINTR);
    close(failure[0]);
    // A read of zero bytes is end of file, once the exec has closed the child's write end: the
    // program is running and stays so.
    if (count != static_cast<ssize_t>(sizeof report))
        return;
    // The child has already exited with 127. Reaping it and clearing m_pid keeps `stop` from
    // signalling a process that is gone.
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    const std::string cause = std::strerror(report[1]);
    // In these two cases the program is marked unavailable and the constructor returns normally,
    // so the test can skip and say why.
    if (static_cast<Step>(report[0]) == Step::becomeUser)
        m_unavailable = "this process cannot become the unprivileged user " + std::to_string(m_user) + " (" + cause + ")";
    else if (static_cast<Step>(report[0]) == Step::start && dropsRoot && (report[1] == EACCES || report[1] == EPERM))
        m_unavailable = "the unprivileged user " + std::to_string(m_user) + " cannot start " + executable + " (" + cause
                        + "): build in a folder every user may enter";
    else {
        const bool inFolder = static_cast<Step>(report[0]) == Step::enterWorkingFolder;
        // Released here because no destructor runs for an object whose constructor throws.
        stop();
        throw std::runtime_error(executable + " could not be started" + (inFolder ? " in its working folder: " : ": ") + cause);
    }
}

OrdinaryUserProgram::~OrdinaryUserProgram()
{
    stop();
}

void OrdinaryUserProgram::stop()
{
    // The kill is always followed by a reap, so no zombie is left. After `endWith` or a failed
    // start m_pid is -1, and only the descriptors and the folder are released.
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_in >= 0)
        close(m_in);
    if (m_out >= 0)
        close(m_out);
    m_pid = m_in = m_out = -1;
    std::error_code ignored;
    // Errors are ignored so the destructor never throws. A second call finds nothing to remove.
    std::filesystem::remove_all(m_home, ignored);
}

void OrdinaryUserProgram::send(const std::string& line)
{
    if (m_unavailable)
        throw std::logic_error("the program did not start: " + *m_unavailable);
    const std::string command = line + "\n";
    // MSG_NOSIGNAL turns a send to a program that is gone into a failed call rather than a SIGPIPE
    // that would end the test process. A short send also counts as a failure.
    if (::send(m_in, command.data(), command.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(command.size()))
        throw std::runtime_error("the program stopped reading its script; its log:\n" + fileText(m_home / "program.log"));
}

std::string OrdinaryUserProgram::screen()
{
    send("screen");
    for (;;) {
        // A buffer that begins with the separator line holds an empty frame, answered as an empty
        // string.
        if (m_buffer.rfind("--\n", 0) == 0) {
            m_buffer.erase(0, 3);
            return {};
        }
        // Example: for the buffer "ab\n--\nrest", `end` is 2, the frame is "ab\n" with its last
        // newline kept, and erasing 6 bytes leaves "rest" for the next call.
        if (auto end = m_buffer.find("\n--\n"); end != std::string::npos) {
            auto frame = m_buffer.substr(0, end + 1);
            m_buffer.erase(0, end + 4);
            return frame;
        }
        // The test's own time limit bounds the wait.
        pollfd source {m_out, POLLIN, 0};
        if (poll(&source, 1, -1) < 0 && errno != EINTR)
            throw std::runtime_error("the program's output cannot be waited for");
        char bytes[4096];
        const auto count = read(m_out, bytes, sizeof bytes);
        // Zero means end of file: the program closed its output or exited.
        if (count <= 0)
            throw std::runtime_error("the program ended before it showed anything:\n" + m_buffer + "\nits log:\n"
                                     + fileText(m_home / "program.log"));
        m_buffer.append(bytes, static_cast<std::size_t>(count));
    }
}

int OrdinaryUserProgram::endWith(int signal)
{
    if (m_pid <= 0)
        throw std::logic_error("the program is not running");
    kill(m_pid, signal);
    int status = 0;
    // The wait is retried when a signal interrupts it. Clearing m_pid afterwards keeps `stop` from
    // killing or reaping the process again. The raw status suits WIFSIGNALED and WTERMSIG.
    while (waitpid(m_pid, &status, 0) < 0)
        if (errno != EINTR)
            throw std::runtime_error("the program's end cannot be waited for");
    m_pid = -1;
    return status;
}

std::string OrdinaryUserProgram::coreFileSizeLimit() const
{
    // The matching line holds the label, then the soft and hard limits, then the units. Only the
    // two limits are kept, as in "0 0" or "unlimited unlimited".
    std::ifstream limits("/proc/" + std::to_string(m_pid) + "/limits");
    for (std::string line; std::getline(limits, line);)
        if (line.rfind("Max core file size", 0) == 0) {
            std::istringstream fields(line.substr(std::string("Max core file size").size()));
            std::string soft, hard;
            fields >> soft >> hard;
            return soft + " " + hard;
        }
    return "(no core file size limit in /proc/" + std::to_string(m_pid) + "/limits)";
}

uid_t OrdinaryUserProgram::memoryOwner() const
{
    struct stat status {};
    // Linux gives a process's /proc files to root while the process is not dumpable, and to its
    // own user otherwise, so this owner tells which state the program set.
    if (stat(("/proc/" + std::to_string(m_pid) + "/mem").c_str(), &status) != 0)
        throw std::runtime_error("no memory file for the program");
    return status.st_uid;
}

void expectCoreFilesRefusedByDefaultOnlyInTheReleaseBuild(const std::string& releaseExecutable, const std::string& debugExecutable,
                                                         const std::vector<std::string>& arguments)
{
    // A sanitized build would set a soft core size limit of 0 of its own: what is read here is the program's.
    const std::string sanitizerKeepsCoreFiles = "ASAN_OPTIONS=disable_coredump=0";
    OrdinaryUserProgram release(releaseExecutable, arguments, {sanitizerKeepsCoreFiles});
    OrdinaryUserProgram releaseKeeping(releaseExecutable, arguments, {"CORVENDALE_CORE_DUMPS=keep", sanitizerKeepsCoreFiles});
    OrdinaryUserProgram debug(debugExecutable, arguments, {sanitizerKeepsCoreFiles});
    OrdinaryUserProgram debugRefusing(debugExecutable, arguments, {"CORVENDALE_CORE_DUMPS=refuse", sanitizerKeepsCoreFiles});
    // GTEST_SKIP marks the test skipped and returns from this helper only.
    for (const auto* program : {&release, &releaseKeeping, &debug, &debugRefusing})
        if (program->unavailable())
            GTEST_SKIP() << "Not run: " << *program->unavailable();
    // Waiting for a first frame from each lets it finish starting, so /proc shows the limits and
    // dumpable state it set for itself.
    for (auto* program : {&release, &releaseKeeping, &debug, &debugRefusing})
        program->screen();

    EXPECT_EQ(release.coreFileSizeLimit(), "0 0");
    EXPECT_EQ(release.memoryOwner(), 0u);
    EXPECT_EQ(releaseKeeping.memoryOwner(), releaseKeeping.user());
    EXPECT_EQ(debug.memoryOwner(), debug.user());
    EXPECT_EQ(debugRefusing.coreFileSizeLimit(), "0 0");
    EXPECT_EQ(debugRefusing.memoryOwner(), 0u);
}

} // namespace TestSupport
