#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Runs "prxtool import [--from aiken|gift|moodle-xml] [--name NAME] INPUT OUTPUT.prx" with the
// arguments after the command word: writes the module and its pictures, prints a summary line
// and one line per skipped question to `out`, errors to `err`. Returns the exit code: done when
// at least one question was imported, failed when none was, bad usage.
int RunImport(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
              std::ostream& err);
