#include "bench/RatioReporter.h"

#include <cstdio>
#include <ostream>

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        const auto items = run.counters.find("items");
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred ||
            items == run.counters.end())
            continue;
        // With repetitions the median comes last and stands for them all.
        figures_[run.run_name.str()] = {run.GetAdjustedCPUTime() /
                                            benchmark::GetTimeUnitMultiplier(run.time_unit),
                                        items->second.value};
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
            if (!figures_.contains(name))
                return false;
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
    if (has({"BM_Load/largest", "BM_Floor/largest"}))
        print("Largest module: load / read-and-decode floor",
              perItem("BM_Load/largest") / perItem("BM_Floor/largest"), "<= 4");
    if (has({"BM_Load/100k", "BM_Load/1k"}))
        print("Load time per answer line: 100k lines / 1k lines",
              perItem("BM_Load/100k") / perItem("BM_Load/1k"), "<= 2");
    if (has({"BM_Report/1024", "BM_Report/8192", "BM_Report/32767"}))
        print("Report: time per added question, 8k..32k / 1k..8k",
              slope("BM_Report/8192", "BM_Report/32767") /
                  slope("BM_Report/1024", "BM_Report/8192"),
              "about 1: linear");
}
