/*
 * Runs one exam from its first question to its result, with answers, verdicts and position in the
 * shared ExamState and the phase, clock and practice road in the session. Start and Resume build
 * the session, whose constructor puts a question on screen through moveTo. Choices go into
 * SelectionMatrix; marking turns them into a verdict and a copy in MarkedSelections, which later
 * choices leave alone until the next marking. In practice, road_ lists the showings and grows when
 * a check is wrong. Both endings, confirmEnd and endOnTimeUp, go through finish, which computes
 * the score.
 */
#include "exam/ExamSession.h"

#include "core/TextRules.h"
#include "exam/ExamCountdown.h"
#include "exam/ExamTopics.h"
#include "exam/Marking.h"

#include <algorithm>
#include <cstdlib>

ExamSession ExamSession::Start(ExamState& state, Clocks clocks, std::string moduleHash)
{
    const auto count = static_cast<size_t>(std::max<int>(state.QuestionCount, 0));
    // These resets come before the constructor, which reads the flags, the tries and the current
    // question to set itself up.
    state.ResultByQuestion.assign(count, 0);
    state.MarkedSelections.assign(count, AnswerSlotRow{});
    state.FlaggedQuestions.assign(count, false);
    state.PracticeTries.assign(count, 0);
    state.CurrentQuestion = 0;
    // Read before clocks is moved into the session, after which its functions can no longer be
    // relied on.
    const std::int64_t startedMs = clocks.wall();
    return {state, std::move(clocks), std::move(moduleHash), startedMs, 0};
}

ExamSession ExamSession::Resume(ExamState& state, Clocks clocks, std::string moduleHash,
                                std::int64_t startedMs, std::int64_t elapsedMs)
{
    return {state, std::move(clocks), std::move(moduleHash), startedMs, elapsedMs};
}

// zeroAtMs_ reads clocks_, not the moved-from parameter, and so depends on clocks_ being declared
// before it. Resuming with 20,000 ms at a clock reading of 50,000 puts the zero at 30,000; a
// reading of 55,000 then gives 25,000 ms.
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
    if (state.FlaggedQuestions.size() < count) {
        state.FlaggedQuestions.resize(count, false);
    }
    if (state.PracticeTries.size() < count) {
        state.PracticeTries.resize(count, 0);
    }
    flagUsed_ = std::find(state.FlaggedQuestions.begin(), state.FlaggedQuestions.end(), true) !=
                state.FlaggedQuestions.end();
    // The inner max keeps the upper bound at 0 for an exam without questions, since clamp needs
    // its bounds in order.
    const int first =
        std::clamp<int>(state.CurrentQuestion, 0, std::max<int>(questionCount() - 1, 0));
    if (practice()) {
        // Put back from its tries: each question once, then those still wrong again.
        road_.reserve(count);
        // Tries of 1, -2 and 0 give question 0 checked and right, 1 checked and wrong, 2
        // unchecked, and then 1 once more. A question with tries of 2 keeps a wrong first showing
        // but needs no further one.
        for (size_t q = 0; q < count; ++q) {
            const std::int16_t tries = state.PracticeTries[q];
            road_.push_back({static_cast<int>(q), false, tries != 0, tries == 1, true});
        }
        for (size_t q = 0; q < count; ++q) {
            if (state.PracticeTries[q] < 0) {
                road_.push_back({static_cast<int>(q), true, false, false, false});
            }
        }
        // The first count steps are the questions in order, so here a question's number is also
        // its step.
        step_ = static_cast<size_t>(first);
    }
    moveTo(first);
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
    // Once stopped, the time is frozen, so later readings agree with the result.
    return stoppedElapsedMs_ ? *stoppedElapsedMs_ : clocks_.monotonic() - zeroAtMs_;
}

std::int64_t ExamSession::timeLeftMs() const
{
    return TimeLeftMs(state_->TimeLimit, elapsedMs());
}

