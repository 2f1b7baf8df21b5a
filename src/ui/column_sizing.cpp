#include "ui/column_sizing.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "core/new_csv.h"
#include "core/record_chunks.h"

namespace rivel::ui {

namespace {

// The font's widths the rule needs, taken once per run.
struct GlyphWidths {
    std::array<int, 128> ascii{};  // printable ASCII (32 .. 126); 0 elsewhere
    int widestAscii = 0;
    int widestChar = 0;  // no character of the font is wider
    // Per byte: its width in the low 40 bits when it is printable ASCII, else
    // 1 above them, so one sum gives a field's width sum and whether it is plain.
    std::array<std::uint64_t, 256> packed{};

    explicit GlyphWidths(const QFontMetrics& metrics) {
        for (int c = 32; c < 127; ++c)
            ascii[std::size_t(c)] = metrics.horizontalAdvance(QChar(c));
        widestAscii = *std::max_element(ascii.begin(), ascii.end());
        widestChar = std::max(metrics.maxWidth(), widestAscii);
        for (std::size_t b = 0; b < 256; ++b)
            packed[b] = b >= 32 && b < 127 ? std::uint64_t(ascii[b]) : kNotPlain;
    }
    static constexpr std::uint64_t kNotPlain = std::uint64_t(1) << 40;
};

// The sum of the characters' widths of a plain-ASCII field; -1 for any other.
int PlainSum(std::string_view field, const GlyphWidths& glyphs) {
    int sum = 0;
    for (unsigned char ch : field) {
        if (ch >= 127 || ch < 32)
            return -1;
        sum += glyphs.ascii[ch];
    }
    return sum;
}

// PlainSum without a branch per byte, four bytes at a time.
int PlainSumFast(std::string_view field, const GlyphWidths& glyphs) {
    if (field.size() >= (std::size_t(1) << 20))  // the packed sum could carry over
        return PlainSum(field, glyphs);
    const auto* p = reinterpret_cast<const unsigned char*>(field.data());
    const std::size_t n = field.size();
    std::uint64_t a = 0, b = 0, c = 0, d = 0;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        a += glyphs.packed[p[i]];
        b += glyphs.packed[p[i + 1]];
        c += glyphs.packed[p[i + 2]];
        d += glyphs.packed[p[i + 3]];
    }
    for (; i < n; ++i)
        a += glyphs.packed[p[i]];
    const std::uint64_t sum = a + b + c + d;
    return sum >= GlyphWidths::kNotPlain ? -1 : int(sum);
}

bool IsPlain(std::string_view field) {
    unsigned char outside = 0;
    for (unsigned char ch : field)
        outside |= static_cast<unsigned char>(ch - 32) >= 95;  // below 32 or from 127 on
    return outside == 0;
}

// Per column: the widest measured text, and the width-table sum of the widest
// plain text. A plain text whose sum is no larger is taken as no wider
// (kerning moves a text by a pixel at most), so equal texts such as the
// numbers of a column are measured once, not once a row.
//
// Both only grow, so a field that an earlier (smaller) value already rules out
// is ruled out by every later one: the workers filter with the values
// published so far and the outcome is that of the plain loop.
class WidestTexts {
public:
    WidestTexts(std::size_t columns, const QFontMetrics& metrics, const GlyphWidths& glyphs,
                const std::function<QString(std::string_view)>& decode)
        : widest_(columns, -1), widestSum_(columns, -1), metrics_(metrics), glyphs_(glyphs), decode_(decode) {}

    bool cannotBeWider(std::size_t c, std::size_t bytes) const {
        return widest_[c] >= 0 && static_cast<long long>(bytes) * glyphs_.widestChar <= widest_[c];
    }
    // Field `field` of column `c` that may be wider; `plainSum` as PlainSum gives it.
    void take(std::size_t c, std::string_view field, int plainSum) {
        if (plainSum >= 0) {
            if (plainSum <= widestSum_[c])
                return;
            widestSum_[c] = plainSum;
        }
        widest_[c] = std::max(widest_[c], metrics_.horizontalAdvance(decode_(field)));
    }
    int widest(std::size_t c) const { return widest_[c]; }
    int widestSum(std::size_t c) const { return widestSum_[c]; }

