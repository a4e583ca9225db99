/*
 * Starts child processes from argument vectors with posix_spawnp and never makes the caller wait:
 * each child gets a detached thread that reaps it. `launch_interpreter` builds its vector with
 * `launch_argv` around the path `self_executable` reports. When spawning fails, it hands the
 * target to xdg-open through `open_with_default_handler`, whose own result is ignored.
 */
#include "os/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace quarn {

std::string self_executable() {
    char buf[4096];
    // readlink adds no terminator, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "quarn-view";
    return std::string(buf, size_t(n));
}

bool spawn_detached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return false;
    // An embedded NUL would cut the argument at `c_str()`, so such vectors are refused.
    for (const std::string& a : argv)
        if (a.find('\0') != std::string::npos) return false;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    std::thread([pid] {
        int status = 0;
        // Retries only when a signal interrupts the wait; the exit status is discarded.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void open_with_default_handler(std::string_view target) {
    spawn_detached({"xdg-open", std::string(target)});
}

std::vector<std::string> launch_argv(const std::string& exe, std::string_view arg,
                                     bool install, bool uninstall, bool as_is) {
    std::vector<std::string> argv{exe};
    if (install) argv.emplace_back("-i");
    else if (uninstall) argv.emplace_back("-u");
    if (arg.empty()) return argv;
    argv.emplace_back("-s");
    if (!as_is) {
        argv.emplace_back(arg);
        return argv;
    }
    // With `as_is`, "a  b\tc" becomes the separate arguments "a", "b" and "c" after "-s".
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    for (size_t i = 0; i < arg.size();) {
        while (i < arg.size() && space(arg[i])) ++i;
        size_t start = i;
        while (i < arg.size() && !space(arg[i])) ++i;
        if (i > start) argv.emplace_back(arg.substr(start, i - start));
    }
    return argv;
}

void launch_interpreter(std::string_view arg, bool install, bool uninstall, bool as_is) {
    std::string exe = self_executable();
    if (spawn_detached(launch_argv(exe, arg, install, uninstall, as_is))) return;
    open_with_default_handler(arg.empty() ? std::string_view(exe) : arg);
}

}  // namespace quarn
