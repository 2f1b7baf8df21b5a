#pragma once
// Watches the event loop of a window while a command runs in it: the longest
// time between two runs of the loop, the status texts seen, and (when asked)
// the grid painted every `paintEveryMs` with the longest paint kept.
#include <time.h>

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "ui/csv_list_view.h"
#include "ui/main_form.h"

namespace bench {

// Processor time of the calling thread; milliseconds.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One screen of the grid painted now; milliseconds.
inline double repaintMs(rivel::ui::CSVListView* grid) {
    QElapsedTimer timer;
    timer.start();
    grid->viewport()->repaint();  // paints synchronously: every visible row is fetched and split
    return double(timer.nsecsElapsed()) / 1e6;
}

class EventLoopWatch {
public:
    explicit EventLoopWatch(rivel::ui::MainForm& form, int paintEveryMs = 0)
        : form_(form), paintEveryMs_(paintEveryMs) {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    void start() {
        maxGapMs = maxPaintMs = maxGapCpuMs = maxPaintCpuMs = 0;
        paints = 0;
        texts.clear();
        longOnes.clear();
        clock_.start();
        last_ = lastPaint_ = 0;
        lastCpu_ = threadCpuMs();
        timer_.start();
    }
    void stop() {
        tick();
        timer_.stop();
    }

    double maxGapMs = 0;
    double maxPaintMs = 0;
    // The most processor time this thread spent in one gap or one paint: what
    // the program itself did there, the rest of the wall time it waited for a
    // core (on a loaded machine, most of it).
    double maxGapCpuMs = 0, maxPaintCpuMs = 0;
    int paints = 0;
    QStringList texts;
    // Every gap or paint longer than `longMs`: when it ended (ms from start()),
    // how long it took, how much of it this thread ran (the rest it waited for
    // a core), whether it was a paint, and the status text then.
    struct Long {
        double atMs, ms, cpuMs;
        bool paint;
        QString text;
    };
    std::vector<Long> longOnes;
    double longMs = 16;

private:
    void tick() {
        double now = double(clock_.nsecsElapsed()) / 1e6;
        double cpu = threadCpuMs();
        maxGapMs = std::max(maxGapMs, now - last_);
        maxGapCpuMs = std::max(maxGapCpuMs, cpu - lastCpu_);
        const QString text = form_.statusText();
        if (now - last_ > longMs)
            longOnes.push_back({now, now - last_, cpu - lastCpu_, false, text});
        if (texts.isEmpty() || texts.back() != text)
            texts.push_back(text);
        if (paintEveryMs_ > 0 && now - lastPaint_ >= paintEveryMs_) {
            const double paint = repaintMs(form_.grid());
            maxPaintMs = std::max(maxPaintMs, paint);
            const double paintCpu = threadCpuMs() - cpu;
            maxPaintCpuMs = std::max(maxPaintCpuMs, paintCpu);
            if (paint > longMs)
                longOnes.push_back({now + paint, paint, paintCpu, true, text});
            ++paints;
            now = double(clock_.nsecsElapsed()) / 1e6;  // the paint is not the loop's gap
            cpu += paintCpu;
            lastPaint_ = now;
        }
        last_ = now;
        lastCpu_ = cpu;
    }

    rivel::ui::MainForm& form_;
    int paintEveryMs_;
    QTimer timer_;
    QElapsedTimer clock_;
    double last_ = 0, lastPaint_ = 0, lastCpu_ = 0;
};

}  // namespace bench
