#include "exam/ExamSession.h"

#include "core/TextRules.h"
#include "exam/ExamCountdown.h"
#include "exam/ExamTopics.h"
#include "exam/Marking.h"

#include <algorithm>

ExamSession ExamSession::Start(ExamState& state, Clocks clocks, std::string moduleHash)
{
    const auto count = static_cast<size_t>(std::max<int>(state.QuestionCount, 0));
    state.ResultByQuestion.assign(count, 0);
    state.MarkedSelections.assign(count, AnswerSlotRow{});
    state.CurrentQuestion = 0;
    const std::int64_t startedMs = clocks.wall();
    return {state, std::move(clocks), std::move(moduleHash), startedMs, 0};
}

ExamSession ExamSession::Resume(ExamState& state, Clocks clocks, std::string moduleHash,
                                std::int64_t startedMs, std::int64_t elapsedMs)
{
    return {state, std::move(clocks), std::move(moduleHash), startedMs, elapsedMs};
}

ExamSession::ExamSession(ExamState& state, Clocks clocks, std::string moduleHash,
                         std::int64_t startedMs, std::int64_t elapsedMs)
    : state_(&state), answers_(state.AnswerTable, state.AnswerLineCount),
      clocks_(std::move(clocks)), moduleHash_(std::move(moduleHash)), startedMs_(startedMs),
      zeroAtMs_(clocks_.monotonic() - std::max<std::int64_t>(elapsedMs, 0)),
      journaledElapsedMs_(std::max<std::int64_t>(elapsedMs, 0))
{
    const auto count = static_cast<size_t>(std::max<int>(state.QuestionCount, 0));
    // A journal of an older program holds no marked choices, nor a fresh start.
    if (state.MarkedSelections.size() < count) {
        state.MarkedSelections.resize(count, AnswerSlotRow{});
    }
    moveTo(std::clamp<int>(state.CurrentQuestion, 0, std::max<int>(questionCount() - 1, 0)));
}

bool ExamSession::running() const
{
    return phase_ == ExamPhase::Answering || phase_ == ExamPhase::ConfirmingEnd;
}

int ExamSession::questionCount() const
{
    return std::max<int>(state_->QuestionCount, 0);
}

int ExamSession::currentQuestion() const
{
    return state_->CurrentQuestion;
}

bool ExamSession::timed() const
{
    return state_->TimeLimit > 0;
}

std::int64_t ExamSession::elapsedMs() const
{
    return stoppedElapsedMs_ ? *stoppedElapsedMs_ : clocks_.monotonic() - zeroAtMs_;
}

std::int64_t ExamSession::timeLeftMs() const
{
    return TimeLeftMs(state_->TimeLimit, elapsedMs());
}

const QuestionRow* ExamSession::questionOnScreen() const
{
    const int q = state_->CurrentQuestion;
    if (q < 0 || q >= questionCount() || static_cast<size_t>(q) >= state_->QuestionTable.size()) {
        return nullptr;
    }
    return &state_->QuestionTable[static_cast<size_t>(q)];
}

std::span<const std::int32_t> ExamSession::answerRows() const
{
    const QuestionRow* question = questionOnScreen();
    return question ? answers_.rowsOf(question->number) : std::span<const std::int32_t>();
}

bool ExamSession::multipleAnswer() const
{
    const QuestionRow* question = questionOnScreen();
    return question && IsMultipleAnswer(question->mode);
}

void ExamSession::moveTo(int question)
{
    state_->CurrentQuestion = static_cast<std::int16_t>(question);
    // What marking compares: the answers' count and their correct slots, known before the
    // question is laid out or even shown.
    const std::span<const std::int32_t> rows = answerRows();
    state_->CurrentAnswerCount = static_cast<std::int16_t>(rows.size());
    const auto q = static_cast<size_t>(question);
    if (q < state_->CorrectMatrix.size()) {
        for (size_t k = 0; k < rows.size() && k < AnswerSlots; ++k) {
            state_->CorrectMatrix[q][k] =
                state_->AnswerTable[static_cast<size_t>(rows[k])].correct == "1";
        }
    }
}

