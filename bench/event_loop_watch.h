#pragma once
// Watches the event loop of a window while a command runs in it: the longest
// time between two runs of the loop, the status texts seen, and (when asked)
// the grid painted every `paintEveryMs` with the longest paint kept.
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <algorithm>

#include "ui/csv_list_view.h"
#include "ui/main_form.h"

namespace bench {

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
        maxGapMs = maxPaintMs = 0;
        paints = 0;
        texts.clear();
        clock_.start();
        last_ = lastPaint_ = 0;
        timer_.start();
    }
    void stop() {
        tick();
        timer_.stop();
    }

    double maxGapMs = 0;
    double maxPaintMs = 0;
    int paints = 0;
    QStringList texts;

private:
    void tick() {
        double now = double(clock_.nsecsElapsed()) / 1e6;
        maxGapMs = std::max(maxGapMs, now - last_);
        const QString text = form_.statusText();
        if (texts.isEmpty() || texts.back() != text)
            texts.push_back(text);
        if (paintEveryMs_ > 0 && now - lastPaint_ >= paintEveryMs_) {
            maxPaintMs = std::max(maxPaintMs, repaintMs(form_.grid()));
            ++paints;
            now = double(clock_.nsecsElapsed()) / 1e6;  // the paint is not the loop's gap
            lastPaint_ = now;
        }
        last_ = now;
    }

    rivel::ui::MainForm& form_;
    int paintEveryMs_;
    QTimer timer_;
    QElapsedTimer clock_;
    double last_ = 0, lastPaint_ = 0;
};

}  // namespace bench
