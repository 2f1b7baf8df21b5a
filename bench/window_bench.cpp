// Opens a large file in the real main window (offscreen) and reports how long
// the first screen of rows takes to appear, and how long one screen takes to
// paint after jumping to the middle and to the last row, how long Ctrl+A with
// its count label takes, and "Size Columns" over all rows.
//
//   window_bench FILE     prints first_paint_ms=.. middle_paint_ms=.. last_paint_ms=..
//
// The settings go to a temporary folder, so the user's own are never read or written.
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>

#include "files/load.h"
#include "ui/csv_list_view.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"

namespace {

double paintNow(rivel::ui::CSVListView* grid) {
    QElapsedTimer timer;
    timer.start();
    grid->viewport()->repaint();  // paints synchronously: every visible row is fetched and split
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_bench FILE\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.filePath("config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", settings.filePath("data").toLocal8Bit());
    QApplication app(argc, argv);
    rivel::ui::ScopedMessageBoxAnswers boxes;  // a failed load must not wait for a click

    rivel::ui::MainFormOptions options;
    options.programFolder = settings.path().toStdString();
    rivel::ui::MainForm form(options);
    form.resize(1280, 900);
    form.show();
    QApplication::processEvents();
    rivel::ui::CSVListView* grid = form.grid();

    QElapsedTimer timer;
    timer.start();
    form.LoadFile(QString::fromLocal8Bit(argv[1]), true);
    const double loadMs = double(timer.nsecsElapsed()) / 1e6;
    const double firstPaint = paintNow(grid);
    const double firstMs = double(timer.nsecsElapsed()) / 1e6;
    if (!boxes.shown.empty()) {
        std::fprintf(stderr, "%s\n", boxes.shown.front().text.toLocal8Bit().constData());
        return 1;
    }

    // The engine alone, afterwards, for comparison (it finds the memory the first load touched).
    double engineMs = 0;
    {
        rivel::CsvDocument doc;
        QElapsedTimer engine;
        engine.start();
        rivel::LoadFile(doc, argv[1], true);
        engineMs = double(engine.nsecsElapsed()) / 1e6;
    }

    const int rows = grid->model()->rowCount();
    // What telling the grid a new row count costs (every operation's end does it).
    QElapsedTimer resetTimer;
    resetTimer.start();
    form.RefreshRows();
    const double resetMs = double(resetTimer.nsecsElapsed()) / 1e6;
    grid->scrollTo(grid->model()->index(rows / 2, 0), QAbstractItemView::PositionAtTop);
    const double middleMs = paintNow(grid);
    grid->scrollToBottom();
    const double lastMs = paintNow(grid);

    // Ctrl+A and the count label that follows it.
    QElapsedTimer selectTimer;
    selectTimer.start();
    grid->selectAll();
    form.UpdateCountLabel();
    grid->horizontalHeader()->viewport()->repaint();
    grid->viewport()->repaint();
    const double selectAllMs = double(selectTimer.nsecsElapsed()) / 1e6;
    // "Size Columns" over every record.
    QElapsedTimer sizeTimer;
    sizeTimer.start();
    form.AutoSizeCols();
    const double sizeColumnsMs = double(sizeTimer.nsecsElapsed()) / 1e6;
    std::printf("select_all_ms=%.1f\nsize_columns_ms=%.1f\n", selectAllMs, sizeColumnsMs);

    std::printf("rows=%d\nengine_load_ms=%.1f\nwindow_load_ms=%.1f\nfirst_screen_paint_ms=%.2f\n", rows, engineMs,
                loadMs, firstPaint);
    std::printf("row_count_reset_ms=%.1f\n", resetMs);
    std::printf("first_paint_ms=%.1f\nmiddle_paint_ms=%.2f\nlast_paint_ms=%.2f\n", firstMs, middleMs, lastMs);
    return 0;
}
