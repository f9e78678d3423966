#include "tools/PrxTool.h"

#include "ProgramInfo.h"
#include "core/CodePage.h"
#include "core/FileBytes.h"
#include "core/LoadMessages.h"
#include "core/ModuleLines.h"
#include "core/ModuleLoader.h"
#include "core/TextRules.h"
#include "core/WebAddresses.h"
#include "tools/AtomicFile.h"
#include "tools/LargestModule.h"
#include "tools/ModuleText.h"
#include "tools/ShownText.h"
#include "tools/StoredCharacters.h"
#include "tools/ToolInput.h"
#include "tools/import/ImportCommand.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <istream>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string_view>

namespace {

constexpr std::string_view Usage =
    R"(Usage: prxtool COMMAND [OPTIONS] FILE...
Converts and checks exam modules (.prx). FILE "-" means standard input or output.

Commands:
  encode [--utf8] PLAIN OUT.prx
                           scramble plain module text into a module file: windows-1252
                           when every character fits it, else (or with --utf8) UTF-8
  decode IN.prx            print the plain text of a module
  check IN.prx             load a module as the program does; print its name and counts
  dump [--seed N] IN.prx   print the records as JSON, in file order, or as a load
                           with seed N shuffles them
  largest OUT.prx          write the largest module the format allows
  import [--from aiken|gift|moodle-xml] [--name NAME] BANK OUT.prx
                           make a module of a question bank, its pictures beside it
  --help                   show this help
  --version                show the version

Plain text is UTF-8 with LF or CR LF line ends; decode writes LF line ends.
Exit status: 0 done, 1 the module or a file failed, 2 bad usage.
)";

// What a step of the tool gives: its bytes, or why it failed ("what: why").
using Step = ConversionResult;

// Plain text takes up to three UTF-8 bytes for a character a module stores in one.
constexpr std::size_t MaxPlainTextBytes = 3 * MaxModuleBytes;

// Why the bytes could not be written; empty when they were.
std::string WriteOutput(const std::string& path, std::string_view bytes, std::ostream& out)
{
    if (path != "-") {
        return WriteFileAtomically(path, bytes).reason;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    return out ? std::string() : std::string("standard output: write error");
}

// Why the module was refused, in the program's own words on one line; empty when it loaded.
std::string RefusalOf(const LoadResult& result, const std::string& path)
{
    if (result.outcome == LoadOutcome::Loaded) {
        return {};
    }
    const std::string where = path == "-" ? "standard input" : path;
    if (result.outcome == LoadOutcome::Corrupt) {
        return where + ": " + FileCorruptMessage(DefaultSiteUrl);
    }
    return where + ": " + FailureDetailsMessage(result, ", ");
}

std::string JsonString(std::string_view text, TextEncoding encoding)
{
    const std::string utf8 = ModuleTextToUtf8(text, encoding);
    std::string json = "\"";
    for (const char c : utf8) {
        switch (c) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned char>(c));
                json += escape;
            } else {
                json += c;
            }
        }
    }
    return json + "\"";
}

// What the JSON of a module holds besides its records.
struct ModuleHead
{
    std::string_view examName;
    HeaderFields fields;
};

// `, "key": "text"` for a text that is not empty; nothing for an empty one.
std::string OptionalText(std::string_view key, std::string_view text, TextEncoding encoding)
{
    if (text.empty()) {
        return {};
    }
    return ", \"" + std::string(key) + "\": " + JsonString(text, encoding);
}

