// Opens a large file in the main window (shown, offscreen unless another
// platform is set) in interleaved rounds with `wc -l` of the same file, and
// reports how soon the first screen of rows is painted, when the load is
// complete, and the longest time the window did not answer while it loaded.
//
//   window_first_screen_bench FILE [ROUNDS]     (default 5 rounds)
//
// Each round: `wc -l FILE`, then the file opened as the open command does,
// then closed. The figures are the medians over the rounds and the medians of
// each round's ratio to its own `wc -l`. The file is only read. On stderr:
// the gaps over 16 ms (RIVEL_BENCH_LONG_MS) with their processor time, and
// with RIVEL_BENCH_TRACE=1 what the window did inside them.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/csv_list_view.h"
#include "ui/main_form.h"
#include "event_loop_watch.h"
#include "window_session.h"

namespace {

// Notes when the grid first paints rows: the paint is done here, then timed.
class FirstPaint : public QObject {
public:
    FirstPaint(rivel::ui::CSVListView* grid, QElapsedTimer& clock) : grid_(grid), clock_(clock) {
        grid_->viewport()->installEventFilter(this);
    }
    void reset() { ms = -1; }
    double ms = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || ms >= 0 || grid_->model()->rowCount() == 0 ||
            grid_->csvModel()->cellText(0, 0).isNull())
            return false;
        static_cast<QObject*>(watched)->event(event);
        ms = double(clock_.nsecsElapsed()) / 1e6;
        return true;
    }

private:
    rivel::ui::CSVListView* grid_;
    QElapsedTimer& clock_;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_first_screen_bench FILE [ROUNDS]\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const QString file = QString::fromLocal8Bit(argv[1]);
    const std::string wc = "wc -l '" + std::string(argv[1]) + "' > /dev/null";
    bench::WindowSession session(argc, argv);
    rivel::ui::MainForm& form = session.form();
    QElapsedTimer clock;
    FirstPaint firstPaint(form.grid(), clock);
    bench::EventLoopWatch loop(form);

    std::vector<double> wcMs, paintMs, loadedMs, gapMs, paintRatio, loadedRatio;
    std::printf("round  wc -l ms  first screen ms  loaded ms  longest deaf ms  (on the processor)\n");
    for (int r = 1; r <= rounds; ++r) {
        clock.start();
        if (std::system(wc.c_str()) != 0)
            return 1;
        wcMs.push_back(double(clock.nsecsElapsed()) / 1e6);

        firstPaint.reset();
        session.app().clear();
        loop.start();
        clock.start();
        form.OpenFile(file);
        loadedMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        loop.stop();
        if (!session.boxes.shown.empty()) {
            std::fprintf(stderr, "%s\n", qPrintable(session.boxes.shown.front().text));
            return 1;
        }
        if (firstPaint.ms < 0) {  // loaded before any paint: the first one after
            form.grid()->viewport()->repaint();
            QApplication::processEvents();
        }
        paintMs.push_back(firstPaint.ms);
        gapMs.push_back(loop.maxGapMs);
        paintRatio.push_back(paintMs.back() / wcMs.back());
        loadedRatio.push_back(loadedMs.back() / wcMs.back());
        std::printf("%5d  %8.1f  %15.1f  %9.1f  %15.1f  %18.1f\n", r, wcMs.back(), paintMs.back(), loadedMs.back(),
                    gapMs.back(), loop.maxGapCpuMs);
        std::fflush(stdout);
        std::fprintf(stderr, "round %d:\n", r);
        loop.printLongOnes(session.app());
        form.CloseFileCommand();
        QApplication::processEvents();
    }
    std::printf("median: wc -l %.1f ms, first screen %.1f ms (%.2fx wc -l), loaded %.1f ms (%.2fx wc -l), "
                "longest deaf time %.1f ms\n",
                median(wcMs), median(paintMs), median(paintRatio), median(loadedMs), median(loadedRatio),
                median(gapMs));
    return 0;
}
