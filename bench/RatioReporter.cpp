/*
 * Gathers figures while the console table is printed and turns them into a summary at the end.
 * ReportRuns fills two maps: figures_ holds CPU seconds and an item count under the run's full
 * name, ratios_ holds selected counters under benchmark and counter name. Finalize looks both up
 * by fixed strings, so a line whose benchmark did not run, failed or was renamed is left out
 * without a message.
 */
#include "bench/RatioReporter.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

double Minimum(const std::vector<double>& values)
{
    // min_element returns end() for an empty vector, which must not be dereferenced, hence the
    // 0.0.
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// The library hands over single repetitions before their aggregates, so an aggregate written under
// the same key replaces the repetitions it stands for.
void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // A failed run has no usable timing; storing nothing makes Finalize drop the lines that
        // need it.
        if (run.error_occurred) {
            continue;
        }
        // With repetitions an aggregate stands for them all: the median of the ratios of timings
        // taken in turns or in one process, and the fastest single timing, since noise only ever
        // adds time.
        const bool aggregate = run.run_type == Run::RT_Aggregate;
        if (!aggregate || run.aggregate_name == "median") {
            for (const char* name :
                 {"ratio", "fresh_over_warm", "twice_over_once", "save_over_write",
                  "save_extra_per_page", "ten_MiB", "added_per_attempt_MiB"}) {
                const auto ratio = run.counters.find(name);
                if (ratio != run.counters.end()) {
                    // Built from function name and arguments only, so BM_ReportSave gives
                    // "BM_ReportSave.save_over_write" without the iteration and manual-time parts
                    // that the full name carries.
                    const std::string& args = run.run_name.args;
                    ratios_[run.run_name.function_name + (args.empty() ? "" : "/" + args) + "." +
                            name] = ratio->second.value;
                }
            }
        }
        const auto items = run.counters.find("items");
        if (!aggregate || run.aggregate_name == "min") {
            // The adjusted time is in the run's own unit, and the multiplier is units per second:
            // 12 ms / 1000 = 0.012 s. Benchmarks registered with different units thus become
            // comparable.
            figures_[run.run_name.str()] = {
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit),
                items == run.counters.end() ? 0.0 : items->second.value};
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
    // Must be asked before figures_ is indexed below: operator[] would insert a zero figure for a
    // missing name and the division would print nonsense.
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
        // Taking differences cancels any fixed cost: 2 ms plus 0.01 ms per question gives 0.01 ms
        // between any two sizes.
        return (figures_[large].seconds - figures_[small].seconds) /
               (figures_[large].items - figures_[small].items);
    };

    out << '\n';
    // Where the time of the largest load goes: each step timed from the start, and what it adds
    // to the step before it.
    const struct
    {
        const char* name;
        // The step this one builds on, which need not be the row above: decode, split and lines
        // are each compared with read.
        const char* after;
        const char* what;
    } steps[] = {
        {"BM_Stage/read", nullptr, "read: one sized read"},
        {"BM_Stage/decode", "BM_Stage/read", "decode: every byte in place"},
        {"BM_Stage/split", "BM_Stage/read", "split: lines decoded, records as views (floor)"},
        {"BM_Stage/keys", "BM_Stage/split", "keys: a key for every record"},
        {"BM_Load/largest", "BM_Stage/keys", "order: rows made in key order (the load)"},
        {"BM_Stage/records", "BM_Stage/split", "records: rows made in file order instead"},
        {"BM_Stage/lines", "BM_Stage/read", "lines: one string per decoded line"},
    };
    if (has({"BM_Stage/read"})) {
        out << "Largest module, step by step (CPU ms from the start, + added by the step):\n";
    }
    for (const auto& step : steps) {
        // The null test comes first because a null name cannot be turned into a map key.
        if (!has({step.name}) || (step.after != nullptr && !has({step.after}))) {
            continue;
        }
        const double total = figures_[step.name].seconds * 1e3;
        // With read at 10 ms and split at 50 ms, split shows 50.00 and +40.00. The first step has
        // no predecessor and adds its whole time.
        const double added =
            step.after == nullptr ? total : total - figures_[step.after].seconds * 1e3;
        char line[160];
        std::snprintf(line, sizeof line, "  %-48s %8.2f  %+8.2f\n", step.what, total, added);
        out << line;
    }
    const struct
    {
        // Must equal a key made in ReportRuns, including the argument part where there is one.
        const char* ratio;
        const char* what;
        const char* target;
    } ratioLines[] = {
        {"BM_FreshLoad.fresh_over_warm", "Largest module: first open in a new process / fifth open",
         "<= 1.5"},
        {"BM_LoadOverSplit.ratio", "Largest module: load / split step, timed in turns", "<= 1.8"},
        {"BM_Load/largest.twice_over_once", "Largest module: peak memory, two opens in a row / one",
         "<= 1.05"},
        {"BM_ReportSave.save_over_write", "Largest report: save / one write and a sync", "<= 1.5"},
        {"BM_ReportSave.save_extra_per_page", "Largest report: memory the save adds / page size",
         "<= 1"},
        {"BM_TenLargestAttempts.ten_MiB", "History file after ten largest attempts, MiB", "none"},
        {"BM_TenLargestAttempts.added_per_attempt_MiB",
         "History: MiB added per largest attempt after the first", "<= 2"},
    };
    for (const auto& line : ratioLines) {
        if (const auto found = ratios_.find(line.ratio); found != ratios_.end()) {
            print(line.what, found->second, line.target);
        }
    }
    // 1 ms for 1,000 lines and 120 ms for 100,000 are 1.0 and 1.2 µs per line, printed as 1.20;
    // linear loading stays near 1.
    if (has({"BM_Load/100k", "BM_Load/1k"})) {
        print("Load time per answer line: 100k lines / 1k lines",
              perItem("BM_Load/100k") / perItem("BM_Load/1k"), "<= 1.5");
    }
    if (has({"BM_Load/largest", "BM_Load/16k"})) {
        print("Load time per answer line: 32k questions / 16k questions",
              perItem("BM_Load/largest") / perItem("BM_Load/16k"), "<= 1.1");
    }
    // Linear growth gives about 1. Quadratic growth would give (32767 + 8192) / (8192 + 1024),
    // about 4.4, well past the target.
    if (has({"BM_Report/1024", "BM_Report/8192", "BM_Report/32767"})) {
        print("Report: time per added question, 8k..32k / 1k..8k",
              slope("BM_Report/8192", "BM_Report/32767") /
                  slope("BM_Report/1024", "BM_Report/8192"),
              "<= 1.3");
    }
}
