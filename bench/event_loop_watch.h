#pragma once
// Watches the event loop of a window while a command runs in it: the longest
// time between two runs of the loop, the status texts seen, and (when asked)
// the grid painted every `paintEveryMs` with the longest paint kept.
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMetaEnum>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "core/thread_scheduling.h"

#include "ui/csv_list_view.h"
#include "ui/main_form.h"

namespace bench {

// Processor time of the calling thread; milliseconds.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Milliseconds on the monotonic clock (the same for every bench object).
inline double monotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The application of a window bench. With RIVEL_BENCH_TRACE set it keeps
// every event the window's thread handled that took some time (and every
// paint), with the object it went to, so that a bench can list what happened
// inside a long gap (it costs two clock reads per event, so it is off by default):
//
//     RIVEL_BENCH_TRACE=1 window_column_bench FILE 1
class TracingApplication : public QApplication {
public:
    TracingApplication(int& argc, char** argv)
        : QApplication(argc, argv), on_(!qEnvironmentVariableIsEmpty("RIVEL_BENCH_TRACE")) {}

    struct Event {
        double startMs, ms, cpuMs;
        int depth;
        QEvent::Type type;
        QString target;
    };

    bool notify(QObject* receiver, QEvent* event) override {
        if (!on_)
            return QApplication::notify(receiver, event);
        const QEvent::Type type = event->type();
        const double start = monotonicMs(), cpu = threadCpuMs();
        const int depth = depth_++;
        const bool result = QApplication::notify(receiver, event);
        --depth_;
        const double ms = monotonicMs() - start;
        if (ms >= 0.2 || type == QEvent::Paint)
            events_.push_back({start, ms, threadCpuMs() - cpu, depth, type, name(receiver)});
        return result;
    }

    bool on() const { return on_; }
    void clear() { events_.clear(); }

    // The events that started in [fromMs, toMs] (monotonic), nested ones
    // indented under the one that holds them, then the paints per widget.
    void print(double fromMs, double toMs) const {
        if (!on_)
            return;
        struct Paints {
            int count = 0;
            double ms = 0, cpuMs = 0;
        };
        std::map<QString, Paints> paints;
        std::vector<const Event*> in;
        for (const Event& e : events_)
            if (e.startMs >= fromMs && e.startMs <= toMs)
                in.push_back(&e);
        std::sort(in.begin(), in.end(), [](const Event* a, const Event* b) { return a->startMs < b->startMs; });
        for (const Event* e : in) {
            if (e->type == QEvent::Paint) {
                Paints& p = paints[e->target];
                ++p.count;
                p.ms += e->ms;
                p.cpuMs += e->cpuMs;
            }
            if (e->ms >= 0.5 && e->depth < 6)
                std::fprintf(stderr, "    %*s%+.1f %s -> %s %.2f ms (%.2f cpu)\n", 2 * e->depth, "", e->startMs - fromMs,
                             typeName(e->type), qPrintable(e->target), e->ms, e->cpuMs);
        }
        for (const auto& [target, p] : paints)
            std::fprintf(stderr, "    painted %s x%d %.2f ms (%.2f cpu)\n", qPrintable(target), p.count, p.ms, p.cpuMs);
    }

private:
    static QString name(QObject* o) {
        QString n = QString::fromLatin1(o->metaObject()->className());
        if (!o->objectName().isEmpty())
            n += '#' + o->objectName();
        if (auto* w = qobject_cast<QWidget*>(o); w && w->parentWidget())
            n += QStringLiteral(" in ") + QString::fromLatin1(w->parentWidget()->metaObject()->className());
        return n;
    }
    static const char* typeName(QEvent::Type t) {
        static const QMetaEnum e = QMetaEnum::fromType<QEvent::Type>();
        const char* n = e.valueToKey(t);
        return n ? n : "?";
    }

