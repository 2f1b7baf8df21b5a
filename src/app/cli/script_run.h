#pragma once
// Running a script of rivel-cli lines on one document: every line is checked
// before anything runs, then the lines work on the document one after another
// in memory. The script is data: no line reaches a shell, and a line is taken
// only when it is a command that changes the document, reads the file
// variable and writes the file variable.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/cli/cli.h"
#include "files/action_script.h"

namespace rivel::cli {

// One checked line: the command and its arguments, the file variable replaced
// by the input (the line's FILE) and the output (its -o).
struct ScriptStep {
    std::size_t line = 0;
    const Command* command = nullptr;
    std::vector<std::string> args;
};

// Whether a script may run the command: it changes the document and writes
// nothing but -o. (A new command of that kind is added to the list in script_run.cpp.)
bool RunsInScripts(const std::string& command);

// The lines of `script` checked and ready: a UsageError names the first line
// that is refused (not such a command, another file than the variable, an
// option that reads settings or writes elsewhere, the file read with other
// settings than by the first line, `save` before the last line).
std::vector<ScriptStep> PrepareScript(const ActionScript& script, const std::string& input,
                                      const std::string& output);

// Runs `steps` on `shared`; the first step loads the file unless shared.loaded.
// `before(i)` is called before step i and may return false to stop there.
// Returns the number of steps run. A failing step throws the UsageError or
// RunError of its command, its message led by "line N: "; the steps before it
// stay applied.
std::size_t RunScriptSteps(const std::vector<ScriptStep>& steps, SharedDocument& shared,
                           const std::function<bool(std::size_t)>& before = {});

}  // namespace rivel::cli