// Null when the exam has no question to show. The pointer goes into QuestionTable and is valid
// only while that table is not resized.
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

// Every change of question ends here, because the answer count and the correct slots must belong
// to CurrentQuestion before MarkIt runs.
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
    // A negative question becomes a huge index in this cast and is refused by the size check
    // below.
    const auto q = static_cast<size_t>(state_->CurrentQuestion);
    if (phase_ != ExamPhase::Answering || q >= state_->SelectionMatrix.size() || answer < 0 ||
        checkedOnScreen()) {
        return false;
    }
    AnswerSlotRow& chosen = state_->SelectionMatrix[q];
    const AnswerSlotRow before = chosen;
    // The row is cleared before the new choice is set, so a one-answer question holds at most one:
    // with the first answer on, choosing the third leaves only the third. Choosing the same one
    // again ends in an equal row and returns false.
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

// The choices are copied along with the verdict, so what counted stays known even if the user
// comes back and changes the answer without marking it again.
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
    if (practice() && !road_.empty()) {
        // The first Next on a showing only checks it, and the second one moves. A wrong check adds
        // a showing further on, so there is then a next step even if this was the last.
        if (!road_[step_].checked) {
            check();
            return true;
        }
        if (step_ + 1 >= road_.size()) {
            return false;
        }
        moveToStep(step_ + 1);
        return true;
    }
    // Marked before the test for the last question, so that one has its verdict even though
    // nothing moves.
    mark();
    if (state_->CurrentQuestion + 1 >= questionCount()) {
        return false;
    }
    moveTo(state_->CurrentQuestion + 1);
    return true;
}

bool ExamSession::back()
{
    // mayGoBack also guarantees a step or question above 0, so the subtraction below cannot go
    // under the start.
    if (phase_ != ExamPhase::Answering || !mayGoBack()) {
        return false;
    }
    if (practice() && !road_.empty()) {
        moveToStep(step_ - 1);
    } else {
        moveTo(state_->CurrentQuestion - 1);
    }
    return true;
}

// Checks only the phase and the range. The no-going-back rule is applied by mayGoTo, which leaveTo
// asks.
bool ExamSession::goTo(int question)
{
    if (phase_ != ExamPhase::Answering || question < 0 || question >= questionCount()) {
        return false;
    }
    if (practice() && !road_.empty()) {
        moveToStep(stepOf(question));
    } else {
        moveTo(question);
    }
    return true;
}

bool ExamSession::lastOnScreen() const
{
    if (practice() && !road_.empty()) {
        return step_ + 1 >= road_.size();
    }
    return state_->CurrentQuestion + 1 >= questionCount();
}

bool ExamSession::mayGoBack() const
{
    if (noGoingBack()) {
        return false;
    }
    return practice() && !road_.empty() ? step_ > 0 : state_->CurrentQuestion > 0;
}

bool ExamSession::checkedOnScreen() const
{
    return practice() && !road_.empty() && road_[step_].checked;
}

bool ExamSession::rightOnScreen() const
{
    return checkedOnScreen() && road_[step_].right;
}

bool ExamSession::againOnScreen() const
{
    return practice() && !road_.empty() && road_[step_].again;
}

void ExamSession::moveToStep(size_t step)
{
    step_ = step;
    Visit& visit = road_[step];
    moveTo(visit.question);
    // A question come back is answered afresh; what was chosen before stays in its verdict.
    const auto q = static_cast<size_t>(visit.question);
    // Cleared only on the first arrival, so going back and returning keeps what was chosen on this
    // showing. MarkedSelections is not touched and still holds the first answer.
    if (visit.again && !visit.arrived && q < state_->SelectionMatrix.size()) {
        state_->SelectionMatrix[q] = AnswerSlotRow{};
    }
    visit.arrived = true;
}

