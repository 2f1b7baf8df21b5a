#pragma once
// The window's side of the record commands: Edit, Insert and Add through the
// record editor, Delete and Move with their questions, stop texts and gauge,
// Copy and the two Pastes with the clipboard, row drag, the in-place cell
// edit; the recent-files lists with their menus; the new-file and about windows.
//
// The rules themselves live in operations/record_edit.h; this file asks the
// user, runs them in the window's long-operation frame and shows the result.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "operations/record_edit.h"

namespace rivel {
class IniFile;
}

namespace rivel::ui {

class MainForm;
class TrvlMRU;
class TEditAddForm;
class Tnew_file_form;
class TAboutBoxForm;

class RecordCommands : public QObject {
    Q_OBJECT
public:
    // Connects the window's actions, grid signals and File-menu submenus.
    explicit RecordCommands(MainForm& form);
    ~RecordCommands() override;

    TrvlMRU& mru() { return *mru_; }
    // The history file (rivel.dat beside the settings file), for the history boxes.
    IniFile& historyFile() {
        followSettingsFile();
        return *history_;
    }

    void EditRecord();
    void InsertRecord();
    void AddRecord();
    void DeleteRecords();
    void MoveRecords(MoveTarget target);
    void CopyRecords();
    void PasteRecords(PastePlace place);
    void DropRow(int from, int to);
    void RightClickCell(int row, int column);
    void CellEdited(int row, int column, const QString& text);
    void NewFile();
    void About();
    void OpenRecentFile(const QString& path);
    void OpenRecentFolder(const QString& folder);

    // The next Edit does nothing (the go-to-row box's closing Enter).
    void suppressNextEdit() { suppressEdit_ = true; }
    // The paste entries are enabled exactly while the clipboard holds text.
    void updatePasteAvailability();

    // Tests: run a window instead of showing it modally (the window's result
    // is what the hook leaves in it).
    std::function<void(TEditAddForm&)> editorHook;
    std::function<void(Tnew_file_form&)> newFileHook;
    std::function<void(TAboutBoxForm&)> aboutHook;
    // Tests: called when a delete or a move reaches a new stage.
    std::function<void(RecordEditPhase)> phaseHook;

private:
    void openEditor(EditorMode mode);
    RowRanges selectedRows() const;
    void fillOpenDropDown();
    // "Portable" moves the settings file: the lists and the editor's placement follow it.
    void followSettingsFile();

    MainForm& form_;
    std::unique_ptr<IniFile> settingsFile_;
    std::unique_ptr<IniFile> history_;
    TrvlMRU* mru_;
    bool suppressEdit_ = false;
};

}  // namespace rivel::ui
