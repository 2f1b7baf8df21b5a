// Opening a file in the shown window: the first records are on screen while
// the rest is read (the window in Loading, commands off), and the end is the
// document of the plain load; Esc, another open, closing the window and a
// failed read while loading.
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <thread>
#include <unistd.h>

#include "files/load.h"
#include "ui/csv_list_view.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "window_fixture.h"

using namespace rivel;
using namespace rivel::ui;
using rivel::ui::test::WindowEnv;
using rivel::ui::test::records;

namespace {

// About 360 KB: read 2 KiB at a time with pauses, the load takes a good part of a second.
constexpr int kRows = 20000;

// A slow disk: each read gives at most 2 KiB after a pause; with `failAfter`
// reads done, the next one fails.
struct SlowReads {
    int reads = 0;
    int failAfter = -1;
    long operator()(int fd, void* buffer, std::size_t size) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (reads++ == failAfter) {
            errno = EIO;
            return -1;
        }
        return ::read(fd, buffer, std::min<std::size_t>(size, 2048));
    }
};

QByteArray manyRows(int n, const char* end = "\n") {
    QByteArray bytes = "name;value\r\n";
    for (int i = 0; i < n; ++i)
        bytes += "row" + QByteArray::number(i) + ";\"" + QByteArray::number(i * 7) + "\"" + end;
    return bytes;
}

// Calls `act` once, the first time the window shows the new file's rows while still loading.
void whenShownWhileLoading(MainForm& form, const QString& path, std::function<void()> act, bool* seen = nullptr) {
    auto* poll = new QTimer(&form);
    QObject::connect(poll, &QTimer::timeout, &form, [&form, path, act, seen, poll] {
        if (form.uiState() == TUiState::Loading && form.document().FileName == path.toStdString() &&
            form.grid()->model()->rowCount() > 0) {
            poll->deleteLater();
            poll->stop();
            if (seen)
                *seen = true;
            act();
        }
    });
    poll->start(5);
}

}  // namespace

class ProgressiveOpenTest : public QObject {
    Q_OBJECT
private slots:
    void firstScreenWhileLoadingThenThePlainDocument();
    void stoppedOrFailedWhileLoadingKeepsTheOldDocument();
    void anotherOpenWhileLoading();
    void closingTheWindowWhileLoading();
    void commandLineFileOpenedOnceShown();
    void codePageOfferedForBytesThatAreNotUtf8();
};

void ProgressiveOpenTest::firstScreenWhileLoadingThenThePlainDocument() {
    WindowEnv env;
    const QByteArray bytes = manyRows(kRows, "\r\n");
    const QString path = env.write("big.csv", bytes);
    auto form = env.form();
    form->show();
    form->ActDetectSep->setChecked(true);
    form->loadReadCall = SlowReads{};
    ScopedMessageBoxAnswers boxes;
    bool seen = false;
    int rowsThen = 0;
    QStringList firstRowThen;
    bool saveEnabledThen = true, timeTextEmptyThen = false;
    QString countThen;
    bool countInSightThen = false;
    whenShownWhileLoading(*form, path, [&] {
        rowsThen = form->grid()->model()->rowCount();
        // The count of the rows read so far, all of it inside the menu bar's corner.
        countThen = form->countLabel();
        const auto* label = form->findChild<QLabel*>("CountLabel");
        countInSightThen = label && form->menuBar()->rect().contains(label->geometry());
        firstRowThen = {form->grid()->csvModel()->cellText(0, 0), form->grid()->csvModel()->cellText(0, 1)};
        saveEnabledThen = form->ActSaveFile->isEnabled();
        timeTextEmptyThen = form->timeText().isEmpty();
    }, &seen);
    form->OpenFile(path);
    QVERIFY(seen);
    QVERIFY(rowsThen > 0 && rowsThen < kRows + 1);
    QCOMPARE(firstRowThen, (QStringList{"name", "value"}));  // the separator detected from the first record
    QVERIFY(!saveEnabledThen);
    QVERIFY(timeTextEmptyThen);
    QVERIFY2(countThen.startsWith(QStringLiteral("  %1 x 2 ").arg(rowsThen)), qPrintable(countThen));
    QVERIFY(countInSightThen);
    QVERIFY(boxes.shown.empty());

    // The end: what the plain load gives.
    CsvDocument plain;
    plain.UseStartRowAsCaptions = form->document().UseStartRowAsCaptions;
    QCOMPARE(LoadFile(plain, path.toStdString(), true).outcome, LoadOutcome::Loaded);
    QCOMPARE(form->document().Records.toTexts(), plain.Records.toTexts());
    QCOMPARE(form->document().Separator, std::string(";"));
    QCOMPARE(form->grid()->model()->rowCount(), kRows + 1);
    QCOMPARE(form->grid()->model()->columnCount(), 2);
    QCOMPARE(form->grid()->csvModel()->cellText(kRows, 1), QString::number((kRows - 1) * 7));
    QCOMPARE(form->uiState(), TUiState::Browse);
    QVERIFY(form->ActSaveFile->isEnabled());
    QVERIFY(form->timeText().startsWith("loaded in: "));
    QVERIFY(form->countLabel().startsWith(QStringLiteral("  %1 x 2 ").arg(kRows + 1)));
}

