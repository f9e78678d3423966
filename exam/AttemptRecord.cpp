/*
 * Turns the state of an exam into a lasting record and gives questions content hashes by which
 * they can be recognised. RecordAttempt walks the questions, takes each one's answers through the
 * AnswerIndex, and hashes the finished question with QuestionKey. MemoryKey and ModuleMemoryKeys
 * hash the same bytes with the answers sorted, one from a recorded question, the other straight
 * from the tables. MissedQuestions reads a finished record.
 */
#include "exam/AttemptRecord.h"

#include "core/Sha256.h"
#include "exam/FileQuestion.h"

#include <algorithm>
#include <array>
#include <thread>
#include <tuple>

namespace {

// The bytes a key is the hash of, gathered first: one call into the digest, not one per field.
class KeyBytes
{
public:
    // Always eight bytes, lowest first, so the hash does not depend on the machine's byte order or
    // size_t: 258 gives 2, 1 and six zeros.
    void addCount(std::uint64_t count)
    {
        for (int i = 0; i < 8; ++i) {
            bytes_.push_back(static_cast<char>(count & 0xffU));
            count >>= 8U;
        }
    }
    // The length in front keeps neighbouring fields apart: "ab", "c" and "a", "bc" would otherwise
    // give the same bytes.
    void addText(std::string_view text)
    {
        addCount(text.size());
        bytes_.append(text);
    }
    void addFlag(bool flag) { bytes_.push_back(flag ? '\1' : '\0'); }
    std::string hex() const { return Sha256Hex(bytes_); }

private:
    std::string bytes_;
};

// A question beyond the end of the matrix counts as having no slot set.
bool AnySlot(const std::vector<AnswerSlotRow>& rows, size_t q)
{
    return q < rows.size() && std::find(rows[q].begin(), rows[q].end(), true) != rows[q].end();
}

} // namespace

// The answers are hashed in their recorded order, so the same question with its answers rearranged
// gets another key. The choices made, the exhibit and the explanation do not enter it. Changing
// the fields or their order changes every key, and keys kept from before would no longer match.
std::string QuestionKey(const AttemptQuestion& question)
{
    KeyBytes bytes;
    bytes.addText(question.text);
    bytes.addText(question.mode);
    bytes.addCount(question.answers.size());
    for (const AttemptAnswer& answer : question.answers) {
        bytes.addText(answer.text);
        bytes.addFlag(answer.correct);
    }
    return bytes.hex();
}

namespace {

// The text is a view, so the answer it came from must outlive the hashing.
struct KeyedAnswer
{
    std::string_view text;
    bool correct;
};

// QuestionKey's bytes, with the answers in MemoryKey's order.
std::string MemoryKeyOf(std::string_view text, std::string_view mode,
                        std::vector<KeyedAnswer>& answers)
{
    // Sorts the caller's vector in place. The correct flag breaks ties, so two answers with equal
    // text, one right and one wrong, still end in one fixed order.
    std::sort(answers.begin(), answers.end(), [](const KeyedAnswer& a, const KeyedAnswer& b) {
        return std::tie(a.text, a.correct) < std::tie(b.text, b.correct);
    });
    KeyBytes bytes;
    bytes.addText(text);
    bytes.addText(mode);
    bytes.addCount(answers.size());
    for (const KeyedAnswer& answer : answers) {
        bytes.addText(answer.text);
        bytes.addFlag(answer.correct);
    }
    return bytes.hex();
}

} // namespace

// Same key whatever order the answers stand in: B, A and A, B both hash as A, B.
std::string MemoryKey(const AttemptQuestion& question)
{
    std::vector<KeyedAnswer> answers;
    answers.reserve(question.answers.size());
    for (const AttemptAnswer& answer : question.answers) {
        answers.push_back({answer.text, answer.correct});
    }
    return MemoryKeyOf(question.text, question.mode, answers);
}

// keys[q] belongs to row q of QuestionTable. It equals MemoryKey of the same question recorded by
// RecordAttempt, as long as both cut the answers at AnswerSlots and take "1" as correct; change
// these rules in both places.
std::vector<std::string> ModuleMemoryKeys(const ExamState& state, const AnswerIndex& answers)
{
    std::vector<std::string> keys(state.QuestionTable.size());
    const auto work = [&](size_t from, size_t to) {
        // One vector per call of work, so threads share none, and its storage is reused from
        // question to question.
        std::vector<KeyedAnswer> shown;
        for (size_t q = from; q < to; ++q) {
            const QuestionRow& row = state.QuestionTable[q];
            const std::span<const std::int32_t> rows = answers.rowsOf(row.number);
            shown.clear();
            for (size_t slot = 0; slot < std::min(rows.size(), static_cast<size_t>(AnswerSlots));
                 ++slot) {
                const AnswerRow& answer = state.AnswerTable[static_cast<size_t>(rows[slot])];
                shown.push_back({answer.text, answer.correct == "1"});
            }
            keys[q] = MemoryKeyOf(row.text, row.mode, shown);
        }
    };
    // A large module's keys are hashed on several cores: each key is its question's alone.
    constexpr size_t PerWorker = 4096;
    // 10000 keys on 8 cores give min(8, 2) = 2 workers. Fewer than 4096 keys, or a core count
    // reported as 0, give 0, which the clamp raises to 1: this thread alone.
    const size_t workers = std::clamp<size_t>(
        std::min<size_t>(std::thread::hardware_concurrency(), keys.size() / PerWorker), 1, 8);
    // Rounded up so no key is left over: 10001 keys for 2 workers make shares of 5001 and 5000.
    const size_t share = (keys.size() + workers - 1) / workers;
    std::vector<std::jthread> helpers;
    for (size_t w = 1; w < workers; ++w) {
        // Helpers write to separate elements of keys, which already has its full size, so no lock
        // is needed. The state and the index are only read and must not change meanwhile.
        helpers.emplace_back(work, w * share, std::min(keys.size(), (w + 1) * share));
    }
    work(0, std::min(keys.size(), share));
    helpers.clear(); // joined before the keys are handed on
    return keys;
}

