#pragma once
// Runs a program to its end with the given arguments and collects what it printed
// (standard output and error, one entry a line) and its exit code.
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace TestSupport {

struct CommandRun {
    int exitCode = -1;  // -1: it could not be started, or it ended on a signal
    std::vector<std::string> lines;
};

// The text as one shell word in single quotes.
inline std::string ShellQuote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline CommandRun RunCommand(const std::string& program, const std::vector<std::string>& args) {
    std::string command = ShellQuote(program);
    for (const std::string& a : args) command += " " + ShellQuote(a);
    command += " 2>&1";
    CommandRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    std::string pending;
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        pending += buffer;
        if (!pending.empty() && pending.back() == '\n') {
            pending.pop_back();
            run.lines.push_back(pending);
            pending.clear();
        }
    }
    if (!pending.empty()) run.lines.push_back(pending);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace TestSupport
