#include <gtest/gtest.h>
#include <malloc.h>

#include "core/document.h"

namespace rivel {
namespace {

std::size_t bytesInUse() {
    const auto m = ::mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A long caption prefix with many columns: the generated captions are made
// when asked for, so the columns cost a few bytes each, not the prefix each.
TEST(ColumnCaptions, LongPrefixIsNotCopiedIntoEveryCaption) {
    const std::size_t columns = 10000;
    CsvDocument doc;
    doc.CaptionPrefix = std::string(10000, 'p');  // 10 KB: 100 MB were it copied into each caption
    const std::string record(columns - 1, ',');
    const std::size_t before = bytesInUse();
    doc.SetUpColumns("f.csv", record);
    EXPECT_LT(bytesInUse() - before, std::size_t(4) << 20);
    ASSERT_EQ(doc.ColumnCaptions.size(), columns);
    EXPECT_EQ(doc.ColumnCaptions[columns - 1], doc.CaptionPrefix + " 10000");
}

// Stored captions (caption row, a typed one) and generated ones side by side.
TEST(ColumnCaptions, StoredAndGenerated) {
    CsvDocument doc;
    doc.CaptionPrefix = "Veld";
    doc.CaptionBase = 0;
    doc.Records = RecordList::fromTexts(std::vector<std::string>{"a,b", "1,2"});
    doc.SetUpColumns("f.csv", doc.Records[0]);
    EXPECT_EQ(doc.ColumnCaptions, (std::vector<std::string>{"Veld 0", "Veld 1"}));
    doc.ColumnCaptions.push_back("typed");
    EXPECT_EQ(doc.ColumnCaptions, (std::vector<std::string>{"Veld 0", "Veld 1", "typed"}));
    doc.UseStartRowAsCaptions = true;
    doc.ColumnCaptions.clear();
    doc.SetUpColumns("f.csv", doc.Records[0]);
    EXPECT_EQ(doc.ColumnCaptions, (std::vector<std::string>{"a", "b"}));
    doc.UseStartRowAsCaptions = false;
    doc.CaptionPrefix = "Col";
    doc.RecaptionColumns();
    std::vector<std::string> shown(doc.ColumnCaptions.begin(), doc.ColumnCaptions.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"Col 0", "Col 1"}));
}

}  // namespace
}  // namespace rivel
