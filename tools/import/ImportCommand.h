#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

// The largest bank import reads, from a file or standard input: 256 MiB, room for pictures by the
// thousand in a Moodle XML bank.
constexpr std::size_t MaxBankBytes = std::size_t{256} * 1024 * 1024;

// Runs "prxtool import [--from aiken|gift|moodle-xml] [--name NAME] INPUT OUTPUT.prx" with the
// arguments after the command word: writes the module and its pictures, prints a summary line
// and one line per skipped question to `out`, errors to `err`. Returns the exit code: done when
// at least one question was imported, failed when none was, bad usage.
int RunImport(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
              std::ostream& err);
