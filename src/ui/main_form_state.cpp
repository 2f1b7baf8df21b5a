// The main window's UI state and its enable rules, and the long-operation
// frame: gauge, busy bar, status text, count and time labels, the error list,
// freezing the grid and the hourglass.
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include "operations/rewrite.h"
#include "ui/csv_list_view.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/resources.h"
#include "ui/text_form.h"

namespace rivel::ui {

namespace {

// Enables a control given as an action or a widget.
void setControlEnabled(QObject* control, bool on) {
    if (auto* a = qobject_cast<QAction*>(control))
        a->setEnabled(on);
    else if (auto* w = qobject_cast<QWidget*>(control))
        w->setEnabled(on);
}

}  // namespace

void MainForm::addBrowseOnly(QObject* control) {
    browseOnly_.emplace_back(control);
    setControlEnabled(control, state_ == TUiState::Browse);
}

// ------------------------------------------------------------ UI state

void MainForm::SetUiState(TUiState state) {
    state_ = state;
    statePanel_->setText(uiStateText(state));
    ActExit->setEnabled(state != TUiState::Busy);
    ActStop->setVisible(state == TUiState::Busy);
    const bool browse = state == TUiState::Browse;
    QObject* const fixed[] = {ActAppendFile, ActMergeFile, ActOpenCurrentFile, ActExport, ActSaveFile,
                              ActSaveAsFile, ActSaveUnix, ActSaveMac, ActSaveDos, ActCloseFile, ActSaveFixed,
                              ActSaveFixedCurrent, ActCheckFile, ActRepairFile, ActColSearch, ActFont, ActEditor,
                              ActMoveToTop, ActMoveToBottom, ActEditRecord, ActInsertRecord, ActAddRecord,
                              ActDeleteRecords, ActDeleteFiltered, ActCopyRecords, ActAddColumn,
                              ActDeleteSelectedColumns, ActSaveColumnWidths, editMenu->menuAction(), BtnEdit,
                              BtnInsert, BtnAdd, BtnDelete, GBEditDate, tree_, LBGoColumn, infoStrip_};
    for (QObject* o : fixed)
        setControlEnabled(o, browse);
    ActRefresh->setEnabled(browse && doc_.isOpen());
    for (const QPointer<QObject>& o : browseOnly_)
        setControlEnabled(o.data(), browse);
    // A disabled current tab would send the tab widget to another page: the
    // page on screen keeps its tab and has its content disabled instead.
    const int current = pages_->currentIndex();
    for (int i = 1; i < pages_->count(); ++i) {
        pages_->setTabEnabled(i, browse || i == current);
        pages_->widget(i)->setEnabled(browse);
    }
    setGridBackground(colorFromSetting(settings_.BGColor, QColor(0xFF, 0xFF, 0xE1)));
}

void MainForm::setGridBackground(const QColor& color) {
    QPalette pal = grid_->viewport()->palette();
    pal.setColor(QPalette::Base, color);
    grid_->viewport()->setPalette(pal);
    grid_->viewport()->update();
}

// ------------------------------------------------------------ the long-operation frame

int MainForm::progressPercent(std::size_t done, std::size_t total) {
    if (total == 0)
        return 0;
    // Exact integer rounding: q remainder r of done*100/total; a half goes to the even neighbour.
    const unsigned long long scaled = static_cast<unsigned long long>(done) * 100ULL;
    unsigned long long q = scaled / total;
    const unsigned long long r = scaled % total;
    if (2 * r > total || (2 * r == total && (q & 1)))
        ++q;
    return int(q);
}

void MainForm::ShowProgress(ProgressKind kind, const QString& text) {
    switch (kind) {
    case pkStart:
        gaugeCaption_ = text;
        gauge_->setFormat(text.isEmpty() ? QStringLiteral("%p%") : text + QStringLiteral("  %p%"));
        gauge_->setValue(0);
        panel5_->setCurrentWidget(gauge_);
        break;
    case pkEnd:
        gaugeCaption_.clear();
        gauge_->setValue(0);
        textPanel_->clear();
        textPanel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panel5_->setCurrentWidget(textPanel_);
        break;
    case pkBusyBarOn: busyBar_->show(); break;
    case pkBusyBarOff: busyBar_->hide(); break;
    }
}

void MainForm::SetProgressPercent(std::size_t done, std::size_t total) {
    gauge_->setValue(progressPercent(done, total));
}

void MainForm::SetStatusText(const QString& text) {
    panel5_->setCurrentWidget(textPanel_);
    textPanel_->setText(text);
}

QString MainForm::countLabelText(std::size_t total, std::size_t columns, std::size_t selected, int selectedRow) {
    if (total == 0)
        return QStringLiteral(" ");
    return QStringLiteral("  %1 x %2 [%3][%4]  ")
        .arg(total)
        .arg(columns)
        .arg(selected)
        .arg(selected == 1 ? selectedRow + 1 : 0);
}

void MainForm::UpdateCountLabel(std::size_t total) {
    const std::size_t selected = grid_->selectedRowCount();
    const int width = countLabel_->width();
    countLabel_->setText(countLabelText(total, doc_.ColumnCount, selected, grid_->firstSelectedRow()));
    countLabel_->adjustSize();
    // The menu bar places its corner widgets again only when its own size or
    // actions change: a label grown in place (the count climbing while a file
    // loads) would reach past the window's edge, its digits out of sight.
    if (countLabel_->width() != width) {
        QResizeEvent placeAgain(menuBar()->size(), menuBar()->size());
        QApplication::sendEvent(menuBar(), &placeAgain);
    }
}

void MainForm::UpdateCountLabel() { UpdateCountLabel(doc_.ColumnCount == 0 ? 0 : doc_.Records.size()); }

void MainForm::SetTimeText(const QString& text) { timeLabel_->setText(text); }

void MainForm::ReportOperationError(bool restoreUndo) {
    MessageBoxes::error(this, QStringLiteral("An Error occurred.\r\n\r\nPlease run [File][Check CSV Files] to see "
                                             "if your file is corrupted,\r\nif corrupted then run [Edit][Repair CSV "
                                             "File]."));
    ShowProgress(pkEnd);
    if (restoreUndo) {
        FreezeGrid();
        doc_.Undo();
        ThawGrid();
    }
    SetUiState(TUiState::Browse);
    UpdateCountLabel();
    while (hourglassDepth_ > 0)
        EndHourglass();
}

void MainForm::ClearErrorList() { textForm_->clearText(); }
void MainForm::AddErrorLine(const QString& line) { textForm_->appendLine(line); }

void MainForm::ShowErrorList() {
    if (textForm_->lineCount() > 0)
        textForm_->showErrorList(QString::fromStdString(doc_.FileName));
}

QStringList MainForm::errorList() const { return textForm_->lines(); }

// A frozen grid is not told about row changes until it thaws. It still
// repaints (a window uncovered during an operation must not show garbage),
// but outside Browse it paints empty rows, so it never reads the records an
// operation is changing.
void MainForm::FreezeGrid() { ++freezeDepth_; }

void MainForm::ThawGrid() {
    if (freezeDepth_ == 0)
        return;
    if (--freezeDepth_ == 0)
        RefreshRows();
}

void MainForm::RefreshRows() {
    // The row count may have changed: reset the model, keeping the scroll position and the current row.
    const int scroll = grid_->verticalScrollBar()->value();
    const int hscroll = grid_->horizontalScrollBar()->value();
    const int current = grid_->currentIndex().row();
    grid_->csvModel()->reset();
    const int rows = grid_->csvModel()->rowCount();
    if (current >= 0 && current < rows)
        grid_->selectionModel()->setCurrentIndex(grid_->csvModel()->index(current, 0), QItemSelectionModel::NoUpdate);
    grid_->verticalScrollBar()->setValue(scroll);
    grid_->horizontalScrollBar()->setValue(hscroll);
}

void MainForm::RefreshColumns() { FinishColumnChange(doc_); }

void MainForm::BeginHourglass() {
    ++hourglassDepth_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void MainForm::EndHourglass() {
    if (hourglassDepth_ == 0)
        return;
    --hourglassDepth_;
    QApplication::restoreOverrideCursor();
}

QString MainForm::statusText() const { return textPanel_->text(); }
bool MainForm::gaugeShown() const { return panel5_->currentWidget() == gauge_; }
int MainForm::gaugeValue() const { return gauge_->value(); }
QString MainForm::gaugeCaption() const { return gaugeCaption_; }
bool MainForm::busyBarShown() const { return !busyBar_->isHidden(); }
QString MainForm::countLabel() const { return countLabel_->text(); }
QString MainForm::timeText() const { return timeLabel_->text(); }
QString MainForm::stateText() const { return statePanel_->text(); }
QString MainForm::separatorStatusText() const { return separatorPanel_->text(); }
bool MainForm::modifiedGlyphRed() const { return glyphRed_; }

}  // namespace rivel::ui
