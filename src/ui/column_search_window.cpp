/*
 * Runs a find or replace over one column of the main window's document from a tool window that
 * stays above it. ColumnSearchFind reads the controls into a ColumnSearch and picks the start row
 * from the grid's selection and the continue_ flag. It then hands the walk to RunColumnSearch with
 * a SearchContext that moves the gauge and turns the window's stop_ into a stop request. A hit
 * selects its row and leaves continue_ set, so the next Find starts below it; editing the column,
 * the texts or From cursor clears continue_. Replacements are recorded as a rivel-cli
 * replace-in-column line.
 */
#include "ui/column_search_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "files/ini_file.h"
#include "operations/search.h"
#include "ui/action_recorder.h"
#include "ui/csv_list_view.h"
#include "ui/history_combo_box.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"

namespace rivel::ui {

namespace {

// The window's own stop flag decides; the main window's plays no part.
class SearchContext : public OperationContext {
public:
    SearchContext(MainForm& form, QProgressBar* gauge, const bool& stop)
        : OperationContext(false), form_(form), gauge_(gauge), stop_(stop) {
        setShowErrors(form.settings().lRegShowErrors);
    }
    std::size_t errors = 0;
    std::function<void()> errorCounted;

protected:
    // Called by the walk as it goes. processEvents lets clicks on Stop and Esc run their handlers,
    // which set the window's stop_, so the flag is read after it and a click is seen at this same
    // yield.
    void yield(std::size_t done, std::size_t total) override {
        gauge_->setValue(MainForm::progressPercent(done, total));
        QApplication::processEvents();
        if (stop_)
            requestStop();
    }
    // Each error line is counted and decoded into the main window's error list, and errorCounted
    // lets the caller refresh its label with the new count.
    void errorLine(std::string line) override {
        ++errors;
        form_.AddErrorLine(form_.decode(line));
        if (errorCounted)
            errorCounted();
    }

private:
    MainForm& form_;
    QProgressBar* gauge_;
    // A reference to the window's own flag, so a Stop set during processEvents is seen by the next
    // check.
    const bool& stop_;
};

}  // namespace

ColumnSearchWindow::ColumnSearchWindow(MainForm& form)
    : QWidget(&form, Qt::Tool | Qt::WindowStaysOnTopHint), form_(form) {
    setWindowTitle("Column Search");
    auto* column = new QVBoxLayout(this);
    upperPanel_ = new QWidget(this);
    auto* grid = new QGridLayout(upperPanel_);
    grid->setContentsMargins(0, 0, 0, 0);
    CBColumn = new QComboBox(upperPanel_);
    EditSearch = new THistoryComboBox(upperPanel_);
    EditReplace = new THistoryComboBox(upperPanel_);
    for (QComboBox* box : {static_cast<QComboBox*>(EditSearch), static_cast<QComboBox*>(EditReplace)})
        box->setEditable(true);
    LReplace = new QLabel("Text to replace:", upperPanel_);
    CBExact = new QCheckBox("Exact", upperPanel_);
    CBCaseSens = new QCheckBox("Case sensitive", upperPanel_);
    CBFromCursor = new QCheckBox("From cursor", upperPanel_);
    CBReplaceAll = new QCheckBox("Replace all", upperPanel_);
    grid->addWidget(new QLabel("Search on column:", upperPanel_), 0, 0);
    grid->addWidget(CBColumn, 0, 1);
    grid->addWidget(new QLabel("Text to find:", upperPanel_), 1, 0);
    grid->addWidget(EditSearch, 1, 1);
    grid->addWidget(LReplace, 2, 0);
    grid->addWidget(EditReplace, 2, 1);
    auto* checks = new QHBoxLayout;
    for (QCheckBox* box : {CBExact, CBCaseSens, CBFromCursor, CBReplaceAll})
        checks->addWidget(box);
    grid->addLayout(checks, 3, 0, 1, 2);
    column->addWidget(upperPanel_);

    auto* buttons = new QHBoxLayout;
    BtnFind = new QPushButton("Find", this);
    BtnClose = new QPushButton("Close", this);
    BtnStop = new QPushButton("Stop!!", this);
    BtnStop->setEnabled(false);
    Gauge = new QProgressBar(this);
    Gauge->setRange(0, 100);
    LErrors = new QLabel(this);
    for (QWidget* w : std::initializer_list<QWidget*>{BtnFind, BtnClose, BtnStop, new QLabel("Searched ...", this), Gauge,
                                                      LErrors})
        buttons->addWidget(w);
    column->addLayout(buttons);
    StatusBar = new QLabel(this);
    StatusBar->setFrameShape(QFrame::Panel);
    StatusBar->setFrameShadow(QFrame::Sunken);
    column->addWidget(StatusBar);
    // Starts in find mode: the button reads Find and the replace field and its label are disabled,
    // matching the unchecked Replace all box.
    replaceAllToggled(false);

    // Placement: read now, written when the window goes.
    iniPath_ = form.iniPath().toStdString();
    IniFile ini(iniPath_);
    setFixedHeight(200);
    setMinimumWidth(450);
    // Left and Top default to 10 when the [seWindow] keys are absent. The width defaults to 380,
    // which the max raises to 450, so any stored width under 450 also becomes 450.
    move(ini.readInteger("seWindow", "Left", 10), ini.readInteger("seWindow", "Top", 10));
    resize(std::max(450, ini.readInteger("seWindow", "Width", 380)), 200);

    connect(BtnFind, &QPushButton::clicked, this, [this] { ColumnSearchFind(); });
    // Only sets the flag; a running search notices it in SearchContext::yield.
    connect(BtnStop, &QPushButton::clicked, this, [this] { stop_ = true; });
    // Close hides rather than destroys, so the window and its bound histories stay set up for the
    // next OpenColumnSearch.
    connect(BtnClose, &QPushButton::clicked, this, [this] {
        StatusBar->clear();
        stop_ = continue_ = false;
        hide();
    });
    connect(CBReplaceAll, &QCheckBox::toggled, this, [this](bool on) { replaceAllToggled(on); });
    // Any change to what is searched or where drops continue_, so the next Find starts over from
    // row 0 or the cursor instead of below the last hit.
    auto noContinue = [this] { continue_ = false; };
    connect(CBColumn, &QComboBox::currentIndexChanged, this, noContinue);
    connect(EditSearch, &QComboBox::editTextChanged, this, noContinue);
    connect(EditReplace, &QComboBox::editTextChanged, this, noContinue);
    connect(CBFromCursor, &QCheckBox::clicked, this, noContinue);
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, [this] { ColumnSearchFind(); });
}

