// Opens a file in the real main window and reports how soon the first screen
// is painted, how much memory the program holds, and how long the window is
// deaf to input afterwards while it fills its lists and the user walks through
// the task pages and opens a column box.
//
//   window_open_bench FILE [--watch MS]
//
// prints first_paint_ms, rss_mb (after the first paint), peak_rss_mb,
// max_gap_ms (the longest time the event loop did not run, over the first
// paint and the MS milliseconds after it, default 3000), popup_ms.
// The settings go to a temporary folder, so the user's own are never read or written.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "ui/csv_list_view.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"

namespace {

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.filePath("config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", settings.filePath("data").toLocal8Bit());
    QApplication app(argc, argv);
    rivel::ui::ScopedMessageBoxAnswers boxes;

    rivel::ui::MainFormOptions options;
    options.programFolder = settings.path().toStdString();
    rivel::ui::MainForm form(options);
    form.resize(1100, 720);
    form.show();
    QApplication::processEvents();

    // The event loop's heartbeat: the longest pause between two beats is how
    // long a key or a click would have waited.
    QElapsedTimer beat;
    double maxGap = 0;
    QTimer heart;
    heart.setInterval(2);
    QObject::connect(&heart, &QTimer::timeout, [&] {
        const double gap = double(beat.nsecsElapsed()) / 1e6;
        if (gap > 50 && qEnvironmentVariableIsSet("RIVEL_BENCH_VERBOSE"))
            std::fprintf(stderr, "gap %.1f ms at page %d\n", gap, form.taskPages()->currentIndex());
        maxGap = std::max(maxGap, gap);
        beat.restart();
    });

    QElapsedTimer timer;
    timer.start();
    beat.start();
    form.OpenFile(QString::fromLocal8Bit(argv[1]));
    form.grid()->viewport()->repaint();
    const double firstPaint = double(timer.nsecsElapsed()) / 1e6;
    const double rss = memoryMb("VmRSS:");
    if (!boxes.shown.empty()) {
        std::fprintf(stderr, "%s\n", qPrintable(boxes.shown.front().text));
        return 1;
    }

    // Afterwards: the lists fill while the user walks through the pages.
    maxGap = 0;
    beat.restart();
    heart.start();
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
    std::printf("first_paint_ms=%.1f\nrss_mb=%.1f\npeak_rss_mb=%.1f\nmax_gap_ms=%.1f\npopup_ms=%.1f\n", firstPaint,
                rss, memoryMb("VmHWM:"), maxGap, popupMs);
    return 0;
}
