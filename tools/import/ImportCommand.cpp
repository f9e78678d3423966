#include "tools/import/ImportCommand.h"

#include "tools/AtomicFile.h"
#include "tools/PrxTool.h"
#include "tools/import/BankFormat.h"
#include "tools/import/ModuleBuilder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>

namespace {

struct ImportLine
{
    std::optional<BankFormat> format;
    std::optional<std::string> name;
    std::string input;
    std::string output;
    std::string usageError;
};

ImportLine ParseImportLine(const std::vector<std::string>& args)
{
    ImportLine line;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool takesValue = arg == "--from" || arg == "--name";
        if (takesValue && i + 1 == args.size()) {
            line.usageError = arg + " needs a value";
            return line;
        }
        if (arg == "--from") {
            line.format = BankFormatNamed(args[++i]);
            if (!line.format) {
                line.usageError = "--from takes aiken, gift or moodle-xml, not \"" + args[i] + "\"";
                return line;
            }
        } else if (arg == "--name") {
            line.name = args[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            line.usageError = "unknown option \"" + arg + "\" for import";
            return line;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) {
        line.usageError = "import takes two files, not " + std::to_string(files.size());
    } else if (files[1] == "-") {
        line.usageError = "import writes a module file beside its pictures, not standard output";
    } else {
        line.input = files[0];
        line.output = files[1];
    }
    return line;
}

struct InputBytes
{
    std::string bytes;
    std::string error;
};

InputBytes ReadInput(const std::string& path, std::istream& in)
{
    InputBytes input;
    if (path == "-") {
        input.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) {
            input.error = "standard input: read error";
        }
        return input;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        input.error = path + ": is a folder, not a file";
        return input;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        input.error = path + ": " + std::strerror(errno);
        return input;
    }
    input.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad()) {
        input.error = path + ": " + std::strerror(errno);
    }
    return input;
}

// The exam name when --name is absent: the input file's name without its extension, or the
// module's when the bank comes from standard input.
std::string DefaultExamName(const ImportLine& line)
{
    const std::string& named = line.input == "-" ? line.output : line.input;
    return std::filesystem::path(named).stem().string();
}

// Writes the pictures first, so a module on disk never names a picture that is not there.
std::string WriteModule(const ModuleBuild& build, const std::string& output)
{
    const std::filesystem::path folder = std::filesystem::path(output).parent_path();
    for (const BankPicture& picture : build.pictures) {
        if (std::string error =
                WriteFileAtomically((folder / picture.name).string(), picture.bytes);
            !error.empty()) {
            return error;
        }
    }
    return WriteFileAtomically(output, build.module);
}

} // namespace

int RunImport(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
              std::ostream& err)
{
    const ImportLine line = ParseImportLine(args);
    if (!line.usageError.empty()) {
        err << "prxtool: " << line.usageError << " (see prxtool --help)\n";
        return PrxToolBadUsage;
    }
    const InputBytes input = ReadInput(line.input, in);
    if (!input.error.empty()) {
        err << "prxtool: " << input.error << '\n';
        return PrxToolFailed;
    }
    const std::string source = line.input == "-" ? "standard input" : line.input;
    const std::optional<BankFormat> format =
        line.format ? line.format : DetectBankFormat(input.bytes);
    if (!format) {
        err << "prxtool: " << source
            << ": not an Aiken, GIFT or Moodle XML bank; name its format with --from\n";
        return PrxToolFailed;
    }
    const ModuleBuild build =
        BuildModule(ReadBank(*format, input.bytes), line.name.value_or(DefaultExamName(line)));
    if (!build.failure.empty()) {
        err << "prxtool: " << source << ": " << build.failure << '\n';
        return PrxToolFailed;
    }
    if (build.imported > 0) {
        const std::string writeError = WriteModule(build, line.output);
        if (!writeError.empty()) {
            err << "prxtool: " << writeError << '\n';
            return PrxToolFailed;
        }
    }
    out << "questions imported: " << build.imported << ", skipped: " << build.skipped.size()
        << '\n';
    for (const ImportRemark& skipped : build.skipped) {
        out << skipped.position << ": skipped: " << skipped.text << '\n';
    }
    for (const ImportRemark& note : build.notes) {
        out << note.position << ": note: " << note.text << '\n';
    }
    if (build.imported == 0) {
        err << "prxtool: no question could be imported; " << line.output << " was not written\n";
        return PrxToolFailed;
    }
    return PrxToolDone;
}