// Writes back the placement read in the constructor, through the path kept in iniPath_.
ColumnSearchWindow::~ColumnSearchWindow() {
    IniFile ini(iniPath_);
    ini.writeInteger("seWindow", "Top", y());
    ini.writeInteger("seWindow", "Left", x());
    ini.writeInteger("seWindow", "Width", width());
    ini.save();
}

void ColumnSearchWindow::replaceAllToggled(bool on) {
    BtnFind->setText(on ? "Replace" : "Find");
    EditReplace->setEnabled(on);
    LReplace->setEnabled(on);
}

// The history setup runs once, guarded by opened_; later calls only show the window and refill the
// column list.
void ColumnSearchWindow::OpenColumnSearch() {
    if (!opened_) {
        // These two keep their histories in the settings file itself.
        settingsFile_ = IniFile(form_.iniPath().toStdString());
        for (THistoryComboBox* box : {EditSearch, EditReplace})
            box->ShowText = true;
        // Each history keeps up to 15 entries, read and written through settingsFile_.
        EditSearch->bind(&settingsFile_, "LV_Search_Items", "S", 15);
        EditReplace->bind(&settingsFile_, "LV_Replace_Items", "S", 15);
        EditSearch->LoadHistory();
        EditReplace->LoadHistory();
        running_ = stop_ = continue_ = false;
        opened_ = true;
        // F3 in the main window runs Find from now on.
        auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), &form_);
        // The guard keeps F3 in the main window from starting a second search while one runs.
        connect(f3, &QShortcut::activated, this, [this] {
            if (!running_)
                ColumnSearchFind();
        });
    }
    show();
    raise();
    activateWindow();
    // If the window still is not visible after show(), the user is told.
    if (!isVisible())
        MessageBoxes::information(&form_, "Cannot open Search window ...");
    refillColumns();
}

