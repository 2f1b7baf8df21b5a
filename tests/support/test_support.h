#pragma once
// Helpers shared by the tests: temporary folders and files.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rivel::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(std::string_view name) const { return (path_ / name).string(); }
    // Writes `bytes` to `name` in the folder and returns its full path.
    std::string write(std::string_view name, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

std::string readFile(const std::string& path);

// One run of rivel-cli: its exit code and what it printed.
struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};
// Runs rivel-cli with `args` (each passed as one argument, no shell), `input` on stdin.
CliRun runCli(const std::vector<std::string>& args, const std::string& input = {});
// The same for any program, found on the PATH unless `program` holds a slash.
CliRun runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& input = {});

}  // namespace rivel::test
