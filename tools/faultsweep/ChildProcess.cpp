/*
 * Starts a program as a child process, with its output sent to a file, and turns the wait status
 * into an Ending. runChild builds the argument array and the redirections, spawns, then blocks
 * until the child is gone. A failure to spawn or to wait comes back as an Ending with status -1
 * and a reason, not as an exception, and Ending::describe words each of these outcomes for a
 * report.
 */
#include "tools/faultsweep/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace winter::faultsweep {
namespace {

// posix_spawn's file actions, freed on every return.
class FileActions {
  public:
    FileActions() { posix_spawn_file_actions_init(&m_actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&m_actions); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &m_actions; }

  private:
    posix_spawn_file_actions_t m_actions;
};

}  // namespace

std::string Ending::describe() const {
    if (exited) {
        return std::string("exit status ") += std::to_string(status);
    }
    // Only a real signal number may reach strsignal below, so the -1 of a failed start or wait is
    // answered first.
    if (status < 0) {
        return std::string("not started: ") += reason;
    }
    std::string text("killed by signal ");
    text += std::to_string(status);
    text += " (";
    text += strsignal(status);
    text += ')';
    return text;
}

Ending runChild(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                const std::filesystem::path& output) {
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of `words`, which must neither grow nor go away before
    // posix_spawn has returned.
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    FileActions actions;
    const std::string outputPath = output.string();
    posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, outputPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order they were added: standard output must already be the file when
    // standard error is made a duplicate of it. Sharing one open file, the two streams append to
    // each other instead of overwriting.
    posix_spawn_file_actions_adddup2(actions.get(), STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    pid_t child = 0;
    if (const int error = posix_spawn(&child, argv[0], actions.get(), nullptr, argv.data(), environ);
        error != 0) {
        return {false, -1, std::strerror(error)};
    }
    int status = 0;
    // A signal handled in this process can interrupt the wait with EINTR while the child still
    // runs, so that case waits again.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return {false, -1, std::strerror(errno)};
        }
    }
    if (WIFEXITED(status)) {
        return {true, WEXITSTATUS(status), {}};
    }
    return {false, WIFSIGNALED(status) ? WTERMSIG(status) : -1, {}};
}

}  // namespace winter::faultsweep
