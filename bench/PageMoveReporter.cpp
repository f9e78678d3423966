/*
 * Passes each batch of runs to the normal console report while collecting the median_ms counter by
 * run name, then prints the collected figures beside their targets once the benchmarks are done.
 */
#include "bench/PageMoveReporter.h"

#include <cstdio>
#include <ostream>

void PageMoveReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred) {
            continue;
        }
        // With repetitions, the median of the repetitions' medians stands for them all.
        const bool aggregate = run.run_type == Run::RT_Aggregate;
        const auto median = run.counters.find("median_ms");
        // Single runs are stored as well; the median aggregate comes after them under the same run
        // name and overwrites their value, while other aggregates, such as the mean, are passed
        // over.
        if (median != run.counters.end() && (!aggregate || run.aggregate_name == "median")) {
            medianMs_[run.run_name.str()] = median->second.value;
        }
    }
}

void PageMoveReporter::Finalize()
{
    std::ostream& out = GetOutputStream();
    const auto print = [&](const char* what, double value, const char* target) {
        char line[160];
        std::snprintf(line, sizeof line, "%-56s %6.2f  (target %s)\n", what, value, target);
        out << line;
    };
    const auto small = medianMs_.find("BM_NextQuestion/1k");
    const auto largest = medianMs_.find("BM_NextQuestion/largest");

    out << '\n';
    if (small != medianMs_.end()) {
        print("Next question, 1k-answer module: median move, ms", small->second, "< 16");
    }
    if (largest != medianMs_.end()) {
        print("Next question, largest module: median move, ms", largest->second, "< 16");
    }
    // A filtered or failed benchmark leaves no entry, so the quotient needs both: 6 ms over 4 ms
    // prints 1.50.
    if (small != medianMs_.end() && largest != medianMs_.end()) {
        print("Next question: largest / 1k-answer module, medians", largest->second / small->second,
              "<= 2");
    }
}
