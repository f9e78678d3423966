#include "bench/RatioReporter.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

double Minimum(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred) {
            continue;
        }
        // With repetitions an aggregate stands for them all: the median of the ratios of timings
        // taken in turns, and the fastest single timing, since noise only ever adds time.
        const bool aggregate = run.run_type == Run::RT_Aggregate;
        const auto ratio = run.counters.find("ratio");
        if (ratio != run.counters.end() && (!aggregate || run.aggregate_name == "median")) {
            loadOverFloor_ = ratio->second.value;
        }
        const auto items = run.counters.find("items");
        if (items != run.counters.end() && (!aggregate || run.aggregate_name == "min")) {
            figures_[run.run_name.str()] = {run.GetAdjustedCPUTime() /
                                                benchmark::GetTimeUnitMultiplier(run.time_unit),
                                            items->second.value};
        }
    }
}

void RatioReporter::Finalize()
{
    std::ostream& out = GetOutputStream();
    const auto print = [&](const char* what, double value, const char* target) {
        char line[160];
        std::snprintf(line, sizeof line, "%-56s %6.2f  (target %s)\n", what, value, target);
        out << line;
    };
    const auto has = [&](std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (!figures_.contains(name)) {
                return false;
            }
        }
        return true;
    };
    const auto perItem = [&](const char* name) {
        return figures_[name].seconds / figures_[name].items;
    };
    // Time added per question between two sizes: constant when the build grows linearly.
    const auto slope = [&](const char* small, const char* large) {
        return (figures_[large].seconds - figures_[small].seconds) /
               (figures_[large].items - figures_[small].items);
    };

    out << '\n';
    if (loadOverFloor_) {
        print("Largest module: load / read-and-decode floor, timed in turns", *loadOverFloor_,
              "<= 4");
    }
    if (has({"BM_Load/100k", "BM_Load/1k"})) {
        print("Load time per answer line: 100k lines / 1k lines",
              perItem("BM_Load/100k") / perItem("BM_Load/1k"), "<= 2");
    }
    if (has({"BM_Report/1024", "BM_Report/8192", "BM_Report/32767"})) {
        print("Report: time per added question, 8k..32k / 1k..8k",
              slope("BM_Report/8192", "BM_Report/32767") /
                  slope("BM_Report/1024", "BM_Report/8192"),
              "about 1: linear");
    }
}