// Judges the showing at step_, locks it and, when it is wrong, plans another. The tries decide
// whether this is the check that counts.
void ExamSession::check()
{
    Visit& visit = road_[step_];
    const auto q = static_cast<size_t>(visit.question);
    if (q >= state_->ResultByQuestion.size() || q >= state_->PracticeTries.size()) {
        return;
    }
    std::int16_t& tries = state_->PracticeTries[q];
    bool right = false;
    if (tries == 0) {
        mark();
        right = state_->ResultByQuestion[q] == 1;
    } else {
        // Only the first answer counts: a later check leaves the verdict and its choices.
        const std::int16_t result = state_->ResultByQuestion[q];
        // MarkIt is called directly, not through mark, so MarkedSelections stays as it was; the
        // verdict it overwrites is put back once it has been read.
        MarkIt(*state_);
        right = state_->ResultByQuestion[q] == 1;
        state_->ResultByQuestion[q] = result;
    }
    // The size counts the checks and the sign tells the outcome: after -2, a right answer gives 3
    // and a wrong one -3.
    const auto checks = static_cast<std::int16_t>(std::abs(tries) + 1);
    tries = right ? checks : static_cast<std::int16_t>(-checks);
    visit.checked = true;
    visit.right = right;
    if (!right) {
        // After at least three other questions, or at the end.
        const size_t due = std::min(step_ + 4, road_.size());
        road_.insert(road_.begin() + static_cast<std::ptrdiff_t>(due),
                     Visit{visit.question, true, false, false, false});
    }
}

// A repeated showing has tries other than 0 and returns false, since its check restores the first
// verdict.
bool ExamSession::marksOnLeaving() const
{
    if (!practice() || road_.empty()) {
        return true;
    }
    const auto q = static_cast<size_t>(state_->CurrentQuestion);
    return !road_[step_].checked && q < state_->PracticeTries.size() &&
           state_->PracticeTries[q] == 0;
}

// If question 1 was checked at step 1 and waits again at step 5, the result is 5; once both are
// checked it is still 5, the later one.
size_t ExamSession::stepOf(int question) const
{
    size_t last = step_;
    for (size_t step = 0; step < road_.size(); ++step) {
        if (road_[step].question != question) {
            continue;
        }
        if (!road_[step].checked) {
            return step;
        }
        last = step;
    }
    return last;
}

bool ExamSession::flagged(int question) const
{
    const auto q = static_cast<size_t>(question);
    return question >= 0 && q < state_->FlaggedQuestions.size() && state_->FlaggedQuestions[q];
}

bool ExamSession::setFlag(bool on)
{
    const auto q = static_cast<size_t>(state_->CurrentQuestion);
    if (phase_ != ExamPhase::Answering || q >= state_->FlaggedQuestions.size() ||
        state_->FlaggedQuestions[q] == on) {
        return false;
    }
    state_->FlaggedQuestions[q] = on;
    // Stays set when the flag is taken off again, so End goes on telling of unanswered questions
    // too.
    flagUsed_ = true;
    return true;
}

bool ExamSession::endShowsWorkLeft() const
{
    return (practice() || noGoingBack() || flagUsed_) && workLeft().any();
}

namespace {

bool AnyChosen(const AnswerSlotRow& row)
{
    return std::find(row.begin(), row.end(), true) != row.end();
}

} // namespace

ExamSession::QuestionStatus ExamSession::status(int question) const
{
    QuestionStatus status;
    const auto q = static_cast<size_t>(question);
    if (question < 0 || question >= questionCount()) {
        return status;
    }
    status.flagged = flagged(question);
    // The question on screen is judged by its live choices only if leaving it would mark them. Any
    // other is judged by its marked choices, so one answered but left with Back before any marking
    // counts as unanswered.
    const std::vector<AnswerSlotRow>& counted =
        question == state_->CurrentQuestion && marksOnLeaving() ? state_->SelectionMatrix
                                                                : state_->MarkedSelections;
    status.answered = q < counted.size() && AnyChosen(counted[q]);
    return status;
}

