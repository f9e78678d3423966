#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

// The fastest of the repetitions, added to each benchmark's statistics as "min": noise on a
// shared machine only ever adds time, so the ratios below are taken from it.
double Minimum(const std::vector<double>& values);

// The console report, followed by the steps of the largest load and the ratios the targets are
// stated in: the largest load's first open in a new process against a later one, the load
// against its split step, the peak memory of two opens against one, the time per answer line
// from the smallest to the largest load, and how the report build grows with the number of
// questions. CPU time is used, since other work shares the cores.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Figure
    {
        double seconds; // CPU time of one iteration
        double items;   // answer lines or questions; 0 for a step of a load
    };
    std::map<std::string, Figure> figures_;
    // "<benchmark>.<counter>" of the ratios taken from counters.
    std::map<std::string, double> ratios_;
};
