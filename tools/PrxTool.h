#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Exit codes of the module tool.
constexpr int PrxToolDone = 0;
constexpr int PrxToolFailed = 1; // the module or a file failed
constexpr int PrxToolBadUsage = 2;

// Runs one command line of the module tool (without the program name): reads files or "-" for
// `in`, writes results to `out` and one line per error to `err`; returns the exit code.
int RunPrxTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err);
