// Spawning the program with its output captured.
#include "support/Program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "support/TempFolder.h"

extern char** environ;

namespace testsupport {

Outcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& folder) {
    // A copy, because argv needs writable char pointers; it must not grow once argv points into
    // its strings.
    std::vector<std::string> line = args;
    line.insert(line.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : line) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outPath = folder + "/out", errPath = folder + "/err";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The child writes straight to files, so long output cannot fill a pipe and block it while the
    // parent waits.
    posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    Outcome run;
    // Returns an error number instead of setting errno, and does not search PATH.
    int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        run.err = "cannot start " + program;
        return run;
    }
    int status = 0;
    // A child killed by a signal fails WIFEXITED, so status stays -1; exit(3) gives 3.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    return run;
}

}  // namespace testsupport
