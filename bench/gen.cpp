// Writes a deterministic CSV file for the benchmarks: eleven fields a record, about
// a hundred bytes, with quoted fields (some holding the separator or a doubled
// quote), empty fields, short rows and repeated records.
//
//   rivel-gen RECORDS [SEED] > file.csv
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Rng {  // xorshift64*: the same stream on every machine
    std::uint64_t s;
    std::uint64_t next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 2685821657736338717ULL;
    }
    unsigned below(unsigned n) { return unsigned(next() >> 33) % n; }
};

const char* const kWords[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel",
                              "india", "juliett", "kilo", "lima", "mike", "november", "oscar", "papa"};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: rivel-gen RECORDS [SEED] > file.csv\n");
        return 2;
    }
    const unsigned long long records = std::strtoull(argv[1], nullptr, 10);
    Rng rng{argc > 2 ? std::strtoull(argv[2], nullptr, 10) | 1 : 0x9E3779B97F4A7C15ULL};
    std::string out, previous;
    out.reserve(1 << 22);
    std::string rec;
    for (unsigned long long r = 0; r < records; ++r) {
        rec.clear();
        if (r > 0 && rng.below(50) == 0) {
            rec = previous;  // a duplicate of the record before
        } else {
            const unsigned fields = rng.below(40) == 0 ? 6 : 11;  // some short rows
            for (unsigned f = 0; f < fields; ++f) {
                if (f)
                    rec += ',';
                switch (f) {
                case 0: rec += std::to_string(r + 1); break;
                case 1: rec += kWords[rng.below(16)]; rec += ' '; rec += kWords[rng.below(16)]; break;
                case 2: {
                    const unsigned kind = rng.below(10);
                    if (kind == 0) rec += "\"Smith, John\"";
                    else if (kind == 1) rec += "\"say \"\"hi\"\"\"";
                    else { rec += '"'; rec += kWords[rng.below(16)]; rec += '"'; }
                    break;
                }
                case 3: if (rng.below(4)) rec += std::to_string(rng.below(100000)); break;  // some empty
                case 4: rec += std::to_string(rng.below(1000)) + "." + std::to_string(rng.below(100)); break;
                case 5: rec += "2024-" + std::to_string(1 + rng.below(12)) + "-" + std::to_string(1 + rng.below(28)); break;
                case 10: rec += "notes on "; rec += kWords[rng.below(16)]; rec += " and "; rec += kWords[rng.below(16)]; break;
                default: rec += kWords[rng.below(16)]; break;
                }
            }
        }
        out += rec;
        out += "\r\n";
        previous = rec;
        if (out.size() > (1 << 22) - 512) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
