#include "bench/LargestAttempt.h"
#include "exam/ExamTopics.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Topics = 500;

// The largest exam with one of 500 topics on every question, spread unevenly (some topics many
// times larger than others), made once per process.
const ExamState& TopicExam()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> topics;
        for (int t = 0; t < Topics; ++t) {
            topics.push_back("Domain " + std::to_string(t % 10) + "/Topic " + std::to_string(t));
        }
        return topics;
    }();
    static const ExamState state = [] {
        ExamState exam = LargestExam();
        std::mt19937 random(34);
        // Topic t is drawn in proportion to t % 7 + 1.
        std::vector<double> weights;
        for (int t = 0; t < Topics; ++t) {
            weights.push_back(t % 7 + 1);
        }
        std::discrete_distribution<int> topic(weights.begin(), weights.end());
        for (QuestionRow& row : exam.QuestionTable) {
            row.topic = names[static_cast<size_t>(topic(random))];
        }
        return exam;
    }();
    return state;
}

// The score card's details of the largest exam: every question's verdict counted by topic.
void BM_ScoreByTopic(benchmark::State& st)
{
    const ExamState& exam = TopicExam();
    for (auto _ : st) {
        benchmark::DoNotOptimize(ScoreExamTopics(exam));
    }
    st.counters["questions"] = exam.QuestionCount;
    st.counters["topics"] = Topics;
}

BENCHMARK(BM_ScoreByTopic)->Unit(benchmark::kMillisecond);

// The exam drawn across the ticked topics of the largest module: every topic, or every other,
// with a few questions or with most.
void BM_SpreadDraw(benchmark::State& st)
{
    const ExamState& exam = TopicExam();
    const bool everyOther = st.range(0) == 1;
    const int count = static_cast<int>(st.range(1));
    std::vector<std::string_view> ticked;
    const std::vector<TopicCount> topics = CountTopics(exam.QuestionTable);
    for (size_t t = 0; t < topics.size(); t += everyOther ? 2 : 1) {
        ticked.push_back(topics[t].topic);
    }
    for (auto _ : st) {
        benchmark::DoNotOptimize(DrawAcrossTopics(exam.QuestionTable, ticked, count, true));
    }
    st.counters["questions"] = exam.QuestionCount;
    st.counters["ticked"] = static_cast<double>(ticked.size());
}

BENCHMARK(BM_SpreadDraw)
    ->ArgNames({"every_other", "count"})
    ->Args({0, 100})
    ->Args({0, 32767})
    ->Args({1, 100})
    ->Unit(benchmark::kMillisecond);

} // namespace
