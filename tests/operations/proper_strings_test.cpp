// Proper writes each record in one pass: an ASCII record in upper or lower case
// is written whole and its letters mapped, any other record field by field.
// Both must give the bytes of the plain field rewrite (split, map each field,
// quote and join) for every quoting setting, separator and encoding.
#include <gtest/gtest.h>

#include "column_fixture.h"
#include "core/encoding.h"
#include "operations/cell_transforms.h"
#include "support/random_records.h"

namespace rivel {
namespace {

using Lines = std::vector<std::string>;

struct Outcome {
    Lines records, errors;
    std::size_t processed = 0, failed = 0;
    std::vector<std::size_t> selectionAfter;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// The plain field rewrite with the same options.
RewriteResult PlainProper(CsvDocument& doc, const ProperOptions& options, const Encoding& encoding,
                          const QuoteSettings& quote, OperationContext& context) {
    const std::size_t grid = doc.ColumnCount;
    const bool everyField = options.columns.kind == ColumnScope::Kind::AllColumns;
    InPlaceOptions in;
    in.rows = options.rows;
    in.rows.walk = RowScope::Walk::Collecting;
    in.clearsErrorList = false;
    return RewriteFieldsInPlace(doc, in, quote, RecordSpan::OwnFields, {}, Misfit::RecordLevel,
                                [&](RecordFields& f) {
                                    for (std::size_t p = 0; p < f.count(); ++p)
                                        if (options.columns.selected(p, grid, everyField))
                                            f.replace(p) = ProperText(f[p], options.letterCase,
                                                                      options.delimiters, encoding);
                                },
                                context);
}

template <class Proper>
Outcome run(const Lines& records, const std::string& separator, const ProperOptions& options,
            const Encoding& encoding, const QuoteSettings& quote, Proper proper) {
    CsvDocument doc;
    test::openLines(doc, records, separator);
    test::StopAt context;
    const RewriteResult r = proper(doc, options, encoding, quote, context);
    return {test::lines(doc), context.errors, r.processed, r.failed, r.selectionAfter};
}

TEST(ProperStrings, SameBytesAsThePlainFieldRewrite) {
    const Encoding utf8 = Encoding::utf8(), cp1252 = *Encoding::codePage(1252);
    // Letters of two and three bytes, ones whose other case is ASCII (ſ ı K),
    // stray and cut UTF-8 bytes, line ends, spaces at field edges.
    const std::vector<std::string> extra = {"\xC3\xA9", "\xE2\x82\xAC", "\xC5\xBF", "\xC4\xB1", "\xE2\x84\xAA",
                                            "\xFF", "\xC3", "\r\n", "  ", "A", "Z", "\"\"", "{", "@"};
    std::vector<QuoteSettings> settings;
    for (int bits = 0; bits < 16; ++bits)
        settings.push_back({bool(bits & 1), bool(bits & 2), bool(bits & 4), bool(bits & 8)});
    std::vector<ProperOptions> optionsList;
    for (LetterCase c : {LetterCase::Upper, LetterCase::Lower, LetterCase::Words, LetterCase::Sentences}) {
        ProperOptions o;
        o.letterCase = c;
        optionsList.push_back(o);
        o.columns = ColumnScope::checkedColumns({true, false, true});
        optionsList.push_back(o);
        o.columns = ColumnScope::allColumns();
        o.rows = RowScope::selectedRows(SelectedRows({5, 1, 2, 40}), RowScope::Walk::Consuming);
        optionsList.push_back(o);
    }
    // Words after other delimiters: a letter among them, more than fit one scan.
    for (const char* delimiters : {"b-", " -.\t"}) {
        ProperOptions o;
        o.letterCase = LetterCase::Words;
        o.delimiters = delimiters;
        optionsList.push_back(o);
    }
    // "b" and "x;" hold letters the mapping changes; "\xC3\xA9" is not ASCII.
    for (const char* separator : {",", ";", "\t", ",;", "b", "x;", "\xC3\xA9"}) {
        const bool one = std::string_view(separator).size() == 1;
        for (unsigned round = 0; round < 2; ++round) {
            const Lines records = test::randomRecords(round * 31 + unsigned(separator[0]), 50, 3 + round,
                                                      one ? separator[0] : ',', round == 0 ? Lines{} : extra);
            for (const Encoding* encoding : {&utf8, &cp1252})
                for (const QuoteSettings& quote : settings)
                    for (const ProperOptions& options : optionsList) {
                        const Outcome want = run(records, separator, options, *encoding, quote, PlainProper);
                        const Outcome got = run(records, separator, options, *encoding, quote, ProperStrings);
                        EXPECT_TRUE(got == want)
                            << "separator [" << separator << "], round " << round << ", case "
                            << int(options.letterCase) << ", delimiters [" << options.delimiters << "], columns " << int(options.columns.kind) << ", rows "
                            << int(options.rows.kind) << ", code page " << encoding->codePage() << ", trim "
                            << quote.trim << ", dq " << quote.dq << ", dqan " << quote.dqan << ", empty "
                            << quote.dqEmptyCells;
                    }
        }
    }
}

}  // namespace
}  // namespace rivel
