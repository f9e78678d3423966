#include "tools/PrxTool.h"

#include "ProgramInfo.h"
#include "core/CodePage.h"
#include "core/ModuleLoader.h"
#include "core/ModuleReader.h"
#include "core/TextRules.h"
#include "tools/AtomicFile.h"
#include "tools/LargestModule.h"
#include "tools/import/ImportCommand.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string_view>

namespace {

// The engine's built-in site address; its corrupt-file message names it.
constexpr std::string_view DefaultSiteUrl = "http://www.proctora.example";

constexpr std::string_view Usage =
    R"(Usage: prxtool COMMAND [OPTIONS] FILE...
Converts and checks exam modules (.prx). FILE "-" means standard input or output.

Commands:
  encode PLAIN OUT.prx     scramble plain module text into a module file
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

struct UsageError
{
    std::string message;
};

struct Failure
{
    std::string message;
};

std::string LineError(std::size_t number, const std::string& what)
{
    return "line " + std::to_string(number) + ": " + what;
}

std::string SystemReason(const std::string& path)
{
    return path + ": " + std::strerror(errno);
}

std::string ReadInput(const std::string& path, std::istream& in)
{
    if (path == "-") {
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad())
            throw Failure{"standard input: read error"};
        return bytes;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw Failure{path + ": is a folder, not a file"};
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw Failure{SystemReason(path)};
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        throw Failure{SystemReason(path)};
    return bytes;
}

void WriteOutput(const std::string& path, std::string_view bytes, std::ostream& out)
{
    if (path == "-") {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out)
            throw Failure{"standard output: write error"};
        return;
    }
    std::string error;
    if (!WriteFileAtomically(path, bytes, error))
        throw Failure{error};
}

std::string CharacterCode(unsigned char c)
{
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", c);
    return std::string("the character code ") + code;
}

// The first byte of `bytes` that `fits` refuses, for an error message.
template <typename Fits> std::string FirstMisfit(std::string_view bytes, Fits fits)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::string_view one = bytes.substr(i, 1);
        if (!fits(one)) {
            const auto c = static_cast<unsigned char>(one[0]);
            return c < 0x20 ? CharacterCode(c) : "\"" + Cp1252ToUtf8(one) + "\"";
        }
    }
    return "a character";
}

// Why a line of UTF-8 text has no windows-1252 form: its first character the code page lacks.
std::string Unmappable(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size()) {
        const auto lead = static_cast<unsigned char>(line[i]);
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const std::string_view one = line.substr(i, length);
        std::string ignored;
        if (!Utf8ToCp1252(one, ignored)) {
            const bool wellFormed = one.size() == length && (lead < 0x80 || lead >= 0xC0) &&
                                    std::all_of(one.begin() + 1, one.end(), [](char c) {
                                        return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
                                    });
            if (!wellFormed)
                return CharacterCode(lead) + " is not UTF-8 text";
            return "\"" + std::string(one) + "\" is not a windows-1252 character";
        }
        i += length;
    }
    return "the text is not UTF-8";
}

std::string PlainToModule(std::string_view plain)
{
    std::string module;
    module.reserve(plain.size() + plain.size() / 16);
    std::size_t number = 0;
    std::size_t start = 0;
    while (start < plain.size()) {
        ++number;
        const std::size_t end = plain.find('\n', start);
        std::string_view line = plain.substr(start, end == plain.npos ? plain.npos : end - start);
        if (end != plain.npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find('\r') != line.npos)
            throw Failure{LineError(number, "a carriage return inside the line; write line "
                                            "breaks in a text as ~BR")};
        std::string bytes;
        if (!Utf8ToCp1252(line, bytes))
            throw Failure{LineError(number, Unmappable(line))};
        const std::optional<std::string> raw = EncodeLine(bytes);
        if (!raw) {
            const std::string misfit = FirstMisfit(
                bytes, [](std::string_view one) { return EncodeLine(one).has_value(); });
            throw Failure{LineError(number, misfit + " cannot be stored in a module")};
        }
        module += *raw;
        if (end == plain.npos)
            break;
        module += "\r\n";
        start = end + 1;
    }
    return module;
}

std::string ModuleToPlain(std::string_view module)
{
    std::string plain;
    plain.reserve(module.size() + module.size() / 8);
    const std::vector<std::string_view> lines = SplitModuleLines(module);
    const bool closedByLineEnd = module.ends_with('\r') || module.ends_with("\r\n");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::optional<std::string> decoded = DecodeLine(lines[i]);
        if (!decoded) {
            const std::string misfit = FirstMisfit(
                lines[i], [](std::string_view one) { return DecodeLine(one).has_value(); });
            throw Failure{LineError(i + 1, misfit + " cannot be decoded")};
        }
        // A decoded CR would read back as a line end and silently change the module.
        if (decoded->find('\r') != std::string::npos)
            throw Failure{LineError(i + 1, "holds a carriage return, which plain text cannot "
                                           "show")};
        plain += Cp1252ToUtf8(*decoded);
        if (i + 1 < lines.size() || closedByLineEnd)
            plain += '\n';
    }
    return plain;
}

