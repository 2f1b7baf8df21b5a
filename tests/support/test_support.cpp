/*
 * Implements the shared test helpers. TempDir makes a fresh folder with mkdtemp and removes it
 * with all its content. readFile reads a whole file. runProgram starts a program as a child
 * process, with stdin, stdout and stderr tied to files in its own temporary folder, waits for it
 * and collects its output. runCli is runProgram with RIVEL_CLI as the program.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace rivel::test {

TempDir::TempDir() {
    // mkdtemp replaces the trailing XXXXXX in place, hence the writable pattern.data(). A failure
    // throws, so a TempDir never exists without its folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "rivel-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // Every call here takes the error_code overload, so the destructor never throws; anything that
    // cannot be removed is left behind silently.
    std::error_code ec;
    // A test may have taken the write bit away; give it back so everything goes.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
        if (entry.is_directory(ec))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    // The recursive iterator does not visit the root itself, so its owner bits are restored
    // separately.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(std::string_view name, std::string_view bytes) const {
    const std::string p = file(name);
    // Binary mode with truncation writes the bytes unchanged and replaces any earlier file of the
    // same name.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return p;
}

// A file that cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

CliRun runCli(const std::vector<std::string>& args, const std::string& input) {
    return runProgram(RIVEL_CLI, args, input);
}

CliRun runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& input) {
    TempDir dir;
    // Only stdin is written beforehand; the stdout and stderr files are created by the child's
    // open actions. dir outlives the child and is removed once both files have been read.
    const std::string in = dir.write("stdin", input), out = dir.file("stdout"), err = dir.file("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These opens run in the child before the program starts, putting the files on descriptors 0,
    // 1 and 2.
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // posix_spawnp needs char* arguments, so argv must outlive the call; the list ends with the
    // required null pointer.
    for (auto& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    pid_t pid = 0;
    CliRun run;
    // Without a slash in program, posix_spawnp searches the PATH. If the spawn fails, exitCode
    // stays -1 and the output files, never created, read back empty.
    if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, cargv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child killed by a signal reports 128 plus the signal number, as shells do; for
        // example, signal 9 gives 137.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = readFile(out);
    run.err = readFile(err);
    return run;
}

}  // namespace rivel::test
