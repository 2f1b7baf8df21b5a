#pragma once
// The main window's commands that work through the text form: "Editor",
// "Open current File in Text Editor ...", "Check CSV File" and "Repair CSV
// File" (the pass and its report), and the report forgotten when the file closes.

namespace rivel::ui {

class MainForm;

void installTextFormCommands(MainForm& form);
// The check (or, with `repair`, the repair) of the open document with its report in the text form.
void CheckCsvFile(MainForm& form, bool repair);

}  // namespace rivel::ui
