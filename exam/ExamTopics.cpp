/*
 * Groups questions by topic: counts them, draws an exam from ticked topics, scores an exam by
 * topic and follows those scores over several attempts. Topics match by exact text, and questions
 * without one gather under the empty name. Lookups are keyed by views into the caller's rows or
 * attempts, so those texts must stay alive during a call, and as long as the result of CountTopics
 * is used. Scores and trends share one rounding and one ordering, so both lists rank topics alike.
 */
#include "exam/ExamTopics.h"

#include "core/TextRules.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <unordered_map>

namespace {

// No questions give 0 rather than a division by zero; 2 of 3 gives 67.
int PercentOf(int correct, int questions)
{
    if (questions <= 0) {
        return 0;
    }
    return static_cast<int>(
        RoundHalfEven(static_cast<double>(correct) * 100.0 / static_cast<double>(questions)));
}

// Weakest first; among equals the topic known by more questions, then by name.
template <typename Row> bool Weaker(const Row& a, const Row& b)
{
    if (a.percent != b.percent) {
        return a.percent < b.percent;
    }
    if (a.questions != b.questions) {
        return a.questions > b.questions;
    }
    // A topic has one row in a list, so the name settles any remaining tie and the unstable
    // std::sort still gives a single order.
    return a.topic < b.topic;
}

// Each topic's share of `count` by the largest-remainder rule, then at least one for each topic
// while `count` allows, taken from the largest shares.
std::vector<int> Shares(const std::vector<int>& sizes, int count)
{
    const std::int64_t total = std::accumulate(sizes.begin(), sizes.end(), std::int64_t{0});
    std::vector<int> shares(sizes.size(), 0);
    // With nothing to share out, the divisions below would be by zero.
    if (total == 0) {
        return shares;
    }
    std::vector<std::int64_t> remainders(sizes.size(), 0);
    int given = 0;
    for (size_t t = 0; t < sizes.size(); ++t) {
        // Sizes 5, 3, 2 and a count of 4 give 20, 12, 8 over 10: shares 2, 1, 0 with remainders 0,
        // 2, 8. The one question left over goes to the third topic, making 2, 1, 1.
        const std::int64_t exact = std::int64_t{count} * sizes[t];
        shares[t] = static_cast<int>(exact / total);
        remainders[t] = exact % total;
        given += shares[t];
    }
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Equal remainders favour the larger topic, and equal sizes keep the order of the ticked list.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return remainders[a] != remainders[b] ? remainders[a] > remainders[b] : sizes[a] > sizes[b];
    });
    // Fewer questions are left over than topics have a remainder, so each gets at most one more
    // and an empty topic gets none. While count is within the total, no share exceeds its topic's
    // size.
    for (size_t i = 0; given < count && i < order.size(); ++i, ++given) {
        ++shares[order[i]];
    }

    const auto topics = static_cast<int>(
        std::count_if(sizes.begin(), sizes.end(), [](int size) { return size > 0; }));
    // Too few questions for one per topic, so the plain largest-remainder result stands.
    if (count < topics) {
        return shares;
    }
    // The largest shares give one each to the topics left without; while one is left without,
    // some share is two or more.
    std::vector<size_t> largest;
    for (size_t t = 0; t < sizes.size(); ++t) {
        if (shares[t] > 0) {
            largest.push_back(t);
        }
    }
    const auto byShare = [&](size_t a, size_t b) { return shares[a] < shares[b]; };
    std::make_heap(largest.begin(), largest.end(), byShare);
    for (size_t t = 0; t < sizes.size(); ++t) {
        if (sizes[t] == 0 || shares[t] > 0) {
            continue;
        }
        // The share is lowered while its topic is out of the heap, since changing it in place
        // would break the heap's order. Sizes 18, 1, 1 with a count of 3 start as 3, 0, 0 and end
        // as 1, 1, 1.
        std::pop_heap(largest.begin(), largest.end(), byShare);
        --shares[largest.back()];
        std::push_heap(largest.begin(), largest.end(), byShare);
        shares[t] = 1;
    }
    return shares;
}

} // namespace

std::vector<TopicCount> CountTopics(std::span<const QuestionRow> table)
{
    // The ordered map is what sorts the result by name, the empty topic first.
    std::map<std::string_view, int> counts;
    bool anyNamed = false;
    for (const QuestionRow& row : table) {
        ++counts[row.topic];
        anyNamed |= !row.topic.empty();
    }
    std::vector<TopicCount> topics;
    if (anyNamed) {
        topics.reserve(counts.size());
        for (const auto& [topic, questions] : counts) {
            topics.push_back({topic, questions});
        }
    }
    return topics;
}