std::string ModuleJson(const ModuleHead& head, const std::vector<QuestionRow>& questions,
                       const std::vector<AnswerRow>& answers)
{
    const TextEncoding encoding = head.fields.encoding;
    std::string json = "{\n  \"examName\": " + JsonString(head.examName, encoding) + ",\n";
    if (head.fields.passMark != 0) {
        json += "  \"passMark\": " + std::to_string(head.fields.passMark) + ",\n";
    }
    if (head.fields.timeLimit != 0) {
        json += "  \"timeLimit\": " + std::to_string(head.fields.timeLimit) + ",\n";
    }
    if (encoding == TextEncoding::Utf8) {
        json += "  \"encoding\": \"UTF-8\",\n";
    }
    json += "  \"questions\": [";
    for (std::size_t i = 0; i < questions.size(); ++i) {
        const QuestionRow& q = questions[i];
        json += i == 0 ? "\n" : ",\n";
        json += "    {\"number\": " + JsonString(q.number, encoding) +
                ", \"text\": " + JsonString(q.text, encoding) +
                ", \"mode\": " + JsonString(q.mode, encoding) +
                ", \"exhibit\": " + JsonString(q.exhibit, encoding) +
                ", \"explanation\": " + JsonString(q.explanation, encoding) +
                ", \"author\": " + JsonString(q.author, encoding) +
                ", \"comment\": " + JsonString(q.comment, encoding) +
                OptionalText("topic", q.topic, encoding) +
                OptionalText("explanationText", q.explanationText, encoding) +
                OptionalText("exhibitDescription", q.exhibitDescription, encoding) + "}";
    }
    json += "\n  ],\n  \"answers\": [";
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const AnswerRow& a = answers[i];
        json += i == 0 ? "\n" : ",\n";
        json += "    {\"question\": " + JsonString(a.question, encoding) +
                ", \"text\": " + JsonString(a.text, encoding) +
                ", \"correct\": " + (a.correct == "1" ? "true" : "false") + "}";
    }
    return json + "\n  ]\n}\n";
}

std::optional<std::uint64_t> ReadSeed(const std::string& text)
{
    if (text.empty() || text.size() > 20) {
        return std::nullopt;
    }
    std::uint64_t seed = 0;
    for (const char c : text) {
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (c < '0' || c > '9' || seed > (UINT64_MAX - digit) / 10) {
            return std::nullopt;
        }
        seed = seed * 10 + digit;
    }
    return seed;
}

struct CommandLine
{
    std::string command;
    std::vector<std::string> files;
    std::optional<std::uint64_t> seed;
    bool utf8 = false; // encode a UTF-8 module even when windows-1252 would hold the text
};

// A command line read, or why it is not one the tool takes.
struct ParsedCommandLine
{
    std::string usageError; // empty when the line is usable
    CommandLine line;
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    if (args.empty()) {
        return {"no command given", {}};
    }
    CommandLine line;
    line.command = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--seed" && line.command == "dump") {
            if (i + 1 == args.size()) {
                return {"--seed needs a number", {}};
            }
            line.seed = ReadSeed(args[++i]);
            if (!line.seed) {
                return {"--seed needs a whole number, not \"" + args[i] + "\"", {}};
            }
        } else if (arg == "--utf8" && line.command == "encode") {
            line.utf8 = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return {"unknown option \"" + arg + "\" for " + line.command, {}};
        } else {
            line.files.push_back(arg);
        }
    }
    const std::size_t needed = line.command == "encode" ? 2 : 1;
    const bool known = line.command == "encode" || line.command == "decode" ||
                       line.command == "check" || line.command == "dump" ||
                       line.command == "largest";
    if (!known) {
        return {"unknown command \"" + line.command + "\"", {}};
    }
    if (line.files.size() != needed) {
        return {line.command + " takes " + (needed == 2 ? "two files" : "one file") + ", not " +
                    std::to_string(line.files.size()),
                {}};
    }
    return {{}, std::move(line)};
}

// "exam ..., questions ..." for a module that loads. Reading applies every rule of a load;
// drawing keys and ordering cannot fail, so the counts need no tables.
Step Check(const std::string& path, const ModuleSummary& summary)
{
    const std::string refusal = RefusalOf(summary.result, path);
    if (!refusal.empty()) {
        return {refusal, {}};
    }
    std::string counts = "exam \"" +
                         ShownText(ModuleTextToUtf8(summary.examName, summary.header.encoding)) +
                         "\", questions " + std::to_string(summary.questions) + ", answer lines " +
                         std::to_string(summary.answers) + ", multiple-answer questions " +
                         std::to_string(summary.multipleAnswer);
    if (!summary.topics.empty()) {
        counts += ", topics " + std::to_string(summary.topics.size());
    }
    if (summary.header.passMark != 0) {
        counts += ", pass mark " + std::to_string(summary.header.passMark) + "%";
    }
    return {{}, counts + "\n"};
}

// Why a module file is read no further: its fault, or a start that can begin no module, found in
// its first bytes rather than after a first line that may never end. Empty when it may go on.
std::string StartRefusal(const FileResult& read, std::span<const char> first,
                         const std::string& path)
{
    if (!read.ok()) {
        return path + ": " + read.reason;
    }
    return RefusalOf(CheckModuleStart({first.data(), first.size()}), path);
}

