#pragma once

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
    void SetUp() override
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "prxtool-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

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

    std::filesystem::path folder_;
};