    ColumnSizes sizes() const {
        ColumnSizes sizes;
        sizes.widths.resize(widest_.size(), -1);
        for (std::size_t c = 0; c < widest_.size(); ++c)
            if (widest_[c] >= 0)
                sizes.widths[c] = widest_[c] + 20;
        return sizes;
    }

private:
    std::vector<int> widest_, widestSum_;
    const QFontMetrics& metrics_;
    const GlyphWidths& glyphs_;
    const std::function<QString(std::string_view)>& decode_;
};

// A field a worker could not rule out, as it travels to the calling thread:
// its column, its plain sum (or -1), its size, then its bytes.
struct CandidateHead {
    std::uint32_t column;
    std::int32_t plainSum;
    std::uint32_t size;
};

}  // namespace

ColumnSizes MeasureColumnWidths(const CsvDocument& doc, const QFontMetrics& metrics,
                                const std::function<QString(std::string_view)>& decode,
                                OperationContext& context) {
    const std::size_t columns = doc.ColumnCount;
    const GlyphWidths glyphs(metrics);
    WidestTexts texts(columns, metrics, glyphs, decode);
    // What the workers filter with: the calling thread's values, published after each change.
    std::vector<std::atomic<int>> widest(columns), widestSum(columns);
    for (std::size_t c = 0; c < columns; ++c) {
        widest[c].store(-1, std::memory_order_relaxed);
        widestSum[c].store(-1, std::memory_order_relaxed);
    }

    RecordWork work;
    work.total = doc.Records.size();
    work.input = [&](std::size_t k) { return doc.Records[k]; };
    work.produce = [&](std::size_t, std::string_view record, std::string& out) {
        thread_local FieldWalker split;
        if (split.separator() != doc.Separator)
            split.setSeparator(doc.Separator);
        split.walk(record, columns, [&](std::size_t c, std::string_view field) {
            const long long bytes = static_cast<long long>(field.size());
            const int best = widest[c].load(std::memory_order_relaxed);
            if (best >= 0 && bytes * glyphs.widestChar <= best)
                return;
            const int bestSum = widestSum[c].load(std::memory_order_relaxed);
            int sum = -1;
            if (bytes * glyphs.widestAscii <= bestSum) {  // no plain text of this size can have a larger sum
                if (IsPlain(field))
                    return;
            } else {
                sum = PlainSumFast(field, glyphs);
                if (sum >= 0 && sum <= bestSum)
                    return;
            }
            const CandidateHead head{std::uint32_t(c), sum, std::uint32_t(field.size())};
            out.append(reinterpret_cast<const char*>(&head), sizeof head);
            out.append(field);
        });
        return 0;
    };
    work.commit = [&](std::size_t, int, std::string_view out) {
        while (!out.empty()) {
            CandidateHead head;
            std::memcpy(&head, out.data(), sizeof head);
            const std::string_view field = out.substr(sizeof head, head.size);
            out.remove_prefix(sizeof head + head.size);
            const std::size_t c = head.column;
            if (texts.cannotBeWider(c, field.size()))
                continue;
            texts.take(c, field, head.plainSum);
            widest[c].store(texts.widest(c), std::memory_order_relaxed);
            widestSum[c].store(texts.widestSum(c), std::memory_order_relaxed);
        }
    };
    if (RunRecords(work, context).stopped)
        return {{}, true};
    return texts.sizes();
}

ColumnSizes MeasureColumnWidthsOneByOne(const CsvDocument& doc, const QFontMetrics& metrics,
                                        const std::function<QString(std::string_view)>& decode,
                                        OperationContext& context) {
    const std::size_t columns = doc.ColumnCount;
    const GlyphWidths glyphs(metrics);
    WidestTexts texts(columns, metrics, glyphs, decode);
    NewCSV split;
    split.setSeparator(doc.Separator);
    const std::size_t total = doc.Records.size();
    for (std::size_t row = 0; row < total; ++row) {
        if (context.tick(row, total))
            return {{}, true};
        split.split(doc.Records[row]);
        const std::size_t fields = std::min(columns, split.fieldCount());
        for (std::size_t c = 0; c < fields; ++c) {
            const std::string_view field = split.field(c);
            if (!texts.cannotBeWider(c, field.size()))
                texts.take(c, field, PlainSum(field, glyphs));
        }
    }
    return texts.sizes();
}

}  // namespace rivel::ui
