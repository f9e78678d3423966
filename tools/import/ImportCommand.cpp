#include "tools/import/ImportCommand.h"

#include "core/FileBytes.h"
#include "tools/AtomicFile.h"
#include "tools/PrxTool.h"
#include "tools/ShownText.h"
#include "tools/ToolInput.h"
#include "tools/import/BankFormat.h"
#include "tools/import/ModuleBuilder.h"

#include <filesystem>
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

// The exam name when --name is absent: the input file's name without its extension, or the
// module's when the bank comes from standard input.
std::string DefaultExamName(const ImportLine& line)
{
    const std::string& named = line.input == "-" ? line.output : line.input;
    return std::filesystem::path(named).stem().string();
}

// What writing the module and its pictures gave: why it failed, or notes on the pictures that
// replaced other files.
struct Written
{
    std::string error;
    std::vector<ImportRemark> notes;
};

// Every file is written under a temporary name before any of them replaces what was there, so a
// failure leaves the folder as it was; the pictures replace theirs before the module, so a module
// on disk never names a picture that is not there.
Written WriteModule(const ModuleBuild& build, const std::string& output)
{
    const std::filesystem::path folder = std::filesystem::path(output).parent_path();
    Written written;
    std::vector<PendingFile> files;
    std::vector<std::string> newPictures; // the paths of pictures where no file was before
    files.reserve(build.pictures.size() + 1);
    for (const ModulePicture& picture : build.pictures) {
        const std::string path = (folder / picture.name).string();
        const FileBytes existing = ReadFileBytes(path, picture.bytes.size());
        if (existing.result.ok() && existing.bytes == picture.bytes) {
            continue;
        }
        if (existing.result.fault == FileFault::CannotOpen) {
            newPictures.push_back(path);
        } else {
            written.notes.push_back({picture.position, "the picture \"" + picture.name +
                                                           "\" replaces a different file of "
                                                           "that name beside the module"});
        }
        files.emplace_back(path, picture.bytes);
        if (!files.back().result().ok()) {
            return {files.back().result().reason, {}};
        }
    }
    files.emplace_back(output, build.module);
    if (!files.back().result().ok()) {
        return {files.back().result().reason, {}};
    }
    for (PendingFile& file : files) {
        const FileResult committed = file.Commit();
        if (!committed.ok()) {
            // Renames within one folder fail only when the folder changes meanwhile; the
            // pictures that were new go again, those that replaced a file cannot come back.
            for (const std::string& path : newPictures) {
                std::error_code ignored;
                std::filesystem::remove(path, ignored);
            }
            return {committed.reason, {}};
        }
    }
    return written;
}

// One line of a message or the report, with its names and texts shown safely.
void WriteLine(std::ostream& stream, const std::string& line)
{
    stream << ShownText(line) << '\n';
}

} // namespace

int RunImport(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
              std::ostream& err)
{
    const ImportLine line = ParseImportLine(args);
    if (!line.usageError.empty()) {
        WriteLine(err, "prxtool: " + line.usageError + " (see prxtool --help)");
        return PrxToolBadUsage;
    }
    const ToolInput input = ReadToolInput(line.input, in, MaxBankBytes);
    if (!input.error.empty()) {
        WriteLine(err, "prxtool: " + input.error);
        return PrxToolFailed;
    }
    const std::string source = line.input == "-" ? "standard input" : line.input;
    const std::optional<BankFormat> format =
        line.format ? line.format : DetectBankFormat(input.bytes);
    if (!format) {
        WriteLine(err, "prxtool: " + source +
                           ": not an Aiken, GIFT or Moodle XML bank; name its format with --from");
        return PrxToolFailed;
    }
    const ModuleBuild build =
        BuildModule(ReadBank(*format, input.bytes), line.name.value_or(DefaultExamName(line)));
    if (!build.failure.empty()) {
        WriteLine(err, "prxtool: " + source + ": " + build.failure);
        return PrxToolFailed;
    }
    Written written;
    if (build.imported > 0) {
        written = WriteModule(build, line.output);
        if (!written.error.empty()) {
            WriteLine(err, "prxtool: " + written.error);
            return PrxToolFailed;
        }
    }
    WriteLine(out, "questions imported: " + std::to_string(build.imported) +
                       ", skipped: " + std::to_string(build.skipped.size()));
    for (const ImportRemark& skipped : build.skipped) {
        WriteLine(out, skipped.position + ": skipped: " + skipped.text);
    }
    std::vector<ImportRemark> notes = build.notes;
    notes.insert(notes.end(), written.notes.begin(), written.notes.end());
    for (const ImportRemark& note : notes) {
        WriteLine(out, note.position + ": note: " + note.text);
    }
    if (build.imported == 0) {
        WriteLine(err,
                  "prxtool: no question could be imported; " + line.output + " was not written");
        return PrxToolFailed;
    }
    return PrxToolDone;
}
