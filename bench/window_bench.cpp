// Opens a large file in the real main window (offscreen) and reports how long
// the first screen of rows takes to appear, and how long one screen takes to
// paint after jumping to the middle and to the last row, how long Ctrl+A with
// its count label takes, and "Size Columns" over all rows (with its measuring
// alone next to the plain record-by-record loop), and Copy, Move to Bottom and
// Delete after Ctrl+A (the delete step by step, and on its own as a row list
// against a range).
//
//   window_bench FILE     prints first_paint_ms=.. middle_paint_ms=.. last_paint_ms=..
//
// The settings go to a temporary folder, so the user's own are never read or written.
#include <QApplication>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelection>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "files/load.h"
#include "operations/record_edit.h"
#include "ui/column_sizing.h"
#include "ui/csv_list_view.h"
#include "ui/main_form.h"
#include "ui/action_recorder.h"
#include "ui/message_boxes.h"
#include "ui/pages/column_edit_page.h"
#include "ui/pages/column_pages.h"
#include "ui/record_commands.h"

namespace {

double paintNow(rivel::ui::CSVListView* grid) {
    QElapsedTimer timer;
    timer.start();
    grid->viewport()->repaint();  // paints synchronously: every visible row is fetched and split
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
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
    // Size Columns' measuring alone and the plain record-by-record loop it
    // replaced, in rounds interleaved with the engine's load of the same file
    // (medians; processor time of all threads next to the wall clock, which
    // shows the work done on a loaded machine).
    std::vector<double> loads, fast, plain, fastCpu, plainCpu;
    const auto measure = [&](auto how, std::vector<double>& wall, std::vector<double>& cpu) {
        rivel::SilentContext context;
        const double cpuBefore = processCpuMs();
        QElapsedTimer t;
        t.start();
        how(form.document(), QFontMetrics(grid->font()),
            [](std::string_view b) { return QString::fromUtf8(b.data(), qsizetype(b.size())); }, context);
        wall.push_back(double(t.nsecsElapsed()) / 1e6);
        cpu.push_back(processCpuMs() - cpuBefore);
    };
    for (int round = 0; round < 5; ++round) {
        rivel::CsvDocument doc;
        QElapsedTimer engine;
        engine.start();
        rivel::LoadFile(doc, argv[1], true);
        loads.push_back(double(engine.nsecsElapsed()) / 1e6);
        measure(rivel::ui::MeasureColumnWidthsOneByOne, plain, plainCpu);
        measure(rivel::ui::MeasureColumnWidths, fast, fastCpu);
    }
    const double loadMedian = median(loads), fastMedian = median(fast), plainMedian = median(plain);
    std::printf("select_all_ms=%.1f\nsize_columns_ms=%.1f\n", selectAllMs, sizeColumnsMs);
    std::printf("rounds_engine_load_ms=%.1f\nrounds_measure_widths_ms=%.1f (cpu %.1f)\n"
                "rounds_measure_widths_one_by_one_ms=%.1f (cpu %.1f)\n",
                loadMedian, fastMedian, median(fastCpu), plainMedian, median(plainCpu));
    std::printf("measure_widths_vs_load=%.2fx\none_by_one_vs_load=%.2fx\n", fastMedian / loadMedian,
                plainMedian / loadMedian);

    // Ctrl+A, then Copy, Move to Bottom and Delete over every row (the delete last: it empties the file).
    const auto afterSelectAll = [&](QAction* action) {
        grid->selectAll();
        QElapsedTimer t;
        t.start();
        action->trigger();
        QApplication::processEvents();
        return double(t.nsecsElapsed()) / 1e6;
    };
    const double copyAllMs = afterSelectAll(form.ActCopyRecords);
    const double moveAllMs = afterSelectAll(form.ActMoveToBottom);
    // "Use Selected Rows" after Ctrl+A: Edit Column through its page on the
    // selected rows (taken as one block) against the same on every row; then
    // the steps the row-list form took on top of that: the list of every row,
    // its --rows text for the action log, and selecting the rows again one
    // entry per row.
    rivel::ui::ColumnEditPage* edit = rivel::ui::columnPagesOf(form)->columnEdit;
    edit->CBColEdit->setCurrentIndex(1);
    edit->EditCol->setText("v");
    const auto editColumn = [&](bool selectedRows) {
        grid->selectAll();
        edit->CBSelRows->setChecked(selectedRows);
        QElapsedTimer t;
        t.start();
        edit->BtnEditCol->click();
        QApplication::processEvents();
        return double(t.nsecsElapsed()) / 1e6;
    };
    const double editAllMs = editColumn(false);
    const double editSelectedMs = editColumn(true);
    QElapsedTimer oldSteps;
    oldSteps.start();
    const std::vector<std::size_t> every = grid->selectedRecords();
    const double everyListMs = double(oldSteps.nsecsElapsed()) / 1e6;
    oldSteps.restart();
    const std::string rowsText = rivel::ui::NumberList(every);
    const double rowsTextMs = double(oldSteps.nsecsElapsed()) / 1e6;
    std::printf("edit_column_every_row_ms=%.1f\nedit_column_selected_rows_after_ctrl_a_ms=%.1f\n"
                "  row_list_form_extra_steps: list_ms=%.1f rows_text_ms=%.1f (%zu bytes)\n",
                editAllMs, editSelectedMs, everyListMs, rowsTextMs, rowsText.size());
    // Selecting rows again one entry per row grows with the square of the rows
    // (the selection model merges every entry with the others): timed on the
    // first few thousand rows only, against one block of the same rows.
    for (const int count : {2500, 5000, 10000}) {
        grid->clearSelection();
        oldSteps.restart();
        grid->selectRecordRanges({{0, std::size_t(std::min(count, rows))}});
        const double blockMs = double(oldSteps.nsecsElapsed()) / 1e6;
        grid->clearSelection();
        oldSteps.restart();
        QItemSelection perRow;
        for (int row = 0; row < std::min(count, rows); ++row) {
            const QModelIndex at = grid->model()->index(row, 0);
            perRow.select(at, at);
        }
        grid->selectionModel()->select(perRow, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const double perRowMs = double(oldSteps.nsecsElapsed()) / 1e6;
        std::printf("  reselect_%d_rows: one_entry_per_row_ms=%.1f one_block_ms=%.2f\n", count, perRowMs, blockMs);
    }
    grid->clearSelection();

    // Deleting every row closes the file and asks "Save changes?": the answer must be No,
    // or the emptied document would be written over the file being measured.
    // The delete's steps are timed from its phases and boxes: taking the
    // selection and the undo copy, the gathering, the removal, and closing the
    // emptied file.
    QElapsedTimer deleteClock;
    std::vector<std::pair<std::string, double>> deleteSteps;
    const auto step = [&](std::string name) { deleteSteps.emplace_back(std::move(name), double(deleteClock.nsecsElapsed()) / 1e6); };
    form.recordCommands()->phaseHook = [&](rivel::RecordEditPhase p) {
        step(p == rivel::RecordEditPhase::Gathering ? "gathering" : p == rivel::RecordEditPhase::Deleting ? "deleting" : "phase");
    };
    const rivel::ui::MessageBoxes::Hook answered = rivel::ui::MessageBoxes::hook();
    rivel::ui::MessageBoxes::setHook([&](const rivel::ui::MessageBoxes::Shown& box) {
        const bool save = box.text.startsWith("Save changes");
        step(save ? "save_question" : box.buttons.testFlag(QMessageBox::Yes) ? "sure_to_delete" : "all_deleted_box");
        if (qEnvironmentVariableIsSet("RIVEL_BENCH_VERBOSE"))
            std::fprintf(stderr, "box: %s\n", qPrintable(box.text));
        return save ? QMessageBox::No : box.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
    grid->selectAll();
    deleteClock.start();
    form.ActDeleteRecords->trigger();
    QApplication::processEvents();
    step("end");
    rivel::ui::MessageBoxes::setHook(answered);
    const double deleteAllMs = deleteSteps.back().second;
    std::printf("copy_all_ms=%.1f\nmove_all_to_bottom_ms=%.1f\ndelete_all_ms=%.1f\n", copyAllMs, moveAllMs,
                deleteAllMs);
    double before = 0;
    for (const auto& [name, at] : deleteSteps) {
        std::printf("  delete_until_%s_ms=%.1f\n", name.c_str(), at - before);
        before = at;
    }

    // Deleting every record on its own, as the row list the window once built
    // (one entry per row) and as the one range it takes now, in rounds
    // interleaved on freshly loaded copies of the file.
    std::vector<double> listMs, rangeMs;
    for (int round = 0; round < 3; ++round) {
        for (const bool asRange : {false, true}) {
            rivel::CsvDocument doc;
            rivel::LoadFile(doc, argv[1], true);
            rivel::SilentContext context;
            QElapsedTimer t;
            t.start();
            if (asRange) {
                rivel::DeleteRecordRanges(doc, {{0, doc.Records.size()}}, context);
            } else {
                std::vector<std::size_t> every(doc.Records.size());
                for (std::size_t i = 0; i < every.size(); ++i)
                    every[i] = i;
                rivel::DeleteRecords(doc, std::move(every), context);
            }
            (asRange ? rangeMs : listMs).push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    std::printf("rounds_delete_every_record_as_list_ms=%.1f\nrounds_delete_every_record_as_range_ms=%.1f\n",
                median(listMs), median(rangeMs));

    std::printf("rows=%d\nengine_load_ms=%.1f\nwindow_load_ms=%.1f\nfirst_screen_paint_ms=%.2f\n", rows, engineMs,
                loadMs, firstPaint);
    std::printf("row_count_reset_ms=%.1f\n", resetMs);
    std::printf("first_paint_ms=%.1f\nmiddle_paint_ms=%.2f\nlast_paint_ms=%.2f\n", firstMs, middleMs, lastMs);
    return 0;
}