ExamSession::WorkLeft ExamSession::workLeft() const
{
    WorkLeft left;
    for (int q = 0; q < questionCount(); ++q) {
        const QuestionStatus each = status(q);
        left.unanswered += each.answered ? 0 : 1;
        left.flagged += each.flagged ? 1 : 0;
    }
    return left;
}

bool ExamSession::mayGoTo(int question) const
{
    if (phase_ != ExamPhase::Answering || question < 0 || question >= questionCount()) {
        return false;
    }
    if (!noGoingBack()) {
        return true;
    }
    // In practice the order is that of the showings, not of the question numbers: an early
    // question that is due again lies ahead and may be gone to.
    return practice() && !road_.empty() ? stepOf(question) >= step_
                                        : question >= state_->CurrentQuestion;
}

bool ExamSession::leaveTo(int question)
{
    if (!mayGoTo(question)) {
        return false;
    }
    if (practice() && !road_.empty()) {
        if (stepOf(question) == step_) {
            return true;
        }
        if (!road_[step_].checked) {
            check();
        }
        // The step is looked up again because a wrong check may have inserted a showing before it:
        // checking step 2 inserts at 6 and moves a target from step 7 to 8.
        moveToStep(stepOf(question));
        return true;
    }
    if (question != state_->CurrentQuestion) {
        mark();
        moveTo(question);
    }
    return true;
}

ExamSession::TickResult ExamSession::tick()
{
    // An untimed exam must stop here, as its time left is 0 and would read as run out. After
    // TimeUp the exam is no longer running, so TimeRanOut is returned just once.
    if (!running() || !timed()) {
        return TickResult::Nothing;
    }
    if (timeLeftMs() == 0) {
        phase_ = ExamPhase::TimeUp;
        // The whole limit is recorded, not the reading: a tick at 3,600,400 ms of a 60-minute exam
        // gives 3,600,000.
        stoppedElapsedMs_ = static_cast<std::int64_t>(state_->TimeLimit) * MinuteMs;
        return TickResult::TimeRanOut;
    }
    // JournalDue comes back on each tick until journaled is called, so a failed write can be tried
    // again.
    return elapsedMs() - journaledElapsedMs_ >= JournalEveryMs ? TickResult::JournalDue
                                                               : TickResult::Nothing;
}

void ExamSession::journaled()
{
    journaledElapsedMs_ = elapsedMs();
}

// The clock keeps running while the question is open, and tick can still turn this phase into
// TimeUp.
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
    // Taken before the phase becomes Marked, which would lose how the exam ended.
    const bool timeRanOut = phase_ == ExamPhase::TimeUp;
    // The time is stopped before marking, so marking adds nothing to it; after TimeUp the limit
    // set by tick is kept.
    if (!stoppedElapsedMs_) {
        stoppedElapsedMs_ = elapsedMs();
    }
    // As Next does: the question on screen counts as it stands.
    if (!practice() || road_.empty()) {
        mark();
    } else if (!road_[step_].checked) {
        check();
    }
    phase_ = ExamPhase::Marked;
    FinishedExam result;
    // Scored only after the question on screen has been marked or checked, or its verdict would be
    // missing from the sum.
    result.score = ScoreExam(state_->ResultByQuestion, state_->QuestionCount);
    result.passText = PassText(result.score.percent, state_->ExamPassMark);
    result.topics = ScoreExamTopics(*state_);
    result.startedMs = startedMs_;
    result.endedMs = clocks_.wall();
    result.elapsedMs = *stoppedElapsedMs_;
    result.timeRanOut = timeRanOut;
    // Copied into the state before result is moved into finished_.
    state_->ScoreSummaryText = result.score.text;
    state_->TopicScores = result.topics;
    finished_ = std::move(result);
}

void ExamSession::kept()
{
    // Called early or twice, it changes nothing; the result stays readable through finished.
    if (phase_ == ExamPhase::Marked) {
        phase_ = ExamPhase::Kept;
    }
}
