// Sorts a large file by one column in the real main window (offscreen), as a
// click on the column's header does, and reports:
//   sort_ms             the whole sort, from the click to the window in Browse again
//   passes              the status texts the sort showed while it ran, in order
//   max_gap_ms          the longest time the event loop did not run during the sort
//   events_ms           the events the sort's end left, run right after it (the whole window's
//                       repaint after the state change is among them)
//   repaint_ms          the grid's screen painted after those (repaint_again_ms: once more)
//   stop_ms             a second sort stopped STOP_MS after it started (default 1000):
//                       from the Stop to the window in Browse again
//   stopped_unchanged   1 when the stopped sort left every record as it was
//
//   window_sort_bench FILE [COLUMN (from 1, default 3)] [STOP_MS]
//
// The settings go to a temporary folder, so the user's own are never read or written.
// Nothing is saved: the file is only read.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "event_loop_watch.h"
#include "window_session.h"
#include "ui/csv_list_view.h"
#include "ui/main_form.h"
#include "ui/pages/row_pages.h"
#include "ui/sort_commands.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_sort_bench FILE [COLUMN] [STOP_MS]\n");
        return 2;
    }
    const int column = argc > 2 ? std::atoi(argv[2]) - 1 : 2;
    const int stopAfterMs = argc > 3 ? std::atoi(argv[3]) : 1000;
    bench::WindowSession session(argc, argv);
    if (!session.open(QString::fromLocal8Bit(argv[1])))
        return 1;
    rivel::ui::MainForm& form = session.form();
    rivel::ui::CSVListView* grid = form.grid();
    rivel::ui::SortCommands* sorts = rivel::ui::rowPagesOf(form)->sorts;
    form.settings().sKol = true;  // a header click sorts
    bench::EventLoopWatch watch(form);

    // A header click starts the sort; the event loop runs only inside it.
    QElapsedTimer timer;
    watch.start();
    timer.start();
    sorts->HeaderClick(column, form.settings().sLC);
    const double sortMs = double(timer.nsecsElapsed()) / 1e6;
    watch.stop();
    // What the window does next: the events the sort's end left (the state back
    // to Browse enables the commands and repaints the panels), then the grid.
    QElapsedTimer events;
    events.start();
    QApplication::processEvents();
    const double eventsMs = double(events.nsecsElapsed()) / 1e6;
    const double afterMs = bench::repaintMs(grid);
    const double againMs = bench::repaintMs(grid);  // the same screen, its rows already split
    std::printf("rows=%zu\nsort_ms=%.0f\nmax_gap_ms=%.1f\nevents_ms=%.1f\nrepaint_ms=%.2f\nrepaint_again_ms=%.2f\npasses=%s\n",
                form.document().Records.size(), sortMs, watch.maxGapMs, eventsMs, afterMs, againMs,
                watch.texts.join(" | ").toLocal8Bit().constData());

    // The same header again sorts the other way: stopped part way.
    const rivel::RecordList before = form.document().Records;
    bool stopSent = false;
    QElapsedTimer sinceStop;
    QTimer::singleShot(stopAfterMs, [&] {
        form.ActStop->trigger();
        sinceStop.start();
        stopSent = true;
    });
    timer.restart();
    sorts->HeaderClick(column, form.settings().sLC);
    const double stoppedSortMs = double(timer.nsecsElapsed()) / 1e6;
    const double stopMs = stopSent ? double(sinceStop.nsecsElapsed()) / 1e6 : -1;
    const rivel::RecordList& after = form.document().Records;
    bool unchanged = after.size() == before.size();
    for (std::size_t k = 0; unchanged && k < after.size(); ++k)
        unchanged = after[k] == before[k];
    std::printf("stopped_sort_ms=%.0f\nstop_ms=%.1f\nstopped_unchanged=%d\n", stoppedSortMs, stopMs, int(unchanged));
    if (!stopSent)
        std::printf("note=the second sort ended before the stop was sent\n");
    return 0;
}