bool ColumnSearchWindow::event(QEvent* event) {
    // Activation refills the columns, since the document may have gained or lost columns
    // meanwhile. This does not happen during a search, whose column choice must stay.
    if (event->type() == QEvent::WindowActivate && !running_)
        refillColumns();
    return QWidget::event(event);
}

void ColumnSearchWindow::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        stop_ = true;
    QWidget::keyReleaseEvent(event);
}

void ColumnSearchWindow::refillColumns() {
    // The blocker keeps clear and addItem from firing currentIndexChanged, and continue_ is
    // restored afterwards, so a refill does not end a Find next run.
    const QSignalBlocker quiet(CBColumn);
    const bool keep = continue_;
    CBColumn->clear();
    const CsvDocument& doc = form_.document();
    for (std::size_t i = 0; i < doc.ColumnCount; ++i) {
        QString caption = i < doc.ColumnCaptions.size() ? form_.decode(doc.ColumnCaptions[i]).trimmed() : QString();
        // An empty or missing caption gets a 1-based name: with captions Id and an empty one, the
        // second column shows as Column2. The item data keeps the 0-based index that
        // ColumnSearchFind reads.
        if (caption.isEmpty())
            caption = QStringLiteral("Column%1").arg(i + 1);
        CBColumn->addItem(caption, int(i));
    }
    // The last searched column is reselected while it still exists; otherwise the combo keeps
    // whichever item the refill left current.
    if (lastColumn_ < CBColumn->count())
        CBColumn->setCurrentIndex(lastColumn_);
    continue_ = keep;
}

void ColumnSearchWindow::setIdle(bool idle) {
    BtnStop->setEnabled(!idle);
    BtnFind->setEnabled(idle);
    BtnClose->setEnabled(idle);
    upperPanel_->setEnabled(idle);
}

namespace {

// The replace as rivel-cli runs it: from the same row, stopped where the window's Stop came.
ActionLine replaceLine(const ColumnSearch& search, std::size_t start, const Encoding& letterCase,
                       const ColumnSearchResult& r) {
    // Column and row go out 1-based: column 2 and start row 5 give --column 3 and --from-row 6.
    ActionLine line{"replace-in-column",
                    {"--column", std::to_string(search.column + 1), "--find", search.find, "--with",
                     search.replacement}};
    if (search.exact)
        line.options.push_back("--exact");
    if (search.caseSensitive)
        line.options.push_back("--case-sensitive");
    if (start > 0)
        line.options.insert(line.options.end(), {"--from-row", std::to_string(start + 1)});
    const auto codePage = CodePageOption(letterCase);
    line.options.insert(line.options.end(), codePage.begin(), codePage.end());
    // When the run was stopped, stoppedAt bounds the replay so the script does no more than the
    // window did.
    if (r.stopped)
        line.options.insert(line.options.end(), {"--stop-after", std::to_string(r.stoppedAt)});
    return line;
}

}  // namespace

