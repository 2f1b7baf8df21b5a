#pragma once
// The new-file window (Tnew_file_form): a separator, a number of fields and a
// file name for an empty delimited file. The window only collects the three;
// the main window closes its document, writes the file (CreateNewFile) and
// opens it.
#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <string_view>

#include "files/save.h"
#include "ui/file_dialogs.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace rivel {
class IniFile;
}

namespace rivel::ui {

// The new file's one line: (fields - 1) separators; no line at all for one field.
RecordList NewFileLines(std::string_view separator, int fields);
// Writes the new file the safe way, backing up a file of that name first.
WriteResult CreateNewFile(const std::string& path, std::string_view separator, int fields, int backups);

class Tnew_file_form : public QDialog {
    Q_OBJECT
public:
    // `ini` (may be null): the settings file with the dialog memories
    // SLOPnew, SLFNnew and SFInew; `programFolder` is where the dialog opens
    // when no folder is remembered.
    Tnew_file_form(IniFile* ini, const QString& programFolder, QWidget* parent = nullptr);

    QLineEdit* NewSep;
    QSpinBox* NewCount;
    QLabel* NewName;
    QPushButton* BtnBrowse;  // "..."
    QPushButton* BtnOK;
    QPushButton* BtnCancel;

    // Shows the save dialog instead of a test answering it: gets the title and
    // the initial path, returns the chosen file or "" for Cancel.
    FileDialogHook fileDialogHook;

    QString fileName() const { return fileName_; }
    std::string separator() const;
    int fieldCount() const;

    void BtnBrowseClick();
    // "Nothing to do" and closed (rejected) when something is missing; accepted otherwise.
    void BtnOKClick();

private:
    void setFileName(const QString& name);

    IniFile* ini_;
    QString programFolder_;
    QString fileName_;
};

}  // namespace rivel::ui
