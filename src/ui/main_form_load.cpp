// Loading a file into the shown window: the first records are on screen as
// soon as the first slices are read, the rest is appended in batches while
// the window answers (in Loading, so no command touches the records), and the
// end is the document the plain load gives. Esc stops the load, an open of
// another file or closing the window stop it first: the old document comes back.
#include <QEventLoop>
#include <QTimer>

#include "files/progressive_load.h"
#include "ui/csv_list_view.h"
#include "ui/main_form.h"

namespace rivel::ui {

namespace {
// Rows the grid takes at a time while a file loads: some 20 ms of work on this machine.
constexpr std::size_t kRowsAtOnce = 250000;
}  // namespace

std::optional<LoadResult> MainForm::loadShowingFirstRecords(const QString& path, bool detect) {
    const TUiState before = state_;
    SetUiState(TUiState::Loading);
    ClearStop();
    BeginHourglass();
    bool hourglass = true;

    // The workers wake the window when the first lines are in and at the end;
    // in between a tick appends what they found a few times a second.
    std::function<void()> advance;
    QObject waker;  // outlives the load's workers; calls queued to it go with it
    QEventLoop wait;
    QTimer tick;
    BackgroundReadOptions options;
    options.checkUtf8 = true;  // for the offer of a code page, found beside the read
    options.workerNice = 5;    // the window answers first, the load takes what is left
    loadedUtf8Valid_.reset();
    if (loadReadCall)
        options.readCall = loadReadCall;
    options.wake = [&waker, &advance] {
        QMetaObject::invokeMethod(&waker, [&advance] { advance(); }, Qt::QueuedConnection);
    };
    ProgressiveLoad load(doc_, path.toStdString(), detect && settings_.lDetectSep, rememberedEncoding(path),
                         std::move(options));
    loading_ = &load;
    grid_->csvModel()->setPadsShortRows(false);
    advance = [&] {
        if (load.ended())
            return;
        if (StopRequested()) {
            load.stop();
        } else {
            // The grid takes new rows a batch at a time (each row costs its header a
            // little), the rest at once after the paints waiting meanwhile.
            if (const std::size_t ready = std::min(load.ready(), kRowsAtOnce)) {
                grid_->csvModel()->appendRows(ready, [&] { load.append(ready); });
                if (load.ready() > 0)
                    QTimer::singleShot(0, &waker, [&advance] { advance(); });
            }
            load.step();
        }
        if (load.shown() && !load.ended()) {
            if (hourglass) {  // the first screen: the window is the user's again
                EndHourglass();
                hourglass = false;
                ShowProgress(pkStart, QString());
            }
            SetProgressPercent(load.bytesRead(), load.fileSize());
            UpdateCountLabel();
        }
        if (load.ended())
            wait.quit();
    };
    connect(&tick, &QTimer::timeout, &waker, [&advance] { advance(); });
    tick.start(100);
    advance();
    if (!load.ended())
        wait.exec();
    tick.stop();
    loading_ = nullptr;
    grid_->csvModel()->setPadsShortRows(true);
    if (hourglass)
        EndHourglass();
    else
        ShowProgress(pkEnd);

    // The state the plain load leaves: its column set-up sets Browse (Inactive
    // without a file); a load that never reached the document leaves the caller's.
    if (load.shown() || load.result().outcome != LoadOutcome::Failed)
        SetUiState(doc_.EmptyFileLoaded || doc_.ColumnCount == 0 ? TUiState::Inactive : TUiState::Browse);
    else
        SetUiState(before);
    UpdateCountLabel();

    if (closeAfterLoad_) {
        closeAfterLoad_ = false;
        openAfterLoad_.clear();
        QTimer::singleShot(0, this, &QWidget::close);
    } else if (!openAfterLoad_.isEmpty()) {
        QTimer::singleShot(0, this, [this, next = std::exchange(openAfterLoad_, QString())] { OpenFile(next); });
    }
    if (load.stopped()) {
        ClearStop();
        return std::nullopt;
    }
    if (load.result().outcome == LoadOutcome::Loaded)
        loadedUtf8Valid_ = load.validUtf8();
    return load.result();
}

}  // namespace rivel::ui
