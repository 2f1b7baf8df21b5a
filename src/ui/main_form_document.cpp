// The document's window side: the hooks the document calls when its name,
// columns, captions, rows or undo copy change, and the Undo command.
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>

#include "operations/rewrite.h"
#include "ui/csv_list_view.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/resources.h"

namespace rivel::ui {


std::string MainForm::separatorGroupValue(const std::string&) { return ReadSeparator(); }

void MainForm::separatorSelected(const std::string& separator) { SelectSeparator(separator); }

void MainForm::fileNameChanged(const std::string& name, bool modified) {
    setWindowTitle(QStringLiteral("Rivel ") + QString::fromStdString(name));
    ActRefresh->setEnabled(state_ == TUiState::Browse && name != kNoFile);
    MIRefresh->setEnabled(name != kNoFile);
    glyphRed_ = modified;
    glyph_->setPixmap(statusGlyph(modified));
}

void MainForm::columnsSetUp() {
    UpdateCountLabel(0);
    gridStack_->setCurrentIndex(1);  // "Moment I am busy ..." while the columns are rebuilt
    updateColumnWidthsFromSettings();
    grid_->setShowGrid(settings_.GL);
    refillGoColumnList();
    grid_->scrollToTop();
    if (doc_.ColumnCount > 0 && !doc_.Records.empty()) {
        grid_->selectOnlyRow(0);
        if (grid_->isVisible())
            grid_->setFocus();
    }
    // An operation's frame keeps its state until its end: no row is shown
    // (and so none padded) before the command that changed the columns is done.
    if (frameDepth_ == 0)
        SetUiState(doc_.EmptyFileLoaded || doc_.ColumnCount == 0 ? TUiState::Inactive
                   : loading_                                     ? TUiState::Loading  // the rest is still coming in
                                                                  : TUiState::Browse);
    UpdateCountLabel();
    gridStack_->setCurrentIndex(0);
}

void MainForm::updateColumnWidthsFromSettings() {
    const MainSettings& s = settings_;
    grid_->rebuildColumns(
        [&s](int c) {
            if (s.lcolwidth)
                return std::size_t(c) < s.widths.size() ? s.widths[std::size_t(c)] : 150;
            return s.colwidth;
        },
        s.lsetcolwidth ? s.iCW : 0, s.colwidth);
}

void MainForm::captionsChanged() {
    if (doc_.ColumnCount > 0)
        emit grid_->csvModel()->headerDataChanged(Qt::Horizontal, 0, int(doc_.ColumnCount) - 1);
    refillGoColumnList();
}

// The column pickers get the captions (the jump panel's column list is one of them).
void MainForm::refillGoColumnList() {
    for (auto& hook : columnsChanged)
        hook();
}

void MainForm::rowCountChanged() {
    if (freezeDepth_ == 0)
        RefreshRows();
    UpdateCountLabel();
}

void MainForm::undoAvailabilityChanged(bool available) { ActUndo->setEnabled(available); }

void MainForm::UndoCommand() {
    if (state_ != TUiState::Browse)
        return;
    if (!doc_.UndoArmed) {
        MessageBoxes::information(this, QStringLiteral("Nothing to Undo"));
        return;
    }
    SetUiState(TUiState::Working);
    BeginHourglass();
    doc_.Undo();
    for (auto& hook : undone)
        hook();
    UpdateCountLabel();
    EndHourglass();
    SetUiState(TUiState::Browse);
}

}  // namespace rivel::ui
