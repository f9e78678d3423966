#include "core/LargePages.h"
#include "tools/import/BankFormat.h"
#include "tools/import/ModuleBuilder.h"

#include <benchmark/benchmark.h>
#include <ctime>
#include <string>

namespace {

// A bank of `bytes` bytes or a little more: `head`, then `unit` repeated, then `tail`.
std::string Bank(const std::string& head, const std::string& unit, const std::string& tail,
                 std::size_t bytes)
{
    std::string bank = head;
    while (bank.size() + tail.size() < bytes) {
        bank += unit;
    }
    return bank + tail;
}

struct Shape
{
    const char* name;
    std::string head, unit, tail;
};

const Shape Shapes[] = {
    {"html_unclosed_tags", "Q? [html]", "<a", " {=a ~b}\n"},
    {"html_scripts", "Q? [html]", "<script></script>", " {=a ~b}\n"},
    {"gift_answers_without_equals", "Q? {", "~a ", "}\n"},
    {"gift_ordinary_bank", "",
     "::Routers:: Which device joins two [html]<b>networks</b>? {=router ~hub#no ~switch}\n\n", ""},
};

double CpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double ImportSeconds(const std::string& bank)
{
    const double start = CpuSeconds();
    const ModuleBuild build = BuildModule(ReadBank(BankFormat::Gift, bank), "Bench");
    benchmark::DoNotOptimize(build.imported);
    return CpuSeconds() - start;
}

// Reading a GIFT bank and making its module, at 64 KiB and at 1 MiB: "ratio" is the CPU time
// per byte at 1 MiB over that at 64 KiB, near 1 when the import runs in linear time.
void BM_ImportPerByte(benchmark::State& st, const Shape& shape)
{
    // glibc hands a freed block over 128 KiB back to the kernel (it trims the heap's top, unmaps
    // large blocks), so each 1 MiB import faulted its pages in afresh while the 64 KiB imports
    // reused pages the heap kept: the ratio measured page faults, and a large free in an earlier
    // benchmark, which raises glibc's thresholds, decided which shapes paid them. Keeping freed
    // memory in the process, as the program does, puts both sizes on the same warm heap.
    if (!SetUpHeap()) {
        st.SkipWithError("freed memory cannot be kept in the process");
        return;
    }
    const std::string small = Bank(shape.head, shape.unit, shape.tail, 64 * 1024);
    const std::string large = Bank(shape.head, shape.unit, shape.tail, 1024 * 1024);
    double smallSeconds = 0;
    double largeSeconds = 0;
    for (auto _ : st) {
        // The small bank as many times as fit in the large one, so both take about as long.
        for (std::size_t i = 0; i < large.size() / small.size(); ++i) {
            smallSeconds += ImportSeconds(small);
        }
        largeSeconds += ImportSeconds(large);
    }
    const auto iterations = static_cast<double>(st.iterations());
    const double smallPerByte =
        smallSeconds / iterations / static_cast<double>(large.size() / small.size() * small.size());
    const double largePerByte = largeSeconds / iterations / static_cast<double>(large.size());
    st.counters["ns_per_byte_64K"] = smallPerByte * 1e9;
    st.counters["ns_per_byte_1M"] = largePerByte * 1e9;
    st.counters["ratio"] = largePerByte / smallPerByte;
}

const bool Registered = [] {
    for (const Shape& shape : Shapes) {
        benchmark::RegisterBenchmark((std::string("BM_ImportPerByte/") + shape.name).c_str(),
                                     BM_ImportPerByte, shape)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