// Check on a file read only as far as the load needs, as the program reads it, through a window
// rather than into one buffer of the file's size: the tool keeps no record.
Step CheckFile(const std::string& path)
{
    FileWindow file(path, MaxModuleBytes);
    if (file.result().ok()) {
        file.Advance(0);
    }
    if (std::string refusal = StartRefusal(file.result(), file.Bytes(), path); !refusal.empty()) {
        return {std::move(refusal), {}};
    }
    const ModuleSummary summary = SummarizeModule(file);
    if (!file.result().ok()) {
        return {path + ": " + file.result().reason, {}};
    }
    return Check(path, summary);
}

// The records as JSON: in file order, or in the order a load with `seed` gives them.
Step Dump(const std::string& path, std::string_view bytes, std::optional<std::uint64_t> seed)
{
    if (seed) {
        ExamState state;
        const std::string refusal = RefusalOf(LoadModuleBytes(bytes, state, seed), path);
        if (!refusal.empty()) {
            return {refusal, {}};
        }
        const HeaderFields fields{state.PassMark, state.SuggestedTimeLimit, state.ModuleEncoding};
        return {{}, ModuleJson({state.ExamName, fields}, state.QuestionTable, state.AnswerTable)};
    }
    const ModuleRead read = ReadModule(bytes);
    const std::string refusal = RefusalOf(read.result, path);
    if (!refusal.empty()) {
        return {refusal, {}};
    }
    const ModuleContents& contents = read.contents;
    return {{},
            ModuleJson({contents.examName, contents.header}, contents.questions, contents.answers)};
}

// A command that reads a module from a file: opened and read as far as the command needs.
Step RunOnModuleFile(const CommandLine& line)
{
    const std::string& path = line.files[0];
    if (line.command == "check") {
        return CheckFile(path);
    }
    FileReader file(path, MaxModuleBytes);
    if (line.command == "decode") {
        Step plain = ModuleToPlain(file);
        return file.result().ok() ? plain : Step{path + ": " + file.result().reason, {}};
    }
    if (file.result().ok()) {
        file.ReadMore();
    }
    if (std::string refusal = StartRefusal(file.result(), file.Arrived(), path); !refusal.empty()) {
        return {std::move(refusal), {}};
    }
    file.ReadRest();
    if (!file.result().ok()) {
        return {path + ": " + file.result().reason, {}};
    }
    return Dump(path, file.TakeBytes(), line.seed);
}

// The same on standard input, read whole within the bound of a module.
Step RunOnModuleInput(const CommandLine& line, std::istream& in)
{
    ToolInput input = ReadToolInput("-", in, MaxModuleBytes);
    if (!input.error.empty()) {
        return {std::move(input.error), {}};
    }
    if (line.command == "decode") {
        WholeBytes whole{input.bytes};
        return ModuleToPlain(whole);
    }
    if (line.command == "check") {
        return Check("-", SummarizeModule(input.bytes));
    }
    return Dump("-", input.bytes, line.seed);
}

// Why the command failed; empty when it succeeded.
std::string Run(const CommandLine& line, std::istream& in, std::ostream& out)
{
    const std::string& file = line.files[0];
    if (line.command == "largest") {
        return WriteOutput(file, LargestModule(), out);
    }
    Step result;
    if (line.command == "encode") {
        ToolInput input = ReadToolInput(file, in, MaxPlainTextBytes);
        if (!input.error.empty()) {
            return input.error;
        }
        result = PlainToModule(input.bytes, line.utf8);
    } else {
        result = file == "-" ? RunOnModuleInput(line, in) : RunOnModuleFile(line);
    }
    if (!result.error.empty()) {
        return result.error;
    }
    return WriteOutput(line.command == "encode" ? line.files[1] : "-", result.bytes, out);
}

} // namespace

int RunPrxTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err)
{
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            out << Usage;
            return PrxToolDone;
        }
        if (arg == "--version") {
            out << "prxtool " << ProgramVersion << '\n';
            return PrxToolDone;
        }
    }
    if (!args.empty() && args[0] == "import") {
        return RunImport({args.begin() + 1, args.end()}, in, out, err);
    }
    const ParsedCommandLine parsed = ParseCommandLine(args);
    if (!parsed.usageError.empty()) {
        err << "prxtool: " << ShownText(parsed.usageError) << " (see prxtool --help)\n";
        return PrxToolBadUsage;
    }
    const std::string error = Run(parsed.line, in, out);
    if (!error.empty()) {
        err << "prxtool: " << ShownText(error) << '\n';
        return PrxToolFailed;
    }
    return PrxToolDone;
}