// The program starts with a file: the window is made without it, shows, and
// then opens it with its first records on screen while the rest is read.
void ProgressiveOpenTest::commandLineFileOpenedOnceShown() {
    WindowEnv env;
    const QString path = env.write("big.csv", manyRows(kRows));
    MainFormOptions options;
    options.programFolder = env.programFolder().toStdString();
    options.commandLineFile = path;
    options.openFilesWhenShown = true;
    MainForm form(options);
    QVERIFY(!form.document().isOpen());
    form.show();
    form.loadReadCall = SlowReads{};
    ScopedMessageBoxAnswers boxes;
    bool seen = false;
    whenShownWhileLoading(form, path, [] {}, &seen);
    form.openStartFiles();
    QVERIFY(seen);
    QCOMPARE(form.document().FileName, path.toStdString());
    QCOMPARE(form.grid()->model()->rowCount(), kRows + 1);
    QCOMPARE(form.uiState(), TUiState::Browse);
    QVERIFY(boxes.shown.empty());
}

void ProgressiveOpenTest::stoppedOrFailedWhileLoadingKeepsTheOldDocument() {
    for (const char* how : {"escape", "read_error"}) {
        WindowEnv env;
        const QString old = env.write("old.csv", "a,b\n1,2\n");
        const QString path = env.write("big.csv", manyRows(kRows));
        auto form = env.form();
        form->show();
        ScopedMessageBoxAnswers boxes;
        form->OpenFile(old);
        form->document().Records.set(1, "9,9");  // an unsaved edit
        form->document().markModified();
        SlowReads reads;
        if (QByteArray(how) == "read_error")
            reads.failAfter = 60;
        form->loadReadCall = reads;
        bool seen = false;
        whenShownWhileLoading(*form, path, [&] {
            if (QByteArray(how) == "escape")
                QTest::keyClick(form->grid(), Qt::Key_Escape);
        }, &seen);
        form->OpenFile(path);
        QVERIFY2(seen, how);
        QCOMPARE(records(*form), (QStringList{"a,b", "9,9"}));
        QCOMPARE(QString::fromStdString(form->document().FileName), old);
        QVERIFY(form->document().Modified);
        QCOMPARE(form->document().Separator, std::string(","));
        QCOMPARE(form->grid()->model()->rowCount(), 2);
        QCOMPARE(form->grid()->csvModel()->cellText(1, 0), QStringLiteral("9"));
        QCOMPARE(form->uiState(), TUiState::Browse);
        if (QByteArray(how) == "read_error")
            QCOMPARE(boxes.texts(), QStringList{"Error with loading " + path});
        else
            QVERIFY(boxes.shown.empty());
    }
}

void ProgressiveOpenTest::anotherOpenWhileLoading() {
    WindowEnv env;
    const QString first = env.write("first.csv", manyRows(kRows));
    const QString second = env.write("second.csv", "x,y\n1,2\n3,4\n");
    auto form = env.form();
    form->show();
    ScopedMessageBoxAnswers boxes;
    form->loadReadCall = SlowReads{};
    bool seen = false;
    whenShownWhileLoading(*form, first, [&] { form->OpenFile(second); }, &seen);
    form->OpenFile(first);
    QVERIFY(seen);
    QTRY_COMPARE(QString::fromStdString(form->document().FileName), second);
    QTRY_COMPARE(form->uiState(), TUiState::Browse);
    QCOMPARE(records(*form), (QStringList{"x,y", "1,2", "3,4"}));
    QCOMPARE(form->grid()->model()->columnCount(), 2);
    QVERIFY(boxes.shown.empty());
}

void ProgressiveOpenTest::closingTheWindowWhileLoading() {
    WindowEnv env;
    const QString path = env.write("big.csv", manyRows(kRows));
    auto form = env.form();
    form->show();
    ScopedMessageBoxAnswers boxes;
    form->loadReadCall = SlowReads{};
    bool seen = false;
    whenShownWhileLoading(*form, path, [&] { form->close(); }, &seen);
    form->OpenFile(path);
    QVERIFY(seen);
    QTRY_VERIFY(!form->isVisible());
    QVERIFY(!form->document().isOpen());  // nothing was open before: nothing is
    QVERIFY(boxes.shown.empty());
}

// The shown window learns from the load itself whether the file is UTF-8.
void ProgressiveOpenTest::codePageOfferedForBytesThatAreNotUtf8() {
    WindowEnv env;
    const QString good = env.write("good.csv", manyRows(kRows) + "caf\xC3\xA9,x\n");
    const QString bad = env.write("bad.csv", manyRows(kRows) + "caf\xE9,x\n");
    auto form = env.form();
    form->show();
    ScopedMessageBoxAnswers boxes;
    form->OpenFile(bad);
    QVERIFY(form->encodingOfferText().startsWith("Reopen as "));
    form->OpenFile(good);
    QCOMPARE(form->encodingOfferText(), QString());
    QVERIFY(boxes.shown.empty());
}

QTEST_MAIN(ProgressiveOpenTest)
#include "progressive_open_test.moc"
