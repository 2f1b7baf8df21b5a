#pragma once
// The " Append - Merge  File " group of the "Save" page: other files' lines
// below the records (Append, with the choice of first lines) or beside them
// (Merge), also run from the menus' "Append File" and "Merge File".
#include <QGroupBox>

#include "files/append_merge.h"

class QPushButton;
class QRadioButton;

namespace rivel::ui {

class MainForm;

class AppendMergeGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit AppendMergeGroup(MainForm& form, QWidget* parent = nullptr);

    QPushButton* BtnAppendFile;      // "Append File(s) ...", tag 0
    QPushButton* BtnMergeFile;       // "Merge File ...", tag 1
    QRadioButton* RBOmitFirstLine;   // "Omit First Line"
    QRadioButton* RBAllLines;        // "All Lines" (chosen at start)
    QRadioButton* RBSkipFirstLines;  // "Skip First Lines"

    // The command of a control with tag 0 (append) or 1 (merge): the open
    // dialog, then the files appended or merged in the long-operation frame.
    void AppendMergeClick(int tag);
    FirstLines firstLines() const;

private:
    void append(const std::vector<std::string>& files);
    void merge(const std::string& file);
    // "Cannot open file" with the reason, as the standard error box shows a failed read.
    void cannotRead(const std::string& file, int error);
    // The command line of a finished append or merge, with the files kept beside the action log.
    void logAppendOrMerge(const char* command, const std::vector<std::string>& files, bool partly, bool nothing);

    MainForm& form_;
};

}  // namespace rivel::ui