    bool on_;
    int depth_ = 0;
    std::vector<Event> events_;
};

// One screen of the grid painted now; milliseconds.
inline double repaintMs(rivel::ui::CSVListView* grid) {
    QElapsedTimer timer;
    timer.start();
    grid->viewport()->repaint();  // paints synchronously: every visible row is fetched and split
    return double(timer.nsecsElapsed()) / 1e6;
}

// A thread that sleeps a millisecond at a time and notes each time it woke
// late, with the window thread's short slices so that it runs as soon as it
// wakes. Late by far more than the window's thread waits for a core, it says
// that the whole machine stood still (a virtual machine whose host ran
// something else): a gap of the event loop that holds such a stretch is not
// the program's.
class StallProbe {
public:
    StallProbe()
        : thread_([this] {
              rivel::AskForShortTimeSlices();
              while (!done_) {
                  const double before = monotonicMs();
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
                  const double after = monotonicMs(), late = after - before - 1;
                  if (late >= 5) {
                      std::lock_guard lock(mutex_);
                      stalls_.push_back({after - late, after});
                  }
              }
          }) {}
    ~StallProbe() {
        done_ = true;
        thread_.join();
    }
    // How much of [fromMs, toMs] (monotonic) the probe overslept.
    double stoodStillMs(double fromMs, double toMs) const {
        std::lock_guard lock(mutex_);
        double ms = 0;
        for (const auto& [start, end] : stalls_)
            ms += std::max(0.0, std::min(end, toMs) - std::max(start, fromMs));
        return ms;
    }

private:
    std::atomic<bool> done_{false};
    mutable std::mutex mutex_;
    std::vector<std::pair<double, double>> stalls_;
    std::thread thread_;
};

class EventLoopWatch {
public:
    explicit EventLoopWatch(rivel::ui::MainForm& form, int paintEveryMs = 0)
        : form_(form), paintEveryMs_(paintEveryMs) {
        timer_.setInterval(1);
        if (qEnvironmentVariableIsSet("RIVEL_BENCH_LONG_MS"))
            longMs = qEnvironmentVariableIntValue("RIVEL_BENCH_LONG_MS");
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    void start() {
        maxGapMs = maxPaintMs = maxGapCpuMs = maxPaintCpuMs = maxShortGapMs_ = 0;
        paints = 0;
        texts.clear();
        longOnes.clear();
        clock_.start();
        startedMs = monotonicMs();
        last_ = lastPaint_ = 0;
        lastCpu_ = threadCpuMs();
        timer_.start();
    }
    void stop() {
        tick();
        timer_.stop();
        maxGapLessStillMs = maxShortGapMs_;
        for (Long& l : longOnes) {
            l.stillMs = probe_.stoodStillMs(startedMs + l.atMs - l.ms, startedMs + l.atMs);
            if (!l.paint)
                maxGapLessStillMs = std::max(maxGapLessStillMs, l.ms - l.stillMs);
        }
    }
    // The long ones on stderr, and when `app` traces, the events handled and
    // the widgets painted inside each long gap.
    void printLongOnes(const TracingApplication& app) const {
        for (const Long& l : longOnes)
            std::fprintf(stderr, "  %s %.1f ms (%.1f ms on the processor, the machine stood still %.1f ms) ending at %.0f ms (%s)\n",
                         l.paint ? "paint" : "gap", l.ms, l.cpuMs, l.stillMs, l.atMs, qPrintable(l.text));
        if (!app.on())
            return;
        for (const Long& l : longOnes)
            if (!l.paint) {
                std::fprintf(stderr, "  in the gap ending at %.0f ms:\n", l.atMs);
                app.print(startedMs + l.atMs - l.ms, startedMs + l.atMs);
            }
    }

    double maxGapMs = 0;
    // The longest gap once the time the whole machine stood still in it is
    // taken out (after stop()).
    double maxGapLessStillMs = 0;
    // The gap that the last tick (the one of stop()) ended, and its processor time.
    double lastGapMs = 0, lastGapCpuMs = 0;
    double maxPaintMs = 0;
    // The most processor time this thread spent in one gap or one paint: what
    // the program itself did there, the rest of the wall time it waited for a
    // core (on a loaded machine, most of it).
    double maxGapCpuMs = 0, maxPaintCpuMs = 0;
    int paints = 0;
    QStringList texts;
    // Every gap or paint longer than `longMs` (RIVEL_BENCH_LONG_MS when set): when it ended (ms from start()),
    // how long it took, how much of it this thread ran (the rest it waited for
    // a core), whether it was a paint, and the status text then.
    struct Long {
        double atMs, ms, cpuMs;
        bool paint;
        QString text;
        double stillMs = 0;  // how long the whole machine stood still in it (see StallProbe)
    };
    std::vector<Long> longOnes;
    double longMs = 16;
    // When start() was called, on the monotonic clock: a long one began at
    // startedMs + atMs - ms there.
    double startedMs = 0;

private:
    void tick() {
        double now = double(clock_.nsecsElapsed()) / 1e6;
        double cpu = threadCpuMs();
        maxGapMs = std::max(maxGapMs, now - last_);
        if (now - last_ <= longMs)
            maxShortGapMs_ = std::max(maxShortGapMs_, now - last_);
        maxGapCpuMs = std::max(maxGapCpuMs, cpu - lastCpu_);
        lastGapMs = now - last_;
        lastGapCpuMs = cpu - lastCpu_;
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
    double maxShortGapMs_ = 0;
    StallProbe probe_;
};

}  // namespace bench
