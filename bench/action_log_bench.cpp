// The action log's cost per command: building a command line and appending it
// (written at once, fsync at most every few seconds), against writing the same
// bytes to a file with nothing else. Nothing here depends on the document's
// size: a command line holds the options, never records.
//
//   build/bench/action_log_bench [LINES]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "files/action_log.h"
#include "files/shell_words.h"

namespace {

using Clock = std::chrono::steady_clock;

double microsecondsPer(Clock::time_point start, std::size_t n) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / double(n);
}

std::string commandLine(std::size_t i) {
    const std::vector<std::string> words = {"edit-column", "--column", std::to_string(i % 11 + 1), "--value",
                                            "Doe, John's " + std::to_string(i), "--rows", "1-1000,2000,3000-4000",
                                            "--sep", ";", "--captions"};
    std::string line = "rivel-cli " + rivel::QuoteWord(words[0]) + " \"$FILE\"";
    for (std::size_t w = 1; w < words.size(); ++w)
        line += ' ' + rivel::QuoteWord(words[w]);
    return line + " -o \"$FILE\"";
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t n = argc > 1 ? std::size_t(std::atoll(argv[1])) : 20000;
    const auto root = std::filesystem::temp_directory_path() / ("action-log-bench-" + std::to_string(getpid()));
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < n; ++i)
        lines.push_back(commandLine(i));

    // Baseline: the same lines written to a file, one write each.
    std::filesystem::create_directories(root);
    const std::string plain = (root / "plain").string();
    const int fd = ::open(plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    auto start = Clock::now();
    for (const std::string& line : lines) {
        const std::string text = line + '\n';
        if (::write(fd, text.data(), text.size()) < 0)
            return 1;
    }
    const double write = microsecondsPer(start, n);
    ::close(fd);

    // The log: quoting the words and appending, fsync at most every 3 s.
    start = Clock::now();
    {
        rivel::ActionLog log(root.string() + "/logs/", {}, std::chrono::seconds(3));
        for (std::size_t i = 0; i < n; ++i)
            log.append(commandLine(i));
        log.discard();
    }
    const double logged = microsecondsPer(start, n);

    // An fsync after every line: what the timer's sync costs when it comes (not in a command's path).
    const std::size_t synced = std::min<std::size_t>(n, 200);
    start = Clock::now();
    {
        rivel::ActionLog log(root.string() + "/logs/", {}, std::chrono::milliseconds(0));
        for (std::size_t i = 0; i < synced; ++i) {
            log.append(lines[i]);
            log.sync();
        }
        log.discard();
    }
    const double fsynced = microsecondsPer(start, synced);
    std::filesystem::remove_all(root);

    std::printf("lines: %zu (%zu bytes each on average)\n", n, lines[n / 2].size());
    std::printf("plain write, baseline:     %8.2f us a line\n", write);
    std::printf("log append (quote+write):  %8.2f us a line  (%.1fx the plain write)\n", logged, logged / write);
    std::printf("log append with fsync:     %8.2f us a line  (%.1fx)\n", fsynced, fsynced / write);
    return 0;
}
