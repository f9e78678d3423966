#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

// The console report of the window benchmarks, followed by the figures their targets are stated
// in: the median time of one move to the next question per module, and how it grows from the
// 1k-answer module to the largest.
class PageMoveReporter : public benchmark::ConsoleReporter
{
public:
    explicit PageMoveReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::map<std::string, double> medianMs_; // by run name
};
