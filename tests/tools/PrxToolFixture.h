/*
 * Lets a test call RunPrxTool with an argument list and string streams in place of the standard
 * ones, and then look at the exit code, both outputs and the files in the test's folder. WriteFile
 * and ReadFile open files in binary mode so that line ends and scrambled bytes pass unchanged.
 */
#pragma once

#include "tests/support/TempFolder.h"
#include "tools/PrxTool.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// What one run of the module tool gave.
struct ToolRun
{
    int code = -1;
    std::string out;
    std::string err;
};

// Runs the module tool in-process inside a fresh temporary folder.
class PrxToolFixture : public ::testing::Test
{
protected:
    std::string PathOf(const std::string& name) const { return temp_.PathOf(name); }

    void WriteFile(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    static ToolRun Run(const std::vector<std::string>& args, const std::string& input = {})
    {
        std::istringstream in(input);
        std::ostringstream out, err;
        ToolRun run;
        run.code = RunPrxTool(args, in, out, err);
        run.out = out.str();
        run.err = err.str();
        return run;
    }

    // Declared before folder_, which refers into it and is therefore initialised second.
    TempFolder temp_;
    const std::filesystem::path& folder_ = temp_.path();
};
