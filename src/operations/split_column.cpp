/*
 * Cuts one field into two parts by one of three rules: a character position, a run of numeric
 * characters or a search text. SplitColumn applies the chosen rule to every record. It checks the
 * column and builds a field map that puts the two parts where the column stood and shifts later
 * columns one place right. It then hands the per-record work to RewriteFieldsInPlace. The position
 * and text rules only slice the field; the numeric rule passes its parts through trimControls.
 */
#include "operations/split.h"

#include "core/char_classes.h"

namespace rivel {

namespace {

// Numeric characters: the digits, "," and ".", and with signs also "+" and "-"
// (the number class: codes 43 to 46 and the digits).
const ByteSet& numericChars(bool includeSigns) {
    static const ByteSet withSigns = ClassSet(ccNumber), withoutSigns = CharSet(",.0123456789");
    return includeSigns ? withSigns : withoutSigns;
}

}  // namespace

SplitParts SplitPartsAtPosition(std::string_view field, std::size_t position, const Encoding& encoding) {
    // position counts characters, so the encoding turns it into a byte offset before slicing.
    const std::size_t cut = encoding.byteOffset(field, position);
    return {field.substr(0, cut), field.substr(cut)};
}

SplitParts SplitPartsAtNumeric(std::string_view field, NumericSplit where, bool includeSigns) {
    const ByteSet& numeric = numericChars(includeSigns);
    const std::size_t a = SkipOutside(field, 0, numeric);
    // No numeric character at all: the field stays whole in the first part.
    if (a == field.size())
        return {field, {}};
    std::size_t cut = a;
    if (where == NumericSplit::BeforeFirstNumber) {
        // A number at the very start gives an empty first part, e.g. "12ab" becomes {"", "12ab"},
        // without trimming.
        if (a == 0)
            return {{}, field};
    } else {
        // The cut comes where the first numeric run ends: "a1.5b7" gives "a1.5" and "b7"; a run
        // reaching the end leaves the field whole.
        cut = SkipInside(field, a, numeric);
        if (cut == field.size())
            return {field, {}};
    }
    return {trimControls(field.substr(0, cut)), trimControls(field.substr(cut))};
}

SplitParts SplitPartsAtText(std::string_view field, const SplitTextOptions& options) {
    const std::string_view text = options.text;
    const std::size_t at = text.empty() ? std::string_view::npos : options.fromEnd ? field.rfind(text) : field.find(text);
    if (at == std::string_view::npos)
        return {field, {}};
    const std::size_t cut = options.after ? at + text.size() : at;
    if (cut == 0)
        return {field, {}};  // before a text at the very start: the field stays whole
    return {field.substr(0, cut), field.substr(cut)};
}

FieldMap SplitFieldMap(std::size_t firstRecordFields, std::size_t column) {
    FieldMap map;
    // With firstRecordFields 3 and column 1 the map is 0, kFirstPart, kSecondPart, 2: one entry
    // more than record 0 has, with every later field moved one place right.
    for (std::size_t r = 0; r <= firstRecordFields; ++r) {
        if (r < column)
            map.push_back(std::ptrdiff_t(r));
        else if (r == column)
            map.push_back(kFirstPart);
        else if (r == column + 1)
            map.push_back(kSecondPart);
        else
            map.push_back(std::ptrdiff_t(r) - 1);
    }
    return map;
}

RewriteResult SplitColumn(CsvDocument& doc, std::size_t column, const PartRule& rule, const QuoteSettings& quote,
                          OperationContext& context) {
    if (auto refusal = CheckColumn(doc, column))
        return refused(*refusal);
    const FieldRule splitField = [&](RecordFields& f) {
        const SplitParts parts = rule(f[column]);
        f.setParts(parts.first, parts.second);
    };
    InPlaceOptions in;
    in.changesColumns = true;
    return RewriteFieldsInPlace(doc, in, quote, RecordSpan::FirstRecordPlusOne,
                                SplitFieldMap(FirstRecordFieldCount(doc), column), Misfit::RecordLevel, splitField, context);
}

RewriteResult SplitAtPosition(CsvDocument& doc, std::size_t column, std::size_t position, const Encoding& encoding,
                              const QuoteSettings& quote, OperationContext& context) {
    return SplitColumn(
        doc, column, [&](std::string_view f) { return SplitPartsAtPosition(f, position, encoding); }, quote, context);
}

RewriteResult SplitAtNumeric(CsvDocument& doc, std::size_t column, NumericSplit where, bool includeSigns,
                             const QuoteSettings& quote, OperationContext& context) {
    return SplitColumn(
        doc, column, [&](std::string_view f) { return SplitPartsAtNumeric(f, where, includeSigns); }, quote, context);
}

RewriteResult SplitAtText(CsvDocument& doc, std::size_t column, const SplitTextOptions& options,
                          const QuoteSettings& quote, OperationContext& context) {
    return SplitColumn(
        doc, column, [&](std::string_view f) { return SplitPartsAtText(f, options); }, quote, context);
}

}  // namespace rivel
