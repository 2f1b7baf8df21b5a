/*
 * Routes both group buttons and the main window's two menu actions to AppendMergeClick, which
 * tells append from merge by the "tag" property on each control. A click asks for files in a
 * dialog that remembers its state in the ini file. It then runs the append or merge in an
 * OperationFrame, records the result in the action log and reports a stop or a failed read. The
 * first-line radio buttons are read both for the append and for its log line, so the logged mode
 * is the one that was used.
 */
#include "ui/pages/append_merge_group.h"

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <cstring>
#include <fstream>
#include <iterator>

#include "files/ini_file.h"
#include "files/settings.h"
#include "ui/action_recorder.h"
#include "ui/file_dialogs.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/pages/page_parts.h"
#include "ui/ui_context.h"

namespace rivel::ui {

namespace {
// The append and merge dialogs share this one set of remembered-state keys.
constexpr DialogMemoryKeys kAppendDialogKeys{"LOPnewap", "LFNnewap", "FInewap"};
constexpr int kAppendTag = 0;
constexpr int kMergeTag = 1;
}  // namespace

AppendMergeGroup::AppendMergeGroup(MainForm& form, QWidget* parent) : QGroupBox(parent), form_(form) {
    setTitle(" Append - Merge  File ");
    setProperty("tag", 1);
    setLayout(new QGridLayout);
    gridOf(this)->setVerticalSpacing(3);
    BtnAppendFile = hintedButton(this, "Append File(s) ...");
    BtnMergeFile = hintedButton(this, "Merge File ...");
    RBOmitFirstLine = new QRadioButton("Omit First Line", this);
    RBAllLines = new QRadioButton("All Lines", this);
    RBSkipFirstLines = new QRadioButton("Skip First Lines", this);
    RBAllLines->setChecked(true);
    stack(this, {BtnAppendFile, RBOmitFirstLine, RBAllLines, RBSkipFirstLines, BtnMergeFile});

    // The controls carry their tag; the one command tells them apart by it.
    for (QObject* o : {static_cast<QObject*>(BtnAppendFile), static_cast<QObject*>(form.ActAppendFile)})
        o->setProperty("tag", kAppendTag);
    for (QObject* o : {static_cast<QObject*>(BtnMergeFile), static_cast<QObject*>(form.ActMergeFile)})
        o->setProperty("tag", kMergeTag);
    for (QPushButton* b : {BtnAppendFile, BtnMergeFile}) {
        connect(b, &QPushButton::clicked, this, [this, b] { AppendMergeClick(b->property("tag").toInt()); });
        form.addBrowseOnly(b);
    }
    for (QAction* a : {form.ActAppendFile, form.ActMergeFile})
        connect(a, &QAction::triggered, this, [this, a] { AppendMergeClick(a->property("tag").toInt()); });
}

FirstLines AppendMergeGroup::firstLines() const {
    if (RBOmitFirstLine->isChecked())
        return FirstLines::Omit;
    if (RBSkipFirstLines->isChecked())
        return FirstLines::Skip;
    return FirstLines::All;
}

void AppendMergeGroup::AppendMergeClick(int tag) {
    CsvDocument& doc = form_.document();
    // Outside browse state, or with no document open, the command does nothing.
    if (form_.uiState() != TUiState::Browse || !doc.isOpen())
        return;
    form_.AskSaveChanges();
    IniFile ini(form_.iniPath().toStdString());
    const QString start = userStartFolder(doc.FileName);
    // Merge takes a single file and append may take several. A cancelled dialog leaves the list
    // empty, and the command stops before anything is touched.
    QStringList chosen;
    if (tag == kMergeTag) {
        const QString file = runRememberedFileDialog(&form_, ini, false, "Select CSV file to merge ...",
                                                     kAppendDialogKeys, start, form_.fileDialogHook);
        if (!file.isEmpty())
            chosen << file;
    } else {
        chosen = runRememberedFilesDialog(&form_, ini, "Select CSV file(s) to append ...", kAppendDialogKeys, start,
                                          form_.fileDialogHook);
    }
    if (chosen.isEmpty())
        return;
    // Each recent-file hook gets only the first chosen file.
    for (auto& hook : form_.addRecentFile)
        hook(chosen.front());
    std::vector<std::string> files;
    for (const QString& f : chosen)
        files.push_back(f.toStdString());
    if (tag == kMergeTag)
        merge(files.front());
    else
        append(files);
}

void AppendMergeGroup::append(const std::vector<std::string>& files) {
    AppendResult r;
    {
        // The frame lives in its own scope, so it is gone before the log line and any message box.
        OperationFrame frame(form_, QStringLiteral(" appending file ..."));
        r = AppendFiles(form_.document(), files, firstLines(), quoteSettings(form_.settings()), frame.context());
        frame.end(false);  // the append marks the document itself
    }
    // A stop or a failed file records a gap instead of a replayable line. When no file was
    // appended at all, nothing is logged. For example, three files where the second fails after
    // one was appended give filesAppended 1 and partly true.
    logAppendOrMerge("append", files, r.stopped || !r.failedFile.empty(), r.filesAppended == 0);
    // A stop is reported in place of a read failure.
    if (r.stopped)
        MessageBoxes::information(&form_, QStringLiteral("Stopped by user"));
    else if (!r.failedFile.empty())
        cannotRead(r.failedFile, r.error);
}

void AppendMergeGroup::merge(const std::string& file) {
    MergeResult r;
    {
        OperationFrame frame(form_, QString());
        r = MergeFile(form_.document(), file, frame.context());
        frame.end(false);
    }
    if (r.merged)
        logAppendOrMerge("merge", {file}, false, false);
    // Only one message shows, checked in this order: read error, empty file, then stop.
    if (r.error != 0)
        cannotRead(file, r.error);
    else if (r.emptyFile)
        MessageBoxes::information(&form_, QStringLiteral("File is empty"));
    else if (r.stopped)
        MessageBoxes::information(&form_, QStringLiteral("Stopped by user"));
}

void AppendMergeGroup::logAppendOrMerge(const char* command, const std::vector<std::string>& files, bool partly,
                                        bool nothing) {
    ActionRecorder* recorder = actionRecorderOf(form_);
    // With no recorder, or nothing appended, the log is left untouched.
    if (!recorder || nothing)
        return;
    if (partly) {
        recorder->gap(std::string(command) + " stopped or failed half way");
        return;
    }
    // The files as they were read are kept beside the log: they may change before a replay.
    std::vector<std::string> kept;
    // Each file is read whole in binary and stored through the recorder. If a file cannot be
    // opened or stored, the whole line is dropped and a gap is recorded in its place.
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        kept.push_back(in ? recorder->storeData(bytes) : std::string());
        if (kept.back().empty()) {
            recorder->gap("a file appended or merged could not be kept");
            return;
        }
    }
    ActionLine line{command, {}};
    // Merge gives "--with" and one stored name. Append gives the first-line mode, "--add", then
    // the stored names in order; for example, two files with Skip give --first-line skip --add k1
    // k2.
    if (line.command == "merge") {
        line.options = {"--with", kept.front()};
    } else {
        const FirstLines first = firstLines();
        line.options = {"--first-line", first == FirstLines::Omit ? "omit" : first == FirstLines::Skip ? "skip" : "all",
                        "--add"};
        line.options.insert(line.options.end(), kept.begin(), kept.end());
    }
    recorder->record(line);
}

void AppendMergeGroup::cannotRead(const std::string& file, int error) {
    // The reason is the C library's text for the error number, read in the local 8-bit encoding.
    MessageBoxes::error(&form_, QStringLiteral("Cannot open file \"%1\". %2")
                                    .arg(QString::fromStdString(file), QString::fromLocal8Bit(std::strerror(error))));
}

}  // namespace rivel::ui
