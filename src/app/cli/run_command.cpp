// run: a script of rivel-cli lines replayed on a file in one load and one save.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "app/cli/script_run.h"

namespace rivel::cli {

namespace {

// The input path here is the script, and the first remaining positional is the data FILE that the
// script's lines run on.
int runScript(Invocation& in) {
    const std::string& scriptPath = in.inputPath();
    if (in.positional().empty())
        throw UsageError("missing FILE (usage: rivel-cli run " + in.command().usage + ")");
    const std::string& file = in.positional().front();
    const std::string out = in.outputPath();
    // Read settings on the run line are refused because every script line states how FILE is read.
    for (const char* option : {"--sep", "--detect", "--start-row", "--captions", "--encoding", "--ini"})
        if (in.value(option))
            throw UsageError(std::string(option) + ": the script's lines say how FILE is read");

    std::ifstream stream(scriptPath, std::ios::binary);
    if (!stream)
        throw RunError("cannot read " + scriptPath + ": " + std::strerror(errno));
    const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    const ParsedScript parsed = ParseActionScript(text);
    if (parsed.error)
        throw UsageError(scriptPath + " line " + std::to_string(parsed.error->line) + ": " + parsed.error->what);
    if (parsed.script.commands.empty())
        throw UsageError(scriptPath + " has no rivel-cli lines");
    // Every line is checked, and the FILE and OUT paths put in, before any document exists, so a
    // refused line stops the run before anything is loaded.
    const std::vector<ScriptStep> steps = PrepareScript(parsed.script, file, out);

    // One document is shared by all steps: the first step loads it, and it is saved once after the
    // last step.
    CsvDocument doc;
    SharedDocument shared(doc);
    RunScriptSteps(steps, shared);
    in.saveScriptDocument(shared);
    return 0;
}

const CommandRegistration registration{
    {"run", "replay a script of rivel-cli lines on FILE in one load and one save", "SCRIPT FILE -o OUT",
     {},
     runScript,
     true,
     1}};

}  // namespace

}  // namespace rivel::cli