bool ExamSession::choose(int answer, bool on)
{
    const auto q = static_cast<size_t>(state_->CurrentQuestion);
    if (phase_ != ExamPhase::Answering || q >= state_->SelectionMatrix.size() || answer < 0) {
        return false;
    }
    AnswerSlotRow& chosen = state_->SelectionMatrix[q];
    const AnswerSlotRow before = chosen;
    if (!multipleAnswer() && on) {
        std::fill_n(chosen.begin(), std::clamp<int>(state_->CurrentAnswerCount, 0, AnswerSlots),
                    false);
    }
    // Answers beyond the sixteenth have no slot: they are shown but never chosen.
    if (answer < AnswerSlots) {
        chosen[static_cast<size_t>(answer)] = on;
    }
    return chosen != before;
}

void ExamSession::mark()
{
    MarkIt(*state_);
    const auto q = static_cast<size_t>(state_->CurrentQuestion);
    if (q < state_->MarkedSelections.size() && q < state_->SelectionMatrix.size()) {
        state_->MarkedSelections[q] = state_->SelectionMatrix[q];
    }
}

bool ExamSession::next()
{
    if (phase_ != ExamPhase::Answering) {
        return false;
    }
    mark();
    if (state_->CurrentQuestion + 1 >= questionCount()) {
        return false;
    }
    moveTo(state_->CurrentQuestion + 1);
    return true;
}

bool ExamSession::back()
{
    if (phase_ != ExamPhase::Answering || state_->CurrentQuestion <= 0) {
        return false;
    }
    moveTo(state_->CurrentQuestion - 1);
    return true;
}

bool ExamSession::goTo(int question)
{
    if (phase_ != ExamPhase::Answering || question < 0 || question >= questionCount()) {
        return false;
    }
    moveTo(question);
    return true;
}

ExamSession::TickResult ExamSession::tick()
{
    if (!running() || !timed()) {
        return TickResult::Nothing;
    }
    if (timeLeftMs() == 0) {
        phase_ = ExamPhase::TimeUp;
        stoppedElapsedMs_ = static_cast<std::int64_t>(state_->TimeLimit) * MinuteMs;
        return TickResult::TimeRanOut;
    }
    return elapsedMs() - journaledElapsedMs_ >= JournalEveryMs ? TickResult::JournalDue
                                                               : TickResult::Nothing;
}

void ExamSession::journaled()
{
    journaledElapsedMs_ = elapsedMs();
}

bool ExamSession::askToEnd()
{
    if (phase_ != ExamPhase::Answering) {
        return false;
    }
    phase_ = ExamPhase::ConfirmingEnd;
    return true;
}

void ExamSession::confirmEnd(bool yes)
{
    if (phase_ != ExamPhase::ConfirmingEnd) {
        return;
    }
    if (!yes) {
        phase_ = ExamPhase::Answering;
        return;
    }
    finish();
}

void ExamSession::endOnTimeUp()
{
    if (phase_ == ExamPhase::TimeUp) {
        finish();
    }
}

void ExamSession::finish()
{
    const bool timeRanOut = phase_ == ExamPhase::TimeUp;
    if (!stoppedElapsedMs_) {
        stoppedElapsedMs_ = elapsedMs();
    }
    // As Next does: the question on screen counts as it stands.
    mark();
    phase_ = ExamPhase::Marked;
    FinishedExam result;
    result.score = ScoreExam(state_->ResultByQuestion, state_->QuestionCount);
    result.passText = PassText(result.score.percent, state_->ExamPassMark);
    result.topics = ScoreExamTopics(*state_);
    result.startedMs = startedMs_;
    result.endedMs = clocks_.wall();
    result.elapsedMs = *stoppedElapsedMs_;
    result.timeRanOut = timeRanOut;
    state_->ScoreSummaryText = result.score.text;
    state_->TopicScores = result.topics;
    finished_ = std::move(result);
}

void ExamSession::kept()
{
    if (phase_ == ExamPhase::Marked) {
        phase_ = ExamPhase::Kept;
    }
}
