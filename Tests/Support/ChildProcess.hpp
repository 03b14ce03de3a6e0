#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace TestSupport {

// One end of the line between a test and a process it started: short texts, one a line.
class ProcessLine {
public:
    ProcessLine(int reading, int writing);
    ~ProcessLine();
    ProcessLine(const ProcessLine&) = delete;
    ProcessLine& operator=(const ProcessLine&) = delete;

    void tell(const std::string& text);
    // The next text; empty once the other side has gone.
    std::string hear();
    // What `poll` waits on for the next text.
    int readingDescriptor() const { return m_reading; }

private:
    int m_reading;
    int m_writing;
};

// Another process of this test executable, started afresh rather than forked: it runs one of the roles
// defined in the executable, whatever threads (and their locks) the test's process holds. It inherits the
// environment (the home, the container folder) but none of the process's state.
class ChildProcess {
public:
    using Role = std::function<int(ProcessLine& parent, const std::vector<std::string>& arguments)>;

    // Defines a role under a name, for a namespace-scope initializer; answers true.
    static bool define(const std::string& name, Role role);

    // Starts the role; its exit status is what the role answers (1 when it throws).
    explicit ChildProcess(const std::string& role, const std::vector<std::string>& arguments = {});
    // Waits for it to end.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    ProcessLine& line() { return *m_line; }
    void tell(const std::string& text) { m_line->tell(text); }
    std::string hear() { return m_line->hear(); }

    bool hasFinished();
    // Waits for it; answers its exit status, -1 when a signal ended it.
    int finish();
    // Kills it and waits: answers whether the kill ended it, rather than an exit before.
    bool kill();

    // In a test executable's main: when this process was started as a child, runs its role and answers
    // its exit status.
    static std::optional<int> runRoleIfChild(int argc, char** argv);

private:
    pid_t m_pid = -1;
    std::optional<ProcessLine> m_line;
    std::optional<int> m_status;
};

} // namespace TestSupport
