// The fixed-length writers read a record's grid fields and their lengths in
// one pass over the line; they must be the fields the plain splitter makes and
// the lengths the encoding counts, for every separator, encoding and count.
#include "operations/fixed_length_fields.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>

#include "core/line_scan.h"
#include "core/new_csv.h"
#include "support/random_records.h"

namespace rivel {
namespace {

using Lines = std::vector<std::string>;

struct Read {
    bool complete = false;
    std::vector<std::pair<std::string, std::size_t>> fields;  // text and characters
    friend bool operator==(const Read&, const Read&) = default;
};

Read plainRead(std::string_view line, std::string_view separator, std::size_t count, const Encoding& encoding) {
    Read r;
    const Lines fields = splitReference(line, separator);
    for (std::size_t k = 0; k < fields.size() && k < count; ++k)
        r.fields.emplace_back(fields[k], encoding.charCount(fields[k]));
    r.complete = fields.size() >= count;
    return r;
}

// Read from a buffer where separators, quotes and bytes that are not ASCII
// follow the line, as the next line follows it in a chunk.
Read fastRead(GridFieldReader& reader, std::string_view line, std::size_t count) {
    std::string buffer(line);
    for (int k = 0; k < 16; ++k)
        buffer += reader.separator() + "\"\xC3\xA9";
    Read r;
    const std::string_view within(buffer.data(), line.size());
    r.complete = reader.read(within, count, [&](std::size_t k, std::string_view text, std::size_t characters) {
        EXPECT_EQ(k, r.fields.size());
        r.fields.emplace_back(std::string(text), characters);
    });
    return r;
}

// The longest field of each column but the last over the lines of `chunk`
// that have `columns` fields, from the plain line scan and split.
std::pair<std::size_t, std::vector<std::size_t>> plainLongest(std::string_view chunk, std::string_view separator,
                                                              std::size_t columns, const Encoding& encoding) {
    std::vector<std::string_view> lines;
    scanLinesReference(chunk.data(), chunk.size(), lines);
    std::vector<std::size_t> longest(columns, 0);
    for (std::string_view line : lines) {
        const Read r = plainRead(line, separator, columns, encoding);
        for (std::size_t i = 0; r.complete && i + 1 < columns; ++i)
            longest[i] = std::max(longest[i], r.fields[i].second);
    }
    return {lines.size(), longest};
}

// LongestFields::measure in both block forms and measurePlain against the plain scan and split.
void expectLongest(std::string_view chunk, std::string_view separator, std::size_t columns, const Encoding& encoding,
                   const std::string& where) {
    const auto want = plainLongest(chunk, separator, columns, encoding);
    for (int form = 0; form < 3; ++form) {
        LongestFields fields(separator, encoding, columns);
        fields.setWide(form == 1);
        std::vector<std::size_t> longest(columns, 0);
        const std::size_t lines =
            form == 2 ? fields.measurePlain(chunk, longest.data()) : fields.measure(chunk, longest.data());
        EXPECT_EQ(std::pair(lines, longest), want) << where << ", form " << form << ", columns " << columns;
    }
}

// FixedLines::write in both block forms against writePlain (the line scan and
// the GridFieldReader, itself tested against the plain split above): the same
// output, line ends and lines that lack a column.
void expectFixedLines(std::string_view chunk, std::string_view separator, std::size_t columns,
                      const Encoding& encoding, const std::string& where) {
    const std::vector<std::size_t> some = {0, 5, 40, 1, 12, 3, 9, 70, 2};
    const std::vector<std::size_t> widths(some.begin(), some.begin() + std::ptrdiff_t(columns));
    FixedLines plain(separator, encoding, widths);
    plain.writePlain(chunk);
    for (bool wide : {false, true}) {
        FixedLines lines(separator, encoding, widths);
        lines.setWide(wide);
        for (int twice = 0; twice < 2; ++twice) {  // the buffers are used again
            lines.write(chunk);
            EXPECT_EQ(lines.output(), plain.output()) << where << ", wide " << wide << ", columns " << columns;
            EXPECT_EQ(lines.ends(), plain.ends()) << where << ", wide " << wide << ", columns " << columns;
            EXPECT_EQ(lines.lacking(), plain.lacking()) << where << ", wide " << wide << ", columns " << columns;
        }
    }
}

TEST(GridFieldReader, SameFieldsAndLengthsAsThePlainSplit) {
    const Encoding utf8 = Encoding::utf8(), cp1252 = *Encoding::codePage(1252);
    // Letters of two and three bytes, stray and cut UTF-8 bytes, line ends,
    // doubled quotes, and runs long enough to reach past 64 bytes.
    const Lines extra = {"\xC3\xA9", "\xE2\x82\xAC", "\xFF", "\xC3", "\r\n", "\"\"", "0123456789abcdefghij"};
    for (const char* separator : {",", ";", "\t", ",;", "\"", "\xC3\xA9", ""}) {
        const std::string_view sep(separator);
        for (unsigned round = 0; round < 3; ++round) {
            Lines records = test::randomRecords(round * 17 + unsigned(sep.empty() ? 0 : sep[0]), 200, 2 + 4 * round,
                                                sep.size() == 1 ? sep[0] : ',', round == 0 ? Lines{} : extra);
            records.insert(records.end(), {"", ",", "\"\"", "\"", "a\"b,c\"d", "\"a\"\"b\",\"\"", "\"x\"y,z"});
            for (const Encoding* encoding : {&utf8, &cp1252}) {
                GridFieldReader reader(sep, *encoding);
                for (const std::string& line : records)
                    for (std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(3), std::size_t(9)})
                        EXPECT_EQ(fastRead(reader, line, count), plainRead(line, sep, count, *encoding))
                            << "separator [" << separator << "], code page " << encoding->codePage() << ", count "
                            << count << ", line [" << line << "]";
                // The same lines as one chunk, each ended by CR LF, CR or LF (the last maybe by none).
                std::string chunk;
                for (std::size_t k = 0; k < records.size(); ++k)
                    chunk += records[k] + (k + 1 == records.size() && round == 1 ? "" : k % 3 == 0 ? "\r\n" : k % 3 == 1 ? "\r" : "\n");
                const std::string where =
                    "separator [" + std::string(sep) + "], code page " + std::to_string(encoding->codePage());
                for (std::size_t columns : {0, 1, 2, 3, 9}) {
                    expectLongest(chunk, sep, columns, *encoding, where);
                    expectFixedLines(chunk, sep, columns, *encoding, where);
                }
            }
        }
    }
}

// Lines and fields that end where an unreadable page begins: read and written
// as they are, without touching the page that is not there.
TEST(GridFieldReader, ReadsAndCopiesUpToAnUnreadablePage) {
    const std::size_t page = kPage;
    char* const pages = static_cast<char*>(::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE,
                                                  MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(::mprotect(pages + page, page, PROT_NONE), 0);
    const std::string text = "ab,\"c\",d\xC3\xA9,\"e\"\"f\",0123456789abcdefghijklmnopqrstuvwxyz,g,h";
    const Encoding utf8 = Encoding::utf8();
    GridFieldReader reader(",", utf8);
    for (std::size_t n = 0; n <= text.size(); ++n) {
        char* const at = pages + page - n;
        std::memcpy(at, text.data() + text.size() - n, n);
        const std::string_view line(at, n);
        Read read;
        read.complete = reader.read(line, 20, [&](std::size_t, std::string_view text, std::size_t characters) {
            read.fields.emplace_back(std::string(text), characters);
        });
        EXPECT_EQ(read, plainRead(line, ",", 20, utf8)) << n;
        for (std::size_t columns : {2, 3, 7})
        {
            expectLongest(line, ",", columns, utf8, "up to a page, " + std::to_string(n) + " bytes");
            expectFixedLines(line, ",", columns, utf8, "up to a page, " + std::to_string(n) + " bytes");
        }
        // Each field padded to 20 characters, as the plain loop pads it.
        std::string out(n + 20 * 20 + kPaddedSlack, '\0'), want;
        char* end = out.data();
        reader.read(line, 20, [&](std::size_t, std::string_view field, std::size_t characters) {
            end = WritePadded(end, field, characters, 20);
            want += std::string(field) + std::string(characters < 20 ? 20 - characters : 0, ' ');
        });
        out.resize(std::size_t(end - out.data()));
        EXPECT_EQ(out, want) << n;
    }
    ::munmap(pages, 2 * page);
}

}  // namespace
}  // namespace rivel
