#include "exam/AttemptRecord.h"

#include "core/Sha256.h"
#include "exam/FileQuestion.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace {

// Feeds the hash with what one field contributes to a key.
class KeyBytes
{
public:
    void addCount(std::uint64_t count)
    {
        std::array<unsigned char, 8> bytes{};
        for (unsigned char& byte : bytes) {
            byte = static_cast<unsigned char>(count & 0xffU);
            count >>= 8U;
        }
        digest_.add(bytes.data(), bytes.size());
    }
    void addText(const std::string& text)
    {
        addCount(text.size());
        digest_.add(text.data(), text.size());
    }
    void addFlag(bool flag)
    {
        const unsigned char byte = flag ? 1 : 0;
        digest_.add(&byte, 1);
    }
    std::string hex() { return digest_.hex(); }

private:
    Sha256 digest_;
};

bool AnySlot(const std::vector<AnswerSlotRow>& rows, size_t q)
{
    return q < rows.size() && std::find(rows[q].begin(), rows[q].end(), true) != rows[q].end();
}

} // namespace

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

std::string MemoryKey(const AttemptQuestion& question)
{
    AttemptQuestion ordered;
    ordered.text = question.text;
    ordered.mode = question.mode;
    ordered.answers = question.answers;
    std::sort(ordered.answers.begin(), ordered.answers.end(),
              [](const AttemptAnswer& a, const AttemptAnswer& b) {
                  return std::tie(a.text, a.correct) < std::tie(b.text, b.correct);
              });
    return QuestionKey(ordered);
}

std::vector<std::string> ModuleMemoryKeys(const ExamState& state, const AnswerIndex& answers)
{
    std::vector<std::string> keys;
    keys.reserve(state.QuestionTable.size());
    AttemptQuestion question;
    for (const QuestionRow& row : state.QuestionTable) {
        question.text = row.text;
        question.mode = row.mode;
        const std::span<const std::int32_t> rows = answers.rowsOf(row.number);
        question.answers.clear();
        for (size_t slot = 0; slot < std::min(rows.size(), static_cast<size_t>(AnswerSlots));
             ++slot) {
            const AnswerRow& answer = state.AnswerTable[static_cast<size_t>(rows[slot])];
            question.answers.push_back({std::string(answer.text), answer.correct == "1", false});
        }
        keys.push_back(MemoryKey(question));
    }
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
    attempt.passMark = state.PassMark;
    attempt.moduleHash = moduleHash;
    attempt.startedMs = startedMs;
    attempt.endedMs = endedMs;
    attempt.timeLimit = state.TimeLimit;
    attempt.timeTakenMs = timeTakenMs;
    attempt.score = score;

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
        question.right = q < state.ResultByQuestion.size() && state.ResultByQuestion[q] == 1;
        // CorrectMatrix holds only the questions that were shown; the table knows them all.
        const std::span<const std::int32_t> rows = answers.rowsOf(row.number);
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
            question.laterChoicesNotCounted |= selected[slot] != marked[slot];
        }
        question.key = QuestionKey(question);
        // The page fills a question's correct answers whenever it shows it; one without any
        // correct answer leaves no trace there.
        question.shown = question.right || static_cast<int>(q) <= state.CurrentQuestion ||
                         AnySlot(state.CorrectMatrix, q) || AnySlot(state.SelectionMatrix, q) ||
                         AnySlot(state.MarkedSelections, q);
    }
    return attempt;
}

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
