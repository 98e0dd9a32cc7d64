/*
 * Starts a child process with its standard streams on /dev/null and blocks until it ends. Failures
 * to start, to wait and to finish cleanly all come back as text, and an empty string means
 * success.
 */
#include "tools/assetgen/ProcessRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace winter::assetgen {
namespace {

// Owns the file actions of one spawn.
class SpawnActions final {
  public:
    // Init and destroy must pair exactly once, which is why copying is deleted.
    SpawnActions() { posix_spawn_file_actions_init(&m_actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&m_actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    void silence() {
        posix_spawn_file_actions_addopen(&m_actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&m_actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&m_actions, 2, "/dev/null", O_WRONLY, 0);
    }
    [[nodiscard]] const posix_spawn_file_actions_t* get() const { return &m_actions; }

  private:
    posix_spawn_file_actions_t m_actions;
};

// Joins with spaces and no quoting, so the result suits a message but not a shell.
std::string commandLine(const std::vector<std::string>& argv) {
    std::string line;
    for (const std::string& arg : argv) {
        line += (line.empty() ? "" : " ") + arg;
    }
    return line;
}

}  // namespace

std::string runProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        // The pointers borrow from argv, which must outlive the call and hold at least the program
        // name.
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    // The spawned program finds the end of its arguments by this null pointer.
    args.push_back(nullptr);

    SpawnActions actions;
    actions.silence();
    pid_t child = 0;
    // posix_spawnp returns the error number itself, so errno is not consulted here.
    if (const int error = posix_spawnp(&child, args[0], actions.get(), nullptr, args.data(), environ);
        error != 0) {
        return "cannot start " + argv[0] + ": " + std::strerror(error);
    }
    int status = 0;
    // A signal can interrupt the wait with EINTR while the child still runs, so only other errors
    // end the loop.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return "cannot wait for " + argv[0] + ": " + std::strerror(errno);
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return {};
    }
    // Appended rather than `"\"" + commandLine(argv)`: GCC 12 misreads that insert at the front as
    // an overlapping copy and would stop an optimised build.
    std::string failure = "\"";
    failure += commandLine(argv);
    failure += "\" failed with status ";
    // This is the raw wait status, not the exit code: on Linux exit code 1 shows as 256.
    failure += std::to_string(status);
    return failure;
}

}  // namespace winter::assetgen