// The engine's own words for a module it refuses.
std::string LoadMessage(const LoadResult& result)
{
    if (result.outcome == LoadOutcome::Corrupt)
        return "File Corrupt - Please download this exam from " + std::string(DefaultSiteUrl) +
               "/downloads";
    return "Error Number: " + std::to_string(static_cast<int>(result.failure)) +
           ", Description: " + result.description;
}

void RequireLoaded(const LoadResult& result, const std::string& path)
{
    if (result.outcome != LoadOutcome::Loaded)
        throw Failure{(path == "-" ? "standard input" : path) + ": " + LoadMessage(result)};
}

std::string JsonString(std::string_view cp1252)
{
    const std::string utf8 = Cp1252ToUtf8(cp1252);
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

std::string ModuleJson(const std::string& examName, const std::vector<QuestionRow>& questions,
                       const std::vector<AnswerRow>& answers)
{
    std::string json = "{\n  \"examName\": " + JsonString(examName) + ",\n  \"questions\": [";
    for (std::size_t i = 0; i < questions.size(); ++i) {
        const QuestionRow& q = questions[i];
        json += i == 0 ? "\n" : ",\n";
        json += "    {\"number\": " + JsonString(q.number) + ", \"text\": " + JsonString(q.text) +
                ", \"mode\": " + JsonString(q.mode) + ", \"exhibit\": " + JsonString(q.exhibit) +
                ", \"explanation\": " + JsonString(q.explanation) +
                ", \"author\": " + JsonString(q.author) +
                ", \"comment\": " + JsonString(q.comment) + "}";
    }
    json += "\n  ],\n  \"answers\": [";
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const AnswerRow& a = answers[i];
        json += i == 0 ? "\n" : ",\n";
        json += "    {\"question\": " + JsonString(a.question) +
                ", \"text\": " + JsonString(a.text) +
                ", \"correct\": " + (a.correct == "1" ? "true" : "false") + "}";
    }
    return json + "\n  ]\n}\n";
}

std::uint64_t ReadSeed(const std::string& text)
{
    std::uint64_t seed = 0;
    if (text.empty() || text.size() > 20)
        throw UsageError{"--seed needs a whole number, not \"" + text + "\""};
    for (const char c : text) {
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (c < '0' || c > '9' || seed > (UINT64_MAX - digit) / 10)
            throw UsageError{"--seed needs a whole number, not \"" + text + "\""};
        seed = seed * 10 + digit;
    }
    return seed;
}

struct CommandLine
{
    std::string command;
    std::vector<std::string> files;
    std::optional<std::uint64_t> seed;
};

CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLine line;
    if (args.empty())
        throw UsageError{"no command given"};
    line.command = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--seed" && line.command == "dump") {
            if (i + 1 == args.size())
                throw UsageError{"--seed needs a number"};
            line.seed = ReadSeed(args[++i]);
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError{"unknown option \"" + arg + "\" for " + line.command};
        } else {
            line.files.push_back(arg);
        }
    }
    const std::size_t needed = line.command == "encode" ? 2 : 1;
    const bool known = line.command == "encode" || line.command == "decode" ||
                       line.command == "check" || line.command == "dump" ||
                       line.command == "largest";
    if (!known)
        throw UsageError{"unknown command \"" + line.command + "\""};
    if (line.files.size() != needed)
        throw UsageError{line.command + " takes " + (needed == 2 ? "two files" : "one file") +
                         ", not " + std::to_string(line.files.size())};
    return line;
}

int Run(const CommandLine& line, std::istream& in, std::ostream& out)
{
    const std::string& file = line.files[0];
    if (line.command == "encode") {
        WriteOutput(line.files[1], PlainToModule(ReadInput(file, in)), out);
    } else if (line.command == "decode") {
        WriteOutput("-", ModuleToPlain(ReadInput(file, in)), out);
    } else if (line.command == "check") {
        ExamState state;
        RequireLoaded(LoadModuleBytes(ReadInput(file, in), state, 1), file);
        int multiple = 0;
        for (const QuestionRow& row : state.QuestionTable)
            multiple += IsMultipleAnswer(row.mode) ? 1 : 0;
        out << "exam \"" << Cp1252ToUtf8(state.ExamName) << "\", questions " << state.QuestionCount
            << ", answer lines " << state.AnswerLineCount << ", multiple-answer questions "
            << multiple << '\n';
    } else if (line.command == "dump") {
        const std::string bytes = ReadInput(file, in);
        if (line.seed) {
            ExamState state;
            RequireLoaded(LoadModuleBytes(bytes, state, line.seed), file);
            WriteOutput("-", ModuleJson(state.ExamName, state.QuestionTable, state.AnswerTable),
                        out);
        } else {
            ModuleContents contents;
            RequireLoaded(ReadModule(bytes, contents), file);
            WriteOutput("-", ModuleJson(contents.examName, contents.questions, contents.answers),
                        out);
        }
    } else {
        WriteOutput(file, LargestModule(), out);
    }
    return PrxToolDone;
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
    try {
        return Run(ParseCommandLine(args), in, out);
    } catch (const UsageError& e) {
        err << "prxtool: " << e.message << " (see prxtool --help)\n";
        return PrxToolBadUsage;
    } catch (const Failure& e) {
        err << "prxtool: " << e.message << '\n';
        return PrxToolFailed;
    } catch (const std::exception& e) {
        err << "prxtool: " << e.what() << '\n';
        return PrxToolFailed;
    }
}
