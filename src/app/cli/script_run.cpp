/*
 * Checks a whole action script before any of it runs, then replays the checked lines on one shared
 * document. PrepareScript looks up each line's first word in the command table, keeps only
 * commands on the script list, refuses options that read settings or write elsewhere, and requires
 * the file variable exactly twice, as the input and as the -o value. It also requires the same
 * read settings on every line and puts the real paths in place of the variable. RunScriptSteps
 * then builds an Invocation for each step over the SharedDocument and runs it, putting the line
 * number in front of any error.
 */
#include "app/cli/script_run.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace rivel::cli {

namespace {

// Commands that load, change the document and save it to -o, and nothing else.
const std::set<std::string>& scriptCommands() {
    // A command missing from this list is refused by PrepareScript even though the command table
    // knows it.
    static const std::set<std::string> names = {
        // columns
        "add-column", "add-row-numbers", "delete-row-numbers", "delete-columns", "column-order", "copy-column",
        "move-column", "join-columns", "edit-column", "insert-column-names", "split-at-pos", "split-at-numeric",
        "split-at-text",
        // cells
        "prefix", "suffix", "prefix-suffix", "insert-chars", "move-sign", "trim", "proper", "delete-chars",
        "delete-zeros", "add-zeros", "replace", "oem-to-ansi", "ansi-to-oem", "change-date",
        // records and rows
        "delete-rows", "move-rows", "edit-cell", "edit-record", "insert-record", "add-record", "paste-rows",
        "drag-row", "delete-filtered", "sort", "global-sort", "dedupe", "remove-blank", "replace-in-column",
        "repair", "recount-columns", "pad-rows", "append", "merge",
        // the one save (last line only)
        "save",
    };
    return names;
}

// Options a script line may not give: they read a settings file, or write
// something other than -o, or belong to the script's one save.
const char* const kRefusedOptions[] = {"--ini", "--backups", "--force", "--duplicates-to"};

// Stands for the file variable while a line is checked; no script word holds a control byte.
const std::string kVariable = "\x01";

// How a line reads the file: the same for every line of a script, which reads it once.
struct ReadSettings {
    std::string separator;
    bool detect = false;
    std::string startRow, encoding;
    // The defaulted equality compares all four fields, so a line that differs in any one of them
    // from the first line is refused.
    bool operator==(const ReadSettings&) const = default;
};

// The start row is kept as text, and the encoding as the name EncodingName gives for the parsed
// argument rather than as typed; without --encoding it stays empty.
ReadSettings readSettings(const Invocation& in) {
    ReadSettings r;
    r.separator = in.separator();
    r.detect = in.flag("--detect");
    r.startRow = std::to_string(in.integer("--start-row", 1, 1, INT_MAX));
    if (const auto name = in.value("--encoding"))
        r.encoding = EncodingName(encodingArgument(*name));
    return r;
}

std::string lineText(std::size_t line) { return "line " + std::to_string(line) + ": "; }

}  // namespace

// True only for names in the fixed list above.
bool RunsInScripts(const std::string& command) { return scriptCommands().count(command) > 0; }

std::vector<ScriptStep> PrepareScript(const ActionScript& script, const std::string& input,
                                      const std::string& output) {
    std::vector<ScriptStep> steps;
    std::optional<ReadSettings> first;
    for (const ScriptCommand& c : script.commands) {
        const std::string at = lineText(c.line);
        const std::string& name = c.words.front().text;
        const auto found = commands().find(name);
        if (found == commands().end())
            throw UsageError(at + "unknown command \"" + name + "\"");
        if (!RunsInScripts(name))
            throw UsageError(at + name + " does not change the document in place; a script cannot run it");
        // A line after save is refused, and the message names the line of the save.
        if (!steps.empty() && steps.back().command->name == "save")
            throw UsageError(lineText(steps.back().line) + "save must be the last line (the script saves once)");
        ScriptStep step{c.line, &found->second, {}};
        std::size_t variables = 0;
        for (std::size_t i = 1; i < c.words.size(); ++i) {
            const ShellWord& w = c.words[i];
            // Each variable word is counted and stands as the placeholder while the line is
            // checked.
            variables += w.variable;
            step.args.push_back(w.variable ? kVariable : w.text);
            // Only literal words are tested, both as the bare option and in the "--option=value"
            // form.
            for (const char* refused : kRefusedOptions)
                if (!w.variable && (w.text == refused || w.text.rfind(std::string(refused) + "=", 0) == 0))
                    throw UsageError(at + "a script line cannot take " + refused);
        }
        try {
            // An Invocation is built only to parse the line with the command's own rules; a parse
            // error is a UsageError and gets the line prefix below.
            const Invocation check(*step.command, step.args);
            // The variable must occur exactly twice, once as FILE and once after -o: trim "$f" -o
            // "$f" passes, and a third "$f" anywhere is refused.
            if (variables != 2 || check.inputPath() != kVariable || check.value("-o", "") != kVariable)
                throw UsageError("a script line reads \"$" + script.variable + "\" and writes it with -o \"$" +
                                 script.variable + "\", and names no other file by it");
            const ReadSettings settings = readSettings(check);
            // The first line's settings become the ones every later line must match.
            if (!first)
                first = settings;
            else if (!(settings == *first))
                throw UsageError("reads the file with other settings (--sep, --detect, --start-row, --encoding) "
                                 "than line " +
                                 std::to_string(steps.front().line) + "; a script reads it once");
        } catch (const UsageError& e) {
            // Any refusal from the check, including the command's own parse errors, is reported
            // with the line number in front.
            throw UsageError(at + e.what());
        }
        // The variable is the line's input FILE and its output after -o.
        for (std::size_t i = 0; i < step.args.size(); ++i)
            if (step.args[i] == kVariable)
                step.args[i] = i > 0 && step.args[i - 1] == "-o" ? output : input;
        steps.push_back(std::move(step));
    }
    return steps;
}

std::size_t RunScriptSteps(const std::vector<ScriptStep>& steps, SharedDocument& shared,
                           const std::function<bool(std::size_t)>& before) {
    std::size_t done = 0;
    for (const ScriptStep& step : steps) {
        // before gets the number of steps already run; if it returns false, no later step runs and
        // that count is returned.
        if (before && !before(done))
            break;
        try {
            Invocation in(*step.command, step.args, &shared);
            step.command->run(in);
            // Errors a step collected are printed before the next step begins.
            in.flushErrors();
        } catch (const UsageError& e) {
            throw UsageError(lineText(step.line) + step.command->name + ": " + e.what());
        } catch (const RunError& e) {
            // The command's exit code is kept while the message gets the line and command name in
            // front.
            throw RunError(lineText(step.line) + step.command->name + ": " + e.what(), e.exitCode);
        }
        ++done;
    }
    return done;
}

}  // namespace rivel::cli
