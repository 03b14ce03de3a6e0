#include "Tests/Support/OrdinaryUserProgram.hpp"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

using TestSupport::OrdinaryUserProgram;

const std::vector<std::string> arguments {"--record-store", "in-memory", "--sync-coordinator-sync-status-override", "disabled"};
// A sanitized build would set a soft core size limit of 0 of its own: what is read here is the program's.
const std::string sanitizerKeepsCoreFiles = "ASAN_OPTIONS=disable_coredump=0";

bool fileHolds(const std::filesystem::path& path, const std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    std::string window;
    std::vector<char> block(1 << 20);
    while (file.read(block.data(), static_cast<std::streamsize>(block.size())) || file.gcount() > 0) {
        // What the last block ended with, so that a text across two blocks is found.
        window.erase(0, window.size() > text.size() ? window.size() - text.size() : 0);
        window.append(block.data(), static_cast<std::size_t>(file.gcount()));
        if (window.find(text) != std::string::npos)
            return true;
    }
    return false;
}

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path());
    return files;
}

// The program keeps its memory from core files and from the other processes of its user before it opens
// a vault: a release build unless asked to keep them (CORVENDALE_CORE_DUMPS=keep), a debug build only
// when asked to (CORVENDALE_CORE_DUMPS=refuse). The release build's copy differs from the debug program
// only in that default.
TEST(ProgramMemory, NoCoreFileAndNoOtherProcessOfTheUserReachesTheProgramsMemory)
{
    TestSupport::expectCoreFilesRefusedByDefaultOnlyInTheReleaseBuild(CORVENDALE_RELEASE_CORE_DUMPS_EXECUTABLE, CORVENDALE_EXECUTABLE, arguments);
}

// The release program crashes while the master password it was typed is in its memory: the machine
// writes no core file of it. The same program asked to keep core files shows that the crash would
// otherwise be dumped, with the password, where the machine writes core files into the program's working
// folder (elsewhere, as to a crash collector, what it wrote cannot be read here).
TEST(ProgramMemory, ACrashWhileTheMasterPasswordIsTypedWritesNoCoreFileOfIt)
{
    const std::string password = "core-file-master-4812";
    OrdinaryUserProgram release(CORVENDALE_RELEASE_CORE_DUMPS_EXECUTABLE, arguments, {sanitizerKeepsCoreFiles});
    OrdinaryUserProgram keeping(CORVENDALE_RELEASE_CORE_DUMPS_EXECUTABLE, arguments,
                                {"CORVENDALE_CORE_DUMPS=keep", sanitizerKeepsCoreFiles});
    for (const auto* program : {&release, &keeping})
        if (program->unavailable())
            GTEST_SKIP() << "Not run: " << *program->unavailable();
    std::string dots;
    for (std::size_t count = 0; count < password.size(); ++count)
        dots += "•";
    const auto crashWithThePasswordTyped = [&](OrdinaryUserProgram& program) {
        program.send("limit 120");
        program.send("wait Create Master Password");
        program.send("type " + password);
        const auto frame = program.screen();
        EXPECT_NE(frame.find(dots), std::string::npos) << frame;
        return program.endWith(SIGABRT);
    };

    const int released = crashWithThePasswordTyped(release);
    ASSERT_TRUE(WIFSIGNALED(released) && WTERMSIG(released) == SIGABRT) << "wait status " << released;
    EXPECT_FALSE(WCOREDUMP(released));
    EXPECT_TRUE(filesIn(release.workingFolder()).empty());

    const int kept = crashWithThePasswordTyped(keeping);
    ASSERT_TRUE(WIFSIGNALED(kept) && WTERMSIG(kept) == SIGABRT) << "wait status " << kept;
    const auto cores = filesIn(keeping.workingFolder());
    if (WCOREDUMP(kept) && !cores.empty()) {
        ASSERT_EQ(cores.size(), 1u);
        EXPECT_TRUE(fileHolds(cores.front(), password)) << cores.front() << " holds no typed master password";
    }
}

} // namespace