void ColumnSearchWindow::ColumnSearchFind() {
    // Ignored while a search runs or the main window is not browsing, which also covers F3 pressed
    // mid-search.
    if (running_ || form_.uiState() != TUiState::Browse)
        return;
    if (CBColumn->currentIndex() < 0) {
        MessageBoxes::warning(this, "Please select a column");
        return;
    }
    LErrors->clear();
    const bool showErrors = form_.settings().lRegShowErrors;
    if (showErrors)
        form_.ClearErrorList();
    lastColumn_ = CBColumn->currentIndex();
    running_ = true;
    stop_ = false;
    setIdle(false);
    // After a replace the button can read Replace next, which the text test misses and the
    // checkbox covers. The result only decides whether the replace history is saved.
    const bool replacing = BtnFind->text().toLower() == "replace" || CBReplaceAll->isChecked();
    settingsFile_.refresh();  // others write the settings file too
    EditSearch->SaveHistory();
    if (replacing)
        EditReplace->SaveHistory();
    StatusBar->clear();

    CSVListView* grid = form_.grid();
    const QModelIndexList selected = grid->selectionModel()->selectedRows();
    // first becomes the lowest selected row, or stays -1 with nothing selected.
    int first = -1;
    for (const QModelIndex& i : selected)
        first = first < 0 ? i.row() : std::min(first, i.row());
    std::size_t start = 0;
    // When continuing, the previous hit's row is deselected and the walk starts one below it, so a
    // hit on row 7 makes the next Find start at row 8. Without continue_, From cursor starts at
    // the selected row itself.
    if (continue_) {
        if (first >= 0) {
            grid->selectionModel()->select(grid->model()->index(first, 0),
                                           QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
            start = std::size_t(first) + 1;
        }
    } else if (CBFromCursor->isChecked() && first >= 0) {
        start = std::size_t(first);
    }

    ColumnSearch search;
    search.column = std::size_t(CBColumn->currentData().toInt());
    search.find = form_.encode(EditSearch->currentText());
    search.replacement = form_.encode(EditReplace->currentText());
    search.exact = CBExact->isChecked();
    search.caseSensitive = CBCaseSens->isChecked();
    search.replaceAll = CBReplaceAll->isChecked();
    SearchContext context(form_, Gauge, stop_);
    // The lambda holds context by reference; it only runs inside RunColumnSearch, while context is
    // alive.
    context.errorCounted = [&] { LErrors->setText(QStringLiteral("%1 errors found").arg(context.errors)); };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The walk yields: meanwhile no other command may change the records it
    // walks, and the grid shows (and pads) no row.
    form_.SetUiState(TUiState::Working);
    const MainSettings& s = form_.settings();
    const Encoding letterCase = Encoding::forCharset(s.lCharSet, s.charset);
    const ColumnSearchResult r =
        RunColumnSearch(form_.document(), search, start, quoteSettings(s), letterCase, context);
    form_.SetUiState(TUiState::Browse);
    QApplication::restoreOverrideCursor();
    // Only a run that changed cells is recorded as a script line.
    if (r.replaced > 0)
        recordAction(form_, replaceLine(search, start, letterCase, r));

    // A hit ends the run here with continue_ left set, so the next Find starts below the selected
    // row.
    if (r.found) {
        BtnFind->setText("Find next");
        grid->clearSelection();
        grid->selectRow(int(*r.found));
        grid->scrollTo(grid->model()->index(int(*r.found), 0));
        continue_ = true;
        setIdle(true);
        running_ = false;
        return;
    }
    // Replacements set continue_ only for the status text and the focus below; it is cleared
    // before returning, so the next Find starts afresh.
    if (r.replaced > 0) {
        BtnFind->setText("Replace next");
        continue_ = true;
    }
    if (r.stopped)
        StatusBar->setText(continue_ && search.replaceAll
                               ? QStringLiteral("Stopped by user, %1 items replaced").arg(r.replaced)
                               : QStringLiteral("Stopped by user"));
    else if (continue_)
        StatusBar->setText(QStringLiteral("Search is ready, %1 items replaced").arg(r.replaced));
    else
        StatusBar->setText("No match found");
    stop_ = false;
    setIdle(true);
    // Sets the button to Find or Replace from the checkbox, replacing the Replace next text set
    // above.
    replaceAllToggled(CBReplaceAll->isChecked());
    if (continue_) {
        grid->setFocus();
        // For a run that began at row 8, row 7 is selected.
        if (start > 0)
            grid->selectRow(int(start) - 1);
    }
    running_ = false;
    continue_ = false;
    // Repaints the grid so replaced cells show their new text.
    grid->viewport()->update();
    // The error list opens only when errors came and showing them was on when the run began.
    if (context.errors > 0 && showErrors)
        form_.ShowErrorList();
}

}  // namespace rivel::ui
