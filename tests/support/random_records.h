#pragma once
// Random record lines for tests that compare two ways of doing the same work.
#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace rivel::test {

// `count` lines with about `fields` fields each (some shorter, some longer),
// made of letters, digits, signs, spaces, control characters, separators and
// quotes, inside and outside quoted runs, and now and then an empty line.
// `extra` adds characters (several bytes each, such as line ends or UTF-8 letters).
inline std::vector<std::string> randomRecords(unsigned seed, std::size_t count, std::size_t fields = 4,
                                              char separator = ',', const std::vector<std::string>& extra = {}) {
    std::mt19937 rng(seed);
    auto pick = [&](std::size_t n) { return std::size_t(rng() % n); };
    std::vector<std::string> alphabet = {"a", "b", " ", "1", ".", "2", "-", "\t", "\"", "\"", "x", {separator},
                                         ";", "|", "\x01"};
    alphabet.insert(alphabet.end(), extra.begin(), extra.end());
    std::vector<std::string> lines;
    for (std::size_t r = 0; r < count; ++r) {
        std::string line;
        if (pick(20) == 0) {
            lines.push_back(line);
            continue;
        }
        const std::size_t n = fields + pick(5) - 2;  // fields - 2 .. fields + 2
        for (std::size_t f = 0; f < n; ++f) {
            if (f > 0)
                line += separator;
            const bool quoted = pick(4) == 0;
            if (quoted)
                line += '"';
            for (std::size_t len = pick(pick(3) == 0 ? 40 : 6); len > 0; --len) {
                const std::string& c = alphabet[pick(alphabet.size())];
                line += c;
                if (quoted && c == "\"")
                    line += '"';
            }
            if (quoted)
                line += '"';
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace rivel::test
