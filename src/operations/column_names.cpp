/*
 * Writes column names two ways: AddColumnName only stores the prefix and has the document
 * recaption its grid columns, while InsertColumnNames builds one line of generated names and adds
 * it as a record.
 */
#include "operations/column_structure.h"

namespace rivel {

void AddColumnName(CsvDocument& doc, const std::string& prefix) {
    doc.CaptionPrefix = prefix;
    doc.RecaptionColumns();
}

void InsertColumnNames(CsvDocument& doc, const std::string& prefix, const QuoteSettings& quote) {
    std::string line;
    for (std::size_t i = 0; i < doc.ColumnCount; ++i) {
        QuoteField(CsvDocument::GeneratedCaption(prefix, i, doc.CaptionBase), doc.Separator, quote, line);
        line.append(doc.Separator);  // after the last name too
    }
    // The names go in front of every existing record, so the row count changes and the observer is
    // told before the document is marked modified.
    doc.Records.insert(0, line);
    doc.observer().rowCountChanged();
    doc.markModified();
}

}  // namespace rivel