AttemptRecord RecordAttempt(const ExamState& state, const AnswerIndex& answers,
                            const ExamScore& score, const std::string& moduleHash,
                            std::int64_t startedMs, std::int64_t endedMs, std::int64_t timeTakenMs)
{
    AttemptRecord attempt;
    attempt.modulePath = state.ModulePath;
    attempt.examName = state.ExamName;
    attempt.encoding = state.ModuleEncoding;
    attempt.passMark = state.ExamPassMark;
    attempt.moduleHash = moduleHash;
    attempt.startedMs = startedMs;
    attempt.endedMs = endedMs;
    attempt.timeLimit = state.TimeLimit;
    attempt.timeTakenMs = timeTakenMs;
    attempt.score = score;
    attempt.practice = state.PracticeMode;

    // A negative QuestionCount records no questions, and one larger than the table stops at its
    // end.
    const size_t count = std::min(static_cast<size_t>(std::max<int>(state.QuestionCount, 0)),
                                  state.QuestionTable.size());
    attempt.questions.reserve(count);
    for (size_t q = 0; q < count; ++q) {
        const QuestionRow& row = state.QuestionTable[q];
        AttemptQuestion& question = attempt.questions.emplace_back();
        question.fileQuestion = FileQuestionNumber(row.number);
        question.text = row.text;
        question.mode = row.mode;
        question.exhibit = row.exhibit;
        question.explanation = row.explanation;
        question.author = row.author;
        question.comment = row.comment;
        question.topic = row.topic;
        question.explanationText = row.explanationText;
        question.exhibitDescription = row.exhibitDescription;
        // A question without a stored result counts as not right.
        question.right = q < state.ResultByQuestion.size() && state.ResultByQuestion[q] == 1;
        // CorrectMatrix holds only the questions that were shown; the table knows them all.
        const std::span<const std::int32_t> rows = answers.rowsOf(row.number);
        // Answers beyond AnswerSlots are left out of the record and so out of its key; the limit
        // also bounds the slot index into the choice rows.
        const size_t shown = std::min(rows.size(), static_cast<size_t>(AnswerSlots));
        const AnswerSlotRow selected =
            q < state.SelectionMatrix.size() ? state.SelectionMatrix[q] : AnswerSlotRow{};
        // A state that keeps no marked choices marked what it holds.
        const AnswerSlotRow marked =
            q < state.MarkedSelections.size() ? state.MarkedSelections[q] : selected;
        question.answers.reserve(shown);
        for (size_t slot = 0; slot < shown; ++slot) {
            const AnswerRow& answer = state.AnswerTable[static_cast<size_t>(rows[slot])];
            question.answers.push_back(
                {std::string(answer.text), answer.correct == "1", marked[slot]});
            // Set once a single shown slot differs between what is selected now and what was
            // marked, and it stays set for the question.
            question.laterChoicesNotCounted |= selected[slot] != marked[slot];
        }
        // Needs text, mode and answers in place, so it comes after the loop.
        question.key = QuestionKey(question);
        question.flagged = q < state.FlaggedQuestions.size() && state.FlaggedQuestions[q];
        question.tries = q < state.PracticeTries.size() ? state.PracticeTries[q] : 0;
        // The page fills a question's correct answers whenever it shows it; one without any
        // correct answer leaves no trace there.
        question.shown = question.right || static_cast<int>(q) <= state.CurrentQuestion ||
                         AnySlot(state.CorrectMatrix, q) || AnySlot(state.SelectionMatrix, q) ||
                         AnySlot(state.MarkedSelections, q);
    }
    return attempt;
}

// Gives the questions' numbers from the file, not their positions in the attempt, in recorded
// order. Questions never shown are included too, since they are not right either.
std::vector<std::int32_t> MissedQuestions(const AttemptRecord& attempt)
{
    std::vector<std::int32_t> missed;
    for (const AttemptQuestion& question : attempt.questions) {
        if (!question.right) {
            missed.push_back(question.fileQuestion);
        }
    }
    return missed;
}
