#pragma once
// The program's file dialogs: one list of file-type filters, the dialog memory
// (folder, file name and filter index in section "Files" of the settings file,
// under keys of each dialog's own), and a hook that answers in a dialog's place
// (tests).
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

class QWidget;

namespace rivel {
class IniFile;
}

namespace rivel::ui {

// Gets the dialog's title and initial path; returns the chosen file or "" for Cancel.
using FileDialogHook = std::function<QString(const QString& title, const QString& initial)>;

// The keys one dialog remembers its folder, file name and filter index under.
struct DialogMemoryKeys {
    const char* folder;
    const char* name;
    const char* filter;
};
inline constexpr DialogMemoryKeys kOpenDialogKeys{"LOPnew", "LFNnew", "FInew"};
inline constexpr DialogMemoryKeys kSaveDialogKeys{"SLOPnew", "SLFNnew", "SFInew"};

// The filters every file dialog offers, from the options' filter string
// ("name|pattern|..."; empty for the default list).
void setFileDialogFilters(const std::string& filterString);
// As the dialogs show them: "CSV Text Files (*.csv *.txt);;...".
QString fileDialogFilters();

// One more choice a dialog offers below the file types (the encoding of a save):
// a caption, the items and the chosen one, which the dialog updates on OK.
struct FileDialogChoice {
    QString label;
    QStringList items;
    int index = 0;
};

// A file dialog with the program's filters, a detailed file list and the label
// "my filter NOW": `save` asks for a name to write (`defaultSuffix` added to a
// name without one), otherwise for an existing file. `filterIndex` is the
// remembered filter, counted from 1; the chosen one goes to *chosenFilter. A
// hook, when set, answers in its place (and leaves `choice` as it is). `filters`
// ("Text File (*.txt);;All Files (*)") replaces the program's list when given. "" for Cancel.
QString runFileDialog(QWidget* parent, bool save, const QString& title, const QString& initial, int filterIndex,
                      int* chosenFilter, const FileDialogHook& hook, const QString& defaultSuffix = "csv",
                      const QString& filters = {}, FileDialogChoice* choice = nullptr);

// Remembers the chosen `path` and `filterIndex` under `keys` and saves `ini`
// (read again first, so what others wrote meanwhile stays).
void rememberFileDialog(IniFile& ini, const QString& path, int filterIndex, const DialogMemoryKeys& keys);

// Where a file dialog starts when it remembers nothing: the open document's
// folder, else the user's documents folder, else home (the program's folder
// is not the user's on Linux).
QString userStartFolder(const std::string& documentPath);

// The dialog with its memory: opens in the remembered folder with the remembered
// name and filter (in `fallbackFolder` when none is remembered) and, on OK,
// remembers the choice. "" for Cancel.
QString runRememberedFileDialog(QWidget* parent, IniFile& ini, bool save, const QString& title,
                                const DialogMemoryKeys& keys, const QString& fallbackFolder,
                                const FileDialogHook& hook, const QString& defaultSuffix = "csv",
                                const QString& filters = {}, FileDialogChoice* choice = nullptr);

// The open dialog with any number of files selectable, and the same memory (of
// the first chosen file). A hook answers with the files joined by line feeds.
// Empty for Cancel.
QStringList runRememberedFilesDialog(QWidget* parent, IniFile& ini, const QString& title,
                                     const DialogMemoryKeys& keys, const QString& fallbackFolder,
                                     const FileDialogHook& hook);

}  // namespace rivel::ui
