#include "exam/ExamSnapshot.h"

#include "exam/FileQuestion.h"

#include <algorithm>
#include <limits>

ExamSnapshot SnapshotExam(const ExamState& state, const std::string& moduleHash,
                          std::int64_t startedMs, std::int64_t elapsedMs)
{
    ExamSnapshot snapshot;
    snapshot.modulePath = state.ModulePath;
    snapshot.moduleHash = moduleHash;
    snapshot.examName = state.ExamName;
    snapshot.encoding = state.ModuleEncoding;
    snapshot.seed = state.LoadSeed;
    snapshot.startedMs = startedMs;
    snapshot.timeLimit = state.TimeLimit;
    snapshot.passMark = state.ExamPassMark;
    snapshot.elapsedMs = elapsedMs;
    snapshot.currentQuestion = state.CurrentQuestion;
    // One entry per question of the exam, whether or not the page has made its rows yet.
    const size_t count = std::min(static_cast<size_t>(std::max<int>(state.QuestionCount, 0)),
                                  state.QuestionTable.size());
    snapshot.questionNumbers.reserve(count);
    snapshot.selections.reserve(count);
    snapshot.results.reserve(count);
    for (size_t q = 0; q < count; ++q) {
        snapshot.questionNumbers.push_back(FileQuestionNumber(state.QuestionTable[q].number));
        snapshot.selections.push_back(q < state.SelectionMatrix.size() ? state.SelectionMatrix[q]
                                                                       : AnswerSlotRow{});
        snapshot.results.push_back(q < state.ResultByQuestion.size() ? state.ResultByQuestion[q]
                                                                     : std::int16_t{0});
    }
    snapshot.practice = state.PracticeMode;
    snapshot.noGoingBack = state.NoGoingBack;
    if (state.FlaggedQuestions.size() >= count && state.PracticeTries.size() >= count) {
        snapshot.flags.assign(state.FlaggedQuestions.begin(),
                              state.FlaggedQuestions.begin() + static_cast<std::ptrdiff_t>(count));
        snapshot.tries.assign(state.PracticeTries.begin(),
                              state.PracticeTries.begin() + static_cast<std::ptrdiff_t>(count));
    }
    // A state that keeps no marked choices leaves them unknown rather than none.
    if (state.MarkedSelections.size() >= count) {
        snapshot.markedSelections.assign(state.MarkedSelections.begin(),
                                         state.MarkedSelections.begin() +
                                             static_cast<std::ptrdiff_t>(count));
    }
    return snapshot;
}

bool ChooseQuestions(ExamState& state, const std::vector<std::int32_t>& numbers)
{
    if (numbers.empty() ||
        numbers.size() > static_cast<size_t>(std::numeric_limits<std::int16_t>::max())) {
        return false;
    }
    // The row of each file question number in the table; -1 where there is none.
    std::int32_t highest = 0;
    for (const QuestionRow& row : state.QuestionTable) {
        highest = std::max(highest, FileQuestionNumber(row.number));
    }
    std::vector<std::int32_t> rowOf(static_cast<size_t>(highest) + 1, -1);
    for (size_t row = 0; row < state.QuestionTable.size(); ++row) {
        rowOf[static_cast<size_t>(FileQuestionNumber(state.QuestionTable[row].number))] =
            static_cast<std::int32_t>(row);
    }
    rowOf[0] = -1;

    std::vector<QuestionRow> chosen;
    chosen.reserve(numbers.size());
    for (const std::int32_t number : numbers) {
        if (number <= 0 || number > highest || rowOf[static_cast<size_t>(number)] < 0) {
            return false;
        }
        chosen.push_back(
            state.QuestionTable[static_cast<size_t>(rowOf[static_cast<size_t>(number)])]);
        rowOf[static_cast<size_t>(number)] = -1; // named twice: the second finds it taken
    }
    state.QuestionTable = std::move(chosen);
    state.QuestionCount = static_cast<std::int16_t>(numbers.size());
    CreateAnswerMatrices(state, state.QuestionCount);
    state.MarkedSelections.assign(numbers.size(), AnswerSlotRow{});
    return true;
}

bool RestoreExam(const ExamSnapshot& snapshot, ExamState& state)
{
    const size_t count = snapshot.questionNumbers.size();
    // Another seed would have put the answers in other slots than the choices were made in.
    if (snapshot.seed != state.LoadSeed || snapshot.selections.size() != count ||
        snapshot.results.size() != count ||
        (!snapshot.markedSelections.empty() && snapshot.markedSelections.size() != count) ||
        (!snapshot.flags.empty() && snapshot.flags.size() != count) ||
        (!snapshot.tries.empty() && snapshot.tries.size() != count) ||
        snapshot.currentQuestion < 0 || static_cast<size_t>(snapshot.currentQuestion) >= count) {
        return false;
    }
    if (!ChooseQuestions(state, snapshot.questionNumbers)) {
        return false;
    }
    state.SelectionMatrix = snapshot.selections;
    state.ResultByQuestion = snapshot.results;
    // A journal older than marked choices: its verdicts were given for the choices it holds.
    state.MarkedSelections =
        snapshot.markedSelections.empty() ? snapshot.selections : snapshot.markedSelections;
    state.CurrentQuestion = snapshot.currentQuestion;
    state.TimeLimit = snapshot.timeLimit;
    state.PracticeMode = snapshot.practice;
    state.NoGoingBack = snapshot.noGoingBack;
    state.FlaggedQuestions = snapshot.flags;
    state.FlaggedQuestions.resize(count, false);
    state.PracticeTries = snapshot.tries;
    state.PracticeTries.resize(count, 0);
    state.ExamPassMark = snapshot.passMark;
    return true;
}
