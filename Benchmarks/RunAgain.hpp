#pragma once

#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Benchmarks {

struct RunAgainOutput {
    std::string text;
    int status = -1;
    bool succeeded() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// This program started again with `arguments`, the first its name: what it printed on standard output,
// and how it ended. A fresh process measures what a person's first launch pays.
inline RunAgainOutput runThisProgramAgain(std::vector<std::string> arguments)
{
    RunAgainOutput output;
    int ends[2];
    if (pipe(ends) != 0)
        return output;
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], STDOUT_FILENO);
        close(ends[0]);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    close(ends[1]);
    char bytes[256];
    for (ssize_t count; (count = read(ends[0], bytes, sizeof bytes)) > 0;)
        output.text.append(bytes, static_cast<std::size_t>(count));
    close(ends[0]);
    if (child < 0 || waitpid(child, &output.status, 0) != child)
        output.status = -1;
    return output;
}

} // namespace Benchmarks
