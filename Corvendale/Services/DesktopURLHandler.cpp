/*
 * Decides whether the desktop can open a link, and opens it by starting xdg-open as a child
 * process. canOpen lower-cases and checks the scheme, then consults a per-scheme cache kept under
 * a mutex. An entry that is missing or expired is recomputed by answer, which looks for xdg-open
 * on PATH and asks xdg-mime for the scheme's program. install hands both functions to
 * UIApplication, and the opener reports the child's exit status from a detached thread.
 */
#include "Corvendale/Services/DesktopURLHandler.hpp"

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/UIKit/UIApplication.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace Corvendale {
namespace {

// How long an answer for a scheme holds.
constexpr double answerLifetime = 5;

bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    // Empty PATH entries are skipped, so "::" or a trailing colon never tests the current
    // directory. An unset PATH finds nothing.
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Starts the tool with nothing on its standard input and its standard error, and its standard output
// into `output` when given (else nowhere); none when it could not start.
std::optional<pid_t> spawn(std::vector<std::string> arguments, int* output = nullptr)
{
    int pipeEnds[2] = {-1, -1};
    // O_CLOEXEC closes both pipe ends in any child at exec; the dup2 action below still gives this
    // child its write end as standard output.
    if (output && pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (output)
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const bool started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (output) {
        // The parent closes its write end even when the child started; otherwise the read loop
        // would never see end of file.
        close(pipeEnds[1]);
        if (started)
            *output = pipeEnds[0];
        else
            close(pipeEnds[0]);
    }
    return started ? std::optional(child) : std::nullopt;
}

bool succeeded(pid_t child)
{
    int status = 0;
    if (Foundation::FileIO::retryingInterruptions([&] { return waitpid(child, &status, 0); }) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The desktop file of the program the desktop registered for the scheme; empty when there is none.
std::string registeredProgram(const std::string& scheme)
{
    int output = -1;
    auto child = spawn({"xdg-mime", "query", "default", "x-scheme-handler/" + scheme}, &output);
    if (!child)
        return {};
    std::string text;
    char buffer[512];
    // The output is read to end of file before waiting, so xdg-mime is never left blocked on a
    // full pipe while the parent waits.
    for (ssize_t count; (count = Foundation::FileIO::readSome(output, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(count));
    close(output);
    if (!succeeded(*child))
        return {};
    // "app.desktop\n" becomes "app.desktop". Output of whitespace alone becomes empty, which means
    // no program.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

bool answer(const std::string& scheme)
{
    if (!onPath("xdg-open"))
        return false;
    if (scheme == "file")
        return true;
    if (!registeredProgram(scheme).empty())
        return true;
    const char* browser = std::getenv("BROWSER");
    return (scheme == "http" || scheme == "https") && browser && *browser;
}

} // namespace

bool DesktopURLHandler::canOpen(const Foundation::URL& url)
{
    std::string scheme = url.scheme();
    std::ranges::transform(scheme, scheme.begin(), [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    // Lower-casing first lets "HTTPS" share the "https" entry. A scheme with any other character
    // is refused before it reaches the cache or a child process.
    if (scheme.empty() || scheme.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789+.-") != std::string::npos)
        return false;
    static std::mutex mutex;
    static auto* answers = new std::map<std::string, std::pair<bool, double>>;
    const double now = Foundation::Date::now().timeIntervalSinceReferenceDate();
    // The lock is held while answer runs xdg-mime, so concurrent callers wait, even for other
    // schemes.
    std::lock_guard lock(mutex);
    // An answer stored at 100 s serves a call at 104 s but not one at 105 s. A clock set back
    // before the stored time also forces a new answer.
    if (auto known = answers->find(scheme); known != answers->end() && now - known->second.second < answerLifetime && now >= known->second.second)
        return known->second.first;
    const bool can = answer(scheme);
    (*answers)[scheme] = {can, now};
    return can;
}

void DesktopURLHandler::install()
{
    UIKit::UIApplication::setExternalURLHandler({
        [](const Foundation::URL& url) { return canOpen(url); },
        [](const Foundation::URL& url, std::function<void(bool)> completion) {
            // canOpen is asked again here, so a link it now refuses is reported as failed without
            // starting anything.
            auto child = canOpen(url) ? spawn({"xdg-open", url.absoluteString().utf8()}) : std::nullopt;
            if (!child)
                return completion(false);
            // A browser may take its time to start: the main thread does not wait for it.
            std::thread([child = *child, completion = std::move(completion)] { completion(succeeded(child)); }).detach();
        },
    });
}

} // namespace Corvendale
