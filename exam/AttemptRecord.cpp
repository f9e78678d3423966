#include "exam/AttemptRecord.h"

#include "exam/FileQuestion.h"

#include <algorithm>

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
