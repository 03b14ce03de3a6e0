#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace TestSupport {

// A program started as an ordinary user, on a home folder of its own, driven through its scripted display
// (its script on standard input, its frames on standard output). Where the tests run as root (as CI
// does) it runs as the unprivileged user 65534 instead, so that what belongs to root and what to the
// program's own user can be told apart. It starts as from a shell that allows core files (its soft core
// size limit raised to the hard one), in an empty working folder of its own, where a core file the
// machine names relative to it is written. It is killed when the object goes.
class OrdinaryUserProgram {
public:
    OrdinaryUserProgram(const std::string& executable, const std::vector<std::string>& arguments, const std::vector<std::string>& environment);
    ~OrdinaryUserProgram();
    OrdinaryUserProgram(const OrdinaryUserProgram&) = delete;
    OrdinaryUserProgram& operator=(const OrdinaryUserProgram&) = delete;

    // Why the program could not be started as an unprivileged user, where the tests run as root and the
    // machine does not allow it (the tests skip, saying why). Any other failure to start throws.
    const std::optional<std::string>& unavailable() const { return m_unavailable; }
    pid_t pid() const { return m_pid; }
    uid_t user() const { return m_user; }
    // Sends a line of its script.
    void send(const std::string& line);
    // Its frame as text, once it has shown one; throws with what it printed and logged when it ends first.
    std::string screen();
    // Sends it the signal and waits until it ended; the answer is its wait status.
    int endWith(int signal);
    const std::filesystem::path& workingFolder() const { return m_workingFolder; }

    // What /proc says of the running process: its core file size limit ("soft hard", as the limits file
    // writes them) and the owner of its memory file.
    std::string coreFileSizeLimit() const;
    uid_t memoryOwner() const;

private:
    enum class Step { becomeUser, enterWorkingFolder, start };
    void stop();

    std::filesystem::path m_home;
    std::filesystem::path m_workingFolder;
    uid_t m_user = 0;
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
    std::optional<std::string> m_unavailable;
};

// Starts the executable built with the release default of core files and the same one built as a debug
// build, each as it starts by default and with the setting that turns its default over, and expects each
// to keep its memory from core files and from the other processes of its user exactly when it should: the
// release build unless asked to keep core files, the debug build only when asked to refuse them.
void expectCoreFilesRefusedByDefaultOnlyInTheReleaseBuild(const std::string& releaseExecutable, const std::string& debugExecutable,
                                                         const std::vector<std::string>& arguments);

} // namespace TestSupport