// Decides how many questions each ticked topic may give, then walks the table once and takes rows
// while their topic has some left, which keeps table order.
std::vector<std::size_t> DrawAcrossTopics(std::span<const QuestionRow> table,
                                          std::span<const std::string_view> ticked, int count,
                                          bool spread)
{
    std::unordered_map<std::string_view, size_t> topicOf;
    topicOf.reserve(ticked.size());
    for (size_t t = 0; t < ticked.size(); ++t) {
        // A topic ticked twice keeps its first place; the second entry stays at size 0 and draws
        // nothing.
        topicOf.emplace(ticked[t], t);
    }
    // Each row's topic among the ticked, or none.
    constexpr size_t NotTicked = static_cast<size_t>(-1);
    std::vector<size_t> rowTopic(table.size(), NotTicked);
    std::vector<int> sizes(ticked.size(), 0);
    for (size_t row = 0; row < table.size(); ++row) {
        if (const auto found = topicOf.find(table[row].topic); found != topicOf.end()) {
            rowTopic[row] = found->second;
            ++sizes[found->second];
        }
    }
    const int available = std::accumulate(sizes.begin(), sizes.end(), 0);
    // A negative count draws nothing and too large a one draws every ticked row. Shares relies on
    // this bound to stay within the topic sizes.
    count = std::clamp(count, 0, available);
    // Without spread each topic may give all it has, so the count alone ends the walk.
    std::vector<int> left = spread ? Shares(sizes, count) : sizes;

    std::vector<std::size_t> rows;
    rows.reserve(static_cast<size_t>(count));
    for (size_t row = 0; row < table.size() && rows.size() < static_cast<size_t>(count); ++row) {
        const size_t topic = rowTopic[row];
        if (topic != NotTicked && left[topic] > 0) {
            --left[topic];
            rows.push_back(row);
        }
    }
    return rows;
}

std::vector<TopicScore> ScoreTopics(std::span<const QuestionRow> asked,
                                    const std::vector<std::int16_t>& resultByQuestion)
{
    // The rows view the module's texts, which outlive the count.
    std::unordered_map<std::string_view, size_t> rowOf;
    std::vector<TopicScore> scores;
    bool anyNamed = false;
    for (size_t q = 0; q < asked.size(); ++q) {
        const std::string_view topic = asked[q].topic;
        anyNamed |= !topic.empty();
        // The size before the push is the index the new score will have. Indexes are kept because
        // growing the vector would invalidate pointers.
        const auto [found, isNew] = rowOf.try_emplace(topic, scores.size());
        if (isNew) {
            scores.push_back({std::string(topic), 0, 0, 0});
        }
        TopicScore& score = scores[found->second];
        ++score.questions;
        // A question without a verdict counts as asked but not as correct.
        score.correct += q < resultByQuestion.size() && resultByQuestion[q] == 1 ? 1 : 0;
    }
    if (!anyNamed) {
        return {};
    }
    for (TopicScore& score : scores) {
        score.percent = PercentOf(score.correct, score.questions);
    }
    std::sort(scores.begin(), scores.end(), Weaker<TopicScore>);
    return scores;
}

std::vector<TopicScore> ScoreExamTopics(const ExamState& state)
{
    // Taking the first rows of a span requires a count no greater than its size, hence both
    // bounds.
    const size_t asked = std::min(static_cast<size_t>(std::max<int>(state.QuestionCount, 0)),
                                  state.QuestionTable.size());
    return ScoreTopics(std::span(state.QuestionTable).first(asked), state.ResultByQuestion);
}

// Keeps the earliest and latest start seen per topic, so attempts may come in any order. Starts
// 30, 10, 20 with 80, 50, 60 percent give a first of 50 and a last of 80.
std::vector<TopicTrend> TopicTrends(std::span<const TopicAttempt> attempts)
{
    std::map<std::string_view, TopicTrend> trends;
    std::map<std::string_view, std::pair<std::int64_t, std::int64_t>> firstAndLast;
    for (const TopicAttempt& attempt : attempts) {
        const std::string_view topic = attempt.score.topic;
        TopicTrend& trend = trends[topic];
        const auto [seen, isNew] =
            firstAndLast.try_emplace(topic, attempt.startedMs, attempt.startedMs);
        const int percent = PercentOf(attempt.score.correct, attempt.score.questions);
        // A new topic's start is not earlier than itself, so isNew is needed to record its first
        // percent.
        if (isNew || attempt.startedMs < seen->second.first) {
            seen->second.first = attempt.startedMs;
            trend.firstPercent = percent;
        }
        // Among equal starts, the attempt listed first sets firstPercent and the one listed last
        // sets lastPercent.
        if (isNew || attempt.startedMs >= seen->second.second) {
            seen->second.second = attempt.startedMs;
            trend.lastPercent = percent;
        }
        ++trend.attempts;
        trend.questions += attempt.score.questions;
        trend.correct += attempt.score.correct;
    }
    if (trends.size() == 1 && trends.begin()->first.empty()) {
        return {};
    }
    std::vector<TopicTrend> rows;
    rows.reserve(trends.size());
    for (auto& [topic, trend] : trends) {
        trend.topic = std::string(topic);
        // Taken from the summed answers, not averaged over attempts: 1 of 2 and 8 of 8 make 90,
        // not 75.
        trend.percent = PercentOf(trend.correct, trend.questions);
        rows.push_back(std::move(trend));
    }
    std::sort(rows.begin(), rows.end(), Weaker<TopicTrend>);
    return rows;
}
