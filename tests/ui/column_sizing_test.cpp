// Size Columns' measuring: the form that filters on worker threads must give
// the widths of the plain loop over the records, whatever the chunks.
#include <QApplication>
#include <QFont>
#include <QTest>
#include <random>

#include "core/record_chunks.h"
#include "ui/column_sizing.h"

using namespace rivel;
using namespace rivel::ui;

namespace {

// Converts a record's bytes to text for the measuring functions. Both the plain and the threaded
// measure get the same converter.
QString utf8(std::string_view bytes) { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); }

// Stops once `at` records are done (asked at every record).
class StopAt : public OperationContext {
public:
    // Used to check that both measuring functions report a stop the same way.
    explicit StopAt(std::size_t at) : OperationContext(true), at_(at) {}

protected:
    // Asks for a stop as soon as `done` reaches `at_`. The second count is ignored.
    void yield(std::size_t done, std::size_t) override {
        if (done >= at_)
            requestStop();
    }

private:
    std::size_t at_;
};

// Records of 0 to 6 fields for 4 columns, from pieces that are narrow, wide,
// quoted, UTF-8 or control bytes, so fields of one size differ in width.
CsvDocument randomDocument(unsigned seed, std::size_t count) {
    // Narrow and wide letters, a two-byte UTF-8 letter, quoted fields with separators or doubled
    // quotes, a tab and a space. Fields of equal byte length therefore differ in pixel width.
    const char* pieces[] = {"i", "W", "a", "1", "\xc3\xa4", "\"x,y\"", "\"\"", "\t", " ", "mm", "\"q\"\"q\""};
    std::mt19937 rng(seed);
    std::vector<std::string> records;
    for (std::size_t r = 0; r < count; ++r) {
        std::string record;
        // 0 to 6 fields against a column count of 4. Some records are empty, some short, and some
        // longer than the column count.
        const int fields = int(rng() % 7);
        for (int f = 0; f < fields; ++f) {
            if (f > 0)
                record += ',';
            // Every 50th record (r = 0, 50, 100, …) draws up to 39 pieces per field; the others
            // draw up to 7.
            const int length = int(rng() % (r % 50 == 0 ? 40 : 8));  // now and then a long one
            for (int i = 0; i < length; ++i)
                record += pieces[rng() % std::size(pieces)];
        }
        records.push_back(record);
    }
    CsvDocument doc;
    doc.Records = RecordList::fromTexts(records);
    doc.ColumnCount = 4;
    return doc;
}

}  // namespace

class ColumnSizingTest : public QObject {
    Q_OBJECT
private slots:
    void sameWidthsAsThePlainLoop_data();
    void sameWidthsAsThePlainLoop();
    void stopGivesNoWidths();
};

// Zero workers with chunks of 8192 is measured alongside two workers with chunks of 1, 3 or 5
// records. With chunks that small, chunk boundaries fall between almost every pair of records.
void ColumnSizingTest::sameWidthsAsThePlainLoop_data() {
    QTest::addColumn<int>("workers");
    QTest::addColumn<int>("records");  // per chunk
    QTest::addColumn<QString>("family");
    QTest::addRow("no workers") << 0 << 8192 << QString();
    QTest::addRow("two workers, chunks of 3") << 2 << 3 << QString();
    QTest::addRow("two workers, chunks of 1") << 2 << 1 << QString();
    QTest::addRow("monospace, chunks of 5") << 2 << 5 << QString("Monospace");
}

void ColumnSizingTest::sameWidthsAsThePlainLoop() {
    QFETCH(int, workers);
    QFETCH(int, records);
    QFETCH(QString, family);
    QFont font = QApplication::font();
    if (!family.isEmpty())
        font.setFamily(family);
    const QFontMetrics metrics(font);
    // Three seeds of 3000 records each. The plain loop is the reference, measured under the
    // current chunking.
    for (unsigned seed : {1u, 2u, 3u}) {
        const CsvDocument doc = randomDocument(seed, 3000);
        SilentContext plainContext;
        const ColumnSizes plain = MeasureColumnWidthsOneByOne(doc, metrics, utf8, plainContext);
        // SetRecordChunking returns the setting it replaces. That setting is put back right after
        // the measuring, so later rows and tests start from it.
        const RecordChunking old = SetRecordChunking({std::size_t(workers), std::size_t(records), 1 << 20});
        SilentContext fastContext;
        const ColumnSizes fast = MeasureColumnWidths(doc, metrics, utf8, fastContext);
        SetRecordChunking(old);
        QVERIFY(!plain.stopped && !fast.stopped);
        QCOMPARE(fast.widths, plain.widths);
        // One width per column of ColumnCount, even though records reach 6 fields.
        QCOMPARE(plain.widths.size(), std::size_t(4));
    }
    // A column no record reaches keeps -1.
    CsvDocument shortRows;
    // "a" reaches only column 0 and "bb,c" columns 0 and 1. Column 0 takes the wider of "a" and
    // "bb", each width plus 20, and column 2 stays at -1.
    shortRows.Records = RecordList::fromTexts(std::vector<std::string>{"a", "bb,c"});
    shortRows.ColumnCount = 3;
    SilentContext context;
    const ColumnSizes sizes = MeasureColumnWidths(shortRows, metrics, utf8, context);
    QCOMPARE(sizes.widths, (std::vector<int>{metrics.horizontalAdvance("bb") + 20, metrics.horizontalAdvance("c") + 20, -1}));
}

// With 500 records and a stop at 200, both functions report the stop and return no widths at all,
// rather than the widths of the first 200 records.
void ColumnSizingTest::stopGivesNoWidths() {
    const CsvDocument doc = randomDocument(4, 500);
    const QFontMetrics metrics(QApplication::font());
    StopAt plainStop(200), fastStop(200);
    const ColumnSizes plain = MeasureColumnWidthsOneByOne(doc, metrics, utf8, plainStop);
    const ColumnSizes fast = MeasureColumnWidths(doc, metrics, utf8, fastStop);
    QVERIFY(plain.stopped && fast.stopped);
    QVERIFY(plain.widths.empty() && fast.widths.empty());
}

QTEST_MAIN(ColumnSizingTest)
#include "column_sizing_test.moc"
