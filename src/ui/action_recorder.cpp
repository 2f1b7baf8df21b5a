#include "ui/action_recorder.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <algorithm>
#include <filesystem>

#include "core/encoding.h"
#include "files/action_script.h"
#include "operations/rewrite.h"
#include "files/settings.h"
#include "files/shell_words.h"
#include "ui/action_script_commands.h"
#include "ui/csv_list_view.h"
#include "ui/main_form.h"

namespace rivel::ui {

namespace {

// fsync at most this often; a line waits no longer than this for the disk.
constexpr auto kSyncInterval = std::chrono::seconds(3);

}  // namespace

std::string RangesList(const RowRanges& ranges) {
    std::string out;
    for (const RowRange& r : ranges) {
        if (!out.empty())
            out += ',';
        out += std::to_string(r.first + 1);
        if (r.count > 1)
            out += '-' + std::to_string(r.first + r.count);
    }
    return out;
}

std::string NumberList(const std::vector<std::size_t>& zeroBased) {
    std::vector<std::size_t> n = zeroBased;
    std::sort(n.begin(), n.end());
    n.erase(std::unique(n.begin(), n.end()), n.end());
    std::string out;
    for (std::size_t i = 0; i < n.size();) {
        std::size_t j = i;
        while (j + 1 < n.size() && n[j + 1] == n[j] + 1)
            ++j;
        if (!out.empty())
            out += ',';
        out += std::to_string(n[i] + 1);
        if (j > i)
            out += '-' + std::to_string(n[j] + 1);
        i = j + 1;
    }
    return out;
}

std::vector<std::string> ColumnsOption(const ColumnScope& scope) {
    switch (scope.kind) {
    case ColumnScope::Kind::AllColumns: return {};
    case ColumnScope::Kind::One: return {"--columns", std::to_string(scope.column + 1)};
    case ColumnScope::Kind::CheckedColumns: break;
    }
    std::vector<std::size_t> columns;
    for (std::size_t c = 0; c < scope.checked.size(); ++c)
        if (scope.checked[c])
            columns.push_back(c);
    return {"--columns", NumberList(columns)};
}

std::vector<std::string> CodePageOption(const Encoding& encoding) {
    if (encoding.isUtf8())
        return {};
    return {"--code-page", std::to_string(encoding.codePage())};
}

ActionRecorder::ActionRecorder(MainForm& form, std::string recoveryFolder)
    : QObject(&form), form_(form), root_(recoveryFolder.empty() ? RecoveryFolder() : std::move(recoveryFolder)) {
    setObjectName("actionRecorder");
    syncTimer_.setSingleShot(true);
    // Lines reach the disk from here, between commands or while a long one yields.
    connect(&syncTimer_, &QTimer::timeout, this, [this] {
        if (log_)
            log_->sync();
    });
    form.fileLoaded.push_back([this] { restart(); });
    form.fileSaved.push_back([this] { restart(); });
    form.fileClosed.push_back([this] { restart(); });
    form.undone.push_back([this] { undone(); });
    enabled_ = form.settings().lActionLog;
    // A short row the grid shows is padded: a line pads it in a replay too.
    form.grid()->csvModel()->rowPadded = [this](std::size_t row) {
        record({"pad-rows", {"--rows", std::to_string(row + 1)}});
    };
    // Another separator in the group converts every record when the file is
    // saved, which no line of a script does: replay ends here.
    auto separatorChosen = [this] {
        const CsvDocument& doc = form_.document();
        if (doc.isOpen() && form_.ReadSeparator() != doc.Separator)
            gap("the separator to save with changed");
    };
    for (QRadioButton* button : {form.RBComma, form.RBSemicolon, form.RBTab, form.RBPipe, form.RBOther})
        connect(button, &QAbstractButton::clicked, this, separatorChosen);
    connect(form.EditOther, &QLineEdit::textEdited, this, separatorChosen);
    restart();
}

ActionRecorder::~ActionRecorder() {
    if (log_)
        log_->discard();
}

void ActionRecorder::restart() {
    if (log_)
        log_->discard();
    log_.reset();
    lines_.clear();
    gapped_ = false;
    sinceUndo_ = 0;
    const CsvDocument& doc = form_.document();
    undoGeneration_ = doc.UndoGeneration;
    if (!enabled_ || !doc.isOpen() || !doc.DiskIdentity.known() || root_.empty())
        return;
    FileIdentity identity = doc.DiskIdentity;
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(identity.path, ec);
    if (!ec)
        identity.path = absolute.string();
    log_ = std::make_unique<ActionLog>(root_, std::move(identity), kSyncInterval);
}

void ActionRecorder::setEnabled(bool on) {
    if (on == enabled_)
        return;
    enabled_ = on;
    restart();
    // Changes made while the log was off are in no line: a log from here on
    // would replay to another document. It starts at the next load or save.
    if (on && form_.document().Modified)
        log_.reset();
}

std::string ActionRecorder::commandLine(const ActionLine& line) const {
    const CsvDocument& doc = form_.document();
    // The file right after the command: append takes more files after its --add.
    const std::string file = VariableWord(kScriptFileVariable);
    std::vector<std::string> words{line.command};
    words.insert(words.end(), line.options.begin(), line.options.end());
    // How the file was read: the separator the records are in, the lines above the start row.
    if (doc.Separator != ",")
        words.insert(words.end(), {"--sep", doc.Separator == "\t" ? std::string("tab") : doc.Separator});
    if (doc.HeadLinesHeld && doc.HeadLineCount > 0)
        words.insert(words.end(), {"--start-row", std::to_string(doc.HeadLineCount + 1)});
    if (doc.UseStartRowAsCaptions)
        words.push_back("--captions");
    // How fields are quoted when records are rewritten.
    const QuoteSettings quote = quoteSettings(form_.settings());
    if (!quote.trim)
        words.push_back("--no-trim");
    if (quote.dq)
        words.push_back("--dq");
    if (!quote.dqan)
        words.push_back("--dq-alpha");
    if (quote.dqEmptyCells)
        words.push_back("--dq-empty");
    std::string text = "rivel-cli " + QuoteWord(words.front()) + ' ' + file;
    for (std::size_t i = 1; i < words.size(); ++i)
        text += ' ' + QuoteWord(words[i]);
    return text + " -o " + file;
}

void ActionRecorder::write(const std::string& text) {
    if (!log_ || gapped_)
        return;
    lines_.push_back(text);
    log_->append(text);
    if (!syncTimer_.isActive())
        syncTimer_.start(kSyncInterval);
}

// After a command: how many lines an undo now takes back. A fresh undo copy
// makes it this one line; a kept copy adds this line to the ones before; no
// copy leaves nothing to undo.
void ActionRecorder::afterLine() {
    const CsvDocument& doc = form_.document();
    if (doc.UndoGeneration != undoGeneration_)
        sinceUndo_ = 1;
    else if (doc.UndoArmed)
        ++sinceUndo_;
    else
        sinceUndo_ = 0;
    undoGeneration_ = doc.UndoGeneration;
}

void ActionRecorder::record(const RewriteResult& result, const ActionLine& line) {
    if (!result.ran)
        return;
    if (result.stopped && result.stopText != kStoppedKeptDone) {
        // Put back or never written: nothing of the command is left.
        const CsvDocument& doc = form_.document();
        undoGeneration_ = doc.UndoGeneration;
        if (!doc.UndoArmed)
            sinceUndo_ = 0;
        return;
    }
    ActionLine kept = line;
    if (result.stopped)
        kept.options.insert(kept.options.end(), {"--stop-after", std::to_string(result.processed)});
    record(kept);
}

void ActionRecorder::record(const ActionLine& line) {
    // Checked columns with none checked, selected rows with none selected: the
    // command changed no record (only its undo copy counts). rivel-cli takes no empty list.
    for (std::size_t i = 0; i + 1 < line.options.size(); ++i)
        if ((line.options[i] == "--columns" || line.options[i] == "--rows") && line.options[i + 1].empty()) {
            const CsvDocument& doc = form_.document();
            if (doc.UndoGeneration != undoGeneration_)
                sinceUndo_ = 0;
            undoGeneration_ = doc.UndoGeneration;
            return;
        }
    for (const std::string& word : line.options)
        if (word.find_first_of("\r\n") != std::string::npos) {
            gap(line.command + " with a line break in a value");
            return;
        }
    write(commandLine(line));
    afterLine();
}

void ActionRecorder::adopt(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        write(line);
    sinceUndo_ = 0;
    undoGeneration_ = form_.document().UndoGeneration;
}

void ActionRecorder::gap(const std::string& what) {
    if (!log_ || gapped_)
        return;
    log_->gap(what);
    gapped_ = true;
}

std::string ActionRecorder::storeData(std::string_view bytes) {
    if (!log_ || gapped_)
        return {};
    return log_->storeData(bytes);
}

void ActionRecorder::undone() {
    if (!log_ || gapped_)
        return;
    const std::size_t n = std::min(sinceUndo_, lines_.size());
    if (n > 0) {
        lines_.resize(lines_.size() - n);
        log_->drop(n);
    }
    // The records are those before the lines taken back, and Undo set the
    // columns up from the first of them, as no command in between did.
    write(commandLine({"recount-columns", {}}));
    sinceUndo_ = 0;
    undoGeneration_ = form_.document().UndoGeneration;
}

ActionRecorder* actionRecorderOf(MainForm& form) {
    return form.findChild<ActionRecorder*>("actionRecorder", Qt::FindDirectChildrenOnly);
}

void installActionRecorder(MainForm& form) {
    new ActionRecorder(form);
    auto* save = new QAction("Save Actions as Script ...", &form);
    save->setObjectName("ActSaveActionsAsScript");
    save->setStatusTip("Save the commands since the file was opened or saved as a script of rivel-cli lines");
    form.fileMenu->insertAction(form.ActExit, save);
    form.addBrowseOnly(save);
    QObject::connect(save, &QAction::triggered, &form, [&form] { SaveActionsAsScript(form); });
}

void recordAction(MainForm& form, const RewriteResult& result, const ActionLine& line) {
    if (ActionRecorder* recorder = actionRecorderOf(form))
        recorder->record(result, line);
}

void recordAction(MainForm& form, const ActionLine& line) {
    if (ActionRecorder* recorder = actionRecorderOf(form))
        recorder->record(line);
}

void recordAction(MainForm& form, const ActionLine& line, bool stoppedLeavingNothing) {
    if (!stoppedLeavingNothing) {
        recordAction(form, line);
        return;
    }
    RewriteResult stopped;
    stopped.ran = stopped.stopped = true;
    recordAction(form, stopped, line);
}

}  // namespace rivel::ui
