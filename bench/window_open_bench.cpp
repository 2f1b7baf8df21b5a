// Opens a file in the real main window and reports how soon the first screen
// is painted, how much memory the program holds, and how long the window is
// deaf to input while it opens the file, fills its lists as the user walks
// through the task pages and opens a column box, scrolls the grid to its far
// ends, selects everything with Ctrl+A and opens the record editor on a row
// and scrolls through its fields.
//
//   window_open_bench FILE [--watch MS]
//
// prints first_paint_ms, rss_mb (after the first paint), peak_rss_mb, the
// longest time the event loop did not run in each step (open_gap_ms,
// pages_gap_ms over MS milliseconds, default 3000, scroll_gap_ms,
// select_all_gap_ms, editor_gap_ms) and over all of them (max_gap_ms),
// popup_ms (opening a column box) and editor_open_ms (from the command to the
// editor answering).
// The settings go to a temporary folder, so the user's own are never read or written.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <vector>

#include "ui/csv_list_view.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/record_editor.h"
#include "ui/record_field_list.h"
#include "event_loop_watch.h"
#include "window_session.h"

namespace {

void runFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// VmRSS or VmHWM of this process in MB.
double memoryMb(const char* key) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').front().toDouble() / 1024.0;
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_open_bench FILE [--watch MS]\n");
        return 2;
    }
    int watchMs = 3000;
    if (argc > 3 && QByteArray(argv[2]) == "--watch")
        watchMs = std::atoi(argv[3]);
    bench::WindowSession session(argc, argv);
    rivel::ui::MainForm& form = session.form();
    rivel::ui::ScopedMessageBoxAnswers& boxes = session.boxes;

    // The longest time the event loop did not run is how long a key or a click
    // would have waited; take() gives it for the step just done.
    bench::EventLoopWatch loop(form);
    const auto take = [&] {
        loop.stop();
        const double gap = loop.maxGapMs;
        loop.start();
        return gap;
    };
    std::vector<std::pair<const char*, double>> gaps;

    // Opening, up to the first painted screen.
    QElapsedTimer timer;
    timer.start();
    loop.start();
    form.OpenFile(QString::fromLocal8Bit(argv[1]));
    form.grid()->viewport()->repaint();
    const double firstPaint = double(timer.nsecsElapsed()) / 1e6;
    const double rss = memoryMb("VmRSS:");
    if (!boxes.shown.empty()) {
        std::fprintf(stderr, "%s\n", qPrintable(boxes.shown.front().text));
        return 1;
    }
    runFor(100);
    gaps.emplace_back("open_gap_ms", take());
    const bool verbose = qEnvironmentVariableIsSet("RIVEL_BENCH_VERBOSE");
    const auto step = [&](const char* name) {
        if (verbose)
            std::fprintf(stderr, "%s (peak so far %.1f MB)\n", name, memoryMb("VmHWM:"));
    };

    step("pages");
    // The lists fill while the user walks through the pages.
    QTabWidget* pages = form.taskPages();
    QElapsedTimer watch;
    watch.start();
    double popupMs = 0;
    int page = 0;
    while (watch.elapsed() < watchMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (watch.elapsed() > 200 * (page + 1) && page < pages->count()) {
            pages->setCurrentIndex(page++);
            if (auto* box = pages->currentWidget()->findChild<QComboBox*>(); box && box->count() > 1 && popupMs == 0) {
                QElapsedTimer popup;
                popup.start();
                box->showPopup();
                QApplication::processEvents();
                popupMs = double(popup.nsecsElapsed()) / 1e6;
                box->hidePopup();
            }
        }
    }
    pages->setCurrentIndex(0);
    gaps.emplace_back("pages_gap_ms", take());

    step("scroll");
    // Scrolling the grid to the far end and back, across and down.
    rivel::ui::CSVListView* grid = form.grid();
    for (QScrollBar* bar : {grid->horizontalScrollBar(), grid->verticalScrollBar()}) {
        for (int step = 1; step <= 20; ++step) {
            bar->setValue(int(qint64(bar->maximum()) * step / 20));
            runFor(15);
        }
        bar->setValue(0);
        runFor(15);
    }
    gaps.emplace_back("scroll_gap_ms", take());

    step("select all");
    // Ctrl+A as a key press reaching the grid, and the count label after it.
    QApplication::postEvent(grid, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier));
    QApplication::postEvent(grid, new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier));
    runFor(300);
    gaps.emplace_back("select_all_gap_ms", take());

    step("record editor");
    // The record editor on the second row: it opens with its own event loop;
    // once it answers, its fields are scrolled to the end and it is cancelled.
    grid->selectOnlyRow(std::min(1, grid->model()->rowCount() - 1));
    runFor(50);
    take();
    double editorOpenMs = -1;
    bool editorDone = false;
    QElapsedTimer editorTimer;
    QTimer::singleShot(0, &form, [&] {
        int step = 0;
        QTimer driver;
        driver.setInterval(2);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* editor = qobject_cast<rivel::ui::TEditAddForm*>(QApplication::activeModalWidget());
            if (!editor)
                return;
            if (editorOpenMs < 0) {
                editorOpenMs = double(editorTimer.nsecsElapsed()) / 1e6;
                driver.setInterval(15);
            }
            QScrollBar* bar = editor->findChild<rivel::ui::RecordFieldList*>()->verticalScrollBar();
            if (++step <= 20)
                bar->setValue(int(qint64(bar->maximum()) * step / 20));
            else
                editor->reject();
        });
        editorTimer.start();
        driver.start();
        form.ActEditRecord->trigger();
        editorDone = true;
    });
    while (!editorDone)
        runFor(10);
    gaps.emplace_back("editor_gap_ms", take());

    double maxGap = 0;
    for (const auto& [name, gap] : gaps)
        maxGap = std::max(maxGap, gap);
    std::printf("first_paint_ms=%.1f\nrss_mb=%.1f\npeak_rss_mb=%.1f\n", firstPaint, rss, memoryMb("VmHWM:"));
    for (const auto& [name, gap] : gaps)
        std::printf("%s=%.1f\n", name, gap);
    std::printf("max_gap_ms=%.1f\npopup_ms=%.1f\neditor_open_ms=%.1f\n", maxGap, popupMs, editorOpenMs);
    return 0;
}
