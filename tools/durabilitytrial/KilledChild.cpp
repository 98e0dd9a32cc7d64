#include "tools/durabilitytrial/KilledChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

namespace winter::durability {
namespace {

using Clock = std::chrono::steady_clock;

// Splits what arrived into lines; a partial line waits in `pending` for its end.
void takeLines(std::string& pending, std::vector<std::string>& lines) {
    for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
        lines.push_back(pending.substr(0, end));
        pending.erase(0, end + 1);
    }
}

// Made before fork(): the trial's server runs threads, so the child may not allocate.
std::vector<char*> argvOf(std::vector<std::string>& arguments) {
    static char self[] = "winter-durability-trial";
    std::vector<char*> argv{self};
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    return argv;
}

// Only async-signal-safe calls between fork() and exec().
[[noreturn]] void execSelf(char* const* argv, int progress) {
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
        ::dup2(devNull, STDOUT_FILENO);
    }
    ::dup2(progress, kProgressFd);
    ::execv("/proc/self/exe", argv);
    ::_exit(127);
}

}  // namespace

void reportProgress(const std::string& line) {
    const std::string text = line + '\n';
    (void)!::write(kProgressFd, text.data(), text.size());
}

KilledChild::Outcome KilledChild::run(std::vector<std::string> arguments,
                                      std::chrono::microseconds killAfter) {
    Outcome outcome;
    const std::vector<char*> argv = argvOf(arguments);
    std::array<int, 2> pipe{};
    if (::pipe2(pipe.data(), O_CLOEXEC) != 0) {
        outcome.failure = std::string("pipe: ") + std::strerror(errno);
        return outcome;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        execSelf(argv.data(), pipe[1]);
    }
    ::close(pipe[1]);
    if (child < 0) {
        ::close(pipe[0]);
        outcome.failure = std::string("fork: ") + std::strerror(errno);
        return outcome;
    }

    // Reads on while waiting, so that a child that reports a lot never blocks on a full pipe.
    std::string pending;
    std::array<char, 4096> buffer{};
    std::optional<Clock::time_point> deadline;
    bool open = true;
    while (open && !outcome.killed) {
        int wait = -1;
        if (deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
            wait = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
        }
        pollfd readable{pipe[0], POLLIN, 0};
        if (::poll(&readable, 1, wait) > 0) {
            const ssize_t got = ::read(pipe[0], buffer.data(), buffer.size());
            open = got > 0;
            pending.append(buffer.data(), static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
            takeLines(pending, outcome.lines);
            if (!deadline && !outcome.lines.empty()) {
                deadline = Clock::now() + killAfter;
            }
        }
        if (deadline && Clock::now() >= *deadline) {
            outcome.killed = ::kill(child, SIGKILL) == 0;
        }
    }
    // What the child wrote before it died is still in the pipe.
    for (ssize_t got = 0; (got = ::read(pipe[0], buffer.data(), buffer.size())) > 0;) {
        pending.append(buffer.data(), static_cast<std::size_t>(got));
    }
    takeLines(pending, outcome.lines);
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return outcome;
}

}  // namespace winter::durability
