#pragma once
// One run of the vospera app as a process of its own (VOSPERA_APP), its standard output and
// error in a file; the window tests start it, wait on its log and stop it as the system would.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/Files.h"

extern char** environ;

namespace DesktopTest {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class AppRun {
public:
    AppRun(const std::vector<std::string>& arguments, fs::path logFile) : log_(std::move(logFile)) {
        std::vector<std::string> all = {VOSPERA_APP};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // The window app runs the web engine's and the software rasteriser's threads; the
        // leak checker's thread stop at exit has crashed among them under load, so these runs
        // leave leak checking to the headless app tests (the address checks stay on).
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            if (std::string_view(*e).rfind("ASAN_OPTIONS=", 0) != 0) env.emplace_back(*e);
        }
        const char* asan = std::getenv("ASAN_OPTIONS");
        env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                      "detect_leaks=0");
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~AppRun() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    AppRun(const AppRun&) = delete;
    AppRun& operator=(const AppRun&) = delete;

    bool Started() const { return pid_ > 0; }
    std::string Log() const { return Engine::Files::ReadAll(log_).value_or(""); }

    // Polls `done` until it holds, the app has ended or `limit` has passed.
    bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit = 30s) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            if (HasExited()) return done();
            std::this_thread::sleep_for(50ms);
        }
        return done();
    }
    // Asks the app to stop as the system would and returns its exit status (-1: killed
    // after a time limit, or it ended on a signal).
    int Stop() {
        if (!HasExited()) {
            ::kill(pid_, SIGTERM);
            auto deadline = std::chrono::steady_clock::now() + 10s;
            while (!HasExited() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(20ms);
            }
            if (!HasExited()) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status_, 0);
                exited_ = true;
                return -1;
            }
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }

private:
    bool HasExited() {
        if (!exited_ && ::waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
        return exited_;
    }

    fs::path log_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool exited_ = false;
};

}  // namespace DesktopTest
