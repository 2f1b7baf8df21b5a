// Runs column commands over a large file in the real main window (offscreen),
// as the Column Edit page's buttons do, next to `cp` and `sync` of the same
// file in the same run, and reports for each command:
//   <command>_ms            from the click to the window in Browse again (median of the rounds)
//   <command>_vs_cp_sync    that time over cp followed by sync (median of the rounds)
//   <command>_max_gap_ms    the longest time the event loop did not run while it ran
//   <command>_max_gap_less_still_ms
//                           the same with the time the whole machine stood still
//                           in each gap taken out (a host that runs something
//                           else; see StallProbe)
//   <command>_max_paint_ms  the longest of the grid's paints, one every 50 ms while it ran
//   <command>_max_gap_cpu_ms, <command>_max_paint_cpu_ms
//                           the most processor time the window's thread spent in one
//                           gap or paint (the rest of their time it waited for a core)
//   <command>_repaint_ms    the grid painted right after it (the events it left run first)
//   <command>_end_gap_ms, <command>_end_gap_cpu_ms
//                           the longest wait at a command's end: from its last yield
//                           until the events it left (the window painted in Browse
//                           again, the grid's rows) have run
// The commands: "Edit Column" (column 2 set to one value in every row) and
// "Move Column" (column 2 to column 5).
//
// On stderr: every gap and paint longer than 16 ms (RIVEL_BENCH_LONG_MS) with
// its processor time; with RIVEL_BENCH_TRACE=1 also the events handled in each
// such gap and the widgets painted there (see TracingApplication).
//
//   window_column_bench FILE [ROUNDS (default 3)]
//
// The settings go to a temporary folder, so the user's own are never read or
// written; the document is never saved.
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "event_loop_watch.h"
#include "window_session.h"
#include "ui/main_form.h"
#include "ui/pages/column_edit_page.h"
#include "ui/pages/column_pages.h"

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Figures {
    std::vector<double> ms, ratio;
    double maxGapMs = 0, maxGapLessStillMs = 0, maxPaintMs = 0, maxGapCpuMs = 0, maxPaintCpuMs = 0, repaintMs = 0;
    double endGapMs = 0, endGapCpuMs = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_column_bench FILE [ROUNDS]\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    bench::WindowSession session(argc, argv);
    if (!session.open(file))
        return 1;
    rivel::ui::MainForm& form = session.form();
    rivel::ui::ColumnEditPage* page = rivel::ui::columnPagesOf(form)->columnEdit;

    const auto copyAndSyncMs = [&] {
        const QString copy = session.path("copy.csv");
        QElapsedTimer t;
        t.start();
        QProcess::execute("cp", {file, copy});
        ::sync();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        QFile::remove(copy);
        return ms;
    };
    struct Command {
        const char* name;
        std::function<void()> run;
        Figures figures;
    };
    std::vector<Command> commands{
        {"edit_column",
         [&] {
             page->CBColEdit->setCurrentIndex(1);
             page->EditCol->setText("value");
             page->CBSelRows->setChecked(false);
             page->BtnEditColClick();
         },
         {}},
        {"move_column",
         [&] {
             page->cbSourceCol->setCurrentIndex(1);
             page->cbTargetCol->setCurrentIndex(4);
             page->BtnMoveColumnClick();
         },
         {}},
    };

    bench::EventLoopWatch watch(form, 50);
    for (int round = 0; round < rounds; ++round) {
        for (Command& command : commands) {
            const double floorMs = copyAndSyncMs();
            session.app().clear();
            watch.start();
            QElapsedTimer t;
            t.start();
            command.run();
            const double ms = double(t.nsecsElapsed()) / 1e6;
            watch.stop();
            // The events the command's end left (the window in Browse again
            // painted, the grid's rows split) run before the loop is back: with
            // the stretch since the last yield, the end's own gap.
            const double endCpu = bench::threadCpuMs(), endStartMs = bench::monotonicMs();
            QElapsedTimer endEvents;
            endEvents.start();
            QApplication::processEvents();
            const double endEventsMs = double(endEvents.nsecsElapsed()) / 1e6;
            std::fprintf(stderr, "  end: %.1f ms (%.1f on the processor) from the last yield to the return, "
                                 "then %.1f ms (%.1f) for the events left\n",
                         watch.lastGapMs, watch.lastGapCpuMs, endEventsMs, bench::threadCpuMs() - endCpu);
            session.app().print(endStartMs - watch.lastGapMs, bench::monotonicMs());
            Figures& f = command.figures;
            f.endGapMs = std::max(f.endGapMs, watch.lastGapMs + double(endEvents.nsecsElapsed()) / 1e6);
            f.endGapCpuMs = std::max(f.endGapCpuMs, watch.lastGapCpuMs + bench::threadCpuMs() - endCpu);
            f.repaintMs = std::max(f.repaintMs, bench::repaintMs(form.grid()));
            f.ms.push_back(ms);
            f.ratio.push_back(ms / floorMs);
            f.maxGapMs = std::max(f.maxGapMs, watch.maxGapMs);
            f.maxGapLessStillMs = std::max(f.maxGapLessStillMs, watch.maxGapLessStillMs);
            f.maxPaintMs = std::max(f.maxPaintMs, watch.maxPaintMs);
            f.maxGapCpuMs = std::max(f.maxGapCpuMs, watch.maxGapCpuMs);
            f.maxPaintCpuMs = std::max(f.maxPaintCpuMs, watch.maxPaintCpuMs);
            // Where the long ones fell, for finding their cause (on stderr, beside the figures).
            std::fprintf(stderr, "%s round %d: %.0f ms\n", command.name, round, ms);
            watch.printLongOnes(session.app());
        }
    }
    std::printf("rows=%zu\nrounds=%d\n", form.document().Records.size(), rounds);
    for (const Command& command : commands) {
        const Figures& f = command.figures;
        std::printf("%s_ms=%.0f\n%s_vs_cp_sync=%.2f\n%s_max_gap_ms=%.1f\n%s_max_gap_less_still_ms=%.1f\n"
                    "%s_max_paint_ms=%.2f\n%s_max_gap_cpu_ms=%.1f\n%s_max_paint_cpu_ms=%.2f\n%s_repaint_ms=%.2f\n"
                    "%s_end_gap_ms=%.1f\n%s_end_gap_cpu_ms=%.1f\n",
                    command.name, median(f.ms), command.name, median(f.ratio), command.name, f.maxGapMs,
                    command.name, f.maxGapLessStillMs, command.name, f.maxPaintMs, command.name, f.maxGapCpuMs,
                    command.name, f.maxPaintCpuMs, command.name, f.repaintMs, command.name, f.endGapMs, command.name,
                    f.endGapCpuMs);
    }
    return 0;
}
